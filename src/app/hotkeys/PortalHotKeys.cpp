#include "app/hotkeys/PortalHotKeys.h"

#include "model/AppLog.h"
#include "platform/portal/GlobalShortcutsPortal.h"

#include <QStringList>

// Xlib after every Qt header: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace tollix {

PortalHotKeys::PortalHotKeys(platform::GlobalShortcutsPortal &portal, QObject *parent)
    : QObject(parent), m_portal(portal)
{
    connect(&m_portal, &platform::GlobalShortcutsPortal::stateChanged, this,
            &PortalHotKeys::stateChanged);
    connect(&m_portal, &platform::GlobalShortcutsPortal::activated, this,
            &PortalHotKeys::activated);
}

PortalHotKeys::~PortalHotKeys() = default;

QString PortalHotKeys::shortcutId(Slot slot)
{
    return HotKeyManager::slotName(slot);
}

std::optional<HotKeyRegistry::Slot> PortalHotKeys::slotOfShortcut(const QString &id)
{
    for (Slot slot : HotKeyManager::allSlots()) {
        if (shortcutId(slot) == id)
            return slot;
    }
    return std::nullopt;
}

QString PortalHotKeys::description(Slot slot)
{
    switch (slot) {
    case Slot::capture:
        return QStringLiteral("Capture bug");
    case Slot::toolWheel:
        return QStringLiteral("Open tool wheel");
    case Slot::microphone:
        return QStringLiteral("Toggle microphone");
    }
    return {};
}

QString PortalHotKeys::trigger(const HotKeyCombo &combo)
{
    const char *name = XKeysymToString(combo.keyCode);
    if (!name)
        return {};
    QString key = QString::fromLatin1(name);
    // A letter key is named by its capital, as desktops show it.
    if (key.size() == 1 && key.at(0).isLower())
        key = key.toUpper();
    QStringList parts;
    const struct
    {
        quint32 bit;
        const char *name;
    } modifiers[] = {
        {HotKeyCombo::ctrlModifier, "CTRL"},
        {HotKeyCombo::altModifier, "ALT"},
        {HotKeyCombo::shiftModifier, "SHIFT"},
        {HotKeyCombo::superModifier, "LOGO"},
    };
    for (const auto &modifier : modifiers) {
        if (combo.carbonModifiers & modifier.bit)
            parts.append(QString::fromLatin1(modifier.name));
    }
    parts.append(key);
    return parts.join(u'+');
}

bool PortalHotKeys::registerHotKey(const HotKeyCombo &combo, Slot slot,
                                   std::function<void()> handler)
{
    m_slots.insert(slot, Registration{combo, std::move(handler)});
    return holds(slot);
}

void PortalHotKeys::unregister(Slot slot)
{
    m_slots.remove(slot);
}

void PortalHotKeys::open()
{
    if (m_portal.state() != platform::GlobalShortcutsPortal::State::idle)
        return;
    QList<platform::GlobalShortcutsPortal::Shortcut> shortcuts;
    for (Slot slot : HotKeyManager::allSlots()) {
        const auto found = m_slots.constFind(slot);
        if (found == m_slots.constEnd())
            continue;
        m_sessionSlots.append(slot);
        shortcuts.append({shortcutId(slot), description(slot), trigger(found->combo)});
    }
    m_portal.open(shortcuts);
}

bool PortalHotKeys::isOpen() const
{
    return m_portal.state() == platform::GlobalShortcutsPortal::State::open;
}

bool PortalHotKeys::holds(Slot slot) const
{
    return isOpen() && m_sessionSlots.contains(slot);
}

void PortalHotKeys::stateChanged()
{
    switch (m_portal.state()) {
    case platform::GlobalShortcutsPortal::State::open:
        AppLog::app().info(QStringLiteral("The desktop binds the global hot keys (session %1): %2"),
                           logPublic(m_portal.sessionHandle()), logPublic(boundKeys()));
        emit opened();
        break;
    case platform::GlobalShortcutsPortal::State::unavailable:
        AppLog::app().notice(QStringLiteral("The desktop's global shortcuts are not available: "
                                            "%1"),
                             logPublic(m_portal.failure()));
        emit unavailable();
        break;
    default:
        break;
    }
}

QString PortalHotKeys::boundKeys() const
{
    QStringList keys;
    const QMap<QString, QString> &triggers = m_portal.triggers();
    for (auto trigger = triggers.begin(); trigger != triggers.end(); ++trigger)
        keys.append(trigger.key() + u' ' + trigger.value());
    return keys.isEmpty() ? QStringLiteral("keys not told") : keys.join(QStringLiteral(", "));
}

void PortalHotKeys::activated(const QString &id)
{
    const std::optional<Slot> slot = slotOfShortcut(id);
    if (!slot || !holds(*slot))
        return;
    // A copy: the handler may replace or empty its own slot.
    const std::function<void()> handler = m_slots.value(*slot).handler;
    if (handler)
        handler();
}

} // namespace tollix
