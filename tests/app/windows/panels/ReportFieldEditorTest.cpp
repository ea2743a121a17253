#include "ui/report/ReportFieldEditor.h"
#include "app/library/CaptureLibrary.h"
#include "ports/FakeNotchPort.h"
#include "support/ModelFixture.h"
#include "ui/notch/NotchReportEditor.h"
#include "ui/notch/NotchReviewModel.h"
#include "ui/notch/NotchUIState.h"
#include "ui/report/ReportEditorModel.h"
#include "windows/panels/PanelCollaborators.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// The fixture takes the editors' name, so the model's types are named one
// by one.
using tollix::BugCapture;
using tollix::BugReport;
using tollix::BugSeverity;
using tollix::BugStatus;
using tollix::CaptureLibrary;
using tollix::ReportType;
using FieldEditor = tollix::ReportFieldEditor;

// Both report editors over one library: the report pane's card and the
// review bar's editor.
class ReportFieldEditor : public tollix::test::ModelFixture
{
protected:
    void SetUp() override { model().library().setSessions({session}); }

    FieldEditor &make(bool reviewBar, const QUuid &id)
    {
        if (reviewBar) {
            reviewBarEditor = std::make_unique<tollix::NotchReportEditor>(panel, id);
            return *reviewBarEditor;
        }
        paneEditor = std::make_unique<tollix::ReportEditorModel>(library(), model().bugEdits(), id);
        return *paneEditor;
    }

    CaptureLibrary &library() { return model().library(); }
    BugCapture add(qint64 number, const BugStatus &status = BugStatus::analyzed())
    {
        return addCapture(session, number, status);
    }

    tollix::Session session = writeSession("Session", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    tollix::test::FakeNotchPort port;
    tollix::NotchUIState ui;
    tollix::NotchReviewModel panel{tollix::test::notchCollaborators(model(), port), ui, clock};
    std::unique_ptr<tollix::NotchReportEditor> reviewBarEditor;
    std::unique_ptr<tollix::ReportEditorModel> paneEditor;
};

namespace {

BugReport fullReport()
{
    BugReport report;
    report.title = QStringLiteral("Save button stays grey");
    report.summary = QStringLiteral("The button never enables");
    report.expectedBehavior = QStringLiteral("It enables");
    report.actualBehavior = QStringLiteral("It stays grey");
    report.reproductionSteps = {QStringLiteral("Open settings"), QStringLiteral("Press Save")};
    report.reportType = ReportType::bug;
    report.severity = BugSeverity::medium;
    report.confidence = 0.8;
    report.uncertaintyNotes = QStringLiteral("Seen once");
    return report;
}

struct FieldEdit
{
    const char *name;
    std::function<void(FieldEditor &)> apply;
    std::function<void(BugReport &)> expect;
};

const QList<FieldEdit> &fieldEdits()
{
    static const QList<FieldEdit> edits = {
        {"title", [](FieldEditor &e) { e.setTitle("New title"); },
         [](BugReport &r) { r.title = "New title"; }},
        {"summary", [](FieldEditor &e) { e.setSummary("New summary"); },
         [](BugReport &r) { r.summary = "New summary"; }},
        {"expected", [](FieldEditor &e) { e.setExpectedBehavior("Saves"); },
         [](BugReport &r) { r.expectedBehavior = "Saves"; }},
        {"actual", [](FieldEditor &e) { e.setActualBehavior("Nothing"); },
         [](BugReport &r) { r.actualBehavior = "Nothing"; }},
        {"steps",
         [](FieldEditor &e) {
             e.setReproductionSteps({"One", "", "Three"});
         },
         [](BugReport &r) {
             r.reproductionSteps = {"One", "", "Three"};
         }},
        {"type", [](FieldEditor &e) { e.setReportType(ReportType::feature); },
         [](BugReport &r) { r.reportType = ReportType::feature; }},
        {"severity", [](FieldEditor &e) { e.setSeverity(BugSeverity::critical); },
         [](BugReport &r) { r.severity = BugSeverity::critical; }},
    };
    return edits;
}

} // namespace

TEST_F(ReportFieldEditor, EachEditStoresOneFieldAtOnceAsTheUsersKeepingTheRest)
{
    for (const bool reviewBar : {false, true}) {
        for (const FieldEdit &edit : fieldEdits()) {
            SCOPED_TRACE(std::string(reviewBar ? "review bar, " : "report pane, ") + edit.name);
            BugCapture capture = add(7);
            capture.report = fullReport();
            capture.comment = QStringLiteral("my note");
            library().updateBug(capture);
            FieldEditor &editor = make(reviewBar, capture.id);
            QSignalSpy stores(&library(), &CaptureLibrary::bugsChanged);

            edit.apply(editor);

            // One store per keystroke: the report and the user's mark together.
            ASSERT_EQ(stores.count(), 1);
            BugReport expected = fullReport();
            edit.expect(expected);
            const BugCapture stored = *library().bug(capture.id);
            EXPECT_EQ(stored.report, expected);
            EXPECT_TRUE(stored.reportEditedByUser);
            EXPECT_EQ(stored.comment, "my note");
            EXPECT_EQ(editor.report(), expected);
        }
    }
}

TEST_F(ReportFieldEditor, TheFirstEditMakesTheReportFromTheEditorsBlankOne)
{
    struct Case
    {
        bool reviewBar;
        QString titleBefore;
    };
    // The pane's card starts untitled; the review bar names the capture.
    const Case cases[] = {{false, QString()}, {true, QStringLiteral("Item #7")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reviewBar ? "review bar" : "report pane");
        const BugCapture capture = add(7, BugStatus::queued());
        FieldEditor &editor = make(c.reviewBar, capture.id);
        EXPECT_EQ(editor.report().title, c.titleBefore);
        EXPECT_FALSE(library().bug(capture.id)->report);

        editor.setSeverity(BugSeverity::high);
        const BugCapture stored = *library().bug(capture.id);
        ASSERT_TRUE(stored.report);
        EXPECT_EQ(stored.report->title, c.titleBefore);
        EXPECT_EQ(stored.report->severity, BugSeverity::high);
        EXPECT_TRUE(stored.reportEditedByUser);
        EXPECT_EQ(stored.status, BugStatus::queued());
    }
}

TEST_F(ReportFieldEditor, EditsOfACaptureThatIsGoneAreDropped)
{
    for (const bool reviewBar : {false, true}) {
        SCOPED_TRACE(reviewBar ? "review bar" : "report pane");
        library().setWholeBugs({});
        const BugCapture capture = add(7);
        const BugCapture other = add(8);
        FieldEditor &editor = make(reviewBar, capture.id);
        ASSERT_TRUE(library().deleteBug(capture.id));
        QSignalSpy stores(&library(), &CaptureLibrary::bugsChanged);

        editor.setTitle(QStringLiteral("Typed after the delete"));
        EXPECT_EQ(stores.count(), 0);
        EXPECT_EQ(library().bugs().size(), 1);
        EXPECT_FALSE(library().bug(other.id)->report);
    }
}
