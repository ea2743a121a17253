#pragma once

#include "ui/bugs/SourcePickerController.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QStackedWidget;

namespace tollix {

class KitButton;
class KitField;
class KitSegmentedControl;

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

    SourcePickerView(RecordingController &recording, const CaptureLibrary &library,
                     platform::TimerSource *timers, QWidget *parent = nullptr);

    SourcePickerController &pickerController() { return m_picker; }

    // The parts, for tests.
    // The tabs' segments, in the order of SourcePickerController::Tab.
    KitSegmentedControl *tabs() const { return m_tabs; }
    KitField *filterField() const { return m_filter; }
    QListWidget *list() const { return m_list; }
    QLabel *selectionLabel() const { return m_selection; }
    QLabel *errorLabel() const { return m_errorMessage; }
    KitButton *startButton() const { return m_start; }
    KitButton *pickButton() const { return m_pick; }
    KitButton *refreshButton() const { return m_refresh; }
    KitButton *tryAgainButton() const { return m_tryAgain; }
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

    SourcePickerController m_picker;
    KitSegmentedControl *m_tabs;
    KitButton *m_refresh;
    QWidget *m_filterRow;
    KitField *m_filter;
    QStackedWidget *m_area;
    QWidget *m_nothing;
    QWidget *m_loading;
    QWidget *m_error;
    QLabel *m_errorMessage;
    KitButton *m_tryAgain;
    QListWidget *m_list;
    QList<CaptureSource> m_rowSources;
    QLabel *m_selectionIcon;
    QLabel *m_selection;
    KitButton *m_pick;
    KitButton *m_cancel;
    KitButton *m_start;
    bool m_syncing = false;
};

} // namespace tollix
