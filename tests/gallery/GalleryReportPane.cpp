#include "GalleryPages.h"

#include "app/AppModel.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/report/ReportEditorView.h"
#include "ui/report/ReportPane.h"
#include "windows/panels/PanelCollaborators.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

namespace tollix::gallery {

namespace {

constexpr int paneWidth = 420;

struct Library
{
    Library() : store(folder.path()), settings(defaults), model(settings, store, {}, false)
    {
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Checkout flow");
        session.startedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        store.ensureSessionFolder(session);
        model.library().setSessions({session});
    }

    BugCapture capture(qint64 number, const BugStatus &status)
    {
        BugCapture made;
        made.id = QUuid::createUuid();
        made.sessionID = session.id;
        made.number = number;
        made.createdAt = session.startedAt.addSecs(number * 60);
        made.status = status;
        made.folderName = QStringLiteral("bug-%1").arg(number);
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 42;
        clip.width = 1920;
        clip.height = 1080;
        clip.startDate = made.createdAt.addSecs(-40);
        made.clip = clip;
        return made;
    }

    void add(const BugCapture &made)
    {
        QList<CaptureSummary> bugs = model.library().bugs();
        bugs.append(CaptureSummary(made));
        model.library().setBugs(bugs);
    }

    QTemporaryDir folder;
    LibraryStore store;
    platform::UserDefaults defaults;
    AppSettings settings;
    AppModel model;
    Session session;
};

BugReport typicalReport()
{
    BugReport report;
    report.title = QStringLiteral("Saving the profile leaves the Save button disabled");
    report.summary = QStringLiteral(
        "After changing the display name and pressing Save, the request succeeds but the Save "
        "button stays grey, so a second change cannot be saved without reloading the page.");
    report.expectedBehavior = QStringLiteral("The button is enabled again once the save is done.");
    report.actualBehavior = QStringLiteral("The button stays disabled until the page reloads.");
    report.reproductionSteps = {QStringLiteral("Open Settings → Profile"),
                                QStringLiteral("Change the display name"),
                                QStringLiteral("Press Save and wait for the toast"),
                                QStringLiteral("Change the name again")};
    report.relevantTimestamps = {
        TimestampNote{QUuid::createUuid(), QStringLiteral("0:12"), QStringLiteral("Save pressed")},
        TimestampNote{QUuid::createUuid(), QStringLiteral("0:15"),
                      QStringLiteral("Toast shows, button stays grey")}};
    report.severity = BugSeverity::high;
    report.confidence = 0.86;
    report.bugWindow = BugWindow{QStringLiteral("0:10"), QStringLiteral("0:18")};
    return report;
}

AnalysisInfo finishedAnalysis(const BugCapture &capture)
{
    AnalysisInfo analysis;
    analysis.providerID = QStringLiteral("openai");
    analysis.model = QStringLiteral("gpt-5-mini");
    analysis.startedAt = capture.createdAt.addSecs(5);
    analysis.finishedAt = analysis.startedAt.addSecs(23);
    analysis.frameCount = 14;
    analysis.inputTokens = 45678;
    analysis.outputTokens = 1234;
    return analysis;
}

bool render(Library &library, const QUuid &id, const QString &folder, const QString &name,
            const std::function<void(ReportPane &)> &arrange = {})
{
    ReportPane pane(test::reportPaneCollaborators(library.model), id, {});
    if (arrange)
        arrange(pane);
    pane.refreshNow();
    pane.resize(paneWidth, 900);
    pane.show();
    QApplication::processEvents();
    const int height = std::clamp(pane.column()->heightForWidth(paneWidth) > 0
                                      ? pane.column()->heightForWidth(paneWidth)
                                      : pane.column()->sizeHint().height(),
                                  200, 1600);
    pane.resize(paneWidth, height);
    QApplication::processEvents();
    // Wrapped texts can come out taller than the column's hint: grow the
    // pane until nothing is left to scroll, so the picture is not cut.
    for (int grown = 0; grown < 8 && pane.verticalScrollBar()->maximum() > 0; ++grown) {
        pane.resize(paneWidth, pane.height() + pane.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = pane.grab().save(path);
    std::printf("%s\n", qPrintable(path));
    return ok;
}

bool renderReportPane(const QString &folder)
{
    Library library;
    bool ok = true;

    BugCapture analysed = library.capture(3, BugStatus::analyzed());
    analysed.report = typicalReport();
    analysed.analysis = finishedAnalysis(analysed);
    analysed.reportEditedByUser = true;
    analysed.issues = {IssueLink::create(QStringLiteral("github"), QStringLiteral("#128"),
                                         QUrl(QStringLiteral("https://github.com/acme/shop/"
                                                             "issues/128")))};
    // Filed a minute after the analysis, not when the gallery runs.
    analysed.issues.first().createdAt = analysed.createdAt.addSecs(90);
    analysed.environment.entries = {{QStringLiteral("OS"), QStringLiteral("Debian 12")},
                                    {QStringLiteral("Display"), QStringLiteral("2560×1440")},
                                    {QStringLiteral("Browser"), QStringLiteral("Chromium 120")}};
    analysed.evidenceClipFileName = QStringLiteral("evidence.mp4");
    analysed.evidenceImageFileName = QStringLiteral("evidence.jpg");
    library.add(analysed);
    ok &= render(library, analysed.id, folder, QStringLiteral("report-pane-analysed"),
                 [](ReportPane &pane) {
                     pane.paneModel().setContextTab(ReportPaneModel::ContextTab::evidence);
                 });
    ok &= render(library, analysed.id, folder, QStringLiteral("report-pane-clean"),
                 [](ReportPane &pane) { pane.paneModel().setFullContext(false); });
    ok &= render(library, analysed.id, folder, QStringLiteral("report-pane-editing"),
                 [](ReportPane &pane) { pane.editor()->editorModel().setEditing(true); });

    BugCapture analysing = library.capture(4, BugStatus::analyzing());
    analysing.analysis = finishedAnalysis(analysing);
    analysing.analysis->finishedAt.reset();
    analysing.analysis->progressMessage = QStringLiteral("Reading 14 frames around the mark…");
    library.add(analysing);
    ok &= render(library, analysing.id, folder, QStringLiteral("report-pane-analysing"));

    BugCapture failed = library.capture(
        5,
        BugStatus::failed(QStringLiteral(
            "The provider answered 401 Unauthorized: {\"error\":{\"message\":\"Incorrect API key "
            "provided: sk-proj-••••••••••••••••. You can find your API key at "
            "https://platform.openai.com/account/api-keys.\",\"type\":\"invalid_request_error\","
            "\"code\":\"invalid_api_key\"}} <b>not markup</b>")));
    library.add(failed);
    ok &= render(library, failed.id, folder, QStringLiteral("report-pane-failed"));

    BugCapture empty = library.capture(6, BugStatus::savedForLater());
    empty.clip.reset();
    library.add(empty);
    ok &= render(library, empty.id, folder, QStringLiteral("report-pane-no-report"),
                 [](ReportPane &pane) {
                     pane.paneModel().setContextTab(ReportPaneModel::ContextTab::timeline);
                 });

    BugCapture spoken = library.capture(7, BugStatus::analyzed());
    spoken.report = typicalReport();
    spoken.report->reportType = ReportType::improvement;
    spoken.report->outcome = ReportOutcome::unclear;
    spoken.report->uncertaintyNotes =
        QStringLiteral("The toast hides the button for a moment; it may re-enable later.");
    spoken.comment = QStringLiteral("This button should still be enabled.");
    spoken.voiceNoteFileName = QStringLiteral("voice-note.m4a");
    spoken.voiceTranscript =
        QStringLiteral("After saving, the button stays grey and I can't save again.");
    library.add(spoken);
    QList<InputEvent> events;
    for (const auto &[time, text] : {std::pair{8.4, QStringLiteral("okay now I change the name")},
                                     std::pair{16.1, QStringLiteral("and it's still grey")}}) {
        InputEvent event;
        event.id = QUuid::createUuid();
        event.kind = InputEventKind::speech;
        event.time = time;
        event.endTime = time + 2;
        event.text = text;
        events.append(event);
    }
    library.model.captureEvents().setEventCache({{spoken.id, events}});
    ok &= render(library, spoken.id, folder, QStringLiteral("report-pane-voice-notes"),
                 [](ReportPane &pane) {
                     pane.paneModel().setContextTab(ReportPaneModel::ContextTab::notes);
                 });

    BugCapture longTexts = library.capture(8, BugStatus::analyzed());
    longTexts.report = typicalReport();
    longTexts.report->title = QStringLiteral(
        "After switching the workspace while an upload is still running, the progress bar of "
        "the previous workspace keeps showing over the new one and never goes away");
    longTexts.report->summary = longTexts.report->summary.repeated(3);
    longTexts.report->reproductionSteps.append(QStringLiteral(
        "Start uploading a large file (over 200 MB) in the first workspace, then immediately use "
        "the workspace switcher in the sidebar to go to the second workspace"));
    longTexts.report->outcome = ReportOutcome::noIssue;
    longTexts.report->severity = BugSeverity::unknown;
    library.add(longTexts);
    ok &= render(library, longTexts.id, folder, QStringLiteral("report-pane-long-texts"),
                 [](ReportPane &pane) {
                     pane.paneModel().setContextTab(ReportPaneModel::ContextTab::timeline);
                 });

    // The banners that stand where a report is not written yet.
    library.settings.setAutoAnalyze(false);
    const BugCapture queued = library.capture(9, BugStatus::queued());
    library.add(queued);
    ok &= render(library, queued.id, folder, QStringLiteral("report-pane-not-analysed"));
    const BugCapture waiting = library.capture(10, BugStatus::waitingForProvider());
    library.add(waiting);
    ok &= render(library, waiting.id, folder, QStringLiteral("report-pane-no-provider"));

    // The overflow menu as it drops from its button.
    ReportPane pane(test::reportPaneCollaborators(library.model), analysed.id, {});
    pane.refreshNow();
    pane.moreMenu()->adjustSize();
    ok &= saveGrab(*pane.moreMenu(), folder, QStringLiteral("report-pane-overflow-menu"));
    return ok;
}

const Page page("report-pane", renderReportPane);

} // namespace

} // namespace tollix::gallery
