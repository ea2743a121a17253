#pragma once

#include "app/ports/ProjectWindowPort.h"

#include <QList>
#include <QUuid>

namespace tollix::test {

// The settings window's other windows, recorded.
class FakeProjectWindowPort final : public ProjectWindowPort
{
public:
    QList<QUuid> revealed;
    QList<QUuid> shownInBugs;
    int newProjects = 0;

    void revealCapture(const CaptureSummary &capture) override { revealed.append(capture.id); }
    void showInBugsWindow(const CaptureSummary &capture) override
    {
        shownInBugs.append(capture.id);
    }
    void openNewProject() override { ++newProjects; }
};

} // namespace tollix::test
