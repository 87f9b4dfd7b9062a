/*
 * Words what the viewer says on stderr about a file. FileLine sets the form of each line, and
 * refusals and warnings are both built on it.
 */
#include "ModelReport.h"

#include "PrintableText.h"

#include <unistd.h>

#include <iostream>

std::string FileLine(const std::string& file, const std::string& text) {
    // The line end is added after PrintableText, so a line break within a name or cause is written
    // out and the message stays one line.
    return "kadrix-view: " + PrintableText(file) + ": " + PrintableText(text) + "\n";
}

std::string RefusalLine(const std::string& file, const std::string& cause, bool onTerminal) {
    // Back to the line's start, and erase it.
    return (onTerminal ? "\r\033[K" : "") + FileLine(file, cause);
}

std::vector<std::string> ModelWarnings(const TModel& model) {
    std::vector<std::string> lines;
    if (model.SkippedVertices > 0)
        lines.push_back("left out " + std::to_string(model.SkippedVertices) +
                        (model.SkippedVertices == 1 ? " vertex" : " vertices") +
                        " whose coordinates are not finite, and what used them");
    lines.insert(lines.end(), model.Warnings.begin(), model.Warnings.end());
    return lines;
}

void ReportRefusal(const std::string& file, const std::string& cause) {
    std::cerr << RefusalLine(file, cause, isatty(STDERR_FILENO) != 0);
}

void ReportWarnings(const std::string& file, const TModel& model) {
    for (const std::string& warning : ModelWarnings(model)) std::cerr << FileLine(file, warning);
}
