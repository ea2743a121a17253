#pragma once

#include "ui/setup/SetupMenu.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tollix {

class NewProjectDraft;

// Which element of the new-project window has the keyboard focus and which
// row of the open list is highlighted, and how opening, picking, closing
// and the keys move them. The widgets follow focusChanged and report what
// the user does here. Main thread.
class SetupFocusState final : public QObject
{
    Q_OBJECT

public:
    explicit SetupFocusState(NewProjectDraft &draft, QObject *parent = nullptr);

    const std::optional<SetupFocus> &focus() const { return m_focus; }
    void setFocus(const std::optional<SetupFocus> &focus);
    const std::optional<QString> &menuHighlight() const { return m_menuHighlight; }
    void setMenuHighlight(const std::optional<QString> &id);

    // A primary-action card, by click or key: chooses its mode and closes
    // an open menu.
    void chooseMode(NewProjectMode mode);
    // A click on a menu's toggle: opens its menu, or closes it when open.
    void clickToggle(SetupMenu menu);
    // A key pressed on a toggle (down, up, space or return): opens its
    // menu, also in place of another. False when the menu has no options.
    bool toggleKey(SetupMenu menu);
    // A key pressed in the open list; false when it is left to others.
    bool listKey(SetupMenus::ListKey key);
    // Closes the open menu, writes the pick and puts the focus on the
    // menu's toggle.
    void pick(const QString &id, SetupMenu menu);
    // The click-catching layer under an open list.
    void closeMenu();

    bool hasOptions(SetupMenu menu) const;

signals:
    void focusChanged();
    void menuHighlightChanged();

private:
    void openMenuChanged(std::optional<SetupMenu> previous);
    void refocusRequested();

    NewProjectDraft &m_draft;
    std::optional<SetupFocus> m_focus;
    std::optional<QString> m_menuHighlight;
};

} // namespace tollix
