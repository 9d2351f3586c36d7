/*
 * Runs a small HTTP server on the loopback address for tests. One thread accepts connections and
 * answers them one after another, while the test's thread changes the tables of answers; the mutex
 * guards those tables. Each answered connection is closed after a single request. In hanging mode,
 * connections are accepted and counted but never answered.
 */
#include <algorithm>
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <stdexcept>
#include <vector>

LoopbackHttpServer::LoopbackHttpServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, which getsockname then reports, so servers running
    // side by side don't collide.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listener_);
        throw std::runtime_error("bind");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop_ = true;
    // The thread polls the listener, so it must have ended before the descriptor is closed.
    thread_.join();
    ::close(listener_);
}

void LoopbackHttpServer::route(const std::string& path, int status, const std::string& body)
{
    std::lock_guard lock(mutex_);
    routes_[path] = {status, body};
}

void LoopbackHttpServer::routePadded(const std::string& path, const std::string& body, size_t blanks)
{
    std::lock_guard lock(mutex_);
    routes_[path] = {200, body};
    padding_[path] = blanks;
}

void LoopbackHttpServer::redirect(const std::string& path, const std::string& location)
{
    std::lock_guard lock(mutex_);
    redirects_[path] = location;
}

void LoopbackHttpServer::clearRoutes()
{
    std::lock_guard lock(mutex_);
    routes_.clear();
    redirects_.clear();
    padding_.clear();
}

void LoopbackHttpServer::serve()
{
    std::vector<int> held;   // connections of hanging mode, kept open until the server stops
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms limit lets the loop notice stop_ even when nobody connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ++requests_;
        if (hanging_) {
            held.push_back(client);
            continue;
        }
        answer(client);
        ::close(client);
    }
    for (int c : held) ::close(c);
}

void LoopbackHttpServer::answer(int client)
{
    // Read the request head (bounded in size and time), then answer and close.
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536
           && std::chrono::steady_clock::now() < deadline && !stop_) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        // The client closed or failed before the head was complete, so nothing is sent.
        if (n <= 0) return;
        request.append(buf, size_t(n));
    }
    const size_t start = request.find(' ');
    const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    // The path is what lies between the first two spaces, query included: GET /a?x=1 HTTP/1.1
    // gives /a?x=1. A request without two spaces gives an empty path.
    const std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);

    int status = 404;
    std::string body = "<html><body>Not Found</body></html>";
    std::string location;
    size_t blanks = 0;
    {
        // Copies the answer out under the lock and sends it after, so that a slow client doesn't
        // block a test that changes routes.
        std::lock_guard lock(mutex_);
        if (auto it = padding_.find(path); it != padding_.end()) blanks = it->second;
        if (auto it = routes_.find(path); it != routes_.end()) std::tie(status, body) = it->second;
        // A redirect wins over a route for the same path.
        if (auto it = redirects_.find(path); it != redirects_.end()) {
            status = 302;
            body.clear();
            location = "Location: " + it->second + "\r\n";
        }
    }
    const std::string reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 302 ? "Found" : "Status";
    // Content-Length includes the blanks, which are sent after the body in pieces.
    const std::string response = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/plain\r\n"
                                 + location + "Content-Length: " + std::to_string(body.size() + blanks)
                                 + "\r\nConnection: close\r\n\r\n" + body;
    auto sendAll = [&](const char* data, size_t size) {
        size_t sent = 0;
        while (sent < size && !stop_) {
            // send may take only part of the data, and MSG_NOSIGNAL turns a closed connection into
            // an error instead of a signal that would end the test.
            const ssize_t n = ::send(client, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        return sent == size;
    };
    if (!sendAll(response.data(), response.size())) return;
    const std::string piece(64 * 1024, ' ');
    while (blanks > 0) {
        // For example, 100000 blanks go out as 65536 and then 34464.
        const size_t n = std::min(blanks, piece.size());
        if (!sendAll(piece.data(), n)) return;
        blanks -= n;
    }
}
