// The quick capture window's state: outcome selection, labels, the context
// line, project defaults and dictated text.

#include "app/marking/QuickCaptureState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QuickActionSelection sel(CaptureAction action, bool issueThenFix = false)
{
    return {action, issueThenFix};
}

} // namespace

TEST(QuickWindowState, SelectingMovesBetweenTheOutcomes)
{
    struct Case
    {
        QuickActionSelection from;
        CaptureAction pick;
        QuickActionSelection to;
    };
    const Case cases[] = {
        {sel(CaptureAction::issue, true), CaptureAction::fix, sel(CaptureAction::issue)},
        {sel(CaptureAction::issue), CaptureAction::fix, sel(CaptureAction::fix)},
        {sel(CaptureAction::issue, true), CaptureAction::issue, sel(CaptureAction::issue, true)},
        {sel(CaptureAction::fix), CaptureAction::issue, sel(CaptureAction::issue)},
        {sel(CaptureAction::issue, true), CaptureAction::saveForLater,
         sel(CaptureAction::saveForLater)},
    };
    for (const Case &c : cases) {
        QuickActionSelection s = c.from;
        s.select(c.pick);
        EXPECT_EQ(s, c.to) << int(c.from.action) << c.from.issueThenFix << " pick " << int(c.pick);
    }
    EXPECT_TRUE(sel(CaptureAction::issue, true).highlights(CaptureAction::fix));
    EXPECT_TRUE(sel(CaptureAction::issue, true).highlights(CaptureAction::issue));
    EXPECT_TRUE(sel(CaptureAction::fix).highlights(CaptureAction::fix));
    EXPECT_FALSE(sel(CaptureAction::issue).highlights(CaptureAction::fix));
}

TEST(QuickWindowState, LabelsNameTheOutcomeAndTheTarget)
{
    struct Case
    {
        QuickActionSelection selection;
        std::optional<FixTarget> target;
        const char *label;
    };
    const Case cases[] = {
        {sel(CaptureAction::saveForLater), FixTarget::shell(), "Save for later"},
        {sel(CaptureAction::issue), std::nullopt, "Create issue"},
        {sel(CaptureAction::issue, true), FixTarget::ampOrbs(),
         "Create issue, then start fix with AmpCode Orbs"},
        {sel(CaptureAction::fix), FixTarget::local("codex"), "Start fix with Codex"},
        {sel(CaptureAction::fix), FixTarget::local("my-agent"), "Start fix with my-agent"},
        {sel(CaptureAction::fix), std::nullopt, "Start fix with your agent"},
        {sel(CaptureAction::fix), FixTarget::shell(), "Start fix with Shell command"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.selection.label(c.target), c.label);
}

TEST(QuickWindowState, ContextLine)
{
    struct Case
    {
        std::optional<QString> title;
        std::optional<QString> detail;
        const char *line;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "Recording"},
        {QString("   \t"), QString(), "Recording"},
        {QString("Notes (2)"), QString("Web app"), "Notes · Web app"},
        {QString("  Main Screen\t"), QString("Shop"), "Main Screen · Shop"},
        {QString("Safari — Cart (2 windows)"), std::nullopt, "Safari — Cart"},
        {QString("Version 3)"), QString("Shop"), "Version 3) · Shop"},
        {std::nullopt, QString("Shop"), "Shop"},
        // Only spaces and tabs are trimmed: a title's line break stays.
        {QString("Title\n"), std::nullopt, "Title\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuickCaptureState::contextLine(c.title, c.detail), c.line)
            << c.title.value_or("<none>").toStdString();
}

TEST(QuickWindowState, ProjectDefaultsKeepWhatTheUserChanged)
{
    struct Case
    {
        const char *name;
        // What the user did before the project changed.
        std::optional<QuickActionSelection> userSelection;
        std::optional<FixTarget> userTarget;
        QuickActionSelection selectionAfter;
        std::optional<FixTarget> targetAfter;
    };
    const Case cases[] = {
        {"kept the defaults", std::nullopt, std::nullopt, sel(CaptureAction::fix),
         FixTarget::ampOrbs()},
        {"changed the outcome", sel(CaptureAction::saveForLater), std::nullopt,
         sel(CaptureAction::saveForLater), FixTarget::ampOrbs()},
        {"changed the target", std::nullopt, FixTarget::shell(), sel(CaptureAction::fix),
         FixTarget::shell()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QuickCaptureState state(QUuid::createUuid(), 1, "Screen · A", 30);
        state.setSelection(sel(CaptureAction::issue));
        state.setDefaultSelection(sel(CaptureAction::issue));
        state.setFixTarget(FixTarget::local("claude"));
        state.setDefaultFixTarget(FixTarget::local("claude"));
        if (c.userSelection)
            state.setSelection(*c.userSelection);
        if (c.userTarget)
            state.setFixTarget(c.userTarget);

        state.applyProjectDefaults({"Screen · B", CaptureAction::fix, FixTarget::ampOrbs()});
        EXPECT_EQ(state.context(), "Screen · B");
        EXPECT_EQ(state.selection(), c.selectionAfter);
        EXPECT_EQ(state.fixTarget(), c.targetAfter);
        EXPECT_EQ(state.defaultSelection(), sel(CaptureAction::fix));
        EXPECT_EQ(state.defaultFixTarget(), FixTarget::ampOrbs());
    }
}

TEST(QuickWindowState, HeardTextJoinsTheNote)
{
    struct Case
    {
        const char *note;
        const char *heard;
        const char *result;
        bool ready;
    };
    const Case cases[] = {
        {"", "  hello ", "hello", true},
        {"Crash", "on save", "Crash on save", true},
        {"Crash ", "on save", "Crash on save", true},
        {"Crash\n", "on save", "Crash\non save", true},
        {"Crash ", "\n", "Crash ", false},
        {"Crash", "   ", "Crash", false},
    };
    for (const Case &c : cases) {
        QuickCaptureState state(QUuid::createUuid(), 1, {}, 30);
        state.setNote(c.note);
        state.appendHeardText(c.heard);
        EXPECT_EQ(state.note(), c.result) << c.note << "+" << c.heard;
        EXPECT_EQ(state.dictationReady(), c.ready) << c.note << "+" << c.heard;
    }
}

TEST(QuickWindowState, SettersNotifyOnlyRealChangesAndRetainFollowsTheBuffer)
{
    QuickCaptureState state(QUuid::createUuid(), 1, {}, 60);
    EXPECT_EQ(state.evidence().retain, RetainDuration::fullBuffer);
    EXPECT_EQ(QuickCaptureState(QUuid::createUuid(), 1, {}, 60.5).evidence().retain,
              RetainDuration::oneMinute);

    QSignalSpy note(&state, &QuickCaptureState::noteChanged);
    state.setNote("a");
    state.setNote("a");
    EXPECT_EQ(note.count(), 1);
    QSignalSpy images(&state, &QuickCaptureState::pastedImagesChanged);
    state.appendPastedImage(QImage(4, 4, QImage::Format_RGB32));
    state.setPastedImages(state.pastedImages());
    EXPECT_EQ(images.count(), 1);
}
