#include "windows/shell/ShownWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tollix::test {

namespace {

Display *display(void *handle)
{
    return static_cast<Display *>(handle);
}

QString titleOf(Display *x, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    QString title;
    if (XGetWindowProperty(x, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
        XFree(data);
    }
    return title;
}

} // namespace

ShownWindows::ShownWindows() : m_display(XOpenDisplay(nullptr))
{
    // Windows of other programs may go away between listing and reading
    // them; that is no error of the test.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
}

ShownWindows::~ShownWindows()
{
    if (m_display)
        XCloseDisplay(display(m_display));
}

QList<ShownWindows::Shown> ShownWindows::list()
{
    QList<Shown> found;
    if (m_display)
        collect(DefaultRootWindow(display(m_display)), found);
    return found;
}

bool ShownWindows::hasSelectionOwner(const char *selection)
{
    if (!m_display)
        return false;
    const Atom atom = XInternAtom(display(m_display), selection, False);
    return XGetSelectionOwner(display(m_display), atom) != 0;
}

QImage ShownWindows::pixels(quint64 window)
{
    if (!m_display)
        return {};
    Display *const x = display(m_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, Window(window), &attributes) || attributes.map_state != IsViewable)
        return {};
    XImage *grabbed = XGetImage(x, Window(window), 0, 0, unsigned(attributes.width),
                                unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!grabbed)
        return {};
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int column = 0; column < attributes.width; ++column)
            image.setPixel(column, y, QRgb(XGetPixel(grabbed, column, y)) | 0xff000000u);
    XDestroyImage(grabbed);
    return image;
}

void ShownWindows::collect(quint64 window, QList<Shown> &found)
{
    Display *const x = display(m_display);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, Window(window), &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        const Window child = children[i];
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, child, &attributes) || attributes.map_state != IsViewable)
            continue;
        XClassHint hint{};
        if (XGetClassHint(x, child, &hint)) {
            Shown shown;
            shown.window = child;
            shown.name = QString::fromLatin1(hint.res_name).toLower();
            shown.className = QString::fromLatin1(hint.res_class).toLower();
            XFree(hint.res_name);
            XFree(hint.res_class);
            int left = 0;
            int top = 0;
            Window unused = 0;
            XTranslateCoordinates(x, child, root, 0, 0, &left, &top, &unused);
            shown.frame = QRect(left, top, attributes.width, attributes.height);
            shown.overrideRedirect = attributes.override_redirect;
            shown.title = titleOf(x, child);
            found.append(shown);
        }
        collect(child, found);
    }
    if (children)
        XFree(children);
}

} // namespace tollix::test
