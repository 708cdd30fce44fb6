// The test host treats the X server's errors as a DAW does: a request about a window that is
// already gone is reported, and the process carries on. Xlib's own answer would end it.
#include "tests/support/XServer.h"

// Before Xlib, whose macros (None among them) clash with names in GoogleTest's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace kwephost
{
namespace
{
TEST (HostOnX, ReportsAnErrorAndCarriesOn)
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "no X display";

    const auto gone = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, gone);
    const auto before = kweptest::xErrorsReported();

    XMapWindow (display, gone);
    XSync (display, False);

    EXPECT_EQ (kweptest::xErrorsReported(), before + 1);
    XCloseDisplay (display);
}
} // namespace
} // namespace kwephost
