#include "ManualOptions.h"

#include "OptionTable.h"

#include <cctype>

namespace {

// A name as troff prints it: its hyphens as the minus signs that a command line is typed with.
std::string Typed(const std::string& name) {
    std::string typed;
    for (const char c : name) typed += c == '-' ? std::string("\\-") : std::string(1, c);
    return typed;
}

// A value as "WxH": the capitals, which stand for what is given, in italics, the rest in bold, as it
// is typed.
std::string Placeholder(const std::string& argument) {
    std::string text;
    bool italic = false;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const bool capital = std::isupper(static_cast<unsigned char>(argument[i])) != 0;
        if (i == 0 || capital != italic) text += capital ? "\\fI" : "\\fB";
        italic = capital;
        text += argument[i];
    }
    return text + "\\fR";
}

// "-o PNG, --output=PNG": the option's names in bold, each followed by its value.
std::string Names(const TOption& option) {
    const std::string value = option.Argument != nullptr ? Placeholder(option.Argument) : "";
    const std::string longName =
        "\\fB" + Typed(std::string("--") + option.Long) + (value.empty() ? "" : "=") + "\\fR" + value;
    if (option.Short == 0) return longName;
    return "\\fB\\-" + std::string(1, option.Short) + "\\fR" + (value.empty() ? "" : " " + value) + ", " + longName;
}

}  // namespace

std::string ManualOptions() {
    std::string section;
    std::string heading;  // of the options that share the next entry
    for (const TOption& option : OptionTable()) {
        heading += (heading.empty() ? "" : ", ") + Names(option);
        if (option.Page == nullptr) continue;
        section += ".TP\n" + heading + "\n" + option.Page + "\n";
        heading.clear();
    }
    return section;
}
