// The viewer's window caption.
#pragma once

#include "Model.h"

#include <string>

// The file's name, in the printable form of the viewer's messages, with what the model holds:
// "Wuson.ply — 11,152 vertices, 3,732 triangles".
std::string ModelCaption(const std::string& path, const TModel& model);
// A count with a comma between thousands: 1234567 is "1,234,567".
std::string GroupedCount(std::size_t count);
