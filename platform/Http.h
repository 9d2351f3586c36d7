#pragma once
#include <chrono>
#include <string>

namespace platform {

// A blocking HTTP GET for threads that are not the GUI thread (it runs a local event loop): the
// response's body, or "" when nothing usable came back (no connection, an error status, or no
// complete answer within the time-out, which counts from the start of the request). Each call uses a
// client of its own, so calls on several threads at once do not meet. A body longer than maxBytes
// is no answer either: the transfer stops there, so a server cannot fill the memory.
inline constexpr long long kHttpMaxBody = 1 << 20;
std::string httpGet(const std::string& url, std::chrono::milliseconds timeout, long long maxBytes = kHttpMaxBody);

}
