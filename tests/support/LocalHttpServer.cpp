#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport
{
namespace
{
constexpr int kPollIntervalMs = 20;

int openLoopbackSocket (int& boundPort)
{
    const auto fd = ::socket (AF_INET, SOCK_STREAM, 0);

    if (fd < 0)
        return -1;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);

    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        ::close (fd);
        return -1;
    }

    boundPort = ntohs (address.sin_port);
    return fd;
}

bool waitReadable (int fd, const std::atomic<bool>& stopping)
{
    while (! stopping.load())
    {
        pollfd entry { fd, POLLIN, 0 };

        if (::poll (&entry, 1, kPollIntervalMs) > 0)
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

    if (listenSocket >= 0 && ::listen (listenSocket, 8) == 0)
        thread = std::thread ([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stopping.store (true);

    if (thread.joinable())
        thread.join();

    for (auto fd : heldConnections)
        ::close (fd);

    if (listenSocket >= 0)
        ::close (listenSocket);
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
        const auto client = ::accept (listenSocket, nullptr, nullptr);

        if (client >= 0)
            answer (client);
    }
}

void LocalHttpServer::answer (int client)
{
    std::string request;
    char buffer[1024];

    while (request.find ("\r\n\r\n") == std::string::npos && waitReadable (client, stopping))
    {
        const auto numRead = ::recv (client, buffer, sizeof (buffer), 0);

        if (numRead <= 0)
            break;

        request.append (buffer, (size_t) numRead);
    }

    Reply current;
    {
        const std::lock_guard<std::mutex> guard (lock);
        lastRequestLine = request.substr (0, request.find ("\r\n"));
        current = reply;
    }
    ++requestCount;

    if (current.silent)
    {
        heldConnections.push_back (client);
        return;
    }

    std::string response = "HTTP/1.1 " + std::to_string (current.status) + " " + reasonPhrase (current.status)
                           + "\r\nContent-Type: application/json\r\nConnection: close\r\n";

    if (current.sendContentLength)
        response += "Content-Length: " + std::to_string (current.body.size()) + "\r\n";

    response += "\r\n" + current.body;

    // The client may hang up early (it stops reading oversized answers); MSG_NOSIGNAL keeps that from
    // raising SIGPIPE in the test process.
    for (size_t sent = 0; sent < response.size();)
    {
        const auto n = ::send (client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);

        if (n <= 0)
            break;

        sent += (size_t) n;
    }

    ::shutdown (client, SHUT_WR);
    ::close (client);
}

int findClosedLoopbackPort()
{
    int port = 0;
    const auto fd = openLoopbackSocket (port);

    if (fd >= 0)
        ::close (fd);

    return port;
}
} // namespace testsupport
