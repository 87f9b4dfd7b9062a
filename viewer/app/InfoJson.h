// kadrix-view --info's answer for a model file: its figures (MeshFigures.h) as one line of JSON, an
// object whose keys the manual page lists (see the option table's --info).
#pragma once

#include "MeshFigures.h"

#include <string>

// The JSON object of file's figures, in units, on one line with its line end. The file's name is in
// the printable form of the viewer's messages (PrintableText.h: bytes that are not UTF-8 and control
// characters written out as \xNN, \n and the like, a backslash doubled), so that the text is UTF-8;
// numbers are written as the shortest text that reads back as the same double, a figure that is not
// finite (a box beyond the range of doubles) as null.
std::string InfoJson(const std::string& file, const std::string& units, const TMeshFigures& figures);

// text as a JSON string, quotes and all, for text that is UTF-8.
std::string JsonString(const std::string& text);
// value as JSON: the shortest decimal that reads back as value, or null where it is not finite.
std::string JsonNumber(double value);
