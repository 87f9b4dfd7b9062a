#include "OptionHelp.h"

#include "OptionTable.h"

#include <algorithm>

namespace {

constexpr const char* Before =
    "Usage: kadrix-view [OPTION]... FILE...\n"
    "Shows the 3D model in FILE (OBJ, PLY, STL, OFF, glTF 2.0 and the other formats assimp reads)\n"
    "in its materials' colours and images (PNG, JPEG or TGA, held in the file or beside it), its\n"
    "translucent parts blended; a missing or damaged image is said in one line and left out.\n"
    "Right and Left step through the FILEs given, or with one FILE through the models of its folder;\n"
    "FILE may be a folder, and files dropped on the window open as these do. The file shown is read\n"
    "again when it changes (or with F5).\n"
    "\n";

constexpr const char* After =
    "\n"
    "Mouse: a left drag turns the view (released in motion, it keeps turning), a right drag pans it,\n"
    "the wheel zooms; on a touchpad, scrolling sideways pans and a pinch zooms. A click (without a drag)\n"
    "marks the point under the pointer and prints \"pick 1: X Y Z\" on stdout in the file's units, a\n"
    "second \"pick 2: X Y Z\" and \"distance: D DX DY DZ\"; a third starts again, Delete clears them.\n"
    "Keys: R brings back the framed view and A frames all of the model, stray vertices too; V prints\n"
    "the view on stdout; W, P, E, G and X toggle what the options of those names show; Space plays or\n"
    "pauses the model's animation and N goes on to its next; Right and Left step through the files,\n"
    "F5 reads the shown one again; Enter maximises the window, F11 fills the screen with it, F1 shows\n"
    "the About box, H lists the keys, Esc quits.\n"
    "Sections: C cuts across x, then y, then z, then not at all; [ and ] (or Shift and the wheel) move\n"
    "the cut, which caps each closed part.\n";

// An option's text starts in this column, where its names leave room for it...
constexpr std::size_t TextColumn = 22;
// ...else in this one, or a space after its names where they reach beyond it too.
constexpr std::size_t LongNamesColumn = 25;

// "  -o, --output=PNG": the short name (where there is one) and the long one with its value.
std::string Names(const TOption& option) {
    std::string names = option.Short != 0 ? std::string("  -") + option.Short + ", " : std::string(6, ' ');
    names += std::string("--") + option.Long;
    if (option.Argument != nullptr) names += std::string("=") + option.Argument;
    return names;
}

// The option's names and its text, each of the text's lines indented to the same column.
std::string OptionLines(const TOption& option) {
    const std::string names = Names(option);
    const std::size_t column = names.size() < TextColumn ? TextColumn : std::max(LongNamesColumn, names.size() + 1);
    std::string lines = names + std::string(column - names.size(), ' ');
    for (const char* at = option.Help; *at != '\0'; ++at) {
        lines += *at;
        if (*at == '\n') lines += std::string(column, ' ');
    }
    return lines + "\n";
}

}  // namespace

std::string UsageText() {
    std::string text = Before;
    for (const TOption& option : OptionTable()) text += OptionLines(option);
    return text + After;
}
