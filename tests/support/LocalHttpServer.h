#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{
/** A small HTTP server on 127.0.0.1 for tests that exercise network code without leaving the machine.
    It serves on its own thread and gives every request the same answer until told otherwise. */
class LocalHttpServer
{
public:
    /** What the server does once it has read a request. */
    struct Reply
    {
        int status = 200;
        std::string body;
        bool sendContentLength = true;
        bool silent = false; ///< keep the connection open and never answer
    };

    /** Binds an ephemeral loopback port and starts serving. */
    LocalHttpServer();
    ~LocalHttpServer();

    void setReply (Reply reply);

    /** "http://127.0.0.1:PORT". */
    juce::String getBaseAddress() const;

    int getRequestCount() const noexcept { return requestCount.load(); }
    /** The request line ("GET /path HTTP/1.1") of the latest request. */
    std::string getLastRequestLine() const;

    /** A socket of the system's sockets layer (a descriptor, or a Winsock handle), -1 for none. */
    using Socket = std::intptr_t;

private:
    void serve();
    void answer (Socket client);

    Socket listenSocket = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> requestCount { 0 };
    mutable std::mutex lock;
    Reply reply;
    std::string lastRequestLine;
    std::vector<Socket> heldConnections;
    std::thread thread;
};

/** A loopback port that nothing listens on, so connecting to it is refused. */
int findClosedLoopbackPort();
} // namespace testsupport
