// The screen's resolution as the desktop gives it, free of any server: what the forms scale by.
#pragma once

namespace winsys::core {

// The dots per inch to draw at: Xft.dpi from the resource database's text (XResourceManagerString, may
// be null) where it is set, rounded to a whole number; else the screen's physical size, rounded to the
// nearest quarter of 96 (72, 96, 120, 144 ...), as its millimetres are often not exact; 96 where
// neither tells anything.
int DotsPerInch(const char* resources, int widthPixels, int widthMillimetres);

}  // namespace winsys::core
