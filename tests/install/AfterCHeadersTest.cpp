// The installed headers after C headers that define TRUE and FALSE as macros, as libjpeg's, D-Bus's and
// GLib's do: they still compile, and the window system's BOOL results compare with either.
#include <cstdio>

#if __has_include(<jpeglib.h>)
#include <jpeglib.h>
#endif
// D-Bus's and GLib's, where those headers are not installed.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#include "kadrix/Kadrix.h"
#include "kadrix/KadrixView.h"
#include "kadrix/forms/Application.h"
#include "kadrix/forms/ExtCtrls.h"
#include "kadrix/forms/Forms.h"
#include "kadrix/winsys/Messages.h"
#include "kadrix/winsys/WindowSystem.h"

#include <gtest/gtest.h>

TEST(HeadersAfterCHeaders, CompileAndTheirTruthIsTheMacros) {
    static_assert(TRUE == 1 && FALSE == 0);
    const winsys::BOOL failed = FALSE;
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(kadrix::ViewFromText("view r=2 phi=0 theta=0 pan=0,0 speed=0,0").has_value(), true);
}
