#pragma once

#include "app/analysis/AgentStatus.h"
#include "model/BugCapture.h"
#include "model/CancellationToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>

namespace tollix {

class AIProvider;
class AnalysisProviders;
class AppSettings;
class CaptureEventsController;
class CaptureLibrary;
class FilingController;
class ProblemsController;
class ToastSink;
struct AIAnalysisResult;
struct KnownReport;
struct Toast;

namespace platform {
class Clock;
} // namespace platform

// One analysis of a capture and what its outcome does: the report stored
// (merged into the user's edits), the automatic trim, the evidence clip and
// still cut around the bug window, further problems split into captures of
// their own, and the filing or hand-off the capture's action asks for. The
// queue decides when a run starts. Main thread; slow work runs elsewhere.
class AnalysisRunController : public QObject
{
    Q_OBJECT

public:
    // providers and toasts may be null: no analysis can run, nothing is shown.
    AnalysisRunController(CaptureLibrary &library, ProblemsController &problems,
                          CaptureEventsController &captureEvents, FilingController &filing,
                          AppSettings &settings, AnalysisProviders *providers,
                          const platform::Clock &clock, ToastSink *toasts,
                          QObject *parent = nullptr);
    ~AnalysisRunController() override;

    // The provider the settings choose now; none when it cannot be made.
    std::shared_ptr<const AIProvider> makeProvider() const;
    // Whether the capture's trim is the one its report's bug window set.
    static bool trimMatchesBugWindow(const BugCapture &capture);
    // One analysis of the capture, its outcome applied. From the queue only.
    QCoro::Task<void> runAnalysis(QUuid id, CancellationToken cancellation);
    // The tester's text with the notes on how the capture came about.
    static QString analysisComment(const BugCapture &capture);
    // Shows one progress text on a capture being analysed (in memory only).
    void applyAnalysisProgress(const QUuid &id, const QString &text);
    // folder: the capture's folder, removed when the capture went meanwhile.
    void applyAnalysisResult(const QUuid &id, const AIAnalysisResult &result, qint64 frameCount,
                             const QString &folder, const QList<KnownReport> &knownReports,
                             const AIProvider &provider);
    // description: the error's text as the provider gave it; it is redacted here.
    void handleAnalysisFailure(const QUuid &id, const QString &description, bool cancelled,
                               const AIProvider &provider);
    static bool isNothingToReport(const BugReport &report);
    // The application quits: a run cancelled from now on leaves its capture
    // as it stands (analysing), to be analysed again at the next start,
    // instead of failing it.
    void keepCancelledRunsResumable() { m_keepCancelledRunsResumable = true; }

    // Cuts evidence.mp4 and evidence.jpg around the report's bug window, as
    // the report's evidence choice asks. Never fails to its caller.
    QCoro::Task<void> makeEvidence(QUuid id);
    // Makes captures of their own of up to five further problems of a report.
    QCoro::Task<void> fanOutAdditionalItems(QUuid parentID, QList<BugReport> items);
    // Deletes the split items of earlier analyses that nobody worked on.
    void pruneSplitItems(const QUuid &parentID);
    // The automatic trim: the bug window widened by 4 s each side.
    void trimToBugWindow(const QUuid &id);

signals:
    // A confirmed report whose capture is to be handed to a coding agent.
    void handoffRequested(const QUuid &id);
    // What the analysis agent's last run said; answered also counts as a
    // passed check of the agent, a failure leaves the check as it was.
    void agentStatusReported(const AgentStatus &status, bool answered);

private:
    // Files the capture; with handOff, hands it to an agent once filed.
    static QCoro::Task<void> fileIssue(QPointer<AnalysisRunController> controller, QUuid id,
                                       bool handOff);
    void showToast(const Toast &toast);

    CaptureLibrary &m_library;
    ProblemsController &m_problems;
    CaptureEventsController &m_captureEvents;
    FilingController &m_filing;
    AppSettings &m_settings;
    AnalysisProviders *m_providers;
    const platform::Clock &m_clock;
    ToastSink *m_toasts;
    bool m_keepCancelledRunsResumable = false;
};

} // namespace tollix
