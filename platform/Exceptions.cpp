/*
 * Gives exceptions a readable class name and call stack, and provides the barrier that stops them
 * from escaping. A RuntimeException records the stack while it is constructed; its name is worked
 * out from the dynamic type only when asked for, unless one was stored. The barrier catches
 * whatever its body throws and passes it as an exception_ptr to the application's dispatcher, and
 * wrapping turns such a pointer into a RuntimeException.
 */
#include "platform/Exceptions.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

#include "platform/Application.h"

namespace platform {

namespace {

// The demangler allocates its result with malloc, hence std::free as the deleter. A name it can't
// demangle, such as that of a C function, comes back unchanged.
std::string demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string withoutNamespaces(std::string name)
{
    // Only the last component of a plain qualified name; template arguments are left alone.
    const auto angle = name.find('<');
    // Searching backwards from the first '<' keeps colons inside template arguments out of it:
    // "platform::Box<a::B>" gives "Box<a::B>". Without a '<' the whole name is searched.
    const auto colons = name.rfind("::", angle);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

// "module(mangled+0x12) [0x...]" -> "module: demangled+0x12"
std::string readableFrame(const char* raw)
{
    std::string frame(raw);
    const auto open = frame.find('(');
    const auto plus = frame.find('+', open == std::string::npos ? 0 : open);
    const auto close = frame.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return frame;
    std::string module = frame.substr(0, open);
    const auto slash = module.rfind('/');
    if (slash != std::string::npos) module.erase(0, slash + 1);
    // A '+' counts only inside the brackets; without one there the symbol runs up to the ')' and
    // the offset is empty.
    const auto symbolEnd = plus != std::string::npos && plus < close ? plus : close;
    const std::string symbol = frame.substr(open + 1, symbolEnd - open - 1);
    const std::string offset = frame.substr(symbolEnd, close - symbolEnd);
    // With no symbol the address is shown instead: "app(+0x1f) [0x55]" becomes "app [0x55]".
    if (symbol.empty()) return module + " " + frame.substr(close + 1 + (frame.size() > close + 1 ? 1 : 0));
    return module + ": " + demangle(symbol.c_str()) + offset;
}

}

std::vector<std::string> callStack(int skip)
{
    void* addresses[64];
    const int count = backtrace(addresses, 64);
    std::vector<std::string> frames;
    char** symbols = backtrace_symbols(addresses, count);
    if (!symbols) return frames;
    // Frame 0 is callStack itself; the exception's constructor passes 1 to leave out its own frame
    // too.
    for (int i = 1 + skip; i < count; ++i) frames.push_back(readableFrame(symbols[i]));
    // backtrace_symbols returns one block holding the array and its strings, so only the array is
    // freed.
    std::free(symbols);
    return frames;
}

RuntimeException::RuntimeException(std::string message)
    : message_(std::move(message)), stack_(callStack(1))
{
}

RuntimeException::~RuntimeException() = default;

std::string RuntimeException::ClassName() const
{
    if (!className_.empty()) return className_;
    return withoutNamespaces(demangle(typeid(*this).name()));
}

RuntimeException RuntimeException::wrapping(std::exception_ptr error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr; the catch clauses run from
    // the most specific to the least.
    try {
        if (error) std::rethrow_exception(error);
        RuntimeException none;
        none.className_ = "UnknownException";
        return none;
    } catch (const RuntimeException& ours) {
        // The copy slices off the derived part, after which typeid would give only
        // RuntimeException, so the name is taken from the original first. The original's stack is
        // kept, whereas a foreign exception gets the stack of this call.
        RuntimeException copy = ours;
        copy.className_ = ours.ClassName();
        return copy;
    } catch (const std::exception& other) {
        RuntimeException wrapped(other.what());
        wrapped.className_ = withoutNamespaces(demangle(typeid(other).name()));
        return wrapped;
    } catch (...) {
        RuntimeException wrapped;
        wrapped.className_ = "UnknownException";
        return wrapped;
    }
}

void reportUnhandled(std::exception_ptr error) noexcept
{
    Application::dispatchUnhandled(std::move(error));
}

bool guarded(const std::function<void()>& body) noexcept
{
    try {
        body();
        return true;
    } catch (...) {
        reportUnhandled(std::current_exception());
        return false;
    }
}

}
