#include "platform/screen/ScreenReadCheck.h"

#include <gtest/gtest.h>

#include <QtGlobal>

// Xlib after every other header: its macros clash with their names.
#include "platform/x11/XConnection.h"

namespace tollix::platform {
namespace {

// A real X server's root is read whatever colour its corner has: black, or
// the very colours the check fills its buffer with before each copy.
TEST(ScreenReadCheck, AnXServersRootIsReadWhateverItsCornerShows)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "the tests need an X display";
    const std::unique_ptr<x11::XConnection> connection = x11::XConnection::open();
    Display *display = connection->display();
    for (const unsigned long colour : {0x000000ul, 0xa5a5a5ul, 0x5a5a5aul, 0xfffffful}) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = colour;
        const Window corner =
            XCreateWindow(display, connection->root(), 0, 0, 32, 32, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, corner);
        connection->sync();
        EXPECT_TRUE(readsRootWindow(*connection));
        XDestroyWindow(display, corner);
        connection->sync();
    }
}

} // namespace
} // namespace tollix::platform
