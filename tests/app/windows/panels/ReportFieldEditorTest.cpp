#include "ui/report/ReportFieldEditor.h"
#include "ports/FakeNotchPort.h"
#include "support/ManualClock.h"
#include "ui/notch/NotchReportEditor.h"
#include "ui/notch/NotchReviewModel.h"
#include "ui/notch/NotchUIState.h"
#include "ui/report/ReportEditorModel.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// Both report editors over one fake port: the report pane's card and the
// review bar's editor.
struct Editors
{
    test::FakeNotchPort port;
    NotchUIState ui;
    test::ManualClock clock;
    NotchReviewModel panel{port, ui, clock};

    ReportFieldEditor &make(bool reviewBar, const QUuid &id)
    {
        if (reviewBar) {
            reviewBarEditor = std::make_unique<NotchReportEditor>(panel, id);
            return *reviewBarEditor;
        }
        paneEditor = std::make_unique<ReportEditorModel>(port, id);
        return *paneEditor;
    }

    std::unique_ptr<NotchReportEditor> reviewBarEditor;
    std::unique_ptr<ReportEditorModel> paneEditor;
};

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
    std::function<void(ReportFieldEditor &)> apply;
    std::function<void(BugReport &)> expect;
};

const QList<FieldEdit> &fieldEdits()
{
    static const QList<FieldEdit> edits = {
        {"title", [](ReportFieldEditor &e) { e.setTitle("New title"); },
         [](BugReport &r) { r.title = "New title"; }},
        {"summary", [](ReportFieldEditor &e) { e.setSummary("New summary"); },
         [](BugReport &r) { r.summary = "New summary"; }},
        {"expected", [](ReportFieldEditor &e) { e.setExpectedBehavior("Saves"); },
         [](BugReport &r) { r.expectedBehavior = "Saves"; }},
        {"actual", [](ReportFieldEditor &e) { e.setActualBehavior("Nothing"); },
         [](BugReport &r) { r.actualBehavior = "Nothing"; }},
        {"steps",
         [](ReportFieldEditor &e) {
             e.setReproductionSteps({"One", "", "Three"});
         },
         [](BugReport &r) {
             r.reproductionSteps = {"One", "", "Three"};
         }},
        {"type", [](ReportFieldEditor &e) { e.setReportType(ReportType::feature); },
         [](BugReport &r) { r.reportType = ReportType::feature; }},
        {"severity", [](ReportFieldEditor &e) { e.setSeverity(BugSeverity::critical); },
         [](BugReport &r) { r.severity = BugSeverity::critical; }},
    };
    return edits;
}

} // namespace

TEST(ReportFieldEditor, EachEditStoresOneFieldAtOnceAsTheUsersKeepingTheRest)
{
    for (const bool reviewBar : {false, true}) {
        for (const FieldEdit &edit : fieldEdits()) {
            SCOPED_TRACE(std::string(reviewBar ? "review bar, " : "report pane, ") + edit.name);
            Editors editors;
            BugCapture capture = editors.port.add(7);
            capture.report = fullReport();
            capture.comment = QStringLiteral("my note");
            editors.port.update(capture);
            ReportFieldEditor &editor = editors.make(reviewBar, capture.id);

            edit.apply(editor);

            // One store per keystroke: the report and the user's mark together.
            ASSERT_EQ(editors.port.edits.size(), 1);
            BugReport expected = fullReport();
            edit.expect(expected);
            const BugCapture stored = *editors.port.capture(capture.id);
            EXPECT_EQ(editors.port.edits.first().report, expected);
            EXPECT_EQ(stored.report, expected);
            EXPECT_TRUE(stored.reportEditedByUser);
            EXPECT_EQ(stored.comment, "my note");
            EXPECT_EQ(editor.report(), expected);
        }
    }
}

TEST(ReportFieldEditor, TheFirstEditMakesTheReportFromTheEditorsBlankOne)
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
        Editors editors;
        const BugCapture capture = editors.port.add(7, BugStatus::queued());
        ReportFieldEditor &editor = editors.make(c.reviewBar, capture.id);
        EXPECT_EQ(editor.report().title, c.titleBefore);
        EXPECT_TRUE(editors.port.edits.isEmpty());

        editor.setSeverity(BugSeverity::high);
        const BugCapture stored = *editors.port.capture(capture.id);
        ASSERT_TRUE(stored.report);
        EXPECT_EQ(stored.report->title, c.titleBefore);
        EXPECT_EQ(stored.report->severity, BugSeverity::high);
        EXPECT_TRUE(stored.reportEditedByUser);
        EXPECT_EQ(stored.status, BugStatus::queued());
    }
}

TEST(ReportFieldEditor, EditsOfACaptureThatIsGoneAreDropped)
{
    for (const bool reviewBar : {false, true}) {
        SCOPED_TRACE(reviewBar ? "review bar" : "report pane");
        Editors editors;
        const BugCapture capture = editors.port.add(7);
        const BugCapture other = editors.port.add(8);
        ReportFieldEditor &editor = editors.make(reviewBar, capture.id);
        editors.port.remove(capture.id);

        editor.setTitle(QStringLiteral("Typed after the delete"));
        EXPECT_TRUE(editors.port.edits.isEmpty());
        EXPECT_EQ(editors.port.bugs.size(), 1);
        EXPECT_FALSE(editors.port.capture(other.id)->report);
    }
}
