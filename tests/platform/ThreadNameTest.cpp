#include "platform/queue/ThreadName.h"
#include "platform/queue/SerialQueue.h"

#include <gtest/gtest.h>

#include <pthread.h>

using tollix::platform::SerialQueue;
using tollix::platform::threadNameFor;

TEST(ThreadName, FitsTheFifteenBytesLinuxKeeps)
{
    struct Case
    {
        const char16_t *label;
        QByteArray name;
    };
    const Case cases[] = {
        {u"com.tollix.capture", "tollix-capture"},
        {u"com.tollix.ax", "tollix-ax"},
        {u"com.tollix.eventtap", "tollix-eventtap"},
        {u"com.tollix.focuspoll", "tollix-focuspol"},
        {u"worker", "worker"},
        {u"", ""},
        // Only a leading "com." goes.
        {u"org.example.com.x", "org-example-com"},
        // A cut never splits a character: "é" takes two bytes.
        {u"tollix-caméras.x", "tollix-cam\xc3\xa9ras"},
        {u"tollix-captureé", "tollix-capture"},
        {u"tollix-capturé", "tollix-captur\xc3\xa9"},
    };
    for (const Case &c : cases) {
        const QByteArray name = threadNameFor(QStringView(c.label));
        EXPECT_EQ(name, c.name) << QString::fromUtf16(c.label).toStdString();
        EXPECT_LE(name.size(), 15);
    }
}

TEST(ThreadName, AQueuesThreadIsNamedAfterItsLabel)
{
    SerialQueue queue(QStringLiteral("com.tollix.capture"));
    char name[16] = {};
    queue.sync([&] { pthread_getname_np(pthread_self(), name, sizeof name); });
    EXPECT_STREQ(name, "tollix-capture");
}
