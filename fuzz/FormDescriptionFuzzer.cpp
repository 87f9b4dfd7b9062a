// libFuzzer target: arbitrary text as a form description. Parsing either gives a tree, which must write
// back as text that parses into the same tree, or throws FormDescriptionError naming a line of the
// text. A tree is then applied to a form of a small published class; that needs no display, only a
// window system that keeps timers, and it either makes the form or throws an Exception naming a line.
#include "FormDescriptionWriter.h"
#include "HeadlessWindowSystem.h"
#include "Require.h"

#include "kadrix/forms/Forms.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace {

const std::string Source = "fuzz.form";

// What the demo's form publishes, so that its description applies as it is.
const forms::TFormClass FuzzFormClass{
    "TForm1",
    {{"Timer1Timer", [](forms::TForm&, forms::TObject*) {}}},
    {{"FormKeyDown", [](forms::TForm&, forms::TObject*, forms::WORD&, forms::TShiftState) {}}},
    {},
    nullptr,
};

int LineCount(std::string_view text) {
    const auto breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The line that a message of the form "<source>:<line>: <problem>" names, or 0 if it has no such start.
int LineNamedBy(std::string_view message) {
    if (!message.starts_with(Source + ":")) return 0;
    message.remove_prefix(Source.size() + 1);
    int line = 0;
    const auto [end, error] = std::from_chars(message.data(), message.data() + message.size(), line);
    if (error != std::errc() || !std::string_view(end, message.data() + message.size()).starts_with(": ")) return 0;
    return line;
}

void RequireLineOfTheText(const char* what, int line, std::string_view text) {
    Require(line >= 1 && line <= LineCount(text) + 1,
            std::string("an error names a line of the text as \"") + Source + ":<line>: \": " + what);
}

void CheckRoundTrip(const forms::FormObject& tree) {
    const std::string written = WriteFormDescription(tree);
    try {
        Require(SameTree(forms::ParseFormDescription(written, Source), tree),
                "a tree written back parses into the same tree:\n" + written);
    } catch (const forms::FormDescriptionError& error) {
        Require(false, std::string("a tree written back parses again: ") + error.what() + "\n" + written);
    }
}

void CheckApplying(const std::string& text) {
    HeadlessWindowSystem headless;
    winsys::WindowSystem* previous = winsys::Install(&headless);
    const forms::EmbeddedFormDescription description{Source.c_str(), text.c_str()};
    try {
        forms::TForm form(nullptr, &description, &FuzzFormClass);
    } catch (const forms::Exception& error) {
        RequireLineOfTheText(error.what(), LineNamedBy(error.Message), text);
    }
    Require(headless.LiveTimers.empty(), "a form's timers stop when the form goes");
    winsys::Install(previous);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    forms::FormObject tree;
    try {
        tree = forms::ParseFormDescription(text, Source);
    } catch (const forms::FormDescriptionError& error) {
        Require(LineNamedBy(error.what()) == error.Line(), std::string("what() names Line(): ") + error.what());
        RequireLineOfTheText(error.what(), error.Line(), text);
        return 0;
    }
    CheckRoundTrip(tree);
    // A text that parses holds no NUL byte, so the C string of the embedded form is all of it.
    CheckApplying(text);
    return 0;
}
