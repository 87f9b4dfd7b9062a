// Writes a parsed form description back as text that parses into the same tree.
#pragma once

#include "kadrix/forms/FormDescription.h"

#include <string>

std::string WriteFormDescription(const forms::FormObject& root);

// Whether two trees hold the same objects, properties and values, wherever their lines are.
bool SameTree(const forms::FormObject& a, const forms::FormObject& b);
