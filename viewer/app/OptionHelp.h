// kadrix-view's --help: what it does, its options' lines made from the option table, and its mouse
// and keys. A command line without a FILE is answered with it too.
#pragma once

#include <string>

std::string UsageText();
