// The quick capture window in its states, at its real width of 676.

#include "GalleryPages.h"

#include "app/marking/QuickCaptureState.h"
#include "ui/quick/QuickFixTargetMenu.h"
#include "ui/quick/QuickWindowView.h"

#include <QPainter>
#include <QWidget>

#include <memory>

namespace tollix::gallery {

namespace {

std::unique_ptr<QuickCaptureState> fixture()
{
    auto state = std::make_unique<QuickCaptureState>(
        QUuid::createUuid(), 7, QStringLiteral("Firefox — Checkout · Shop"), 120);
    state->setFixTargets({FixTarget::ampOrbs(), FixTarget::local(QStringLiteral("claude")),
                          FixTarget::local(QStringLiteral("codex"))});
    state->setFixTarget(FixTarget::local(QStringLiteral("claude")));
    state->setMicrophones({{QStringLiteral("built-in"), QStringLiteral("Built-in Audio")}});
    return state;
}

QImage screenshot(const QColor &colour)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(20, 20, 180, 24, Qt::white);
    painter.fillRect(20, 60, 280, 110, colour.lighter(140));
    return image;
}

bool shot(const QString &folder, const QString &name, QuickCaptureState &state,
          QWidget *extra = nullptr)
{
    auto *view = new QuickWindowView(state, {});
    view->adjustSize();
    QList<QWidget *> items{view};
    if (extra)
        items.append(extra);
    std::unique_ptr<QWidget> backdrop(row(items));
    return save(*backdrop, folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    {
        auto state = fixture();
        ok &= shot(folder, QStringLiteral("quick-window-empty"), *state);
    }
    {
        auto state = fixture();
        state->setNote(QStringLiteral(
            "Saving the cart drops the coupon: the total goes back to the full price after "
            "the page reloads.\nSteps: add two items, apply SPRING10, press Save, reload.\n"
            "Seen in Firefox and Chromium; the console shows a 409 from /api/cart.\n"
            "Happens only when signed in.\nWas fine in yesterday's build.\nSixth line "
            "scrolls."));
        state->appendPastedImage(screenshot(QColor(0x3b, 0x82, 0xf6)));
        state->appendPastedImage(screenshot(QColor(0x10, 0xb9, 0x81)));
        ok &= shot(folder, QStringLiteral("quick-window-long-note"), *state);
    }
    struct Action
    {
        const char *name;
        QuickActionSelection selection;
    };
    for (const Action &action : {Action{"save-for-later", {CaptureAction::saveForLater, false}},
                                 Action{"issue", {CaptureAction::issue, false}},
                                 Action{"fix", {CaptureAction::fix, false}},
                                 Action{"issue-then-fix", {CaptureAction::issue, true}}}) {
        auto state = fixture();
        state->setNote(QStringLiteral("Crash on save"));
        state->setIsDrawerOpen(true);
        state->setSelection(action.selection);
        ok &= shot(folder, QStringLiteral("quick-window-action-") + action.name, *state);
    }
    {
        auto state = fixture();
        state->setIsDrawerOpen(true);
        state->setSelection({CaptureAction::fix, false});
        auto *menu = new QuickFixTargetMenu(state->fixTargets(), state->fixTarget(), {}, {});
        ok &= shot(folder, QStringLiteral("quick-window-fix-target-menu"), *state, menu);
    }
    {
        // The last scan failed: the agents an earlier one found stay, under
        // the reason.
        auto state = fixture();
        state->setIsDrawerOpen(true);
        state->setSelection({CaptureAction::fix, false});
        auto *menu = new QuickFixTargetMenu(
            state->fixTargets(), state->fixTarget(), {}, {}, nullptr,
            QStringLiteral("Couldn't read /home/dana/.local/bin: Permission denied"));
        ok &=
            shot(folder, QStringLiteral("quick-window-fix-target-menu-scan-failed"), *state, menu);
    }
    {
        auto *none = new QuickFixTargetMenu({}, std::nullopt, {}, {});
        std::unique_ptr<QWidget> backdrop(row({none}));
        ok &= save(*backdrop, folder, QStringLiteral("quick-window-fix-target-menu-empty"));
    }
    {
        auto state = fixture();
        state->setNote(QStringLiteral("Crash"));
        state->setIsDictating(true);
        state->setDictationText(QStringLiteral("when I press save twice"));
        ok &= shot(folder, QStringLiteral("quick-window-dictating"), *state);
    }
    {
        auto state = fixture();
        state->setIsDictating(true);
        ok &= shot(folder, QStringLiteral("quick-window-listening"), *state);
    }
    // The drawer opened after the card was built, and closed again: the card
    // ends at the heights its easing aims for.
    for (const bool closedAgain : {false, true}) {
        auto state = fixture();
        state->setNote(QStringLiteral("Crash on save"));
        auto *view = new QuickWindowView(*state, {});
        state->setIsDrawerOpen(true);
        if (closedAgain)
            state->setIsDrawerOpen(false);
        view->adjustSize();
        std::unique_ptr<QWidget> backdrop(row({view}));
        ok &= save(*backdrop, folder,
                   closedAgain ? QStringLiteral("quick-window-drawer-closed-again")
                               : QStringLiteral("quick-window-drawer-opened"));
    }
    return ok;
}

const Page page("quick-window", render, Themes::lightAndDark);

} // namespace

} // namespace tollix::gallery
