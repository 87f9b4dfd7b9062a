// The form library's exception class.
#pragma once

#include <exception>
#include <string>

namespace forms {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// No display to show anything on; the message says which one was tried and what to do.
class ENoDisplay : public Exception {
public:
    using Exception::Exception;
};

}  // namespace forms
