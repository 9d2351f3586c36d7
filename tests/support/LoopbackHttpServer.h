#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests of code that talks to a
// web server. Each path answers with a fixed status and body; an unknown path answers 404. In
// hanging mode it accepts connections and reads the request but never answers. It serves on a thread
// of its own and stops when destroyed.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void route(const std::string& path, int status, const std::string& body);
    // The path answers 200 with the body followed by this many blanks, sent in pieces, so that a
    // body of any size costs the server no memory.
    void routePadded(const std::string& path, const std::string& body, size_t blanks);
    // The path answers "302 Found" with this Location.
    void redirect(const std::string& path, const std::string& location);
    void clearRoutes();
    void setHanging(bool hang) { hanging_ = hang; }

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requestCount() const { return requests_; }

private:
    void serve();
    void answer(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hanging_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> routes_;
    std::map<std::string, std::string> redirects_;
    std::map<std::string, size_t> padding_;
    std::thread thread_;
};
