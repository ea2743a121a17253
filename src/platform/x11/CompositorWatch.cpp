#include "platform/x11/CompositorWatch.h"

#include "platform/screen/ScreenError.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSocketNotifier>

// Xlib after every Qt header: its macros clash with Qt's names.
#include "platform/x11/XConnection.h"

#include <X11/extensions/Xfixes.h>

namespace tollix::platform {

CompositorWatch::CompositorWatch(QObject *parent) : QObject(parent)
{
    std::unique_ptr<x11::XConnection> connection;
    try {
        connection = x11::XConnection::open();
    } catch (const ScreenError &) {
        return;
    }
    if (!connection->hasXFixes())
        return;
    Display *display = connection->display();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(connection->screenNumber());
    m_selection = connection->atom(name.constData());
    // Asked before the owner is read, so that no change falls between.
    XFixesSelectSelectionInput(display, connection->root(), m_selection,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    m_active = XGetSelectionOwner(display, m_selection) != 0;
    if (connection->isBroken())
        return;
    m_connection = std::move(connection);
    m_notifier = new QSocketNotifier(m_connection->fileDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CompositorWatch::readEvents);
    // Changes since the selection was watched may wait in Xlib's queue,
    // where the notifier does not see them.
    readEvents();
}

CompositorWatch::CompositorWatch(Unwatched unwatched, QObject *parent)
    : QObject(parent), m_active(unwatched.active)
{}

CompositorWatch::~CompositorWatch()
{
    delete m_notifier;
}

CompositorWatch &CompositorWatch::shared()
{
    static CompositorWatch *watch = [] {
        if (QGuiApplication::platformName() == QStringLiteral("xcb"))
            return new CompositorWatch;
        return new CompositorWatch(Unwatched{true}, nullptr);
    }();
    return *watch;
}

void CompositorWatch::setActive(bool active)
{
    if (m_connection || m_active == active)
        return;
    m_active = active;
    emit activeChanged(active);
}

void CompositorWatch::readEvents()
{
    bool active = m_active;
    const int selectionNotify = m_connection->xfixesEventBase() + XFixesSelectionNotify;
    m_connection->drainEvents([&](XEvent &event) {
        if (event.type != selectionNotify)
            return;
        const auto &notify = reinterpret_cast<const XFixesSelectionNotifyEvent &>(event);
        if (notify.selection == m_selection)
            active = notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner != 0;
    });
    if (m_connection->isBroken()) {
        // The display went away: nothing more will come from it.
        m_notifier->setEnabled(false);
        return;
    }
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged(active);
}

} // namespace tollix::platform
