#pragma once

#include "ui/detail/BugDetailController.h"
#include "ui/detail/MediaBackend.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QSplitter;
class QStackedWidget;

namespace tollix {

class AnnotationToolbar;
class KitAlertDialog;
class PlayerEventListView;
class TimelineStrip;
class TransportBar;
class VideoPane;

namespace platform {
class Clock;
}

// The detail column of the Bugs window for one capture: its clip in the
// player with the transport, the timeline strip and the event list, the
// drawing editor on a paused frame, and the report column beside them. In
// cinema mode only the video, its transport and the timeline show, on black.
// The Bugs window builds a new one for every selected capture.
class BugDetailView : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        // The media library the player plays through; the real one by default.
        std::function<std::unique_ptr<MediaBackend>()> makeBackend;
        // The host clock of the scrub stamps; the system's by default.
        const platform::Clock *clock = nullptr;
        BugDetailController::Hooks hooks;
        // Builds the report column for the capture; without it the column
        // stays empty.
        std::function<QWidget *(BugDetailController &controller, QWidget *parent)> makeReportPane;
    };

    BugDetailView(const BugDetailController::Collaborators &model, QUuid bugID,
                  Environment environment, QWidget *parent = nullptr);
    ~BugDetailView() override;

    BugDetailController &controller() const { return *m_controller; }
    VideoPane *videoPane() const { return m_video; }
    TimelineStrip *timeline() const { return m_timeline; }
    PlayerEventListView *eventList() const { return m_events; }
    TransportBar *transport() const { return m_transport; }
    AnnotationToolbar *annotationToolbar() const { return m_toolbar; }
    QWidget *reportColumn() const { return m_reportSlot; }
    // The title shown above the detail; empty when the capture is gone.
    QString shownTitle() const;
    QString shownSubtitle() const;
    // Which page the player column shows: "playable", "saving", "noRecording",
    // or "notFound" for a capture that is gone.
    QString shownState() const;
    // The create-issue failure alert while it shows.
    KitAlertDialog *issueAlert() const;

    // The full-screen control: cinema mode with the window in full screen,
    // or back to the normal layout.
    void toggleFullScreen();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPlayerPage();
    void refresh();
    void refreshEvents();
    void refreshTimeline();
    void refreshEditor();
    void applyLayout();
    void grabPoster();
    void showIssueFailure(const QString &title, const QString &message);
    bool handleEscapeKey(QWidget *receiver);

    Environment m_environment;
    std::unique_ptr<BugDetailController> m_controller;
    QStackedWidget *m_pages;
    QWidget *m_notFound;
    QWidget *m_content;
    QWidget *m_header;
    QLabel *m_title;
    QLabel *m_subtitle;
    QSplitter *m_splitter;
    QStackedWidget *m_column;
    QWidget *m_playerPage;
    QWidget *m_savingPage;
    QLabel *m_savingText;
    QWidget *m_noRecordingPage;
    QLabel *m_noRecordingDescription;
    QWidget *m_reportSlot;
    VideoPane *m_video = nullptr;
    QWidget *m_editRow = nullptr;
    TransportBar *m_transport = nullptr;
    AnnotationToolbar *m_toolbar = nullptr;
    TimelineStrip *m_timeline = nullptr;
    PlayerEventListView *m_events = nullptr;
    QPointer<KitAlertDialog> m_alert;
    QPointer<QWidget> m_watchedWindow;
    bool m_filterInstalled = false;
    bool m_posterRequested = false;
};

} // namespace tollix
