// The form library's exception class.
#pragma once

#include "kadrix/Export.h"

#include <exception>
#include <string>

namespace forms {

class KADRIX_API Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// No display to show anything on; the message says which one was tried and what to do.
class KADRIX_API ENoDisplay : public Exception {
public:
    using Exception::Exception;
};

}  // namespace forms
