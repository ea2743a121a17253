// A small XEmbed system tray for the tests: it owns the tray selection of
// screen 0, docks each icon that asks into a row at the top right of the
// screen, and lives through whatever the icons do (a protocol error about a
// window that went away is ignored, never fatal). It prints "ready" once it
// owns the selection and runs until it is killed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int iconSize = 24;
constexpr int height = 28;
constexpr long dockRequest = 0;
constexpr long embeddedNotify = 0;

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

struct Tray
{
    Display *display = nullptr;
    Window root = 0;
    Window host = 0;
    Atom selection = 0;
    Atom opcode = 0;
    Atom xembed = 0;
    Atom xembedInfo = 0;
    std::vector<Window> icons;

    int width() const { return std::max<int>(1, int(icons.size())) * height; }

    void layout()
    {
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        XMoveResizeWindow(display, host, screenWidth - width(), 0, unsigned(width()), height);
        for (size_t i = 0; i < icons.size(); ++i) {
            const int x = int(i) * height + (height - iconSize) / 2;
            XMoveResizeWindow(display, icons[i], x, (height - iconSize) / 2, iconSize, iconSize);
        }
    }

    void dock(Window icon)
    {
        if (std::find(icons.begin(), icons.end(), icon) != icons.end())
            return;
        XSelectInput(display, icon, StructureNotifyMask | PropertyChangeMask);
        XReparentWindow(display, icon, host, 0, 0);
        icons.push_back(icon);
        layout();
        XMapRaised(display, icon);

        XEvent notify{};
        notify.xclient.type = ClientMessage;
        notify.xclient.window = icon;
        notify.xclient.message_type = xembed;
        notify.xclient.format = 32;
        notify.xclient.data.l[0] = CurrentTime;
        notify.xclient.data.l[1] = embeddedNotify;
        notify.xclient.data.l[3] = long(host);
        notify.xclient.data.l[4] = 0;
        XSendEvent(display, icon, False, NoEventMask, &notify);
        XFlush(display);
    }

    void undock(Window icon)
    {
        const auto found = std::find(icons.begin(), icons.end(), icon);
        if (found == icons.end())
            return;
        icons.erase(found);
        layout();
    }

    bool claimSelection()
    {
        XSetSelectionOwner(display, selection, host, CurrentTime);
        if (XGetSelectionOwner(display, selection) != host)
            return false;
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = root;
        manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = long(selection);
        manager.xclient.data.l[2] = long(host);
        XSendEvent(display, root, False, StructureNotifyMask, &manager);
        XFlush(display);
        return true;
    }
};

} // namespace

int main()
{
    Tray tray;
    tray.display = XOpenDisplay(nullptr);
    if (!tray.display) {
        std::fprintf(stderr, "tollix_test_tray: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    Display *display = tray.display;
    tray.root = DefaultRootWindow(display);
    tray.selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    tray.opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    tray.xembed = XInternAtom(display, "_XEMBED", False);
    tray.xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xDDDDDD;
    tray.host =
        XCreateWindow(display, tray.root, 0, 0, height, height, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display, tray.host, SubstructureNotifyMask | StructureNotifyMask);
    const long horizontal = 0;
    XChangeProperty(display, tray.host, XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&horizontal), 1);
    tray.layout();
    XMapRaised(display, tray.host);
    if (!tray.claimSelection()) {
        std::fprintf(stderr, "tollix_test_tray: another tray owns the selection\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case ClientMessage:
            if (event.xclient.message_type == tray.opcode && event.xclient.data.l[1] == dockRequest)
                tray.dock(Window(event.xclient.data.l[2]));
            break;
        case DestroyNotify:
            tray.undock(event.xdestroywindow.window);
            break;
        case ReparentNotify:
            if (event.xreparent.parent != tray.host)
                tray.undock(event.xreparent.window);
            break;
        case SelectionClear:
            // Someone else took the tray: this one has nothing left to do.
            return 0;
        default:
            break;
        }
        XFlush(display);
    }
}
