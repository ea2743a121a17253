#include "platform/errors/Error.h"
#include "platform/media/MediaError.h"
#include "platform/secrets/SecretStoreError.h"

#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using tollix::platform::Error;
using tollix::platform::MediaError;
using tollix::platform::SecretStoreError;

namespace {

// An error whose text is made from its fields, the way most error types make
// theirs.
class SampleError : public Error<SampleError>
{
public:
    SampleError(QString file, int code) : m_file(std::move(file)), m_code(code) {}

    QString description() const
    {
        return QStringLiteral("“%1” failed with %2").arg(m_file).arg(m_code);
    }
    int code() const { return m_code; }

private:
    QString m_file;
    int m_code;
};

// Fails a future on a thread of its own, as work on the thread pool does.
// A std::thread, joined: QThread::wait on a thread that has already ended
// orders nothing the thread sanitizer can see.
template<class E> QFuture<int> failedElsewhere(const E &error)
{
    auto promise = std::make_shared<QPromise<int>>();
    QFuture<int> future = promise->future();
    std::thread thread([promise, error] {
        promise->start();
        promise->setException(error);
        promise->finish();
    });
    thread.join();
    return future;
}

TEST(Error, KeepsItsTypeAndTextAcrossAFuture)
{
    try {
        failedElsewhere(SampleError(QStringLiteral("clip.mp4"), 7)).waitForFinished();
        ADD_FAILURE() << "the future did not fail";
    } catch (const SampleError &error) {
        EXPECT_EQ(error.code(), 7);
        EXPECT_STREQ(error.what(), "“clip.mp4” failed with 7");
    }

    // Errors that were plain standard exceptions before travel the same way.
    try {
        failedElsewhere(SecretStoreError::locked()).waitForFinished();
        ADD_FAILURE() << "the future did not fail";
    } catch (const SecretStoreError &error) {
        EXPECT_EQ(error.status(), SecretStoreError::lockedStatus);
        EXPECT_STREQ(error.what(), "The keyring holding the secret is locked.");
    }
}

TEST(Error, CopiesRaiseAndDescribeThemselves)
{
    const SampleError original(QStringLiteral("a"), 1);
    const std::unique_ptr<QException> copy(original.clone());
    ASSERT_NE(dynamic_cast<SampleError *>(copy.get()), nullptr);
    EXPECT_THROW(copy->raise(), SampleError);
    EXPECT_STREQ(copy->what(), "“a” failed with 1");

    SampleError assigned(QStringLiteral("b"), 2);
    EXPECT_STREQ(assigned.what(), "“b” failed with 2");
    assigned = original;
    EXPECT_STREQ(assigned.what(), "“a” failed with 1");

    EXPECT_STREQ(MediaError(QString()).what(), "");
    const std::exception &plain = MediaError(QStringLiteral("The file “x” is damaged"));
    EXPECT_STREQ(plain.what(), "The file “x” is damaged");
}

} // namespace
