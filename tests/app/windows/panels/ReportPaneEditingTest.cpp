#include "app/library/CaptureLibrary.h"
#include "support/ModelFixture.h"
#include "ui/kit/KitButton.h"
#include "ui/report/PlainTextField.h"
#include "ui/report/ReportEditorView.h"
#include "ui/report/ReportPane.h"
#include "ui/report/ReportWidgets.h"
#include "ui/report/StepsViews.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tollix;
using Labels = ReportEditorModel::Labels;

TEST(ReportPaneEditor, LabelsFollowTheReportType)
{
    EXPECT_EQ(ReportEditorModel::labels(ReportType::bug),
              (Labels{"Expected", "Actual", "Steps to reproduce"}));
    EXPECT_EQ(ReportEditorModel::labels(ReportType::improvement),
              (Labels{"Should be", "Currently", "What to change"}));
    EXPECT_EQ(ReportEditorModel::labels(ReportType::feature),
              (Labels{"Goal", "Today", "Acceptance criteria"}));
    // Only empty text is replaced, never blank text.
    EXPECT_EQ(ReportEditorModel::shownTitle(""), "Untitled");
    EXPECT_EQ(ReportEditorModel::shownTitle("   "), "   ");
    EXPECT_EQ(ReportEditorModel::shownField(""), "—");
}

class ReportPaneEditing : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        model().library().setSessions({session});
        capture = addCapture(session, 2, BugStatus::analyzed());
        BugReport report;
        report.title = QStringLiteral("Save button stays grey");
        report.uncertaintyNotes = QStringLiteral("Only seen once");
        report.confidence = 0.8;
        report.relevantTimestamps = {TimestampNote{QUuid::createUuid(), "0:12", "click"}};
        report.reproductionSteps = {"Open settings", "Change the name", "Press Save"};
        capture.report = report;
        model().library().updateBug(capture);
    }

    BugReport storedReport() { return *model().library().bug(capture.id)->report; }
    BugReport savedReport() { return *readCapture(capture, session)->report; }

    Session session = writeSession("Session", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    BugCapture capture;
};

TEST_F(ReportPaneEditing, TypingWritesThroughAndSavesOncePausedKeepingOtherFields)
{
    ReportEditorView editor(model().library(), model().bugEdits(), capture.id);
    editor.resize(420, 600);
    editor.show();
    EXPECT_EQ(editor.titleLabel()->text(), "Save button stays grey");
    EXPECT_FALSE(model().library().bug(capture.id)->reportEditedByUser);

    // Edit and Done alone change nothing.
    QTest::mouseClick(editor.editButton(), Qt::LeftButton);
    EXPECT_EQ(editor.editButton()->text(), "Done");
    QTest::mouseClick(editor.editButton(), Qt::LeftButton);
    EXPECT_FALSE(model().library().bug(capture.id)->reportEditedByUser);
    QTest::mouseClick(editor.editButton(), Qt::LeftButton);

    editor.summaryField()->setFocus();
    QTest::keyClicks(editor.summaryField(), "Stuck");
    EXPECT_EQ(storedReport().summary, "Stuck");
    EXPECT_TRUE(model().library().bug(capture.id)->reportEditedByUser);
    // Nothing on disk until the pause after the last key.
    pass(0.5);
    EXPECT_EQ(savedReport().summary, "");
    pass(0.2);
    EXPECT_EQ(savedReport().summary, "Stuck");
    EXPECT_EQ(savedReport().uncertaintyNotes, "Only seen once");
    EXPECT_EQ(savedReport().confidence, 0.8);
    EXPECT_EQ(savedReport().relevantTimestamps.size(), 1);
}

TEST_F(ReportPaneEditing, ModelChangesUnderTheFieldKeepTheCaret)
{
    ReportEditorView editor(model().library(), model().bugEdits(), capture.id);
    editor.resize(420, 600);
    editor.show();
    editor.editorModel().setEditing(true);
    PlainTextField *title = editor.titleField();
    title->setFocus();
    QTextCursor cursor = title->textCursor();
    cursor.setPosition(4); // "Save| button"
    title->setTextCursor(cursor);

    QTest::keyClicks(title, "d");
    // The model changes under the field: the capture's status and comment.
    BugCapture changed = *model().library().bug(capture.id);
    changed.status = BugStatus::analyzing();
    changed.comment = QStringLiteral("from elsewhere");
    model().library().updateBug(changed);
    QTest::keyClicks(title, " it");
    EXPECT_EQ(title->textCursor().position(), 8);
    EXPECT_EQ(storedReport().title, "Saved it button stays grey");
    EXPECT_EQ(model().library().bug(capture.id)->comment, "from elsewhere");
}

TEST_F(ReportPaneEditing, TypeChoiceRelabelsAndFirstEditCreatesAReport)
{
    BugCapture bare = addCapture(session, 3, BugStatus::analyzed());
    ReportEditorView editor(model().library(), model().bugEdits(), bare.id);
    EXPECT_EQ(editor.titleLabel()->text(), "Untitled");
    EXPECT_TRUE(editor.outcomeBanner()->isHidden());
    editor.editorModel().setEditing(true);
    editor.typePicker()->setCurrentIndex(2);
    emit editor.typePicker()->activated(2);
    EXPECT_EQ(editor.expectedLabel()->text(), "GOAL");
    EXPECT_EQ(editor.expectedField()->placeholderText(), "Goal");
    const BugCapture stored = *model().library().bug(bare.id);
    ASSERT_TRUE(stored.report);
    EXPECT_EQ(stored.report->reportType, ReportType::feature);
    EXPECT_EQ(stored.report->title, "");
    EXPECT_TRUE(stored.reportEditedByUser);
}

TEST_F(ReportPaneEditing, StepEditsAreWrittenBackToBugJsonAfterThePause)
{
    ReportEditorView editor(model().library(), model().bugEdits(), capture.id);
    editor.resize(420, 600);
    editor.show();
    editor.editorModel().setEditing(true);
    StepsEditorView *steps = editor.stepsEditor();
    ASSERT_EQ(steps->fields().size(), 3);

    // Remove the second step: the third moves up and is renumbered.
    QTest::mouseClick(steps->removeButtons().at(1), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedReport().reproductionSteps, (QList<QString>{"Open settings", "Press Save"}));
    ASSERT_EQ(steps->fields().size(), 2);

    // Two empty steps are kept as they are.
    QTest::mouseClick(steps->addButton(), Qt::LeftButton);
    QTest::mouseClick(steps->addButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(steps->fields().size(), 4);
    EXPECT_EQ(steps->fields().at(3)->placeholderText(), "Step");
    QTest::keyClicks(steps->fields().at(2), "Wait");

    // Alt+Up moves a step one place.
    steps->fields().at(2)->setFocus();
    QTest::keyClick(steps->fields().at(2), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(storedReport().reproductionSteps,
              (QList<QString>{"Open settings", "Wait", "Press Save", ""}));
    EXPECT_EQ(steps->fields().at(1)->text(), "Wait");

    pass(0.7);
    EXPECT_EQ(savedReport().reproductionSteps,
              (QList<QString>{"Open settings", "Wait", "Press Save", ""}));
}
