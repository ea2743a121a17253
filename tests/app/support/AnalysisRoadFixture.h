#pragma once

#include "app/analysis/AnalysisController.h"
#include "app/analysis/AnalysisProviders.h"
#include "app/library/CaptureLibrary.h"
#include "support/LibraryRecords.h"
#include "support/ModelFixture.h"

#include <memory>

namespace tollix::test {

// A model that analyses with real providers: onboarding done, the project
// "Shop" with one session, and analyses run in the model one at a time.
class AnalysisRoadFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        settings.setHasCompletedOnboarding(true);
        project = makeProject(QStringLiteral("Shop"));
    }

    void TearDown() override { road.reset(); }

    // Makes the model over providers once the test has set the project up.
    void openRoad(AnalysisProviders &providers)
    {
        session = writeSession(QStringLiteral("S"),
                               QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC), project.id);
        AppModel::Services made = services();
        made.providers = &providers;
        road = std::make_unique<AppModel>(settings, *store, made);
        road->library().setProjects({project});
        road->library().setSessions({session});
        road->analysis().runAnalysesInModel();
    }

    // A saved capture whose clip is seconds of FFmpeg's test picture, marked
    // at markOffset.
    BugCapture savedCapture(int seconds, double markOffset)
    {
        const BugCapture capture = writeTestClipCapture(*store, session, seconds, markOffset);
        road->library().setWholeBugs({capture});
        road->library().saveBug(capture);
        return capture;
    }

    Project project;
    Session session;
    std::unique_ptr<AppModel> road;
};

} // namespace tollix::test
