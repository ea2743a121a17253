#include "app/library/CaptureLibrary.h"
#include "support/ModelFixture.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/report/PlainTextField.h"
#include "ui/report/ReportEditorView.h"
#include "ui/report/ReportPane.h"
#include "windows/panels/PanelCollaborators.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tollix;
using Slot = ReportPaneModel::ReportSlot;

namespace {

const QUuid otherID = QUuid::createUuid();

BugCapture captureWith(const BugStatus &status, bool withReport,
                       std::optional<AnalysisInfo> analysis = std::nullopt)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.number = 4;
    capture.status = status;
    if (withReport)
        capture.report = BugReport{};
    capture.analysis = std::move(analysis);
    return capture;
}

AnalysisInfo analysisOf(double seconds, std::optional<QString> progress = std::nullopt,
                        bool finished = true)
{
    AnalysisInfo analysis;
    analysis.model = QStringLiteral("gpt-5-mini");
    analysis.providerID = QStringLiteral("openai");
    analysis.startedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    if (finished)
        analysis.finishedAt = analysis.startedAt.addMSecs(qint64(seconds * 1000));
    analysis.progressMessage = std::move(progress);
    return analysis;
}

} // namespace

TEST(ReportPaneBanners, SlotPerStatusReportAndQueue)
{
    struct Case
    {
        BugStatus status;
        bool report;
        bool autoAnalyze;
        bool runningHere;
        Slot slot;
    };
    const Case cases[] = {
        {BugStatus::analyzing(), false, false, false, Slot::analyzingBanner},
        {BugStatus::analyzing(), true, false, false, Slot::editor},
        {BugStatus::waitingForProvider(), false, false, false, Slot::noProviderBanner},
        {BugStatus::waitingForProvider(), true, false, false, Slot::editor},
        {BugStatus::queued(), false, true, false, Slot::analyzingBanner},
        {BugStatus::queued(), false, false, true, Slot::analyzingBanner},
        // Queued behind another capture's analysis with auto-analysis off.
        {BugStatus::queued(), false, false, false, Slot::notAnalyzedBanner},
        {BugStatus::saving(), false, true, false, Slot::none},
        {BugStatus::savedForLater(), false, true, false, Slot::none},
        {BugStatus::analyzed(), false, true, false, Slot::none},
        {BugStatus::failed("boom"), false, true, false, Slot::none},
        {BugStatus::failed("boom"), true, true, false, Slot::editor},
    };
    for (const Case &c : cases) {
        const BugCapture capture = captureWith(c.status, c.report);
        const std::optional<QUuid> running = c.runningHere ? capture.id : otherID;
        EXPECT_EQ(ReportPaneModel::reportSlot(capture, c.autoAnalyze, running), c.slot)
            << int(c.status.state()) << " report " << c.report;
    }
}

TEST(ReportPaneBanners, StatusLineAndFailureMessage)
{
    struct Case
    {
        BugCapture capture;
        QString line;
    };
    const Case cases[] = {
        {captureWith(BugStatus::saving(), false), "Saving recording…"},
        {captureWith(BugStatus::queued(), false), "Waiting in the analysis queue…"},
        {captureWith(BugStatus::savedForLater(), false),
         "Saved for later — analyze it whenever you're ready"},
        {captureWith(BugStatus::waitingForProvider(), false), "Waiting for an AI provider"},
        {captureWith(BugStatus::analyzing(), false), "Analyzing…"},
        {captureWith(BugStatus::analyzing(), false, analysisOf(0, "Sampling frames…", false)),
         "Sampling frames…"},
        // An empty progress text is shown as it is, not replaced.
        {captureWith(BugStatus::analyzing(), false, analysisOf(0, QString(), false)), ""},
        {captureWith(BugStatus::analyzed(), true, analysisOf(59.99)),
         "Analyzed by gpt-5-mini in 59 s"},
        {captureWith(BugStatus::analyzed(), true, analysisOf(0.4)),
         "Analyzed by gpt-5-mini in 0 s"},
        {captureWith(BugStatus::analyzed(), true, analysisOf(0, std::nullopt, false)), "Analyzed"},
        {captureWith(BugStatus::analyzed(), true), "Analyzed"},
        {captureWith(BugStatus::failed("Rate limited"), false), "Analysis failed"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportPaneModel::statusLine(c.capture), c.line);

    EXPECT_EQ(ReportPaneModel::failureMessage(captureWith(BugStatus::failed(""), false)),
              QString());
    EXPECT_FALSE(ReportPaneModel::failureMessage(captureWith(BugStatus::analyzed(), true)));
    EXPECT_EQ(ReportPaneModel::analyzingProgressLine(captureWith(BugStatus::queued(), false)),
              "Reconstructing what happened…");

    BugCapture edited = captureWith(BugStatus::analyzed(), true);
    edited.reportEditedByUser = true;
    EXPECT_TRUE(ReportPaneModel::showsEditedMark(edited));
    edited.status = BugStatus::analyzing();
    EXPECT_FALSE(ReportPaneModel::showsEditedMark(edited));
}

TEST(ReportPaneBanners, AnalysisDetailsOnlyOnceAnalysed)
{
    AnalysisInfo analysis = analysisOf(3);
    analysis.frameCount = 12;
    analysis.inputTokens = 45678;
    analysis.outputTokens = 1234;
    EXPECT_EQ(ReportPaneModel::analysisDetails(captureWith(BugStatus::analyzed(), true, analysis)),
              (QStringList{"12 frames", "45k in", "1234 out", "gpt-5-mini"}));
    analysis.inputTokens = 999;
    analysis.outputTokens.reset();
    EXPECT_EQ(ReportPaneModel::analysisDetails(captureWith(BugStatus::analyzed(), true, analysis)),
              (QStringList{"12 frames", "0k in", "gpt-5-mini"}));
    EXPECT_TRUE(
        ReportPaneModel::analysisDetails(captureWith(BugStatus::analyzing(), true, analysis))
            .isEmpty());
    EXPECT_TRUE(
        ReportPaneModel::analysisDetails(captureWith(BugStatus::analyzed(), true)).isEmpty());
}

class ReportPaneWidget : public test::ModelFixture
{
protected:
    void SetUp() override { model().library().setSessions({session}); }

    Session session = writeSession("Session", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
};

TEST_F(ReportPaneWidget, TheStatusLineKeepsHowLongTheAnalysisTookInSight)
{
    BugCapture capture = addCapture(session, 1, BugStatus::analyzed());
    capture.report = BugReport{};
    capture.report->title = QStringLiteral("Save button stays grey");
    capture.analysis = analysisOf(42);
    capture.analysis->model = QStringLiteral("gpt-5-mini-2025-08-07-with-a-long-deployment-name");
    model().library().updateBug(capture);

    ReportPane pane(test::reportPaneCollaborators(model()), capture.id, {});
    pane.refreshNow();
    // The text a label shows, as wide as it is drawn.
    const auto shown = [](const QLabel &label) {
        const auto *elided = qobject_cast<const ElidedLabel *>(&label);
        return elided ? elided->shownText() : label.text();
    };
    for (const int width : {300, 420, 900}) {
        pane.resize(width, 700);
        (void)pane.grab();
        QStringList texts;
        bool durationWhole = false;
        for (const QLabel *label : pane.findChildren<QLabel *>()) {
            if (!label->isVisibleTo(&pane) || label->text().isEmpty())
                continue;
            texts.append(shown(*label));
            if (shown(*label).contains(QStringLiteral("in 42 s")))
                durationWhole =
                    label->width() >= label->fontMetrics().horizontalAdvance(shown(*label));
        }
        EXPECT_TRUE(durationWhole) << width << ": " << texts.join(u'|').toStdString();
    }
}

TEST_F(ReportPaneWidget, FailureBannerStandsAboveTheReportAndThePaneEmptiesWhenTheCaptureGoes)
{
    BugCapture capture = addCapture(session, 1, BugStatus::failed("Provider said: quota"));
    capture.report = BugReport{};
    capture.report->title = QStringLiteral("Save button stays grey");
    model().library().updateBug(capture);

    ReportPane pane(test::reportPaneCollaborators(model()), capture.id, {});
    pane.refreshNow();
    EXPECT_FALSE(pane.column()->isHidden());
    EXPECT_EQ(pane.statusLabel()->text(), "Analysis failed");
    EXPECT_FALSE(pane.editor()->isHidden());
    const QList<QLabel *> labels = pane.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == "Provider said: quota" && !label->isHidden() &&
               label->textFormat() == Qt::PlainText;
    }));

    model().library().setWholeBugs({});
    pane.refreshNow();
    EXPECT_TRUE(pane.column()->isHidden());
}

TEST_F(ReportPaneWidget, EachStateShowsItsBannerInTheReportSlot)
{
    settings.setAutoAnalyze(false);
    struct Case
    {
        BugStatus status;
        QString shown;
        QStringList hidden;
    };
    const QString analysing = QStringLiteral("Reconstructing what happened…");
    const QString notAnalysed = QStringLiteral("Captured — not analyzed yet");
    const QString noProvider = QStringLiteral("No AI provider connected");
    const Case cases[] = {
        {BugStatus::analyzing(), analysing, {notAnalysed, noProvider}},
        {BugStatus::queued(), notAnalysed, {analysing, noProvider}},
        {BugStatus::waitingForProvider(), noProvider, {analysing, notAnalysed}},
        {BugStatus::savedForLater(), QString(), {analysing, notAnalysed, noProvider}},
    };
    const ReportPaneModel::Collaborators panes = test::reportPaneCollaborators(model());
    for (const Case &c : cases) {
        const BugCapture capture = addCapture(session, 1, c.status);
        ReportPane pane(panes, capture.id, {});
        pane.resize(420, 800);
        pane.show();
        pane.refreshNow();
        QCoreApplication::processEvents();
        const auto visible = [&](const QString &text) {
            const QList<QLabel *> labels = pane.findChildren<QLabel *>();
            return std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
                return label->text() == text && label->isVisibleTo(&pane);
            });
        };
        SCOPED_TRACE(int(c.status.state()));
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(visible(c.shown));
        }
        for (const QString &text : c.hidden)
            EXPECT_FALSE(visible(text)) << text.toStdString();
        EXPECT_TRUE(pane.editor()->isHidden());
    }
}

TEST_F(ReportPaneWidget, APaneFollowsTheProgressOfItsOwnCaptureOnly)
{
    QList<QUuid> ids;
    for (qint64 number : {1, 2}) {
        BugCapture capture = addCapture(session, number, BugStatus::analyzing());
        capture.analysis = analysisOf(0, QStringLiteral("Starting…"), false);
        model().library().updateBug(capture);
        ids.append(capture.id);
    }
    ReportPaneModel pane(test::reportPaneCollaborators(model()), ids.first(), {});
    QSignalSpy changed(&pane, &ReportPaneModel::changed);

    model().library().setAnalysisProgress(ids.last(), QStringLiteral("Thinking…"));
    EXPECT_EQ(changed.size(), 0);
    model().library().setAnalysisProgress(ids.first(), QStringLiteral("Thinking…"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(ReportPaneModel::statusLine(*pane.capture()), "Thinking…");
}
