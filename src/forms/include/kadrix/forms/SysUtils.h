// The form library's exception class.
#pragma once

#include "kadrix/Export.h"

#include <exception>
#include <string>

namespace forms {

// What the form library raises, and what the application's error box shows: Message, in UTF-8.
class KADRIX_API Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;  // the text shown, without a final full stop (the box adds one)
};

// No display to show anything on; the message says which one was tried and what to do.
class KADRIX_API ENoDisplay : public Exception {
public:
    using Exception::Exception;
};

}  // namespace forms
