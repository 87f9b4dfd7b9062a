// What kadrix-view says on stderr about a model file: why it refuses the file, and the warnings of a
// model it shows. Each is a line "kadrix-view: FILE: TEXT", the name and the text made safe to print
// (see PrintableText.h). On a terminal a refusal first erases the line, where a reader's progress may
// still show (see LoadProgress.h).
#pragma once

#include "Model.h"

#include <string>
#include <vector>

// "kadrix-view: FILE: TEXT\n".
std::string FileLine(const std::string& file, const std::string& text);
// The line refusing file for cause; with onTerminal, it starts with "\r\033[K".
std::string RefusalLine(const std::string& file, const std::string& cause, bool onTerminal);
// What the viewer warns of in a model it shows, a text each: the vertices it left out, the images it
// could not show.
std::vector<std::string> ModelWarnings(const TModel& model);

// Writes the line refusing file for cause on stderr.
void ReportRefusal(const std::string& file, const std::string& cause);
// Writes a line for each of the model's warnings on stderr.
void ReportWarnings(const std::string& file, const TModel& model);
