#pragma once

#include "model/CaptureSummary.h"
#include "ui/notch/NotchField.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

class ActiveRecording;
class AnalysisController;
class AppSettings;
class BugEditsController;
class BugFilesController;
class BugListController;
class CaptureLibrary;
class NotchPort;
class NotchUIState;
class ProblemsController;

namespace platform {
class Clock;
}

// The rules of the review panel: which captures it lists, which one it
// shows, when a finished report stops counting as new, the header's texts,
// the pending deletion and the editor's focus, and what it tells the bar
// about typing and confirmations. The widget draws what this says and
// forwards clicks and focus here.
class NotchReviewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maximumRows = 24;

    // The model the review bar reads and changes.
    struct Collaborators
    {
        CaptureLibrary &library;
        const AppSettings &settings;
        // The captures the user has not hidden.
        BugListController &bugList;
        // The running analysis and whether analysis can run, which also
        // reads the recording's state and the problems.
        AnalysisController &analysis;
        const ActiveRecording &recording;
        ProblemsController &problems;
        // The report's write-through and the evidence files.
        BugEditsController &edits;
        BugFilesController &files;
        // The reports shown, and the analysis settings.
        NotchPort &port;
    };

    NotchReviewModel(const Collaborators &model, NotchUIState &ui, const platform::Clock &clock,
                     QObject *parent = nullptr);

    const Collaborators &collaborators() const { return m_model; }
    NotchUIState &ui() const { return m_ui; }

    // The newest visible captures, newest first (the higher number first on
    // equal dates), at most maximumRows.
    QList<CaptureSummary> captures() const;
    static QList<CaptureSummary> listed(QList<CaptureSummary> visible);
    // The chosen capture while it is listed, else the first listed.
    std::optional<CaptureSummary> selectedCapture() const;

    const std::optional<QUuid> &selectedID() const { return m_selectedID; }
    // A row's click; clears the focus and marks an analysed capture seen.
    void select(const std::optional<QUuid> &id);
    // An analysed capture the panel has not shown yet.
    bool isNew(const CaptureSummary &capture) const;
    void markSeen(const std::optional<QUuid> &id);
    // The visible captures that are new, listed or not.
    qint64 unseenCount() const;

    const std::optional<NotchField> &focus() const { return m_focus; }
    void setFocus(const std::optional<NotchField> &field);

    const std::optional<QUuid> &pendingDeleteID() const { return m_pendingDeleteID; }
    // The row menu's "Delete": asks for confirmation.
    void requestDelete(const QUuid &id);
    // "Cancel" or any other dismissal of the confirmation.
    void cancelDelete();
    // "Delete": removes the capture and, when it was the one shown, shows
    // the first other listed capture.
    void confirmDelete(const QUuid &id);
    static QString deleteQuestion();
    // A row's menu is open: like a confirmation, it keeps the panel open.
    void setMenuOpen(bool open);

    // The row's texts.
    static QString rowTitle(const CaptureSummary &capture);
    static QString rowStatusSymbol(const BugStatus &status);
    QString rowStatusText(const CaptureSummary &capture) const;
    // "5 sec. ago", "3 min. ago", "2 hr. ago", "4 days ago": abbreviated.
    static QString relativeAge(const QDateTime &date, const QDateTime &now);

    // The header: "3 new" while some visible capture is new; the running
    // analysis, when its capture exists; the analysis model's name.
    std::optional<QString> newCountText() const;
    bool showsAnalyzing() const;
    QString modelName() const;

signals:
    // Something the panel shows changed: the captures, the seen set, the
    // running analysis or the settings.
    void changed();
    void selectionChanged();
    void focusChanged();
    void pendingDeleteChanged();

private:
    void expandedChanged();
    void setSelectedID(const std::optional<QUuid> &id);
    void setPendingDeleteID(const std::optional<QUuid> &id);
    void updateModal();

    Collaborators m_model;
    NotchUIState &m_ui;
    const platform::Clock &m_clock;
    std::optional<QUuid> m_selectedID;
    std::optional<QUuid> m_pendingDeleteID;
    std::optional<NotchField> m_focus;
    bool m_menuOpen = false;
};

} // namespace tollix
