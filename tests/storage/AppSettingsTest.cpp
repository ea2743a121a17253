#include "storage/AppSettings.h"

#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FileSizeLimit.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

using namespace tollix;
using platform::DefaultsValue;
using platform::UserDefaults;

void PrintTo(const QVariant &value, std::ostream *out)
{
    QString text;
    QDebug(&text) << value;
    *out << text.toStdString();
}

namespace {

DefaultsValue number(qint64 value)
{
    return DefaultsValue::integer(value);
}
DefaultsValue fraction(double value)
{
    return DefaultsValue::fraction(value);
}
DefaultsValue flag(bool value)
{
    return DefaultsValue::boolean(value);
}
DefaultsValue text(const QString &value)
{
    return DefaultsValue::string(value);
}
DefaultsValue data(const char *json)
{
    return DefaultsValue::data(json);
}

template<class T> QVariant v(const T &value)
{
    return QVariant::fromValue(value);
}

// Data is compared as the JSON it holds: member order is not part of the form.
::testing::AssertionResult sameStoredForm(const std::optional<DefaultsValue> &actual,
                                          const DefaultsValue &expected)
{
    if (!actual)
        return ::testing::AssertionFailure() << "nothing stored";
    if (actual->kind() != expected.kind())
        return ::testing::AssertionFailure() << "stored as another kind";
    if (expected.kind() != DefaultsValue::Kind::data)
        return *actual == expected
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "stored " << actual->toText()->toStdString();
    const QJsonDocument stored = QJsonDocument::fromJson(*actual->toData());
    if (stored == QJsonDocument::fromJson(*expected.toData()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "stored " << actual->toData()->toStdString();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Clamping
{
    DefaultsValue below;
    QVariant lower;
    DefaultsValue above;
    QVariant upper;
};

struct SettingRow
{
    const char *key;
    QVariant defaultValue;
    QVariant sample;            // another value to assign
    DefaultsValue sampleStored; // how that value is written
    DefaultsValue wrongKind;    // a stored value that leaves the default
    std::optional<Clamping> bounds = std::nullopt;
};

TrackerDefault jiraDestination()
{
    return TrackerDefault{"10000", "ENG", "Engineering", QString("3"), QString("Task")};
}

// Every setting in declaration order: key, default, bounds and stored form.
const QList<SettingRow> &settingRows()
{
    static const QList<SettingRow> rows = {
        {"bufferMinutes", v<qint64>(5), v<qint64>(3), number(3), text("3"),
         Clamping{number(0), v<qint64>(1), number(9), v<qint64>(5)}},
        {"postRollSeconds", 5.0, 2.5, fraction(2.5), flag(true),
         Clamping{fraction(-3), 0.0, number(20), 15.0}},
        {"framesPerSecond", v<qint64>(10), v<qint64>(30), number(30), data("30"),
         Clamping{number(0), v<qint64>(1), number(120), v<qint64>(60)}},
        {"maxDimension", v<qint64>(1920), v<qint64>(10000), number(10000), text("1280")},
        {"segmentSeconds", 10.0, 4.0, fraction(4.0), text("4")},
        {"excludeTollixFromCapture", true, false, flag(false), number(2)},
        {"hotKey", v(HotKeyCombo{0x62, 0x1800}), v(HotKeyCombo{0x78, 0x300}),
         data(R"({"keyCode":120,"carbonModifiers":768})"),
         text(R"({"keyCode":120,"carbonModifiers":768})")},
        {"toolWheelHotKey", v(HotKeyCombo{0x74, 0x800}), v(HotKeyCombo{0xffbe, 0}),
         data(R"({"keyCode":65470,"carbonModifiers":0})"), number(17)},
        {"microphoneHotKey", v(HotKeyCombo{0xffc2, 0x1000}), v(HotKeyCombo{0x6d, 0x1200}),
         data(R"({"keyCode":109,"carbonModifiers":4608})"), number(96)},
        {"toolWheelStyle", v(ToolWheelStyle::pie), v(ToolWheelStyle::modern), text("modern"),
         data("\"modern\"")},
        {"playCaptureSound", true, false, flag(false), text("false")},
        {"toastPosition", v(ToastPosition::topCenter), v(ToastPosition::bottomRight),
         text("bottomRight"), data("\"bottomRight\"")},
        {"logMouse", true, false, flag(false), text("false")},
        {"keystrokeLogging", v(KeystrokeLoggingMode::text), v(KeystrokeLoggingMode::off),
         text("off"), number(2)},
        {"accessibilityEnrichment", true, false, flag(false), number(2)},
        {"logWindowFocus", true, false, flag(false), data("false")},
        {"narrateSessions", false, true, flag(true), number(2)},
        {"handsFreeCapture", true, false, flag(false), text("NO")},
        {"handsFreeRequireActionable", false, true, flag(true), text("true")},
        {"handsFreePauseSeconds", 3.5, 2.0, fraction(2.0), text("2"),
         Clamping{fraction(1.0), 1.5, number(9), 6.0}},
        {"browserBridgeEnabled", true, false, flag(false), number(2)},
        {"browserDebuggingPort", v<qint64>(9222), v<qint64>(9333), number(9333), text("9333"),
         Clamping{number(0), v<qint64>(1), number(70000), v<qint64>(65535)}},
        {"autoMarkOnBrowserError", false, true, flag(true), text("YES")},
        {"autoMarkCooldownSeconds", 30.0, 45.0, fraction(45.0), flag(false),
         Clamping{number(5), 10.0, number(300), 120.0}},
        {"mutedErrors", v(MutedErrors{}), v(MutedErrors{{"src:page"}}),
         data(R"({"keys":["src:page"]})"), text(R"({"keys":["src:page"]})")},
        {"attachErrorsIndividually", true, false, flag(false), number(2)},
        {"excludedSites", QStringList(), QStringList{"example.com", "b.test"},
         data(R"(["example.com","b.test"])"), text("example.com")},
        {"dictationVocabulary", QStringList(), QStringList{"Tollix", "MCP"},
         data(R"(["Tollix","MCP"])"), text(R"(["Tollix"])")},
        {"issueTrackerDefaults", v(IssueTrackerDefaults()),
         v(IssueTrackerDefaults{{"jira", jiraDestination()}}),
         data(R"({"jira":{"containerID":"10000","containerKey":"ENG",
                  "containerName":"Engineering","issueTypeID":"3","issueTypeName":"Task"}})"),
         text("{}")},
        {"aiProviderID", "agent", "gemini", text("gemini"), flag(true)},
        {"openAIModel", "gpt-5", "gpt-5-mini", text("gpt-5-mini"), data("\"o3\"")},
        {"openAIBaseURL", "https://api.openai.com/v1", "http://127.0.0.1:9/v1",
         text("http://127.0.0.1:9/v1"), flag(false)},
        {"openAIReasoningEffort", "medium", "high", text("high"), flag(true)},
        {"chatgptModel", "gpt-5.5", "gpt-5", text("gpt-5"), data("\"gpt-5\"")},
        {"geminiModel", "gemini-2.5-pro", "gemini-2.5-flash", text("gemini-2.5-flash"),
         flag(false)},
        {"maxFrames", v<qint64>(48), v<qint64>(12), number(12), text("12")},
        {"frameMaxWidth", v<qint64>(1280), v<qint64>(640), number(640), flag(true)},
        {"frameDetail", v(FrameDetail::high), v(FrameDetail::low), text("low"), number(0)},
        {"autoAnalyze", true, false, flag(false), text("false")},
        {"includeEventTimelineInPrompt", true, false, flag(false), number(2)},
        {"githubRepository", "", "owner/name", text("owner/name"), flag(true)},
        {"githubLabels", "bug", "bug,ui", text("bug,ui"), data("\"bug\"")},
        {"githubAutoCreate", false, true, flag(true), number(2)},
        {"githubAPIBase", "https://api.github.com", "https://ghe.example/api/v3",
         text("https://ghe.example/api/v3"), flag(false)},
        {"ampCLIPath", "", "/usr/local/bin/amp", text("/usr/local/bin/amp"), flag(true)},
        {"mcpEnabled", true, false, flag(false), text("0")},
        {"mcpPort", v<qint64>(8437), v<qint64>(9000), number(9000), text("9000"),
         Clamping{number(80), v<qint64>(1024), number(70000), v<qint64>(65535)}},
        {"showNotchReview", true, false, flag(false), number(2)},
        {"receiveDevelopmentBuilds", false, true, flag(true), number(2)},
        {"checkForUpdatesAutomatically", true, false, flag(false), number(2)},
        {"analysisAgentID", "", "claude", text("claude"), flag(true)},
        {"analysisAgentPath", "", "/usr/bin/claude", text("/usr/bin/claude"), data("\"x\"")},
        {"analysisAgentModel", "", "opus", text("opus"), flag(false)},
        {"dictationMicrophoneUID", "", "usb-mic", text("usb-mic"), flag(true)},
        {"lastAudioSourceUID", "", "line-in", text("line-in"), flag(true)},
        {"hasCompletedOnboarding", false, true, flag(true), text("true")},
        {"onboardingAtPermissions", false, true, flag(true), number(2)},
        {"lastSourceKey", "", "display:1", text("display:1"), flag(true)},
        {"screenShareTokens", v(ScreenShareTokens()),
         v(ScreenShareTokens{{"6F1C1E2A-3B4C-4D5E-8F90-123456789ABC", "3c5e"}}),
         data(R"({"6F1C1E2A-3B4C-4D5E-8F90-123456789ABC":"3c5e"})"), text("3c5e")},
        {"projectWindowGeometry", "", "AdnQywADAAA=", text("AdnQywADAAA="), flag(true)},
        {"lastExportFolder", "", "/home/dana/Bundles", text("/home/dana/Bundles"), flag(true)},
        {"activeProjectID", "", "6F1C1E2A-3B4C-4D5E-8F90-123456789ABC",
         text("6F1C1E2A-3B4C-4D5E-8F90-123456789ABC"), data("\"x\"")},
        {"leaderKey", "", "ctrl+space", text("ctrl+space"), flag(false)},
        {"quickWindowLastFixTarget", "", "local:codex", text("local:codex"), flag(true)},
        {"captureBarCenter", v(QList<double>()), v(QList<double>{960.5, 88}), data("[960.5,88]"),
         text("960.5,88")},
    };
    return rows;
}

class SettingsFile : public ::testing::Test
{
protected:
    QString path() const { return m_directory.filePath("defaults.json"); }

    QTemporaryDir m_directory;
};

} // namespace

// Every property that can be assigned is a setting of the table above, and
// each one comes back from the settings file under its own key.
TEST_F(SettingsFile, EverySettingRoundTripsThroughTheSettingsFile)
{
    QMap<QString, QVariant> samples;
    for (const SettingRow &row : settingRows())
        samples.insert(row.key, row.sample);
    {
        UserDefaults defaults(path());
        AppSettings settings(defaults);
        const QMetaObject *meta = settings.metaObject();
        QStringList unknown;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isWritable())
                continue;
            if (!samples.contains(property.name()))
                unknown.append(property.name());
            else
                EXPECT_TRUE(property.write(&settings, samples.value(property.name())))
                    << property.name();
        }
        EXPECT_EQ(unknown, QStringList()) << "settings that this test does not know";
    }

    UserDefaults reread(path());
    const AppSettings reloaded(reread);
    for (const SettingRow &row : settingRows()) {
        EXPECT_TRUE(reread.contains(row.key)) << row.key;
        EXPECT_EQ(reloaded.property(row.key), row.sample) << row.key;
    }
}

TEST(AppSettings, AnEmptyDatabaseGivesTheDefaultsAndStaysEmpty)
{
    UserDefaults defaults;
    const AppSettings settings(defaults);
    EXPECT_FALSE(settings.loading());
    for (const SettingRow &row : settingRows())
        EXPECT_EQ(settings.property(row.key), row.defaultValue) << row.key;
    EXPECT_TRUE(defaults.keys().isEmpty());
}

// An assignment is written under the property's own key, in its stored form,
// at once: a fresh database over the same file reads it back.
TEST_F(SettingsFile, EveryAssignmentPersistsAtOnceInItsStoredForm)
{
    for (const SettingRow &row : settingRows()) {
        SCOPED_TRACE(row.key);
        QFile::remove(path());
        UserDefaults defaults(path());
        AppSettings settings(defaults);
        ASSERT_TRUE(settings.setProperty(row.key, row.sample));

        UserDefaults reread(path());
        EXPECT_TRUE(sameStoredForm(reread.value(row.key), row.sampleStored));
        const AppSettings reloaded(reread);
        EXPECT_EQ(reloaded.property(row.key), row.sample);
    }
}

TEST(AppSettings, AStoredValueOfAnotherKindLeavesTheDefault)
{
    for (const SettingRow &row : settingRows()) {
        SCOPED_TRACE(row.key);
        UserDefaults defaults;
        defaults.setValue(row.key, row.wrongKind);
        const AppSettings settings(defaults);
        EXPECT_EQ(settings.property(row.key), row.defaultValue);
        EXPECT_EQ(defaults.value(row.key), row.wrongKind);
    }
}

TEST(AppSettings, BoundedSettingsAreClampedWhenLoaded)
{
    for (const SettingRow &row : settingRows()) {
        if (!row.bounds)
            continue;
        SCOPED_TRACE(row.key);
        for (const auto &[stored, expected] : {std::pair(row.bounds->below, row.bounds->lower),
                                               std::pair(row.bounds->above, row.bounds->upper)}) {
            UserDefaults defaults;
            defaults.setValue(row.key, stored);
            const AppSettings settings(defaults);
            EXPECT_EQ(settings.property(row.key), expected);
            EXPECT_EQ(defaults.value(row.key), stored) << "the stored value is not rewritten";
        }
    }
}

struct LoadCase
{
    const char *key;
    DefaultsValue stored;
    QVariant expected;
};

TEST_F(SettingsFile, LoadingReadsEachKeyByItsOwnRulesAndWritesNothing)
{
    const QList<LoadCase> cases = {
        {"bufferMinutes", fraction(2.5), v<qint64>(5)},
        {"bufferMinutes", fraction(3.0), v<qint64>(3)},
        {"bufferMinutes", number(1), v<qint64>(1)},
        {"mcpPort", number(1023), v<qint64>(1024)},
        {"mcpPort", number(1024), v<qint64>(1024)},
        {"mcpPort", number(65535), v<qint64>(65535)},
        {"mcpPort", number(65536), v<qint64>(65535)},
        {"mcpPort", fraction(1e19), v<qint64>(8437)},
        {"handsFreePauseSeconds", fraction(1.49), 1.5},
        {"handsFreePauseSeconds", fraction(1.5), 1.5},
        {"handsFreePauseSeconds", fraction(6.0), 6.0},
        {"handsFreePauseSeconds", fraction(std::nan("")), 1.5},
        {"postRollSeconds", fraction(std::nan("")), 0.0},
        {"postRollSeconds", fraction(INFINITY), 15.0},
        {"postRollSeconds", number(std::numeric_limits<qint64>::max()), 5.0},
        {"maxDimension", number(0), v<qint64>(0)},
        {"maxDimension", number(-5), v<qint64>(-5)},
        {"maxFrames", number(0), v<qint64>(0)},
        {"frameMaxWidth", number(-1), v<qint64>(-1)},
        {"segmentSeconds", number(0), 0.0},
        {"segmentSeconds", fraction(-1.5), -1.5},
        {"toastPosition", text("TopCenter"), v(ToastPosition::topCenter)},
        {"toastPosition", text("middle"), v(ToastPosition::topCenter)},
        {"toastPosition", text("bottomCenter"), v(ToastPosition::bottomCenter)},
        {"frameDetail", text(" low"), v(FrameDetail::high)},
        {"frameDetail", text("medium"), v(FrameDetail::high)},
        {"keystrokeLogging", text("keysOnly"), v(KeystrokeLoggingMode::keysOnly)},
        {"toolWheelStyle", text("classic"), v(ToolWheelStyle::classic)},
        {"toolWheelStyle", text("Classic"), v(ToolWheelStyle::pie)},
        {"hotKey", data("not json"), v(HotKeyCombo{0x62, 0x1800})},
        {"hotKey", data(R"({"keyCode":120})"), v(HotKeyCombo{0x62, 0x1800})},
        {"hotKey", data(R"({"keyCode":70000,"carbonModifiers":0})"), v(HotKeyCombo{0x62, 0x1800})},
        {"hotKey", data(R"({"keyCode":-1,"carbonModifiers":0})"), v(HotKeyCombo{0x62, 0x1800})},
        // The microphone's key was once F5 alone, which took F5 from every
        // program; a key without Ctrl, Alt or Super reads as Super+F5.
        {"microphoneHotKey", data(R"({"keyCode":65474,"carbonModifiers":0})"),
         v(HotKeyCombo{0xffc2, 0x1000})},
        {"microphoneHotKey", data(R"({"keyCode":65474,"carbonModifiers":512})"),
         v(HotKeyCombo{0xffc2, 0x1000})},
        {"microphoneHotKey", data(R"({"keyCode":109,"carbonModifiers":0})"),
         v(HotKeyCombo{0xffc2, 0x1000})},
        {"microphoneHotKey", data(R"({"keyCode":65474,"carbonModifiers":2048})"),
         v(HotKeyCombo{0xffc2, 0x800})},
        {"mutedErrors", data(R"({"keys":["src:page","src:page"]})"), v(MutedErrors{{"src:page"}})},
        {"mutedErrors", data(R"({"keys":"src:page"})"), v(MutedErrors{})},
        {"excludedSites", data(R"(["b.test","a.test"])"), QStringList{"b.test", "a.test"}},
        {"excludedSites", data(R"(["b.test",1])"), QStringList()},
        {"captureBarCenter", data("[400,700.5]"), v(QList<double>{400, 700.5})},
        {"captureBarCenter", data(R"([400,"700"])"), v(QList<double>())},
        {"issueTrackerDefaults", data(R"({"jira":{"containerID":"1","containerKey":"ENG"}})"),
         v(IssueTrackerDefaults())},
        {"issueTrackerDefaults",
         data(R"({"github":{"containerID":"7","containerKey":"","containerName":"o/r"}})"),
         v(IssueTrackerDefaults{{"github", TrackerDefault{"7", "", "o/r", {}, {}}}})},
        {"playCaptureSound", number(0), false},
        {"narrateSessions", number(1), true},
        {"logMouse", fraction(0.0), false},
        {"githubAutoCreate", fraction(1.0), true},
        {"logMouse", number(-1), true},
        {"narrateSessions", fraction(0.5), false},
        {"aiProviderID", text("claude"), "claude"},
        {"aiProviderID", number(42), "42"},
        {"openAIModel", fraction(2.5), "2.5"},
        {"githubLabels", text(""), ""},
        {"githubRepository", text("  spaced  "), "  spaced  "},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 stored as %2")
                         .arg(c.key, c.stored.toText().value_or(
                                         QString::fromUtf8(c.stored.toData().value_or("?"))))
                         .toStdString());
        QFile::remove(path());
        UserDefaults defaults(path());
        defaults.setValue(c.key, c.stored);
        const QByteArray before = fileBytes(path());

        const AppSettings settings(defaults);
        EXPECT_EQ(settings.property(c.key), c.expected);
        EXPECT_EQ(fileBytes(path()), before);
    }
}

// A disk that fills up: the assignment holds for this run, the file keeps
// what it held, and the failure is told once per failed write.
TEST_F(SettingsFile, AWriteThatFailsIsReportedAndTheValueKept)
{
    UserDefaults defaults(path());
    AppSettings settings(defaults);
    QSignalSpy failed(&settings, &AppSettings::writeFailed);
    settings.setGithubLabels("bug,ui");
    const QByteArray before = fileBytes(path());
    ASSERT_FALSE(before.isEmpty());

    const QString longRepository(4096, u'r');
    {
        const test::FileSizeLimit full(before.size());
        settings.setGithubRepository(longRepository);
        settings.changeExcludedSites([](QStringList &sites) { sites.append("a.test"); });
    }
    ASSERT_EQ(failed.count(), 2);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(path()))
        << failed.at(0).at(0).toString().toStdString();
    EXPECT_EQ(settings.githubRepository(), longRepository);
    EXPECT_EQ(fileBytes(path()), before);

    settings.setLogMouse(false);
    EXPECT_EQ(failed.count(), 2);
    UserDefaults reread(path());
    const AppSettings reloaded(reread);
    EXPECT_EQ(reloaded.githubRepository(), longRepository);
    EXPECT_EQ(reloaded.excludedSites(), QStringList{"a.test"});
    EXPECT_EQ(reloaded.logMouse(), false);
}

TEST(AppSettings, ClampingHappensOnLoadOnlyAndTheNextAssignmentWrites)
{
    UserDefaults defaults;
    defaults.setInteger("bufferMinutes", 9);
    AppSettings settings(defaults);
    EXPECT_EQ(settings.bufferMinutes(), 5);
    EXPECT_EQ(defaults.integer("bufferMinutes"), 9);

    QSignalSpy changed(&settings, &AppSettings::bufferMinutesChanged);
    settings.setBufferMinutes(5);
    EXPECT_EQ(defaults.integer("bufferMinutes"), 5);
    EXPECT_EQ(changed.count(), 0);

    settings.setBufferMinutes(9);
    EXPECT_EQ(settings.bufferMinutes(), 9);
    EXPECT_EQ(defaults.integer("bufferMinutes"), 9);
}

TEST(AppSettings, AnEqualAssignmentWritesAgainWithoutNotifying)
{
    UserDefaults defaults;
    AppSettings settings(defaults);
    QSignalSpy changed(&settings, &AppSettings::playCaptureSoundChanged);

    settings.setPlayCaptureSound(true);
    EXPECT_EQ(defaults.boolean("playCaptureSound"), true);
    defaults.remove("playCaptureSound");
    settings.setPlayCaptureSound(true);
    EXPECT_EQ(defaults.boolean("playCaptureSound"), true);
    EXPECT_EQ(changed.count(), 0);

    settings.setPlayCaptureSound(false);
    EXPECT_EQ(defaults.boolean("playCaptureSound"), false);
    EXPECT_EQ(changed.count(), 1);
}

TEST(AppSettings, TheMicrophoneIsAlsoTheLastAudioSource)
{
    struct Case
    {
        std::optional<QString> storedMicrophone;
        std::optional<QString> storedLastSource;
        QString microphone;
        QString lastSource;
    };
    const Case cases[] = {
        {"mic-A", std::nullopt, "mic-A", "mic-A"},
        {"mic-A", "mic-B", "mic-A", "mic-B"},
        {"", "mic-B", "", "mic-B"},
        {std::nullopt, "mic-B", "", "mic-B"},
    };
    for (const Case &c : cases) {
        UserDefaults defaults;
        if (c.storedMicrophone)
            defaults.setText("dictationMicrophoneUID", *c.storedMicrophone);
        if (c.storedLastSource)
            defaults.setText("lastAudioSourceUID", *c.storedLastSource);
        const QStringList storedKeys = defaults.keys();

        const AppSettings settings(defaults);
        EXPECT_EQ(settings.dictationMicrophoneUID(), c.microphone);
        EXPECT_EQ(settings.lastAudioSourceUID(), c.lastSource);
        EXPECT_EQ(defaults.keys(), storedKeys) << "loading writes nothing";
    }

    UserDefaults defaults;
    AppSettings settings(defaults);
    QSignalSpy lastSourceChanged(&settings, &AppSettings::lastAudioSourceUIDChanged);
    settings.setDictationMicrophoneUID("usb-mic");
    EXPECT_EQ(defaults.text("dictationMicrophoneUID"), "usb-mic");
    EXPECT_EQ(defaults.text("lastAudioSourceUID"), "usb-mic");
    EXPECT_EQ(lastSourceChanged.count(), 1);

    defaults.remove("lastAudioSourceUID");
    settings.setDictationMicrophoneUID("");
    EXPECT_EQ(defaults.text("dictationMicrophoneUID"), "");
    EXPECT_FALSE(defaults.contains("lastAudioSourceUID"));
    EXPECT_EQ(settings.lastAudioSourceUID(), "usb-mic");
}

TEST(AppSettings, InPlaceChangesAlwaysNotifyAndWriteTheWholeValue)
{
    UserDefaults defaults;
    defaults.setData("excludedSites", R"(["a.test"])");
    AppSettings settings(defaults);
    QSignalSpy sitesChanged(&settings, &AppSettings::excludedSitesChanged);

    settings.changeExcludedSites([](QStringList &sites) { sites.append("b.test"); });
    EXPECT_TRUE(sameStoredForm(defaults.value("excludedSites"), data(R"(["a.test","b.test"])")));
    EXPECT_EQ(settings.excludedSitesSnapshot(), (QStringList{"a.test", "b.test"}));

    settings.changeExcludedSites([](QStringList &) {});
    EXPECT_EQ(sitesChanged.count(), 2);

    QSignalSpy mutedChanged(&settings, &AppSettings::mutedErrorsChanged);
    settings.changeMutedErrors([](MutedErrors &muted) { muted.keys.insert("src:page"); });
    EXPECT_TRUE(sameStoredForm(defaults.value("mutedErrors"), data(R"({"keys":["src:page"]})")));
    EXPECT_EQ(mutedChanged.count(), 1);

    QSignalSpy trackersChanged(&settings, &AppSettings::issueTrackerDefaultsChanged);
    settings.changeIssueTrackerDefaults(
        [](IssueTrackerDefaults &map) { map.insert("jira", jiraDestination()); });
    EXPECT_EQ(AppSettings(defaults).issueTrackerDefaults(),
              (IssueTrackerDefaults{{"jira", jiraDestination()}}));
    EXPECT_EQ(trackersChanged.count(), 1);
}

TEST(AppSettings, ExcludedSitesCanBeReadFromAnotherThread)
{
    UserDefaults defaults;
    defaults.setData("excludedSites", R"(["loaded.test"])");
    AppSettings settings(defaults);
    EXPECT_EQ(settings.excludedSitesSnapshot(), QStringList{"loaded.test"});

    std::atomic<bool> done = false;
    std::atomic<int> oddLists = 0;
    QThread *reader = QThread::create([&] {
        while (!done) {
            const QStringList sites = settings.excludedSitesSnapshot();
            if (sites.size() != 1 || !sites.first().endsWith(".test"))
                ++oddLists;
        }
    });
    reader->start();
    for (int i = 0; i < 200; ++i)
        settings.setExcludedSites({QStringLiteral("site%1.test").arg(i)});
    done = true;
    reader->wait();
    delete reader;

    EXPECT_EQ(oddLists, 0);
    EXPECT_EQ(settings.excludedSitesSnapshot(), QStringList{"site199.test"});
}

TEST(AppSettings, ActiveModelNameFollowsTheSelectedProvider)
{
    const std::pair<const char *, const char *> cases[] = {
        {"agent", "open-model"},  {"openai", "open-model"},   {"Gemini", "open-model"},
        {"claude", "open-model"}, {"gemini", "gemini-model"}, {"chatgpt", "chatgpt-model"},
    };
    UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setOpenAIModel("open-model");
    settings.setGeminiModel("gemini-model");
    settings.setChatgptModel("chatgpt-model");
    for (const auto &[provider, model] : cases) {
        settings.setAiProviderID(provider);
        EXPECT_EQ(settings.activeModelName(), model) << provider;
    }
}

TEST(AppSettings, ActiveModelNameNotifiesOnlyWhenTheShownNameChanges)
{
    UserDefaults defaults;
    AppSettings settings(defaults);
    QSignalSpy nameChanged(&settings, &AppSettings::activeModelNameChanged);

    settings.setGeminiModel("gemini-x");
    settings.setChatgptModel("chatgpt-x");
    settings.setAiProviderID("openai");
    EXPECT_EQ(nameChanged.count(), 0);

    settings.setOpenAIModel("gpt-x");
    EXPECT_EQ(nameChanged.count(), 1);
    settings.setAiProviderID("gemini");
    EXPECT_EQ(nameChanged.count(), 2);
    settings.setGeminiModel("gemini-y");
    EXPECT_EQ(nameChanged.count(), 3);
    EXPECT_EQ(settings.activeModelName(), "gemini-y");
}

TEST_F(SettingsFile, LeavesTheOtherKeysOfTheDatabaseAlone)
{
    {
        UserDefaults defaults(path());
        defaults.setText("captureBarCenter", "{640, 40}");
        defaults.setText("quickWindowLastFixTarget", "local:claude");
        defaults.setText("someOldKey", "kept");
        AppSettings settings(defaults);
        settings.setLogMouse(false);
    }
    const UserDefaults reread(path());
    EXPECT_EQ(reread.text("captureBarCenter"), "{640, 40}");
    EXPECT_EQ(reread.text("quickWindowLastFixTarget"), "local:claude");
    EXPECT_EQ(reread.text("someOldKey"), "kept");
    EXPECT_EQ(reread.boolean("logMouse"), false);
}

TEST(AppSettings, SharedInstanceIsMadeOnceAndLivesOnTheMainThread)
{
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    AppSettings *fromWorker = nullptr;
    QThread *worker = QThread::create([&] { fromWorker = &AppSettings::shared(); });
    worker->start();
    AppSettings *fromMain = &AppSettings::shared();
    worker->wait();
    delete worker;

    EXPECT_EQ(fromWorker, fromMain);
    EXPECT_EQ(fromMain->thread(), QThread::currentThread());
    EXPECT_EQ(platform::UserDefaults::standard().path(), config.filePath("tollix/defaults.json"));
    EXPECT_FALSE(QFile::exists(config.filePath("tollix/defaults.json")));

    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}
