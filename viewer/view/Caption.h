// The viewer's window caption.
#pragma once

#include "Model.h"

#include <string>

// The file's name, in the printable form of the viewer's messages, with what the model holds:
// "Wuson.ply — 11,152 vertices, 3,732 triangles".
std::string ModelCaption(const std::string& path, const TModel& model);
// The file's name in the same form, with why it shows no model: "a.ply — is empty".
std::string RefusalCaption(const std::string& path, const std::string& why);
// A count with a comma between thousands: 1234567 is "1,234,567".
std::string GroupedCount(std::size_t count);
