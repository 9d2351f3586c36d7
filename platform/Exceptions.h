#pragma once
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The framework's runtime exception: knows its class name and the call stack at the moment it was
// made, so that the unhandled-error log can say what failed and where.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(std::string message = {});
    ~RuntimeException() override;

    // The most derived class name without namespaces ("NilObjectException"), or the name given
    // by the barrier to an exception that was not one of ours.
    std::string ClassName() const;
    const std::string& Message() const { return message_; }
    // One frame a line, innermost first; empty when the stack could not be had.
    const std::vector<std::string>& Stack() const { return stack_; }

    const char* what() const noexcept override { return message_.c_str(); }

    // A runtime exception standing for any other exception that reached the barrier.
    static RuntimeException wrapping(std::exception_ptr error);

private:
    std::string message_;
    std::string className_;     // set only for wrapped foreign exceptions
    std::vector<std::string> stack_;
};

// Something was used that does not exist (a missing window, picture, folder item).
class NilObjectException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// An index outside the valid range of a list.
class OutOfBoundsException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// The current call stack as text, innermost first, skipping `skip` frames of the caller's own.
std::vector<std::string> callStack(int skip = 0);

// Runs body under the exception barrier: an exception that escapes it goes to the application's
// unhandled-exception handler (on the main thread; from another thread it is passed there) and
// the caller goes on. Returns false when body did not finish.
bool guarded(const std::function<void()>& body) noexcept;

// Hands an exception that nothing caught to the unhandled-exception handler; from a thread other
// than the main one it is queued to the main thread.
void reportUnhandled(std::exception_ptr error) noexcept;

}
