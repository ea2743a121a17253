#include "model/StringPool.h"

#include "model/BugCapture.h"
#include "model/JsonCoding.h"

#include <QFile>
#include <QJsonDocument>

#include <thread>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

BugCapture richCapture()
{
    QFile file(QStringLiteral(TOLLIX_TEST_DATA_DIR "/bugs/bug.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return BugCapture::fromJson(QJsonDocument::fromJson(file.readAll()).object());
}

// The texts of a capture that every copy of it repeats.
QList<QString> repeatedTexts(const BugCapture &capture)
{
    return {capture.comment,
            capture.clip->fileName,
            capture.environment.entries.first().value,
            capture.report->title,
            capture.report->reproductionSteps.first(),
            capture.analysis->model,
            capture.status.message(),
            capture.fixTarget->agentID()};
}

} // namespace

TEST(StringPool, RecordsReadUnderOnePoolShareTheirEqualTexts)
{
    const BugCapture apart[] = {richCapture(), richCapture()};
    StringPool pool;
    std::optional<BugCapture> pooled[2];
    {
        const StringPool::Scope scope(pool);
        pooled[0] = richCapture();
    }
    // Another thread reading under the same pool gets the same strings.
    std::thread([&pool, &pooled] {
        const StringPool::Scope scope(pool);
        pooled[1] = richCapture();
    }).join();
    const BugCapture afterwards = richCapture();

    EXPECT_EQ(pooled[0]->toJson(), apart[0].toJson());
    EXPECT_EQ(pooled[1]->toJson(), apart[0].toJson());
    const QList<QString> first = repeatedTexts(*pooled[0]);
    const QList<QString> second = repeatedTexts(*pooled[1]);
    const QList<QString> unpooled[] = {repeatedTexts(apart[0]), repeatedTexts(apart[1])};
    const QList<QString> closed = repeatedTexts(afterwards);
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(first[i].isSharedWith(second[i])) << first[i].toStdString();
        EXPECT_FALSE(unpooled[0][i].isSharedWith(unpooled[1][i])) << first[i].toStdString();
        EXPECT_FALSE(closed[i].isSharedWith(first[i])) << "read after the scope closed";
    }
    EXPECT_EQ(StringPool::current(), nullptr);

    // A changed copy leaves the pooled text and its other holders alone.
    BugCapture edited = *pooled[0];
    edited.report->title.append(QStringLiteral(" again"));
    EXPECT_EQ(pooled[1]->report->title, apart[0].report->title);
    EXPECT_EQ(pool.intern(apart[0].report->title), apart[0].report->title);
}

// Many texts, each met twice on each of two threads and once outside any
// scope: every meeting gives the one pooled string, which the pool holds once.
TEST(StringPool, EveryMeetingOfATextGivesTheSameStringOnAnyThread)
{
    QList<QString> texts;
    for (int i = 0; i < 2000; ++i)
        texts.append(QStringLiteral("text %1").arg(i));
    StringPool pool;
    const auto meetTwice = [&pool, &texts](QList<QString> &met) {
        const StringPool::Scope scope(pool);
        for (int round = 0; round < 2; ++round)
            for (const QString &text : texts)
                met.append(pool.intern(QString(text.constData(), text.size())));
    };
    QList<QString> first;
    QList<QString> second;
    std::thread one([&] { meetTwice(first); });
    std::thread two([&] { meetTwice(second); });
    one.join();
    two.join();

    EXPECT_EQ(pool.size(), texts.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QString &text = texts[i % texts.size()];
        ASSERT_EQ(first[i], text);
        EXPECT_TRUE(first[i].isSharedWith(second[i])) << text.toStdString();
        EXPECT_TRUE(first[i].isSharedWith(pool.intern(text))) << text.toStdString();
    }
}

TEST(StringPool, AScopeRestoresThePoolOpenBeforeIt)
{
    StringPool outer;
    StringPool inner;
    {
        const StringPool::Scope first(outer);
        {
            const StringPool::Scope second(inner);
            EXPECT_EQ(StringPool::current(), &inner);
        }
        EXPECT_EQ(StringPool::current(), &outer);
    }
    EXPECT_EQ(StringPool::current(), nullptr);
}
