#pragma once

#include "ui/settings/ActionsPanel.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tollix {

// The actions page: the default action card, then the Issues and Fix cards
// side by side (overview) or one of them alone. Rebuilt whenever a row may
// read differently; opens each connect sheet window-modal over its window
// and tells the panel when it goes away.
class ActionsPanelView final : public QWidget
{
    Q_OBJECT

public:
    struct Sheets
    {
        // A tracker's connect sheet, not yet shown; none leaves it closed.
        std::function<QDialog *(IssueProvider tracker, QWidget *parent)> tracker;
        // Amp's connect sheet with the project's fields.
        std::function<QDialog *(QWidget *parent)> amp;
    };

    // Starts the agent scan; the panel must outlive the view.
    ActionsPanelView(ActionsPanel &panel, Sheets sheets, QWidget *parent = nullptr);

    ActionsPanel &panel() const { return m_panel; }
    // The default action picker; none without an active project.
    QComboBox *defaultActionPicker() const { return m_picker; }
    // The sheet on screen, if any.
    QDialog *sheet() const { return m_sheet; }

private:
    void rebuild();
    QWidget *defaultActionCard();
    QWidget *issuesCard();
    QWidget *fixCard();
    void addRows(class ProjectCard *card, const QList<ActionsPanel::Row> &rows, int minHeight);
    QWidget *trailing(const ActionsPanel::Row &row);
    void showSheet(const ActionsPanel::Button &button);

    ActionsPanel &m_panel;
    Sheets m_sheets;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
    QPointer<QComboBox> m_picker;
    QPointer<QDialog> m_sheet;
};

} // namespace tollix
