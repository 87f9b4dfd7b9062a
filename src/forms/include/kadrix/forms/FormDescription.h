// Form descriptions: the text that gives a form its window settings, its components and the names of
// its event handlers, kept out of code and compiled into the program.
#pragma once

#include "kadrix/Export.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

struct FormProperty {
    // 193, 0.5, 'Form1', clBtnFace / True / FormKeyDown, [fsBold, fsItalic]
    enum class Kind { Integer, Number, String, Identifier, Set };
    std::string Name;  // may be dotted, e.g. Font.Name
    Kind ValueKind = Kind::Integer;
    std::string Text;  // the string's text (UTF-8, quotes removed), the identifier, the set's members
                       // joined by "," ("" for []), or the number as written (-0.25, 1E-3)
    long long Integer = 0;
    double Number = 0;  // a Number's value, and an Integer's too
    int Line = 0;
};

struct FormObject {
    std::string Name;       // Form1, Timer1
    std::string ClassName;  // TForm1, TTimer
    int Line = 0;
    std::vector<FormProperty> Properties;
    std::vector<FormObject> Children;
};

// A malformed description; what() reads "<source>:<line>: <what is wrong>".
class KADRIX_API FormDescriptionError : public std::runtime_error {
public:
    FormDescriptionError(const std::string& source, int line, const std::string& problem);
    int Line() const { return line_; }

private:
    int line_;
};

// Parses one description. source names it in error messages.
KADRIX_API FormObject ParseFormDescription(std::string_view text, const std::string& source);

// A description compiled into the program by the build (see cmake/FormDescription.cmake).
struct EmbeddedFormDescription {
    const char* Source;  // the file name it was made from
    const char* Text;    // its full text, NUL-terminated
};

}  // namespace forms
