#pragma once
#include <chrono>
#include <string>

namespace platform {

// A blocking HTTP GET for threads that are not the GUI thread (it runs a local event loop): the
// response's body, or "" when nothing usable came back (no connection, an error status, or no
// complete answer within the time-out, which counts from the start of the request). Each call uses a
// client of its own, so calls on several threads at once do not meet.
std::string httpGet(const std::string& url, std::chrono::milliseconds timeout);

}
