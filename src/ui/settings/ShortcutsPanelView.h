#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace tollix {

class ApplicationSettingsPort;
class ShortcutsPanel;

// The shortcuts page: the card of the leader key in use, the detection
// card with one row per tool, and the keybinding table. Drawn again
// whenever the leader key, a global shortcut or the scan changes (the
// table only when it reads differently); starts the panel's scan.
class ShortcutsPanelView final : public QWidget
{
    Q_OBJECT

public:
    // The panel, and recorders when given, must outlive the view. With
    // recorders the two global shortcuts are recorded anew by a click; without
    // them they are only shown.
    explicit ShortcutsPanelView(ShortcutsPanel &panel, ApplicationSettingsPort *recorders = nullptr,
                                QWidget *parent = nullptr);

    void rebuild();

private:
    void rebuildLeaderCards();
    void rebuildTable();
    // Puts made at index of the page in place of part.
    void replace(QPointer<QWidget> &part, QWidget *made, int index);
    QWidget *currentKeyCard();
    QWidget *detectionCard();
    QWidget *keybindingTable();

    ShortcutsPanel &m_panel;
    ApplicationSettingsPort *m_recorders;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_leaderCards;
    QPointer<QWidget> m_table;
};

} // namespace tollix
