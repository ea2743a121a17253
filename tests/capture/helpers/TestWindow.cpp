// A small X client for the screen tests: one window with a given title,
// class and geometry, filled with a colour that changes on a timer. Prints
// "ready <window id>" once the window is mapped, then runs until killed.
//
//   tollix_test_window --title T --class C --geometry WxH+X+Y [--interval MS]
//                      [--no-pid] [--type DOCK] [--colour RRGGBB]
//
// With --monitor NAME it shows no window: it adds an XRandR monitor of that
// name and geometry, prints "ready 0", and deletes the monitor again when
// it is asked to terminate.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options
{
    std::string title = "Test window";
    std::string className = "TollixTestWindow";
    int width = 400;
    int height = 300;
    int x = 100;
    int y = 100;
    int intervalMs = 0;
    bool setsPid = true;
    std::string type;
    unsigned long firstColour = 0;
    bool hasFirstColour = false;
    std::string monitor;
};

Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--no-pid") {
            options.setsPid = false;
            continue;
        }
        if (i + 1 >= argc)
            break;
        const char *value = argv[++i];
        if (name == "--title")
            options.title = value;
        else if (name == "--class")
            options.className = value;
        else if (name == "--geometry")
            std::sscanf(value, "%dx%d+%d+%d", &options.width, &options.height, &options.x,
                        &options.y);
        else if (name == "--interval")
            options.intervalMs = std::atoi(value);
        else if (name == "--type")
            options.type = value;
        else if (name == "--monitor")
            options.monitor = value;
        else if (name == "--colour") {
            options.firstColour = std::strtoul(value, nullptr, 16);
            options.hasFirstColour = true;
        }
    }
    return options;
}

void setProperties(Display *display, Window window, const Options &options)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XStoreName(display, window, options.title.c_str());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(options.title.data()),
                    int(options.title.size()));
    XClassHint hint;
    std::string instance = "tollix-test-window";
    hint.res_name = instance.data();
    std::string className = options.className;
    hint.res_class = className.data();
    XSetClassHint(display, window, &hint);
    if (options.setsPid) {
        const long pid = getpid();
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    }
    // A 16 × 16 and a 32 × 32 icon, opaque orange and blue.
    std::vector<long> icon;
    for (const auto &[size, colour] : {std::pair{16L, 0xffff8000L}, std::pair{32L, 0xff0040ffL}}) {
        icon.push_back(size);
        icon.push_back(size);
        icon.insert(icon.end(), size * size, colour);
    }
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(icon.data()),
                    int(icon.size()));
    if (!options.type.empty()) {
        const std::string typeName = "_NET_WM_WINDOW_TYPE_" + options.type;
        const long type = long(XInternAtom(display, typeName.c_str(), False));
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                        XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&type), 1);
    }
}

unsigned long colours[] = {0xd03030, 0x30a030, 0x3050d0, 0xe0c020};

void paint(Display *display, Window window, GC gc, int colourIndex)
{
    XSetForeground(display, gc, colours[colourIndex % 4]);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XFillRectangle(display, window, gc, 0, 0, unsigned(attributes.width),
                   unsigned(attributes.height));
    XFlush(display);
}

volatile sig_atomic_t terminating = 0;

int runMonitor(Display *display, const Options &options)
{
    struct sigaction action
    {};
    action.sa_handler = [](int) { terminating = 1; };
    sigaction(SIGTERM, &action, nullptr);
    const Window root = DefaultRootWindow(display);
    XRRMonitorInfo monitor{};
    monitor.name = XInternAtom(display, options.monitor.c_str(), False);
    monitor.x = options.x;
    monitor.y = options.y;
    monitor.width = options.width;
    monitor.height = options.height;
    monitor.mwidth = options.width / 4;
    monitor.mheight = options.height / 4;
    monitor.noutput = 0;
    XRRSetMonitor(display, root, &monitor);
    XSync(display, False);
    std::printf("ready 0\n");
    std::fflush(stdout);
    while (!terminating)
        pause();
    XRRDeleteMonitor(display, root, monitor.name);
    XSync(display, False);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    if (options.hasFirstColour)
        colours[0] = options.firstColour;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (!options.monitor.empty())
        return runMonitor(display, options);
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), options.x, options.y, unsigned(options.width),
        unsigned(options.height), 0, BlackPixel(display, screen), colours[0]);
    setProperties(display, window, options);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = options.x;
    hints.y = options.y;
    hints.width = options.width;
    hints.height = options.height;
    XSetWMNormalHints(display, window, &hints);
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);

    int colourIndex = 0;
    bool announced = false;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !announced) {
                paint(display, window, gc, colourIndex);
                std::printf("ready %lu\n", window);
                std::fflush(stdout);
                announced = true;
            } else if (event.type == Expose || event.type == ConfigureNotify) {
                paint(display, window, gc, colourIndex);
            }
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        const int timeout = options.intervalMs > 0 ? options.intervalMs : -1;
        if (poll(&descriptor, 1, timeout) == 0 && announced) {
            ++colourIndex;
            paint(display, window, gc, colourIndex);
        }
    }
}
