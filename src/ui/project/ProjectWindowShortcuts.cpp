#include "ui/project/ProjectWindowShortcuts.h"

#include <QKeySequence>
#include <QStringList>

namespace tollix {

QString ProjectWindowShortcuts::Binding::label() const
{
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("Ctrl");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("Alt");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("Super");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("Shift");
    parts << QKeySequence(key).toString(QKeySequence::PortableText);
    return parts.join(u'+');
}

const QList<ProjectWindowShortcuts::Binding> &ProjectWindowShortcuts::bindings()
{
    static const QList<Binding> table{
        {Command::search, Qt::ControlModifier, Qt::Key_K},
        {Command::focusSidebar, Qt::AltModifier, Qt::Key_H},
        {Command::focusSidebar, Qt::AltModifier, Qt::Key_N},
        {Command::focusContent, Qt::AltModifier, Qt::Key_L},
    };
    return table;
}

std::optional<ProjectWindowShortcuts::Command>
ProjectWindowShortcuts::command(int key, Qt::KeyboardModifiers modifiers)
{
    for (const Binding &binding : bindings())
        if (binding.key == key && binding.modifiers == modifiers)
            return binding.command;
    return std::nullopt;
}

QString ProjectWindowShortcuts::label(Command command)
{
    QStringList keys;
    for (const Binding &binding : bindings())
        if (binding.command == command)
            keys << binding.label();
    if (command == Command::search)
        keys << QStringLiteral("/");
    return keys.join(QStringLiteral(" or "));
}

QList<ProjectWindowShortcuts::Hint> ProjectWindowShortcuts::sidebarHints()
{
    QString focusSidebar;
    for (const Binding &binding : bindings())
        if (binding.command == Command::focusSidebar && focusSidebar.isEmpty())
            focusSidebar = binding.label();
    return {
        {QStringLiteral("Select first"), QStringLiteral("G O")},
        {QStringLiteral("Select last"), QStringLiteral("Shift+G")},
        {QStringLiteral("Search"), label(Command::search)},
        {QStringLiteral("Focus sidebar"), focusSidebar},
    };
}

} // namespace tollix
