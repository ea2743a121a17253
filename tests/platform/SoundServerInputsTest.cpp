// The test services' sound server: a microphone "testmic" (a pipe, 16 kHz
// mono) that is the default source, and an output "out" whose monitor is no
// microphone.

#include "platform/audio/SoundServerInputs.h"

#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tollix;
using platform::SoundServerInputs;
using test::pactl;
using namespace std::chrono_literals;

namespace {

// A module loaded for the test's length.
class LoadedModule
{
public:
    explicit LoadedModule(const QStringList &arguments)
        : m_index(pactl(QStringList{QStringLiteral("load-module")} + arguments))
    {}
    ~LoadedModule()
    {
        if (m_index)
            pactl({QStringLiteral("unload-module"), QString::fromUtf8(*m_index)});
    }
    bool loaded() const { return m_index.has_value(); }

private:
    std::optional<QByteArray> m_index;
};

// Counts the inputs' change notices as the application's windows get
// them: queued to this thread.
class ChangeCount
{
public:
    explicit ChangeCount(SoundServerInputs &inputs)
    {
        QObject::connect(&inputs, &SoundServerInputs::inputsChanged, &m_receiver,
                         [this] { ++m_count; });
    }
    int count() const { return m_count; }
    void clear() { m_count = 0; }

private:
    QObject m_receiver;
    int m_count = 0;
};

QByteArray uniqueName(const char *stem)
{
    return QByteArray(stem) + '_' + QByteArray::number(QCoreApplication::applicationPid());
}

} // namespace

TEST(SoundServerInputs, ListsTheMicrophonesWithTheServersDefaultAndNoMonitor)
{
    REQUIRE_SOUND_SERVER();
    SoundServerInputs inputs;
    const SoundServerInputs::Listing listing = inputs.listing(60s);

    const auto microphone = listing.input("testmic");
    ASSERT_TRUE(microphone);
    EXPECT_EQ(microphone->sampleRate, 16000);
    EXPECT_EQ(microphone->channels, 1);
    EXPECT_FALSE(microphone->description.isEmpty());
    EXPECT_EQ(listing.defaultName, "testmic");
    EXPECT_EQ(listing.defaultInput(), microphone);
    for (const SoundServerInputs::Input &input : listing.inputs)
        EXPECT_FALSE(input.name.endsWith(".monitor")) << input.name.constData();

    // A default that is no microphone (a monitor, or gone) falls to the first.
    SoundServerInputs::Listing elsewhere = listing;
    elsewhere.defaultName = "out.monitor";
    EXPECT_EQ(elsewhere.defaultInput(), listing.inputs.first());
    EXPECT_EQ(SoundServerInputs::Listing{}.defaultInput(), std::nullopt);
}

TEST(SoundServerInputs, AMicrophonePluggedInAndOutIsAnnounced)
{
    REQUIRE_SOUND_SERVER();
    SoundServerInputs inputs;
    ASSERT_TRUE(inputs.listing(60s).input("testmic"));
    ChangeCount changes(inputs);
    const QByteArray name = uniqueName("tollix_plugged");
    {
        LoadedModule plugged({QStringLiteral("module-null-source"),
                              QStringLiteral("source_name=") + QString::fromUtf8(name)});
        ASSERT_TRUE(plugged.loaded());
        ASSERT_TRUE(test::waitFor([&] { return inputs.listing().input(name).has_value(); }));
        // The notice follows the listing it announces.
        EXPECT_TRUE(test::waitFor([&] { return changes.count() >= 1; }));
        changes.clear();
    }
    ASSERT_TRUE(test::waitFor([&] { return !inputs.listing().input(name); }));
    EXPECT_TRUE(test::waitFor([&] { return changes.count() >= 1; }));
    EXPECT_TRUE(inputs.listing().input("testmic"));
}

TEST(SoundServerInputs, AnUnreachableServerListsNothingAtOnceAndIsTriedAgain)
{
    REQUIRE_SOUND_SERVER();
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/tollix-sound-server");
    SoundServerInputs inputs;
    ChangeCount changes(inputs);
    // Answered by the refusal, not by the wait running out.
    EXPECT_TRUE(inputs.listing(std::chrono::hours(1)).inputs.isEmpty());

    // The server comes (back): the next try finds it and says so.
    if (server.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
    ASSERT_TRUE(test::waitFor([&] { return inputs.listing().input("testmic").has_value(); }));
    EXPECT_TRUE(test::waitFor([&] { return changes.count() >= 1; }));
}
