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
    std::thread thread_;
};
