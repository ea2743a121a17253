#include "model/Project.h"
#include "model/JsonCoding.h"
#include "model/ProjectsFile.h"
#include "model/TrackerDefault.h"

#include "platform/clock/Clock.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class FixedClock final : public platform::Clock
{
public:
    explicit FixedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    double hostTime() const override { return 0; }

private:
    QDateTime m_now;
};

const QString projectID = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

QDateTime utc(const char *text)
{
    return *json::parseDate(QString::fromUtf8(text));
}

const FixedClock &readingClock()
{
    static const FixedClock clock(utc("2026-01-02T03:04:05.678Z"));
    return clock;
}

QJsonValue parse(const char *text)
{
    return json::parseDocument(QByteArray(text));
}

QJsonValue fixture(const char *name)
{
    QFile file(QStringLiteral(TOLLIX_TEST_DATA_DIR "/projects/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return json::parseDocument(file.readAll());
}

QJsonObject minimalProject()
{
    return QJsonObject{{"id", projectID}};
}

Project readProject(const QJsonObject &object)
{
    return Project::fromJson(object, readingClock());
}

// A project with its defaults, as a newly created one.
Project defaultProject()
{
    Project project;
    project.id = QUuid::fromString(projectID);
    project.createdAt = readingClock().now();
    return project;
}

TrackerDefault engineering()
{
    return TrackerDefault{"10001", "ENG", "Engineering", "10004", "Bug"};
}

Project fullProject()
{
    Project project = defaultProject();
    project.name = "Shop";
    project.createdAt = utc("2025-03-04T09:15:02.250Z");
    project.defaultAction = CaptureAction::fix;
    project.sourceKey = "window:0x3a00007";
    project.sourceDescription = "Firefox \u2014 Shop";
    project.issueRepository = "acme/shop";
    project.issueProvider = IssueProvider::jira;
    project.trackerDefaults = {{"jira", engineering()},
                               {"github", TrackerDefault{"R_1", "acme/shop", "acme/shop", {}, {}}}};
    project.issueLabels = "bug, ui";
    project.autoCreateIssues = false;
    project.fixTarget = FixTarget::local("codex");
    project.workingDirectory = "/home/u/shop";
    project.shellCommand = "make fix";
    project.ampProject = "acme/shop";
    project.ampOrbSize = "a1.large";
    return project;
}

} // namespace

TEST(IssueProvider, StoredTexts)
{
    EXPECT_EQ(issueProviderText.allCases(),
              (QList<IssueProvider>{IssueProvider::linear, IssueProvider::github,
                                    IssueProvider::gitlab, IssueProvider::jira}));
    EXPECT_EQ(toText(IssueProvider::gitlab), QStringLiteral("gitlab"));
    EXPECT_EQ(fromText<IssueProvider>(u"jira"), IssueProvider::jira);
    for (const char16_t *text : {u"Jira", u"GitHub", u"trello", u" linear", u""})
        EXPECT_FALSE(fromText<IssueProvider>(text)) << QString::fromUtf16(text).toStdString();
}

TEST(TrackerDefault, ReadsStrictly)
{
    const QJsonObject full = engineering().toJson();
    EXPECT_EQ(TrackerDefault::fromJson(full), engineering());
    EXPECT_EQ(TrackerDefault::fromJson(parse(R"({"containerID":"1","containerKey":"",
        "containerName":"N","issueTypeID":null})")),
              (TrackerDefault{"1", "", "N", std::nullopt, std::nullopt}));

    const struct
    {
        const char *key;
        QJsonValue value; // Undefined: key removed
    } failures[] = {
        {"containerID", QJsonValue::Undefined},   {"containerKey", QJsonValue::Undefined},
        {"containerName", QJsonValue::Undefined}, {"containerID", QJsonValue::Null},
        {"containerID", QJsonValue(10001)},       {"containerKey", QJsonValue(false)},
        {"issueTypeID", QJsonValue(4)},           {"issueTypeName", QJsonValue(QJsonObject{})},
    };
    for (const auto &f : failures) {
        QJsonObject object = full;
        if (f.value.isUndefined())
            object.remove(f.key);
        else
            object.insert(f.key, f.value);
        EXPECT_THROW(TrackerDefault::fromJson(object), json::DecodeError) << f.key;
    }
    EXPECT_THROW(TrackerDefault::fromJson(QJsonValue(QJsonArray{})), json::DecodeError);
}

TEST(TrackerDefault, WritesIssueTypeOnlyWhenPresent)
{
    const TrackerDefault bare{"1", "K", "Name", std::nullopt, std::nullopt};
    EXPECT_EQ(bare.toJson().keys(), (QStringList{"containerID", "containerKey", "containerName"}));
    EXPECT_EQ(TrackerDefault::fromJson(bare.toJson()), bare);
    const TrackerDefault emptyType{"1", "K", "Name", "", ""};
    EXPECT_EQ(emptyType.toJson().value("issueTypeName"), QJsonValue(""));
    EXPECT_EQ(TrackerDefault::fromJson(emptyType.toJson()), emptyType);
    EXPECT_NE(bare, emptyType);
    EXPECT_EQ(TrackerDefault::fromJson(engineering().toJson()), engineering());
}

TEST(TrackerDefault, DisplayLabel)
{
    const struct
    {
        TrackerDefault destination;
        const char16_t *label;
    } cases[] = {
        {{"1", "ENG", "Engineering", std::nullopt, "Task"}, u"ENG \u00B7 Engineering \u00B7 Task"},
        {{"1", "", "Engineering", std::nullopt, "Task"}, u"Engineering \u00B7 Task"},
        {{"1", "Web", "Web", std::nullopt, std::nullopt}, u"Web"},
        {{"1", "web", "Web", std::nullopt, std::nullopt}, u"web \u00B7 Web"},
        {{"1", "ENG", "Engineering", "7", std::nullopt}, u"ENG \u00B7 Engineering"},
        {{"1", "", "Mobile", std::nullopt, ""}, u"Mobile \u00B7 "},
        {{"1", "", "", std::nullopt, std::nullopt}, u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.destination.displayLabel(), QString::fromUtf16(c.label));
}

TEST(Project, OnlyIdReadsAsDefaults)
{
    const Project project = readProject(minimalProject());
    EXPECT_EQ(project, defaultProject());
    EXPECT_EQ(project.name, QStringLiteral("My Project"));
    EXPECT_EQ(project.createdAt, readingClock().now());
    EXPECT_EQ(project.defaultAction, CaptureAction::issue);
    EXPECT_TRUE(project.trackerDefaults.isEmpty());
    EXPECT_FALSE(project.issueProvider);
    EXPECT_FALSE(project.issueLabels);
    EXPECT_FALSE(project.autoCreateIssues);
    EXPECT_FALSE(project.fixTarget);
}

TEST(Project, UnreadableValuesTakeTheirDefaults)
{
    const struct
    {
        const char *key;
        QJsonValue value;
        std::function<bool(const Project &)> check;
    } cases[] = {
        {"name", QJsonValue(""), [](const Project &p) { return p.name == "My Project"; }},
        {"name", QJsonValue("  "), [](const Project &p) { return p.name == "  "; }},
        {"name", QJsonValue(42), [](const Project &p) { return p.name == "My Project"; }},
        {"name", QJsonValue::Null, [](const Project &p) { return p.name == "My Project"; }},
        {"createdAt", QJsonValue("yesterday"),
         [](const Project &p) { return p.createdAt == readingClock().now(); }},
        {"createdAt", QJsonValue(1700000000),
         [](const Project &p) { return p.createdAt == readingClock().now(); }},
        {"createdAt", QJsonValue("2025-03-04T09:15:02Z"),
         [](const Project &p) { return p.createdAt == utc("2025-03-04T09:15:02.000Z"); }},
        {"defaultAction", QJsonValue("Fix"),
         [](const Project &p) { return p.defaultAction == CaptureAction::issue; }},
        {"defaultAction", QJsonValue("saveForLater"),
         [](const Project &p) { return p.defaultAction == CaptureAction::saveForLater; }},
        {"sourceKey", QJsonValue(QJsonArray{"display:1"}),
         [](const Project &p) { return p.sourceKey.isEmpty(); }},
        {"sourceDescription", QJsonValue(true),
         [](const Project &p) { return p.sourceDescription.isEmpty(); }},
        {"issueRepository", QJsonValue(7),
         [](const Project &p) { return p.issueRepository.isEmpty(); }},
        {"workingDirectory", QJsonValue::Null,
         [](const Project &p) { return p.workingDirectory.isEmpty(); }},
        {"shellCommand", QJsonValue(QJsonObject{}),
         [](const Project &p) { return p.shellCommand.isEmpty(); }},
        {"ampProject", QJsonValue(1), [](const Project &p) { return p.ampProject.isEmpty(); }},
        {"ampOrbSize", QJsonValue(false), [](const Project &p) { return p.ampOrbSize.isEmpty(); }},
        {"ampOrbSize", QJsonValue("a9.huge"),
         [](const Project &p) { return p.ampOrbSize == "a9.huge"; }},
        {"issueProvider", QJsonValue("trello"), [](const Project &p) { return !p.issueProvider; }},
        {"issueProvider", QJsonValue("GitHub"), [](const Project &p) { return !p.issueProvider; }},
        {"issueLabels", QJsonValue(QJsonArray{"bug"}),
         [](const Project &p) { return !p.issueLabels; }},
        {"issueLabels", QJsonValue(""),
         [](const Project &p) { return p.issueLabels == QString(""); }},
        {"autoCreateIssues", QJsonValue("true"),
         [](const Project &p) { return !p.autoCreateIssues; }},
        {"autoCreateIssues", QJsonValue(1), [](const Project &p) { return !p.autoCreateIssues; }},
        {"autoCreateIssues", QJsonValue(false),
         [](const Project &p) { return p.autoCreateIssues == false; }},
        {"fixTarget", QJsonValue("local:"), [](const Project &p) { return !p.fixTarget; }},
        {"fixTarget", QJsonValue(3), [](const Project &p) { return !p.fixTarget; }},
        {"fixTarget", QJsonValue("Shell"), [](const Project &p) { return !p.fixTarget; }},
        {"fixTarget", QJsonValue("shell"),
         [](const Project &p) { return p.fixTarget == FixTarget::shell(); }},
        {"trackerDefaults", QJsonValue(QJsonArray{}),
         [](const Project &p) { return p.trackerDefaults.isEmpty(); }},
        {"trackerDefaults", QJsonValue::Null,
         [](const Project &p) { return p.trackerDefaults.isEmpty(); }},
    };
    for (const auto &c : cases) {
        QJsonObject object = minimalProject();
        object.insert(c.key, c.value);
        Project project;
        ASSERT_NO_THROW(project = readProject(object)) << c.key;
        EXPECT_TRUE(c.check(project))
            << c.key << " = " << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
    }
}

TEST(Project, IdIsRequired)
{
    const QJsonValue failures[] = {
        parse(R"({"name":"No id"})"),
        parse(R"({"id":null})"),
        parse(R"({"id":"not-a-uuid"})"),
        parse(R"({"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"})"),
        parse(R"({"id":12})"),
        QJsonValue(QJsonArray{}),
        QJsonValue(projectID),
    };
    for (const QJsonValue &value : failures)
        EXPECT_THROW(Project::fromJson(value, readingClock()), json::DecodeError);

    // Either case reads; written in upper case.
    const Project lower =
        Project::fromJson(QJsonObject{{"id", projectID.toLower()}}, readingClock());
    EXPECT_EQ(lower.id, QUuid::fromString(projectID));
    EXPECT_EQ(lower.toJson().value("id"), QJsonValue(projectID));
}

TEST(Project, TrackerDefaultsAndLegacyKey)
{
    const QJsonObject jira = engineering().toJson();
    const QJsonObject github = TrackerDefault{"R_1", "acme/web", "acme/web", {}, {}}.toJson();
    const QJsonObject broken = parse(R"({"containerID":"1","containerKey":"K"})").toObject();
    const QMap<QString, TrackerDefault> none;

    const struct
    {
        const char *name;
        QJsonObject keys;
        QMap<QString, TrackerDefault> expected;
    } cases[] = {
        {"legacy folded under the provider",
         {{"issueProvider", "jira"}, {"trackerDefaults", QJsonObject{}}, {"trackerDefault", jira}},
         {{"jira", engineering()}}},
        {"legacy without a map",
         {{"issueProvider", "jira"}, {"trackerDefault", jira}},
         {{"jira", engineering()}}},
        {"non-empty map wins over legacy",
         {{"issueProvider", "jira"},
          {"trackerDefaults", QJsonObject{{"github", github}}},
          {"trackerDefault", jira}},
         {{"github", TrackerDefault::fromJson(github)}}},
        {"legacy without a provider is ignored", {{"trackerDefault", jira}}, none},
        {"legacy with an unknown provider is ignored",
         {{"issueProvider", "trello"}, {"trackerDefault", jira}},
         none},
        {"unreadable legacy leaves the map empty",
         {{"issueProvider", "jira"}, {"trackerDefault", broken}},
         none},
        {"one unreadable entry empties the map",
         {{"trackerDefaults", QJsonObject{{"github", github}, {"jira", broken}}}},
         none},
        {"unreadable map, then the legacy fold",
         {{"issueProvider", "gitlab"},
          {"trackerDefaults", QJsonObject{{"gitlab", broken}}},
          {"trackerDefault", jira}},
         {{"gitlab", engineering()}}},
        {"entry that is not an object empties the map",
         {{"trackerDefaults", QJsonObject{{"github", "acme/web"}}}},
         none},
        {"two trackers",
         {{"trackerDefaults", QJsonObject{{"github", github}, {"jira", jira}}}},
         {{"github", TrackerDefault::fromJson(github)}, {"jira", engineering()}}},
    };
    for (const auto &c : cases) {
        QJsonObject object = minimalProject();
        for (auto it = c.keys.begin(); it != c.keys.end(); ++it)
            object.insert(it.key(), it.value());
        const Project project = readProject(object);
        EXPECT_EQ(project.trackerDefaults, c.expected) << c.name;

        // Written back: the map under trackerDefaults, never the legacy key.
        const QJsonObject written = project.toJson();
        EXPECT_FALSE(written.contains("trackerDefault")) << c.name;
        EXPECT_TRUE(written.value("trackerDefaults").isObject()) << c.name;
        EXPECT_EQ(readProject(written), project) << c.name;
    }
}

TEST(Project, TrackerDefaultForProvider)
{
    const Project project = fullProject();
    EXPECT_EQ(project.trackerDefault(IssueProvider::jira), engineering());
    EXPECT_EQ(project.trackerDefault(IssueProvider::github)->containerID, QStringLiteral("R_1"));
    EXPECT_EQ(project.trackerDefault(IssueProvider::linear), std::nullopt);
    EXPECT_EQ(defaultProject().trackerDefault(IssueProvider::jira), std::nullopt);
}

TEST(Project, WritesOptionalKeysOnlyWhenPresent)
{
    const QJsonObject bare = defaultProject().toJson();
    EXPECT_EQ(bare.keys(),
              (QStringList{"ampOrbSize", "ampProject", "createdAt", "defaultAction", "id",
                           "issueRepository", "name", "shellCommand", "sourceDescription",
                           "sourceKey", "trackerDefaults", "workingDirectory"}));
    EXPECT_EQ(bare.value("trackerDefaults"), QJsonValue(QJsonObject{}));
    EXPECT_EQ(bare.value("defaultAction"), QJsonValue("issue"));
    EXPECT_EQ(bare.value("createdAt"), QJsonValue("2026-01-02T03:04:05.678Z"));
    EXPECT_EQ(bare.value("name"), QJsonValue("My Project"));
    EXPECT_EQ(QString::fromUtf8(json::encodeDocument(bare)).count(QStringLiteral("null")), 0);

    const QJsonObject full = fullProject().toJson();
    EXPECT_EQ(full.keys().size(), 16);
    EXPECT_EQ(full.value("issueProvider"), QJsonValue("jira"));
    EXPECT_EQ(full.value("issueLabels"), QJsonValue("bug, ui"));
    EXPECT_EQ(full.value("autoCreateIssues"), QJsonValue(false));
    EXPECT_EQ(full.value("fixTarget"), QJsonValue("local:codex"));
    EXPECT_EQ(full.value("defaultAction"), QJsonValue("fix"));
    EXPECT_EQ(full.value("trackerDefaults").toObject().value("jira"),
              QJsonValue(engineering().toJson()));
}

TEST(Project, RoundTrips)
{
    Project withShell = fullProject();
    withShell.fixTarget = FixTarget::shell();
    withShell.issueProvider.reset();
    withShell.autoCreateIssues = true;
    Project withOrbs = defaultProject();
    withOrbs.fixTarget = FixTarget::ampOrbs();
    withOrbs.name = "  ";
    withOrbs.issueLabels = "";

    for (const Project &project : {defaultProject(), fullProject(), withShell, withOrbs}) {
        const QByteArray document = json::encodeDocument(project.toJson());
        const Project read = Project::fromJson(json::parseDocument(document), FixedClock({}));
        EXPECT_EQ(read, project) << document.toStdString();
        EXPECT_EQ(qHash(read, 5), qHash(project, 5));
        EXPECT_EQ(json::encodeDocument(read.toJson()), document);
    }
}

TEST(Project, EqualityAndHashing)
{
    const Project a = fullProject();
    Project b = a;
    b.trackerDefaults.clear();
    b.trackerDefaults.insert("github", a.trackerDefaults.value("github"));
    b.trackerDefaults.insert("jira", a.trackerDefaults.value("jira"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 11), qHash(b, 11));

    const std::function<void(Project &)> changes[] = {
        [](Project &p) { p.id = QUuid::createUuid(); },
        [](Project &p) { p.name += "!"; },
        [](Project &p) { p.createdAt = p.createdAt.addMSecs(1); },
        [](Project &p) { p.defaultAction = CaptureAction::issue; },
        [](Project &p) { p.sourceKey.clear(); },
        [](Project &p) { p.sourceDescription.clear(); },
        [](Project &p) { p.issueRepository.clear(); },
        [](Project &p) { p.issueProvider = IssueProvider::linear; },
        [](Project &p) { p.trackerDefaults.remove("github"); },
        [](Project &p) { p.trackerDefaults.find("jira")->issueTypeName.reset(); },
        [](Project &p) { p.issueLabels.reset(); },
        [](Project &p) { p.autoCreateIssues = true; },
        [](Project &p) { p.fixTarget = FixTarget::local("claude"); },
        [](Project &p) { p.workingDirectory.clear(); },
        [](Project &p) { p.shellCommand.clear(); },
        [](Project &p) { p.ampProject.clear(); },
        [](Project &p) { p.ampOrbSize.clear(); },
    };
    QSet<Project> all{a};
    for (const auto &change : changes) {
        Project changed = a;
        change(changed);
        EXPECT_NE(changed, a);
        all.insert(changed);
    }
    EXPECT_EQ(all.size(), 18);
}

TEST(ProjectsFile, ReadsTheFixture)
{
    const ProjectsFile file = ProjectsFile::fromJson(fixture("projects.json"), readingClock());
    ASSERT_EQ(file.projects.size(), 3);

    const Project &shop = file.projects.at(0);
    EXPECT_EQ(shop.id, QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_EQ(shop.name, QStringLiteral("Shop"));
    EXPECT_EQ(shop.createdAt, utc("2025-03-04T09:15:02.250Z"));
    EXPECT_EQ(shop.defaultAction, CaptureAction::issue);
    EXPECT_EQ(shop.sourceKey, QStringLiteral("app:firefox"));
    EXPECT_EQ(shop.sourceDescription, QStringLiteral("Firefox"));
    EXPECT_EQ(shop.issueRepository, QStringLiteral("acme/shop"));
    EXPECT_EQ(shop.issueProvider, IssueProvider::github);
    EXPECT_EQ(shop.trackerDefaults.size(), 2);
    EXPECT_EQ(shop.trackerDefault(IssueProvider::jira),
              (TrackerDefault{"10001", "ENG", "Engineering", "10004", "Bug"}));
    EXPECT_EQ(shop.trackerDefault(IssueProvider::github)->displayLabel(),
              QStringLiteral("acme/shop"));
    EXPECT_EQ(shop.issueLabels, QStringLiteral("bug,tollix"));
    EXPECT_EQ(shop.autoCreateIssues, true);
    EXPECT_EQ(shop.fixTarget, FixTarget::local("claude"));
    EXPECT_EQ(shop.workingDirectory, QStringLiteral("/home/user/src/shop"));

    const Project &api = file.projects.at(1);
    EXPECT_EQ(api.id, QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")));
    EXPECT_EQ(api.defaultAction, CaptureAction::fix);
    EXPECT_EQ(api.fixTarget, FixTarget::ampOrbs());
    EXPECT_EQ(api.ampProject, QStringLiteral("acme/api"));
    EXPECT_EQ(api.ampOrbSize, QStringLiteral("a1.small"));
    EXPECT_EQ(api.shellCommand, QStringLiteral("make fix"));
    EXPECT_FALSE(api.issueProvider);
    EXPECT_TRUE(api.trackerDefaults.isEmpty());

    const Project &notes = file.projects.at(2);
    EXPECT_EQ(notes.createdAt, utc("2025-03-06T10:30:00.500Z"));
    EXPECT_EQ(notes.defaultAction, CaptureAction::saveForLater);
    EXPECT_EQ(notes.trackerDefault(IssueProvider::linear)->displayLabel(),
              QString::fromUtf16(u"Mobile \u00B7 "));
    EXPECT_TRUE(notes.sourceKey.isEmpty());

    // Written back and read again: equal, with ids upper case and dates with milliseconds.
    const QJsonObject written = file.toJson();
    EXPECT_EQ(ProjectsFile::fromJson(json::parseDocument(json::encodeDocument(written))), file);
    const QJsonObject apiWritten = written.value("projects").toArray().at(1).toObject();
    EXPECT_EQ(apiWritten.value("id"), QJsonValue("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(apiWritten.value("createdAt"), QJsonValue("2025-03-05T10:00:00.000Z"));
    const QJsonObject notesWritten = written.value("projects").toArray().at(2).toObject();
    EXPECT_EQ(notesWritten.value("createdAt"), QJsonValue("2025-03-06T10:30:00.500Z"));
    EXPECT_EQ(notesWritten.value("shellCommand"), QJsonValue(""));
}

TEST(ProjectsFile, ReadsTheOldSingleDestinationFile)
{
    const ProjectsFile file =
        ProjectsFile::fromJson(fixture("projects-single-destination.json"), readingClock());
    ASSERT_EQ(file.projects.size(), 2);

    const Project &legacy = file.projects.at(0);
    EXPECT_EQ(legacy.name, QStringLiteral("Legacy"));
    EXPECT_EQ(legacy.issueProvider, IssueProvider::jira);
    EXPECT_EQ(legacy.trackerDefaults,
              (QMap<QString, TrackerDefault>{
                  {"jira", TrackerDefault{"10000", "OPS", "Operations", "3", "Task"}}}));
    EXPECT_EQ(legacy.trackerDefault(IssueProvider::jira)->displayLabel(),
              QString::fromUtf16(u"OPS \u00B7 Operations \u00B7 Task"));
    // Keys that the old file lacks take their defaults.
    EXPECT_TRUE(legacy.workingDirectory.isEmpty());
    EXPECT_FALSE(legacy.fixTarget);

    const Project &noTracker = file.projects.at(1);
    EXPECT_FALSE(noTracker.issueProvider);
    EXPECT_TRUE(noTracker.trackerDefaults.isEmpty());
    EXPECT_EQ(noTracker.fixTarget, FixTarget::shell());
    EXPECT_EQ(noTracker.shellCommand, QStringLiteral("./fix.sh"));

    // Saved again, the single destination lives under trackerDefaults only.
    const QJsonArray written = file.toJson().value("projects").toArray();
    for (const QJsonValue &project : written)
        EXPECT_FALSE(project.toObject().contains("trackerDefault"));
    EXPECT_EQ(written.at(0).toObject().value("trackerDefaults").toObject().keys(),
              QStringList{"jira"});
    EXPECT_EQ(ProjectsFile::fromJson(file.toJson()), file);
}

TEST(ProjectsFile, ListIsReadWhole)
{
    const struct
    {
        const char *text;
        int count;
    } cases[] = {
        {R"({"projects":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF"},{"name":"no id"}]})", 0},
        {R"({"projects":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF"},"text"]})", 0},
        {R"({"projects":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":7,"defaultAction":"x"}]})",
         1},
        {R"({"projects":[]})", 0},
        {R"({})", 0},
        {R"({"projects":null})", 0},
        {R"({"projects":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF"}})", 0},
        {R"({"projects":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF"},{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E"}],"extra":1})",
         2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectsFile::fromJson(parse(c.text), readingClock()).projects.size(), c.count)
            << c.text;

    EXPECT_THROW(ProjectsFile::fromJson(parse("[]")), json::DecodeError);
    EXPECT_THROW(ProjectsFile::fromJson(QJsonValue("projects")), json::DecodeError);
}

TEST(ProjectsFile, WritesTheListAlways)
{
    EXPECT_EQ(ProjectsFile{}.toJson(), (QJsonObject{{"projects", QJsonArray{}}}));
    const ProjectsFile file{{fullProject(), defaultProject()}};
    const QJsonObject written = file.toJson();
    EXPECT_EQ(written.keys(), QStringList{"projects"});
    EXPECT_EQ(written.value("projects").toArray().size(), 2);
    EXPECT_EQ(ProjectsFile::fromJson(written), file); // order kept
    EXPECT_EQ(qHash(ProjectsFile::fromJson(written), 1), qHash(file, 1));
}
