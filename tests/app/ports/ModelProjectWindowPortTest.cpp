// The settings window's port over the model: what its Captures page reads.

#include "support/ModelFixture.h"

#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelProjectWindowPort.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

using ProjectWindowPortOverTheModel = ModelFixture;

TEST_F(ProjectWindowPortOverTheModel, ThumbnailsLieInTheirCapturesFolder)
{
    const Project alpha = makeProject(QStringLiteral("Alpha"));
    model().library().setProjects({alpha});
    const Session session = writeSession("Session", clock.now().addSecs(-36000), alpha.id);
    model().library().setSessions({session});
    const BugCapture bare = addCapture(session, 1, BugStatus::analyzed());
    ModelProjectWindowPort port(model());

    EXPECT_FALSE(port.thumbnailPath(bare)) << "no thumbnail file";
    BugCapture thumbnailed = bare;
    thumbnailed.thumbnailFileName = QStringLiteral("thumb.jpg");
    ASSERT_TRUE(port.thumbnailPath(thumbnailed));
    EXPECT_TRUE(port.thumbnailPath(thumbnailed)->endsWith("/" + bare.folderName + "/thumb.jpg"));
    thumbnailed.sessionID = QUuid::createUuid();
    EXPECT_FALSE(port.thumbnailPath(thumbnailed)) << "no session";
}

TEST_F(ProjectWindowPortOverTheModel, CapturesFollowTheirSessionsProject)
{
    const Project alpha = makeProject(QStringLiteral("Alpha"));
    const Project beta = makeProject(QStringLiteral("Beta"));
    model().library().setProjects({alpha, beta});
    const Session session = writeSession("Session", clock.now().addSecs(-36000), alpha.id);
    model().library().setSessions({session});
    const BugCapture capture = addCapture(session, 1, BugStatus::analyzed());
    ModelProjectWindowPort port(model());
    QSignalSpy sessions(&port, &ProjectWindowPort::sessionsChanged);

    EXPECT_EQ(port.visibleCaptures(alpha.id).size(), 1);
    EXPECT_TRUE(port.visibleCaptures(beta.id).isEmpty());
    EXPECT_EQ(port.captureProjectName(capture), "Alpha");
    // The session moves to the other project: the page hears of it and
    // finds the capture there.
    Session moved = session;
    moved.projectID = beta.id;
    model().library().setSessions({moved});
    EXPECT_GE(sessions.count(), 1);
    EXPECT_EQ(port.captureProjectName(capture), "Beta");
    EXPECT_EQ(port.visibleCaptures(beta.id).size(), 1);
}

} // namespace
