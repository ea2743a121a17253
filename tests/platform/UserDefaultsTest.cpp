#include "platform/defaults/UserDefaults.h"

#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using tollix::platform::DefaultsValue;
using tollix::platform::LogLevel;
using tollix::platform::UserDefaults;
using tollix::test::FileSizeLimit;
using tollix::test::LogCapture;

namespace {

using Kind = DefaultsValue::Kind;

struct ConversionCase
{
    const char *name;
    DefaultsValue value;
    Kind kind;
    std::optional<qint64> integer;
    std::optional<double> fraction;
    std::optional<bool> boolean;
    std::optional<QString> text;
    std::optional<QByteArray> data;
};

class DefaultsFile : public ::testing::Test
{
protected:
public:
    QString path() const { return m_directory.filePath(QStringLiteral("tollix/defaults.json")); }

    void writeRaw(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readRaw(const QString &file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QStringList filesBeside() const
    {
        return QDir(QFileInfo(path()).absolutePath())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_directory;
};

} // namespace

// A Boolean is not a number, a text is not data, and a number converts only
// where nothing is lost: to a Boolean only from 0 or 1.
TEST(DefaultsValue, ConvertsOnlyWithoutLoss)
{
    const qint64 beyondDoubles = (qint64(1) << 53) + 1;
    const ConversionCase cases[] = {
        {"integer", DefaultsValue::integer(5), Kind::number, 5, 5.0, {}, "5", {}},
        {"whole fraction", DefaultsValue::fraction(5.0), Kind::number, 5, 5.0, {}, "5", {}},
        {"fraction", DefaultsValue::fraction(2.5), Kind::number, {}, 2.5, {}, "2.5", {}},
        {"fraction beyond 64 bits",
         DefaultsValue::fraction(1e19),
         Kind::number,
         {},
         1e19,
         {},
         "1e+19",
         {}},
        {"integer beyond doubles",
         DefaultsValue::integer(beyondDoubles),
         Kind::number,
         beyondDoubles,
         {},
         {},
         "9007199254740993",
         {}},
        {"zero", DefaultsValue::integer(0), Kind::number, 0, 0.0, false, "0", {}},
        {"whole one", DefaultsValue::fraction(1.0), Kind::number, 1, 1.0, true, "1", {}},
        {"minus one", DefaultsValue::integer(-1), Kind::number, -1, -1.0, {}, "-1", {}},
        {"fraction near one", DefaultsValue::fraction(0.5), Kind::number, {}, 0.5, {}, "0.5", {}},
        {"Boolean", DefaultsValue::boolean(true), Kind::boolean, {}, {}, true, {}, {}},
        {"text of a number", DefaultsValue::string("3"), Kind::string, {}, {}, {}, "3", {}},
        {"text true", DefaultsValue::string("true"), Kind::string, {}, {}, {}, "true", {}},
        {"data", DefaultsValue::data("[]"), Kind::data, {}, {}, {}, {}, QByteArray("[]")},
    };
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.toInteger(), c.integer);
        EXPECT_EQ(c.value.toFraction(), c.fraction);
        EXPECT_EQ(c.value.toBoolean(), c.boolean);
        EXPECT_EQ(c.value.toText(), c.text);
        EXPECT_EQ(c.value.toData(), c.data);
    }
}

TEST(DefaultsValue, RejectsEntriesOfAnotherShape)
{
    const char *entries[] = {
        R"(5)",
        R"({"value": 5})",
        R"({"type": "number", "value": "5"})",
        R"({"type": "number", "value": true})",
        R"({"type": "bool", "value": 1})",
        R"({"type": "string", "value": 3})",
        R"({"type": "data", "value": "not base64!"})",
        R"({"type": "date", "value": "2024-01-01"})",
    };
    for (const char *entry : entries) {
        SCOPED_TRACE(entry);
        const QJsonValue json =
            QJsonDocument::fromJson(QByteArray("[") + entry + "]").array().at(0);
        EXPECT_EQ(DefaultsValue::fromJson(json), std::nullopt);
    }
}

TEST_F(DefaultsFile, EveryKindSurvivesAFreshInstance)
{
    const QByteArray binary("\x00\xff{\"keys\":[]}\n", 15);
    {
        UserDefaults defaults(path());
        defaults.setInteger("largest", std::numeric_limits<qint64>::max());
        defaults.setInteger("negative", -42);
        defaults.setFraction("fraction", 0.1);
        defaults.setFraction("nan", std::nan(""));
        defaults.setFraction("infinity", -INFINITY);
        defaults.setBoolean("flag", false);
        defaults.setText("empty", "");
        defaults.setText("text", " spaced \"quoted\" ünïcode ");
        defaults.setData("data", binary);
    }

    const UserDefaults reread(path());
    EXPECT_EQ(reread.integer("largest"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(reread.integer("negative"), -42);
    EXPECT_EQ(reread.fraction("fraction"), 0.1);
    EXPECT_TRUE(std::isnan(reread.fraction("nan").value_or(0)));
    EXPECT_EQ(reread.fraction("infinity"), -INFINITY);
    EXPECT_EQ(reread.boolean("flag"), false);
    EXPECT_EQ(reread.text("empty"), QString());
    EXPECT_EQ(reread.text("text"), " spaced \"quoted\" ünïcode ");
    EXPECT_EQ(reread.data("data"), binary);
    EXPECT_EQ(reread.value("flag")->kind(), Kind::boolean);
    EXPECT_EQ(reread.data("text"), std::nullopt);
    EXPECT_EQ(reread.boolean("absent"), std::nullopt);
}

// Entries as another program or a person may have written them: a number
// reads as its exact value says, never as a neighbour that fits.
TEST_F(DefaultsFile, EntriesReadAsTheirTextSays)
{
    const qint64 smallest = std::numeric_limits<qint64>::min();
    const double belowSmallest = std::nextafter(-9223372036854775808.0, -INFINITY);
    const struct
    {
        const char *value;
        std::optional<qint64> integer;
        std::optional<double> fraction;
    } numbers[] = {
        {"-9223372036854775808", smallest, -9223372036854775808.0},
        {"-9223372036854775809", std::nullopt, belowSmallest},
        {"-9223372036854775999", std::nullopt, belowSmallest},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        // Written with a fraction or an exponent, a value below -2^63 that a
        // double rounds onto it is still out of range.
        {"-9223372036854775809.0", std::nullopt, belowSmallest},
        {"-9223372036854775808.5", std::nullopt, belowSmallest},
        {"-9.223372036854775809e18", std::nullopt, belowSmallest},
        {"-92233720368547758090E-1", std::nullopt, belowSmallest},
        {"-0.9223372036854775809e+19", std::nullopt, belowSmallest},
        {"-9223372036854775808.000", smallest, -9223372036854775808.0},
        {"-9.223372036854775808e18", smallest, -9223372036854775808.0},
        {"-0.92233720368547758080e19", smallest, -9223372036854775808.0},
        {"9.223372036854775808e18", std::nullopt, 9223372036854775808.0},
        {"1e-400", 0, 0.0},
        {"-2.5E-999", 0, 0.0},
        {"42", 42, 42.0},
    };
    QByteArray file = "{";
    for (const auto &number : numbers)
        file += QByteArray("\"") + number.value +
                "\": {\"type\": \"number\", \"value\": " + number.value + "},";
    file += "\"note\": {\"type\": \"string\", \"value\": \"\xEF\xBB\xBFnote\"}}";
    writeRaw(file);

    const UserDefaults defaults(path());
    ASSERT_TRUE(defaults.contains("42")) << "the file reads";
    for (const auto &number : numbers) {
        SCOPED_TRACE(number.value);
        EXPECT_EQ(defaults.integer(number.value), number.integer);
        EXPECT_EQ(defaults.fraction(number.value), number.fraction);
    }
    EXPECT_EQ(defaults.text("note"), QString(QChar(0xFEFF)) + "note");
}

TEST_F(DefaultsFile, RemovingAKeyIsWrittenAtOnce)
{
    UserDefaults defaults(path());
    defaults.setText("captureBarCenter", "{100, 200}");
    defaults.setText("quickWindowLastFixTarget", "shell");
    defaults.remove("captureBarCenter");

    const UserDefaults reread(path());
    EXPECT_FALSE(reread.contains("captureBarCenter"));
    EXPECT_EQ(reread.text("quickWindowLastFixTarget"), "shell");
}

TEST_F(DefaultsFile, InMemoryDefaultsTouchNoFile)
{
    UserDefaults defaults;
    defaults.setBoolean("flag", true);
    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_TRUE(defaults.path().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(DefaultsFile, UnreadableEntriesAreKeptAsTheyAre)
{
    writeRaw(
        R"({"odd": {"type": "date", "value": "2024"}, "flag": {"type": "bool", "value": true}})");
    LogCapture log;

    UserDefaults defaults(path());
    EXPECT_EQ(defaults.value("odd"), std::nullopt);
    EXPECT_TRUE(defaults.contains("odd"));
    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "store", QRegularExpression("holds 1 unreadable entries")));

    defaults.setBoolean("flag", false);
    const QJsonObject written = QJsonDocument::fromJson(readRaw(path())).object();
    EXPECT_EQ(written.value("odd").toObject().value("type").toString(), "date");
    EXPECT_EQ(UserDefaults(path()).boolean("flag"), false);
}

// A file that cannot be read is neither fatal nor lost: reading starts empty
// and the file is kept aside at once, so that the next start does not find
// it missing and take itself for a first start; a later damaged file never
// replaces an earlier one kept aside.
TEST_F(DefaultsFile, DamagedFileIsKeptAsideWhenRead)
{
    const struct
    {
        const char *name;
        std::function<void(const DefaultsFile &)> damage;
    } cases[] = {
        {"cut short",
         [](const DefaultsFile &f) {
             f.writeRaw("{\"flag\": {\"type\": \"bool\", \"value\": tr");
         }},
        {"empty", [](const DefaultsFile &f) { f.writeRaw(""); }},
        {"not an object", [](const DefaultsFile &f) { f.writeRaw("[1, 2]"); }},
        {"a folder", [](const DefaultsFile &f) { QDir().mkpath(f.path() + "/inside"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        c.damage(*this);
        const QByteArray content = readRaw(path());
        LogCapture log;

        UserDefaults defaults(path());
        EXPECT_TRUE(defaults.keys().isEmpty());
        EXPECT_TRUE(log.contains(LogLevel::Error, "store",
                                 QRegularExpression("^Could not read the defaults file")));
        EXPECT_EQ(defaults.damagedFileKeptAt(), path() + ".damaged");
        EXPECT_EQ(filesBeside(), QStringList{"defaults.json.damaged"});
        EXPECT_EQ(readRaw(path() + ".damaged"), content);

        defaults.setInteger("bufferMinutes", 3);
        EXPECT_EQ(UserDefaults(path()).integer("bufferMinutes"), 3);

        // Damaged again: the first copy kept aside stays as it is.
        writeRaw("garbage");
        EXPECT_EQ(UserDefaults(path()).damagedFileKeptAt(), path() + ".damaged-2");
        EXPECT_EQ(readRaw(path() + ".damaged"), content);
        EXPECT_EQ(readRaw(path() + ".damaged-2"), "garbage");
    }
    EXPECT_FALSE(UserDefaults(path() + ".absent").damagedFileKeptAt());
}

// A disk that fills up while the file is written: the file keeps what it
// held, the value is kept in memory, and the failure is told until a write
// succeeds again.
TEST_F(DefaultsFile, AWriteThatDoesNotFitKeepsTheOldFileAndIsReported)
{
    UserDefaults defaults(path());
    defaults.setText("name", "old");
    ASSERT_EQ(defaults.writeError(), std::nullopt);
    const QByteArray old = readRaw(path());

    LogCapture log;
    {
        const FileSizeLimit full(old.size());
        defaults.setText("notes", QString(4096, u'x'));
    }
    ASSERT_TRUE(defaults.writeError().has_value());
    EXPECT_TRUE(defaults.writeError()->contains(path())) << defaults.writeError()->toStdString();
    EXPECT_TRUE(log.contains(LogLevel::Error, "store",
                             QRegularExpression("^Could not write the defaults file ")));
    EXPECT_EQ(readRaw(path()), old);
    EXPECT_EQ(filesBeside(), QStringList{"defaults.json"});
    EXPECT_EQ(defaults.text("notes"), QString(4096, u'x'));

    defaults.setText("name", "new");
    EXPECT_EQ(defaults.writeError(), std::nullopt);
    const UserDefaults reread(path());
    EXPECT_EQ(reread.text("name"), "new");
    EXPECT_EQ(reread.text("notes"), QString(4096, u'x'));
}

TEST_F(DefaultsFile, AFolderThatCannotBeMadeIsReported)
{
    writeRaw("{}");
    // The file stands where the folder of the second database would be.
    UserDefaults defaults(path() + QStringLiteral("/defaults.json"));
    defaults.setBoolean("flag", true);
    ASSERT_TRUE(defaults.writeError().has_value());
    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_EQ(readRaw(path()), "{}");
}

TEST(UserDefaultsPath, LivesInTheConfigFolder)
{
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/tollix-config-check");
    EXPECT_EQ(UserDefaults::standardPath(), "/tmp/tollix-config-check/tollix/defaults.json");
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}
