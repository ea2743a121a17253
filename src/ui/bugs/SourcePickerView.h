#pragma once

#include "ui/bugs/SourcePickerModel.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tollix {

// The window "Choose what to record": the displays, windows and
// applications listed in three tabs, a filter for the windows and
// applications, and a footer that starts the chosen one or lets the user
// point at one on screen. Esc cancels, Return starts. Each showing starts
// afresh with a new listing.
class SourcePickerView final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 620;
    static constexpr int contentHeight = 560;

    SourcePickerView(AppModel &model, platform::TimerSource *timers, QWidget *parent = nullptr);

    SourcePickerModel &pickerModel() { return m_picker; }

    // The parts, for tests.
    QPushButton *tabButton(SourcePickerModel::Tab tab) const;
    QLineEdit *filterField() const { return m_filter; }
    QListWidget *list() const { return m_list; }
    QLabel *selectionLabel() const { return m_selection; }
    QLabel *errorLabel() const { return m_errorMessage; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *pickButton() const { return m_pick; }
    QToolButton *refreshButton() const { return m_refresh; }
    QPushButton *tryAgainButton() const { return m_tryAgain; }
    // Which page the content area shows.
    QWidget *shownArea() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildTabs();
    QWidget *buildContent();
    QWidget *buildFooter();
    void showArea();
    void rebuildRows();
    void showSelection();

    SourcePickerModel m_picker;
    QButtonGroup *m_tabs;
    QToolButton *m_refresh;
    QWidget *m_filterRow;
    QLineEdit *m_filter;
    QStackedWidget *m_area;
    QWidget *m_nothing;
    QWidget *m_loading;
    QWidget *m_error;
    QLabel *m_errorMessage;
    QPushButton *m_tryAgain;
    QListWidget *m_list;
    QList<CaptureSource> m_rowSources;
    QLabel *m_selectionIcon;
    QLabel *m_selection;
    QPushButton *m_pick;
    QPushButton *m_cancel;
    QPushButton *m_start;
    bool m_syncing = false;
};

} // namespace tollix
