/*
 * Serves canned HTTP replies on a system-chosen loopback port from one background thread, so tests
 * can point a client at getBaseAddress. The constructor binds, listens and starts serve, which
 * accepts connections one at a time and hands each to answer. answer reads the request headers,
 * records the request line and sends whatever Reply setReply last stored, both under lock. A
 * stopping flag checked between short polls ends the thread. The destructor joins it before
 * closing held connections and the listener.
 */
#include "tests/support/LocalHttpServer.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace testsupport
{
namespace
{
using Socket = LocalHttpServer::Socket;

// Every wait on a socket returns at least this often to check the stop flag, which bounds how long
// the destructor waits for the thread.
constexpr int kPollIntervalMs = 20;

// The few calls where POSIX sockets and Winsock differ.
#if defined(_WIN32)
constexpr int kNoSignal = 0; // Winsock raises no signal on a closed connection
constexpr int kShutdownWrite = SD_SEND;

/** Winsock is started once per process, on first use. */
void startSockets()
{
    static const bool started = []
    {
        WSADATA data {};
        return WSAStartup (MAKEWORD (2, 2), &data) == 0;
    }();
    (void) started;
}

SOCKET native (Socket s) { return (SOCKET) s; }
void closeSocket (Socket s) { ::closesocket (native (s)); }
int pollSockets (pollfd* entries, unsigned long count, int timeoutMs) { return ::WSAPoll (entries, count, timeoutMs); }
#else
// The client may hang up early (it stops reading oversized answers); MSG_NOSIGNAL keeps that from raising SIGPIPE
// in the test process.
constexpr int kNoSignal = MSG_NOSIGNAL;
constexpr int kShutdownWrite = SHUT_WR;

void startSockets() {}
int native (Socket s) { return (int) s; }
void closeSocket (Socket s) { ::close (native (s)); }
int pollSockets (pollfd* entries, nfds_t count, int timeoutMs) { return ::poll (entries, count, timeoutMs); }
#endif

Socket openLoopbackSocket (int& boundPort)
{
    startSockets();
    const auto fd = ::socket (AF_INET, SOCK_STREAM, 0);

#if defined(_WIN32)
    if (fd == INVALID_SOCKET)
        return -1;
#else
    if (fd < 0)
        return -1;
#endif

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname reads back which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof (address);

    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        closeSocket ((Socket) fd);
        return -1;
    }

    boundPort = ntohs (address.sin_port);
    return (Socket) fd;
}

bool waitReadable (Socket fd, const std::atomic<bool>& stopping)
{
    while (! stopping.load())
    {
        pollfd entry {};
        entry.fd = native (fd);
        entry.events = POLLIN;

        // A poll error or timeout just loops, so false means only that stopping was set.
        if (pollSockets (&entry, 1, kPollIntervalMs) > 0)
            return true;
    }

    return false;
}

const char* reasonPhrase (int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}
} // namespace

LocalHttpServer::LocalHttpServer()
{
    listenSocket = openLoopbackSocket (port);

    // If opening or listening fails, no thread starts and nothing is ever accepted.
    if (listenSocket >= 0 && ::listen (native (listenSocket), 8) == 0)
        thread = std::thread ([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stopping.store (true);

    if (thread.joinable())
        thread.join();

    // Held connections are touched only by the server thread, so they are closed only after the
    // join.
    for (auto fd : heldConnections)
        closeSocket (fd);

    if (listenSocket >= 0)
        closeSocket (listenSocket);
}

void LocalHttpServer::setReply (Reply newReply)
{
    const std::lock_guard<std::mutex> guard (lock);
    reply = std::move (newReply);
}

juce::String LocalHttpServer::getBaseAddress() const { return "http://127.0.0.1:" + juce::String (port); }

std::string LocalHttpServer::getLastRequestLine() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return lastRequestLine;
}

void LocalHttpServer::serve()
{
    while (waitReadable (listenSocket, stopping))
    {
        const auto client = (Socket)::accept (native (listenSocket), nullptr, nullptr);

        if (client >= 0)
            answer (client);
    }
}

void LocalHttpServer::answer (Socket client)
{
    std::string request;
    char buffer[1024];

    // Only the headers are read, up to the blank line, and any request body is ignored. A peer
    // that closes or errors ends the read early.
    while (request.find ("\r\n\r\n") == std::string::npos && waitReadable (client, stopping))
    {
        const auto numRead = ::recv (native (client), buffer, (int) sizeof (buffer), 0);

        if (numRead <= 0)
            break;

        request.append (buffer, (size_t) numRead);
    }

    Reply current;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // With no CRLF at all, the whole received text becomes the request line. The reply is
        // copied so that setReply may run during the send.
        lastRequestLine = request.substr (0, request.find ("\r\n"));
        current = reply;
    }
    ++requestCount;

    if (current.silent)
    {
        // A silent reply leaves the client waiting with no answer until the server is destroyed.
        heldConnections.push_back (client);
        return;
    }

    std::string response = "HTTP/1.1 " + std::to_string (current.status) + " " + reasonPhrase (current.status)
                           + "\r\nContent-Type: application/json\r\nConnection: close\r\n";

    // Without Content-Length, the client can only find the body's end when the connection closes.
    if (current.sendContentLength)
        response += "Content-Length: " + std::to_string (current.body.size()) + "\r\n";

    response += "\r\n" + current.body;

    // send may take only part of the buffer, so the loop resumes where it stopped until everything
    // is out or the peer is gone.
    for (size_t sent = 0; sent < response.size();)
    {
        const auto n = ::send (native (client), response.data() + sent, (int) (response.size() - sent), kNoSignal);

        if (n <= 0)
            break;

        sent += (size_t) n;
    }

    ::shutdown (native (client), kShutdownWrite);
    // Shutting down the write side first marks the reply as complete before the socket is closed.
    closeSocket (client);
}

int findClosedLoopbackPort()
{
    // Binds a port and closes it at once, returning a number nothing listens on for now. It
    // returns 0 when no socket could be opened.
    int port = 0;
    const auto fd = openLoopbackSocket (port);

    if (fd >= 0)
        closeSocket (fd);

    return port;
}
} // namespace testsupport
