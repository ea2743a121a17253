#include "platform/portal/ScreenCastSession.h"

#include "portal/CastFrameReader.h"
#include "portal/CastNodeWatch.h"
#include "portal/OpenOutcome.h"
#include "portal/PortalSession.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace std::chrono_literals;

namespace tollix::platform {
namespace {

using ScreenCastPortalTest = test::PortalSession;
using test::sessionLimit;

TEST_F(ScreenCastPortalTest, OfferNamesTheSourcesAndCursorModesOfTheDesktop)
{
    std::optional<ScreenCastOffer> offer;
    ScreenCastSession::queryOffer([&](const ScreenCastOffer &given) { offer = given; }, &m_context);
    ASSERT_TRUE(test::waitFor([&] { return offer.has_value(); }, sessionLimit));

    EXPECT_TRUE(offer->isAvailable()) << offer->error.toStdString();
    EXPECT_GE(offer->version, 4u);
    EXPECT_EQ(offer->sourceTypes & (ScreenCastRequest::monitor | ScreenCastRequest::window),
              ScreenCastRequest::monitor | ScreenCastRequest::window);
    EXPECT_TRUE(offer->cursorModes & ScreenCastSession::metadata);
    EXPECT_TRUE(offer->cursorModes & ScreenCastSession::embedded);
}

TEST_F(ScreenCastPortalTest, SharedMonitorStreamsWhatTheScreenShowsUntilTheSessionCloses)
{
    startPattern();
    const test::CastNodeWatch streams;
    std::unique_ptr<ScreenCastSession> session = openThroughDialog();
    ASSERT_TRUE(session);

    EXPECT_NE(session->nodeId(), 0u);
    ASSERT_GE(session->pipeWireFd(), 0);
    EXPECT_NE(fcntl(session->pipeWireFd(), F_GETFD), -1);
    EXPECT_FALSE(session->restoreToken().isEmpty());
    EXPECT_EQ(session->sourceType(), ScreenCastRequest::monitor);
    EXPECT_EQ(session->size(), QSize(1024, 640));
    EXPECT_EQ(session->position(), QPoint(0, 0));
    EXPECT_TRUE(session->cursorAsMetadata());

    test::CastFrameReader reader(session->pipeWireFd(), session->nodeId());
    EXPECT_TRUE(test::waitFor([&] { return reader.patternFrames() > 0; }, sessionLimit))
        << reader.describe().toStdString();
    EXPECT_EQ(reader.frameSize(), QSize(1024, 640));

    // Ending the session ends the desktop's stream.
    session.reset();
    EXPECT_TRUE(test::waitFor([&] { return !reader.isStreaming(); }, sessionLimit))
        << reader.describe().toStdString();
    EXPECT_TRUE(test::waitFor([&] { return streams.present() == 0; }, sessionLimit));
}

TEST_F(ScreenCastPortalTest, GrantIsRestoredWithoutTheDialogAndHandsOutTheNextToken)
{
    QString token;
    {
        const std::unique_ptr<ScreenCastSession> first = openThroughDialog();
        ASSERT_TRUE(first);
        token = first->restoreToken();
        ASSERT_FALSE(token.isEmpty());
        // The portal keeps the grant once the session has closed.
    }

    // Nobody answers a dialog now: the portal must not show one.
    const auto restored = test::startOpening(request(token), &m_context);
    ASSERT_TRUE(test::waitFor([&] { return restored->done; }, sessionLimit + 10s));
    ASSERT_TRUE(restored->session) << restored->error.toStdString();
    EXPECT_NE(restored->session->nodeId(), 0u);
    EXPECT_EQ(restored->session->sourceType(), ScreenCastRequest::monitor);
    const QString next = restored->session->restoreToken();
    EXPECT_FALSE(next.isEmpty());

    // The token handed out with the restored grant restores it again.
    restored->session.reset();
    const auto again = test::startOpening(request(next), &m_context);
    ASSERT_TRUE(test::waitFor([&] { return again->done; }, sessionLimit + 10s));
    EXPECT_TRUE(again->session) << again->error.toStdString();
}

TEST_F(ScreenCastPortalTest, CancelledDialogIsReportedAsCancelled)
{
    startApprover({QStringLiteral("--cancel")});
    const auto outcome = test::startOpening(request(), &m_context);
    ASSERT_TRUE(test::waitFor([&] { return outcome->done; }, sessionLimit + 10s));
    expectApproverSucceeded();

    EXPECT_FALSE(outcome->session);
    EXPECT_TRUE(outcome->cancelled);
    EXPECT_FALSE(outcome->error.isEmpty());
}

TEST_F(ScreenCastPortalTest, GrantAfterTheCallerWentIsClosedAndTheDesktopAsksAgain)
{
    const test::CastNodeWatch streams;
    ASSERT_TRUE(test::waitFor([&] { return streams.isSynced(); }));
    startApprover({QStringLiteral("--announce")});
    auto context = std::make_unique<QObject>();
    const auto outcome = test::startOpening(request(), context.get());
    ASSERT_TRUE(test::waitFor([&] { return m_approver.canReadLine(); }, sessionLimit))
        << "the dialog did not show";

    context.reset();
    m_approver.write("share\n");
    expectApproverSucceeded();
    EXPECT_TRUE(test::waitFor([&] { return streams.appeared() == 1 && streams.present() == 0; },
                              sessionLimit))
        << streams.appeared() << " streams appeared, " << streams.present() << " still there";
    EXPECT_FALSE(outcome->done);

    EXPECT_TRUE(openThroughDialog());
}

} // namespace
} // namespace tollix::platform
