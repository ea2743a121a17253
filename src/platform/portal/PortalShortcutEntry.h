#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace tollix::platform {

// One element of the global shortcuts portal's shortcut lists, a(sa{sv}): a
// shortcut's id and its properties ("description", "preferred_trigger",
// "trigger_description"). Register it with qDBusRegisterMetaType, as a single
// entry and as a QList, before it travels.
struct PortalShortcutEntry
{
    QString id;
    QVariantMap properties;
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcutEntry &entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcutEntry &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace tollix::platform

Q_DECLARE_METATYPE(tollix::platform::PortalShortcutEntry)
