#include "ui/shell/TrayClick.h"

namespace tollix {

namespace {

QList<TrayStep> menuSteps(const TrayClick &click)
{
    if (click.menuOpen)
        return {TrayStep::closeMenu};
    QList<TrayStep> steps;
    if (click.anchoredLatestVisible)
        steps.append(TrayStep::closeLatest);
    steps.append(TrayStep::openMenu);
    return steps;
}

} // namespace

QList<TrayStep> trayClickSteps(const TrayClick &click)
{
    if (click.secondary)
        return menuSteps(click);
    if (!click.recording && !click.alternate) {
        QList<TrayStep> steps;
        if (click.quickWindowVisible)
            steps.append(TrayStep::dismissQuickWindow);
        return steps + menuSteps(click);
    }
    if (click.quickWindowVisible)
        return {TrayStep::dismissQuickWindow};
    if (click.anchoredLatestVisible)
        return {TrayStep::closeLatest};
    QList<TrayStep> steps;
    if (click.menuOpen)
        steps.append(TrayStep::closeMenu);
    steps.append(click.alternate ? TrayStep::showLatest : TrayStep::markBug);
    return steps;
}

} // namespace tollix
