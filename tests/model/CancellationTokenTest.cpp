#include "model/CancellationToken.h"
#include "model/CancellationError.h"

#include <gtest/gtest.h>

using namespace tollix;

TEST(CancellationToken, CopiesShareOneStateAndCallbacksRunOnce)
{
    CancellationToken token;
    const CancellationToken copy = token;
    int called = 0;
    int withdrawnCalls = 0;
    const auto kept = copy.onCancel([&] { ++called; });
    {
        const auto withdrawn = copy.onCancel([&] { ++withdrawnCalls; });
    }
    EXPECT_NO_THROW(copy.throwIfCancelled());

    token.cancel();
    token.cancel();
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_THROW(copy.throwIfCancelled(), CancellationError);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(withdrawnCalls, 0);

    int late = 0;
    const auto afterwards = token.onCancel([&] { ++late; });
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(CancellationToken().isCancelled());
}
