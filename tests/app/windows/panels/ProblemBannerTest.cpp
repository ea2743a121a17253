#include "ui/bugs/ProblemBanner.h"
#include "app/problems/ProblemsController.h"
#include "ports/BugsPortFixture.h"
#include "support/WaitFor.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/PulseEffect.h"
#include "windows/shell/TextLineGaps.h"

#include <QLabel>
#include <QPushButton>

using namespace tollix;
using namespace tollix::test;
using namespace std::chrono_literals;

namespace {

FixableProblem problem(std::optional<FixableProblem::Place> place)
{
    FixableProblem shown;
    shown.key = FixableProblem::Key::library;
    shown.title = QStringLiteral("Tollix can't write to its library");
    shown.message = QStringLiteral("<b>Couldn't</b> write defaults.json: no space left on device.");
    shown.place = place;
    shown.symbol = QStringLiteral("externaldrive.badge.exclamationmark");
    return shown;
}

class ProblemBannerTest : public BugsPortFixture
{};

} // namespace

TEST_F(ProblemBannerTest, FixesAtTheProblemsPlaceAndDismissesThroughTheModel)
{
    AppModel &shown = model();
    const FixableProblem withPlace =
        problem(FixableProblem::ProjectPlace{ProjectSection::privacy, std::nullopt});
    shown.fixableProblems().setProblems({{withPlace.key, withPlace}});
    ProblemBanner banner(shown.fixableProblems(), port(), withPlace);
    EXPECT_FALSE(banner.fixButton()->isHidden());
    EXPECT_EQ(banner.fixButton()->text(), FixableProblem::actionTitle(*withPlace.place));
    EXPECT_EQ(banner.dismissButton()->toolTip(), "Dismiss");
    // The message is shown as it came, never as markup.
    for (QLabel *label : banner.findChildren<QLabel *>()) {
        if (label->text().startsWith("<b>")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }

    banner.fixButton()->click();
    ASSERT_EQ(windows.projectSections.size(), 1);
    EXPECT_EQ(windows.projectSections.first(), ProjectSection::privacy);

    banner.dismissButton()->click();
    EXPECT_FALSE(shown.fixableProblems().problems().contains(FixableProblem::Key::library));

    banner.setProblem(problem(std::nullopt));
    EXPECT_TRUE(banner.fixButton()->isHidden());
}

TEST_F(ProblemBannerTest, ALongMessageSitsRightUnderItsTitle)
{
    // The message wraps onto two lines and the fix button makes the row
    // taller still: the extra height goes around the texts, not between them.
    FixableProblem longOne = problem(std::nullopt);
    longOne.title = QStringLiteral("Screen recording is not possible");
    longOne.message = QStringLiteral(
        "The X server refused shared memory and has no Composite extension, so Tollix cannot "
        "read the screen. Start the session with an X server that offers either, or run Tollix "
        "on the machine whose display you want to record.");
    ProblemBanner banner(model().fixableProblems(), port(), longOne);
    QLabel *title = labelShowing(banner, longOne.title);
    QLabel *message = labelShowing(banner, longOne.message);
    ASSERT_TRUE(title && message);
    for (const int height : {banner.sizeHint().height(), banner.sizeHint().height() + 50}) {
        SCOPED_TRACE(height);
        const int gap = blankRowsAboveLabel(banner, QSize(760, height), *message);
        EXPECT_GE(gap, 1);
        EXPECT_LE(gap, packedLineGapLimit(*title, *message));
    }
}

TEST(PulseEffect, RunsOnlyWhileShownAndRestartsFromFullOpacity)
{
    QWidget dot;
    PulseEffect *pulse = PulseEffect::attach(&dot);
    EXPECT_FALSE(pulse->isRunning());
    dot.show();
    EXPECT_TRUE(pulse->isRunning());
    ASSERT_TRUE(test::waitFor([&] { return pulse->opacity() < 0.9; }, 30s));
    dot.hide();
    EXPECT_FALSE(pulse->isRunning());
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
    dot.show();
    EXPECT_TRUE(pulse->isRunning());
}
