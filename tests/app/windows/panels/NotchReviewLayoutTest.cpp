// The open review panel's report column laid out at the panel's size: the
// title, chips, evidence tile and sections stack without overlapping, and
// the summary gets the room of its text.

#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelNotchPort.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"
#include "ui/notch/EvidencePreviewView.h"
#include "ui/notch/NotchPlacement.h"
#include "ui/notch/NotchReportEditorView.h"
#include "ui/notch/NotchReviewModel.h"
#include "ui/notch/NotchReviewView.h"
#include "ui/notch/NotchUIState.h"
#include "ui/report/PlainTextField.h"
#include "windows/panels/PanelCollaborators.h"

#include <QCoreApplication>
#include <QLayout>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

BugReport report(const QString &title)
{
    BugReport made;
    made.title = title;
    made.summary = QStringLiteral("Applying a discount code shows the reduced price in the cart, "
                                  "but the order summary still charges the full amount.");
    made.expectedBehavior = QStringLiteral("The order total includes the discount.");
    made.actualBehavior = QStringLiteral("The total is the full price.");
    made.reproductionSteps = {QStringLiteral("1. Add any item to the cart"),
                              QStringLiteral("2. Apply the code SPRING10")};
    made.severity = BugSeverity::high;
    made.confidence = 0.87;
    return made;
}

// The editor's rows as its layout stacks them, the shown ones only.
QList<QWidget *> shownRows(const NotchReportEditorView &editor)
{
    QList<QWidget *> rows;
    for (int i = 0; i < editor.layout()->count(); ++i) {
        QWidget *row = editor.layout()->itemAt(i)->widget();
        if (row && !row->isHidden())
            rows.append(row);
    }
    return rows;
}

class NotchReviewLayout : public test::ModelFixture
{
protected:
    void SetUp() override { model().library().setSessions({session}); }

    BugCapture add(qint64 number, const BugStatus &status, std::optional<BugReport> stored)
    {
        BugCapture capture = addCapture(session, number, status);
        capture.report = std::move(stored);
        capture.thumbnailFileName = QStringLiteral("thumb.jpg");
        capture.voiceTranscript = QStringLiteral("The discount vanished again.");
        model().library().updateBug(capture);
        return capture;
    }

    Session session = writeSession("Session", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    ModelNotchPort port{model()};
};

TEST_F(NotchReviewLayout, TheReportColumnStacksWithoutOverlapAtThePanelsSize)
{
    struct Case
    {
        const char *name;
        BugStatus status;
        std::optional<BugReport> stored;
    };
    const Case cases[] = {
        {"analysed", BugStatus::analyzed(), report("Discount not applied at checkout")},
        {"failed", BugStatus::failed("The agent timed out after 5 minutes."), std::nullopt},
        {"long title", BugStatus::analyzed(),
         report("After switching the shipping country twice and then returning to the cart, the "
                "order summary keeps the first country's tax rate and the total never updates "
                "until the whole page is reloaded")},
    };
    qint64 number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BugCapture capture = add(++number, c.status, c.stored);
        NotchUIState ui;
        NotchReviewView view(test::notchCollaborators(model(), port), ui, clock, nullptr);
        view.setFixedSize(NotchPlacement::expandedSize.toSize());
        ui.setExpanded(true);
        view.reviewModel().select(capture.id);
        view.show();
        NotchReportEditorView *editor = view.editorView();
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->bugID(), capture.id);

        // Laid out once every field has wrapped at its width: the editor
        // holds at least what its rows need, and nothing moves any more.
        QList<QRect> before;
        int still = 0;
        ASSERT_TRUE(test::waitFor(
            [&] {
                QCoreApplication::processEvents();
                QList<QRect> now{editor->geometry()};
                for (const QWidget *row : shownRows(*editor))
                    now.append(row->geometry());
                still = now == before ? still + 1 : 0;
                before = now;
                return still >= 5;
            },
            10s));

        const QList<QWidget *> rows = shownRows(*editor);
        ASSERT_GE(rows.size(), 3);
        ASSERT_TRUE(editor->evidenceTile());
        EXPECT_TRUE(rows.contains(static_cast<QWidget *>(editor->evidenceTile())));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QRect row = rows.at(i)->geometry();
            EXPECT_GE(row.height(), QWidgetItem(rows.at(i)).minimumSize().height())
                << "row " << i << " is squeezed";
            EXPECT_TRUE(row.top() >= 0 && row.top() + row.height() <= editor->height())
                << "row " << i << " lies outside";
            if (i > 0) {
                const QRect above = rows.at(i - 1)->geometry();
                EXPECT_FALSE(row.intersects(above)) << "rows " << i - 1 << " and " << i;
                EXPECT_GE(row.top() - above.bottom() - 1, 12) << "rows " << i - 1 << " and " << i;
            }
        }

        // The summary shows its two to six lines whole, below its heading.
        if (PlainTextField *summary = editor->field(NotchField::summary());
            summary && summary->isVisibleTo(editor)) {
            const int lines = std::clamp(int(summary->document()->size().height()), 2, 6);
            EXPECT_GE(summary->height(), lines * summary->fontMetrics().lineSpacing());
            EXPECT_GE(lines, 2);
        }
        if (c.stored) {
            EXPECT_TRUE(editor->field(NotchField::summary())->isVisibleTo(editor));
        }
    }
}

} // namespace
