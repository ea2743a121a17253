#include "RecordTestSupport.h"

#include "model/EnvironmentInfo.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

class FakeProbe : public EnvironmentProbe
{
public:
    QString os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    QString kernel = QStringLiteral("6.1.0-18-amd64");
    std::optional<QString> model = QStringLiteral("ThinkPad X1 Carbon");
    std::optional<QString> version = QStringLiteral("1.4.2");
    std::optional<QString> build = QStringLiteral("57");
    std::optional<DisplayMetrics> display = DisplayMetrics{1512.7, 982.2, 2.5};
    QMap<qint32, RunningApplication> byPid;
    QMultiMap<QString, RunningApplication> byClass;

    QString operatingSystemName() const override { return os; }
    QString kernelRelease() const override { return kernel; }
    std::optional<QString> machineModel() const override { return model; }
    std::optional<QString> tollixShortVersion() const override { return version; }
    std::optional<QString> tollixBuild() const override { return build; }
    std::optional<DisplayMetrics> mainDisplay() const override { return display; }
    QString localeIdentifier() const override { return QStringLiteral("de_DE"); }
    QString timeZoneIdentifier() const override { return QStringLiteral("Europe/Berlin"); }
    std::optional<RunningApplication> applicationWithPid(qint32 pid) const override
    {
        if (byPid.contains(pid))
            return byPid.value(pid);
        return std::nullopt;
    }
    QList<RunningApplication>
    applicationsWithBundleIdentifier(const QString &bundleIdentifier) const override
    {
        return byClass.values(bundleIdentifier);
    }
};

RunningApplication firefox()
{
    return {QStringLiteral("Firefox"), QStringLiteral("firefox"), QStringLiteral("128.3"),
            QStringLiteral("20241001")};
}

ClipInfo clip()
{
    return {QStringLiteral("capture.mp4"),   65.4, 1920, 1080, 1000,
            utc("2025-03-04T09:14:03.900Z"), 58.7, 300,  5};
}

InputEvent focusEvent(const char *appName, const char *bundleID)
{
    InputEvent event;
    event.kind = InputEventKind::appFocus;
    if (appName)
        event.appName = QString::fromUtf8(appName);
    if (bundleID)
        event.bundleID = QString::fromUtf8(bundleID);
    return event;
}

QStringList keysOf(const EnvironmentInfo &info)
{
    QStringList keys;
    for (const EnvironmentEntry &entry : info.entries)
        keys.append(entry.key);
    return keys;
}

EnvironmentInfo entries(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    EnvironmentInfo info;
    for (const auto &[key, value] : pairs)
        info.entries.append({QString::fromUtf8(key), QString::fromUtf8(value)});
    return info;
}

} // namespace

TEST(EnvironmentInfo, ReadsWholeOrNotAtAll)
{
    const EnvironmentInfo read = EnvironmentInfo::fromJson(parseJson(
        R"({"entries": [{"key": "os", "value": "a"}, {"key": "os", "value": "b"}], "extra": 1})"));
    EXPECT_EQ(read, entries({{"os", "a"}, {"os", "b"}})) << "repeated keys are both kept";
    EXPECT_EQ(EnvironmentInfo::fromJson(read.toJson()), read);

    const char *unreadable[] = {
        R"({})",
        R"({"entries": null})",
        R"({"entries": {"key": "os", "value": "a"}})",
        R"({"entries": [{"key": "os", "value": "a"}, {"key": "locale"}]})",
        R"({"entries": [{"key": "os", "value": 15}]})",
        R"([{"key": "os", "value": "a"}])",
    };
    for (const char *text : unreadable)
        EXPECT_THROW(EnvironmentInfo::fromJson(parseJson(text)), json::DecodeError) << text;
}

TEST(EnvironmentInfo, SetValueKeepsPlacesAndOnlyAppendsNewKeys)
{
    const auto text = [](const char *value) { return std::optional(QString::fromUtf8(value)); };
    const struct
    {
        std::optional<QString> value;
        const char *key;
        EnvironmentInfo expected;
    } cases[] = {
        {text("x"), "b", entries({{"a", "1"}, {"b", "x"}, {"c", "3"}})},
        {std::nullopt, "b", entries({{"a", "1"}, {"c", "3"}})},
        {std::nullopt, "z", entries({{"a", "1"}, {"b", "2"}, {"c", "3"}})},
        {text("9"), "z", entries({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"z", "9"}})},
        {text(""), "a", entries({{"a", ""}, {"b", "2"}, {"c", "3"}})},
    };
    for (const auto &c : cases) {
        EnvironmentInfo info = entries({{"a", "1"}, {"b", "2"}, {"c", "3"}});
        info.setValue(c.value, QString::fromUtf8(c.key));
        EXPECT_EQ(info, c.expected) << c.key;
    }

    EnvironmentInfo repeated = entries({{"os", "a"}, {"os", "b"}});
    repeated.setValue(text("c"), QStringLiteral("os"));
    EXPECT_EQ(repeated, entries({{"os", "c"}, {"os", "b"}})) << "only the first match changes";
    EXPECT_EQ(repeated.valuesByKey().value(QStringLiteral("os")), QStringLiteral("b"))
        << "the later entry wins in the map form";
}

TEST(EnvironmentInfo, SnapshotOfAWindowSourceWithClipAndEvents)
{
    FakeProbe probe;
    probe.byPid.insert(4242, firefox());
    probe.byClass.insert(QStringLiteral("firefox"), firefox());
    const CaptureSource source{WindowItem{0x3a00007, QStringLiteral("Checkout"),
                                          QStringLiteral("Firefox"), QStringLiteral("firefox"),
                                          4242}};
    const QList<InputEvent> events{
        focusEvent("Firefox", "firefox"),
        focusEvent("Terminal", "Gnome-terminal"),
        focusEvent(nullptr, nullptr),
        focusEvent("Firefox again", "firefox"),
        focusEvent(nullptr, "Org.gnome.Nautilus"),
    };

    const EnvironmentInfo info = EnvironmentInfo::snapshot(
        source, QStringLiteral("Window: Checkout"), clip(), events, probe);

    EXPECT_EQ(info, entries({
                        {"os", "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"},
                        {"machine", "ThinkPad X1 Carbon"},
                        {"tollix_version", "1.4.2 (57)"},
                        {"captured_source", "Window: Checkout"},
                        {"recording", "1920×1080, 01:05, marked at 00:58"},
                        {"captured_at", "2025-03-04T09:15:02Z"},
                        {"main_display", "1512×982 @2x"},
                        {"locale", "de_DE"},
                        {"timezone", "Europe/Berlin"},
                        {"target_app", "Firefox 128.3 (20241001) [firefox]"},
                        {"foreground_apps", "Firefox 128.3 (20241001) [firefox]; Terminal"},
                    }));
}

TEST(EnvironmentInfo, SnapshotLeavesOutWhatCannotBeKnown)
{
    FakeProbe bare;
    bare.kernel.clear();
    bare.model.reset();
    bare.version.reset();
    bare.build.reset();
    bare.display.reset();

    const struct
    {
        const char *name;
        std::optional<CaptureSource> source;
    } sources[] = {
        {"no source", std::nullopt},
        {"display",
         CaptureSource{DisplayItem{QStringLiteral("DP-1"), QStringLiteral("Dell"), true}}},
        {"application that quit",
         CaptureSource{AppItem{QStringLiteral("Gedit"), QStringLiteral("Gedit"), 999, 1}}},
    };
    for (const auto &s : sources) {
        const EnvironmentInfo info = EnvironmentInfo::snapshot(
            s.source, QStringLiteral("Display 1"), std::nullopt, {}, bare);
        EXPECT_EQ(keysOf(info), QStringList({"os", "machine", "tollix_version", "captured_source",
                                             "locale", "timezone"}))
            << s.name;
        const auto values = info.valuesByKey();
        EXPECT_EQ(values.value(u"os"_qs), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        EXPECT_EQ(values.value(u"machine"_qs), QStringLiteral("computer"));
        EXPECT_EQ(values.value(u"tollix_version"_qs), QStringLiteral("0 (0)"));
    }

    bare.version = QStringLiteral("1.4.2");
    EXPECT_EQ(EnvironmentInfo::snapshot(std::nullopt, {}, std::nullopt, {}, bare)
                  .valuesByKey()
                  .value(u"tollix_version"_qs),
              QStringLiteral("1.4.2 (0)"));
}

TEST(EnvironmentInfo, DescribesRunningApplications)
{
    const auto app = [](const char *name, const char *bundle, std::optional<QString> version,
                        std::optional<QString> build) {
        return RunningApplication{QString::fromUtf8(name), QString::fromUtf8(bundle), version,
                                  build};
    };
    const struct
    {
        RunningApplication application;
        const char *text;
    } cases[] = {
        {firefox(), "Firefox 128.3 (20241001) [firefox]"},
        {app("Gimp", "Gimp", u"3.2"_qs, u"3.2"_qs), "Gimp 3.2 [Gimp]"},
        {app("Gimp", "Gimp", std::nullopt, u"77"_qs), "Gimp (77) [Gimp]"},
        {app("Gimp", "Gimp", u"3.2"_qs, std::nullopt), "Gimp 3.2 [Gimp]"},
        {app("", "Gimp", std::nullopt, std::nullopt), "Gimp [Gimp]"},
        {app("", "", std::nullopt, std::nullopt), "app"},
        {app("xterm", "", std::nullopt, std::nullopt), "xterm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EnvironmentInfo::describe(c.application), QString::fromUtf8(c.text)) << c.text;
}

TEST(EnvironmentInfo, HostSnapshotOfThisProcess)
{
    const CaptureSource self{
        AppItem{QStringLiteral("tests"), {}, qint32(QCoreApplication::applicationPid()), 0}};
    const EnvironmentInfo info =
        EnvironmentInfo::snapshot(self, QStringLiteral("App: tests"), std::nullopt, {});
    const auto values = info.valuesByKey();
    for (const char *key : {"os", "machine", "tollix_version", "locale", "timezone", "target_app"})
        EXPECT_FALSE(values.value(QString::fromUtf8(key)).isEmpty()) << key;
    EXPECT_FALSE(values.contains(u"main_display"_qs)) << "a console application has no screen";
}
