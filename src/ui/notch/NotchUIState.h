#pragma once

#include <QObject>

#include <functional>

namespace tollix {

// The flags the review bar and its panel share: the bar says whether the
// panel is open; the panel says whether the user is typing or answering a
// confirmation, so the bar does not shrink it under them. Writing a flag
// with the value it holds emits nothing.
class NotchUIState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The panel has its large size; written only by the bar.
    bool expanded() const { return m_expanded; }
    // A text field of the panel has the keyboard focus.
    bool editing() const { return m_editing; }
    // A confirmation is open in the panel.
    bool modal() const { return m_modal; }

    void setExpanded(bool value);
    void setEditing(bool value);
    void setModal(bool value);
    // Clears editing and modal.
    void resetInteraction();

    // Installed by the bar; the panel calls it after it cleared editing or
    // modal.
    std::function<void()> onEditingEnded;

signals:
    void expandedChanged();
    void editingChanged();
    void modalChanged();

private:
    bool m_expanded = false;
    bool m_editing = false;
    bool m_modal = false;
};

} // namespace tollix
