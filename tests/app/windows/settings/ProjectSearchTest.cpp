#include "ports/FakeProjectWindowPort.h"
#include "support/LibraryAlone.h"

#include "ui/project/ProjectSearchController.h"
#include "ui/project/ProjectSearchEntry.h"
#include "ui/project/ProjectWindowKeyController.h"
#include "ui/project/ProjectWindowState.h"

#include "support/ManualClock.h"
#include "support/QtTextPrinting.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

using namespace tollix;

namespace {

QStringList titles(const QList<ProjectSearchEntry> &entries)
{
    QStringList made;
    for (const ProjectSearchEntry &entry : entries)
        made.append(entry.title);
    return made;
}

QStringList settingTitles(const QList<ProjectSearchEntry> &entries)
{
    QStringList made;
    for (const ProjectSearchEntry &entry : entries)
        if (std::holds_alternative<ProjectSection>(entry.target))
            made.append(entry.title);
    return made;
}

const QUuid checkoutSession = QUuid::createUuid();

BugCapture capture(qint64 number, const QDateTime &made, const QString &note = {},
                   const std::optional<QString> &reportTitle = std::nullopt)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = checkoutSession;
    capture.number = number;
    capture.createdAt = made;
    capture.comment = note;
    if (reportTitle) {
        BugReport report;
        report.title = *reportTitle;
        capture.report = report;
    }
    return capture;
}

// Pins the time zone, so the captures' details read the same everywhere.
class ProjectSearch : public ::testing::Test
{
protected:
    ProjectSearch() : m_zone(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "UTC");
        tzset();
    }
    ~ProjectSearch() override
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

    const QDateTime march5 = QDateTime(QDate(2026, 3, 5), QTime(14, 3), Qt::UTC);

private:
    QByteArray m_zone;
    bool m_hadZone;
};

} // namespace

TEST_F(ProjectSearch, TheCatalogFindsSettingsByTitleDetailAndKeywords)
{
    EXPECT_EQ(ProjectSearchEntry::catalog().size(), 29);
    const struct
    {
        const char *query;
        QStringList found;
    } cases[] = {
        {"  GITHUB ", {"GitHub Issues"}},
        {"token", {"GitHub Issues"}},
        {"fps", {"Frame rate and resolution"}},
        {"mcp", {"Agent handoff"}},
        {"rolling buffer", {"Rolling buffer"}},
        {"buffer rolling", {}},
        {"destination", {"Issue destinations", "Linear", "GitHub Issues", "GitLab Issues", "Jira"}},
        {"destinations", {"Issue destinations"}},
        // Also through rows of the recording and shortcuts pages: "Hide Tollix
        // from recordings" and "Quit Tollix".
        {"tollix",
         {"Recording source", "Shortcuts and keybindings", "AI analysis", "Agent handoff",
          "Permissions", "Updates"}},
        {"zzz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(settingTitles(ProjectSearchEntry::matching(ProjectSearchEntry::catalog(),
                                                             QString::fromUtf8(c.query))),
                  c.found)
            << c.query;
    // Every setting leads to a section, none to the overview: projects do.
    QSet<QString> ids;
    for (const ProjectSearchEntry &entry : ProjectSearchEntry::catalog()) {
        ids.insert(entry.id());
        EXPECT_NE(std::get<ProjectSection>(entry.target), ProjectSection::overview);
    }
    EXPECT_EQ(ids.size(), 29);
}

TEST_F(ProjectSearch, ProjectsAndCapturesBecomeEntries)
{
    Project checkout;
    checkout.id = QUuid::createUuid();
    checkout.name = QStringLiteral("Checkout");
    checkout.sourceDescription = QStringLiteral("Firefox — Shop");
    Project empty;
    empty.id = QUuid::createUuid();
    empty.name = QStringLiteral("Billing");
    EXPECT_EQ(ProjectSearchEntry::projectEntry(checkout),
              (ProjectSearchEntry{"Checkout", "Project · Firefox — Shop",
                                  ProjectSearchEntry::Project{checkout.id}, ""}));
    EXPECT_EQ(ProjectSearchEntry::projectEntry(empty).detail, "Project · No recording source yet");

    const struct
    {
        const char *name;
        BugCapture capture;
        std::optional<QString> project;
        QString title;
        QString detail;
        QString keywords;
    } cases[] = {
        {"by its note", capture(3, march5, "Résumé upload fails", "Upload broken"), "Checkout",
         "Résumé upload fails", "Capture · Checkout · Mar 5 · 14:03", "Upload broken"},
        {"by its report", capture(4, march5, "", "Cart total wrong"), "Checkout",
         "Cart total wrong", "Capture · Checkout · Mar 5 · 14:03", "Cart total wrong"},
        {"by its number", capture(7, march5.addDays(-30)), std::nullopt, "Item #7",
         "Capture · My Project · Feb 3 · 14:03", ""},
    };
    for (const auto &c : cases) {
        const ProjectSearchEntry entry = ProjectSearchEntry::captureEntry(c.capture, c.project);
        EXPECT_EQ(entry.title, c.title) << c.name;
        EXPECT_EQ(entry.detail, c.detail) << c.name;
        EXPECT_EQ(entry.keywords, c.keywords) << c.name;
        EXPECT_EQ(entry.target,
                  ProjectSearchEntry::Target(ProjectSearchEntry::Capture{c.capture.id}))
            << c.name;
    }
}

TEST_F(ProjectSearch, ResultsListSettingsThenProjectsThenTheNewestCaptures)
{
    QList<Project> projects(2);
    projects[0].id = QUuid::createUuid();
    projects[0].name = QStringLiteral("Upload service");
    projects[1].id = QUuid::createUuid();
    projects[1].name = QStringLiteral("Checkout");
    QList<CaptureSummary> captures;
    // Oldest first in the model, with two made at the same moment.
    for (int i = 1; i <= 100; ++i)
        captures.append(capture(i, march5.addSecs(i * 60), QStringLiteral("upload %1").arg(i)));
    captures.append(capture(101, march5.addSecs(50 * 60), QStringLiteral("upload twin")));
    captures.append(capture(102, march5, QStringLiteral("Résumé upload fails")));
    const auto entries = ProjectSearchEntry::allEntries(
        projects, captures, [](const CaptureSummary &) { return QStringLiteral("Checkout"); });
    ASSERT_EQ(entries.size(), 29 + 2 + 102);
    EXPECT_EQ(entries[29].title, "Upload service");
    EXPECT_EQ(entries[30].title, "Checkout");
    EXPECT_EQ(entries[31].title, "upload 100");
    // Equal times keep the model's order.
    const int fifty = int(titles(entries).indexOf(QStringLiteral("upload 50")));
    EXPECT_EQ(entries[fifty + 1].title, "upload twin");

    const auto everything = ProjectSearchEntry::results(entries, QStringLiteral("   "), 60);
    ASSERT_EQ(everything.size(), 29 + 2 + 60);
    EXPECT_EQ(everything.last().title, "upload 42");

    const auto uploads = ProjectSearchEntry::results(entries, QStringLiteral("UPLOAD"), 60);
    ASSERT_EQ(uploads.size(), 1 + 60);
    EXPECT_EQ(uploads[0].title, "Upload service");
    EXPECT_EQ(uploads[1].title, "upload 100");

    // Marks are not folded.
    EXPECT_EQ(titles(ProjectSearchEntry::results(entries, QStringLiteral("resume"), 60)),
              QStringList());
    EXPECT_EQ(titles(ProjectSearchEntry::results(entries, QStringLiteral("résumé"), 60)),
              QStringList{"Résumé upload fails"});
}

namespace {

// The open search over a library with two projects and two captures.
struct OpenSearch
{
    ProjectWindowState state;
    test::LibraryAlone alone;
    // The other windows a chosen capture comes up in.
    test::FakeProjectWindowPort windows;
    test::ManualClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 3), Qt::UTC), 100};
    int closes = 0;
    ProjectSearchController search{state, alone.library, windows, clock, [this] { ++closes; }};
    ProjectWindowKeyController keys{state, [this] { ++closes; }};
    BugCapture saved;
    BugCapture filed;

    OpenSearch()
    {
        alone.addProject(QStringLiteral("Checkout"));
        alone.addProject(QStringLiteral("Billing"));
        const QDateTime start(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
        saved = capture(1, start, QStringLiteral("Coupon ignored"));
        saved.status = BugStatus::savedForLater();
        filed = capture(2, start.addSecs(60), QStringLiteral("Coupon crash"));
        alone.library.setWholeBugs({saved, filed});
        keys.openSearch();
        search.open();
    }

    void type(const QString &query) { state.setQuery(query); }
};

} // namespace

TEST_F(ProjectSearch, OpeningSelectsTheFirstOfEverythingWithTheFieldFocused)
{
    OpenSearch s;
    EXPECT_EQ(s.search.focus(), ProjectSearchController::Focus::field);
    EXPECT_EQ(s.search.results().size(), 29 + 2 + 2);
    EXPECT_EQ(s.state.searchResultCount(), 33);
    EXPECT_EQ(s.state.selectedResult(), 0);
}

TEST_F(ProjectSearch, TheFieldsArrowsWrapAndTypingStartsAgainAtTheTop)
{
    OpenSearch s;
    s.type(QStringLiteral("coupon"));
    ASSERT_EQ(titles(s.search.results()), (QStringList{"Coupon crash", "Coupon ignored"}));
    EXPECT_TRUE(s.search.handleFieldKey({Qt::Key_Up, Qt::NoModifier, {}}));
    EXPECT_EQ(s.state.selectedResult(), 1);
    EXPECT_TRUE(s.search.handleFieldKey({Qt::Key_Down, Qt::NoModifier, {}}));
    EXPECT_EQ(s.state.selectedResult(), 0);
    s.search.moveSelection(1);
    s.type(QStringLiteral("coupo"));
    EXPECT_EQ(s.state.selectedResult(), 0);
    EXPECT_FALSE(s.search.handleFieldKey({Qt::Key_J, Qt::NoModifier, QStringLiteral("j")}));
}

TEST_F(ProjectSearch, NothingMatchingLeavesKeysWithoutEffectAndOneEscapeCloses)
{
    OpenSearch s;
    s.type(QStringLiteral("no such thing"));
    EXPECT_TRUE(s.search.results().isEmpty());
    EXPECT_EQ(s.state.searchResultCount(), 0);
    EXPECT_TRUE(s.search.handleFieldKey({Qt::Key_Down, Qt::NoModifier, {}}));
    EXPECT_TRUE(s.search.handleFieldKey({Qt::Key_Return, Qt::NoModifier, {}}));
    EXPECT_TRUE(s.state.searchOpen());
    EXPECT_EQ(s.state.selectedResult(), 0);
    EXPECT_TRUE(s.keys.handleKey({Qt::Key_Escape, Qt::NoModifier, {}}, {}));
    EXPECT_FALSE(s.state.searchOpen());
    EXPECT_EQ(s.state.focusRequest().target, ProjectFocusTarget::searchButton);
}

TEST_F(ProjectSearch, EscapeMovesToTheListWhoseKeysAreVims)
{
    OpenSearch s;
    s.type(QStringLiteral("coupon"));
    EXPECT_TRUE(s.keys.handleKey({Qt::Key_Escape, Qt::NoModifier, {}}, {}));
    EXPECT_EQ(s.search.focus(), ProjectSearchController::Focus::results);
    EXPECT_TRUE(s.state.searchResultsFocused());
    EXPECT_TRUE(s.state.searchOpen());

    const struct
    {
        ProjectKeyPress press;
        double pause;
        bool handled;
        int selected;
    } steps[] = {
        {{Qt::Key_J, Qt::NoModifier, "j"}, 0.1, true, 1},
        {{Qt::Key_J, Qt::NoModifier, "j"}, 0.1, true, 0},
        {{Qt::Key_G, Qt::ShiftModifier, "G"}, 0.1, true, 1},
        {{Qt::Key_G, Qt::NoModifier, "g"}, 0.1, true, 1},
        {{Qt::Key_O, Qt::NoModifier, "o"}, 0.5, true, 0},
        {{Qt::Key_Up, Qt::NoModifier, {}}, 0.1, true, 1},
        {{Qt::Key_G, Qt::NoModifier, "g"}, 0.1, true, 1},
        {{Qt::Key_O, Qt::NoModifier, "o"}, 1.5, false, 1},
        {{Qt::Key_J, Qt::ControlModifier, "j"}, 0.1, false, 1},
    };
    for (const auto &step : steps) {
        s.clock.advance(step.pause);
        EXPECT_EQ(s.search.handleResultsKey(step.press), step.handled)
            << step.press.text.toStdString();
        EXPECT_EQ(s.state.selectedResult(), step.selected) << step.press.text.toStdString();
    }
    // The second Escape closes the search.
    EXPECT_TRUE(s.keys.handleKey({Qt::Key_Escape, Qt::NoModifier, {}}, {}));
    EXPECT_FALSE(s.state.searchOpen());
    EXPECT_EQ(s.state.query(), "");
}

TEST_F(ProjectSearch, ChoosingOpensWhatTheHitNames)
{
    enum class Hit { section, sameSection, project, savedCapture, filedCapture, goneCapture };
    const struct
    {
        const char *name;
        Hit hit;
        const char *query;
        ProjectSection section;
        bool contentFocus;
        int windowCloses;
    } cases[] = {
        {"a setting", Hit::section, "fps", ProjectSection::recording, true, 0},
        {"the setting already shown", Hit::sameSection, "excluded", ProjectSection::privacy, true,
         0},
        {"a project", Hit::project, "billing", ProjectSection::overview, true, 0},
        {"a capture saved for later", Hit::savedCapture, "ignored", ProjectSection::privacy, false,
         1},
        {"a capture", Hit::filedCapture, "crash", ProjectSection::privacy, false, 1},
        {"a capture gone meanwhile", Hit::goneCapture, "crash", ProjectSection::privacy, false, 0},
    };
    for (const auto &c : cases) {
        OpenSearch s;
        s.state.setSection(ProjectSection::privacy);
        s.type(QString::fromUtf8(c.query));
        ASSERT_EQ(s.search.results().size(), 1) << c.name;
        if (c.hit == Hit::goneCapture)
            s.alone.library.setWholeBugs({});
        const int serial = s.state.focusRequest().serial;
        EXPECT_TRUE(s.search.handleFieldKey({Qt::Key_Return, Qt::NoModifier, {}})) << c.name;
        EXPECT_FALSE(s.state.searchOpen()) << c.name;
        EXPECT_EQ(s.state.query(), "") << c.name;
        EXPECT_FALSE(s.state.searchResultsFocused()) << c.name;
        EXPECT_EQ(s.state.section(), c.section) << c.name;
        if (c.contentFocus) {
            EXPECT_EQ(s.state.focusRequest(),
                      (ProjectFocusRequest{ProjectFocusTarget::content, serial + 1}))
                << c.name;
        } else {
            EXPECT_EQ(s.state.focusRequest().serial, serial) << c.name;
        }
        EXPECT_EQ(s.closes, c.windowCloses) << c.name;
        EXPECT_EQ(s.alone.library.activeProjectID(),
                  c.hit == Hit::project ? std::optional(s.alone.library.projects()[1].id)
                                        : std::nullopt)
            << c.name;
        EXPECT_EQ(s.windows.revealed,
                  c.hit == Hit::savedCapture ? QList<QUuid>{s.saved.id} : QList<QUuid>())
            << c.name;
        EXPECT_EQ(s.windows.shownInBugs,
                  c.hit == Hit::filedCapture ? QList<QUuid>{s.filed.id} : QList<QUuid>())
            << c.name;
    }
}

TEST_F(ProjectSearch, APressOutsideClosesWithoutChoosing)
{
    OpenSearch s;
    s.type(QStringLiteral("fps"));
    const int serial = s.state.focusRequest().serial;
    s.search.dismiss();
    EXPECT_FALSE(s.state.searchOpen());
    EXPECT_EQ(s.state.query(), "");
    EXPECT_EQ(s.state.section(), ProjectSection::overview);
    EXPECT_EQ(s.state.focusRequest().serial, serial);
}

TEST_F(ProjectSearch, TheSnapshotIsTakenWhenTheSearchOpens)
{
    OpenSearch s;
    s.alone.addProject(QStringLiteral("Marketing site"));
    s.type(QStringLiteral("marketing"));
    EXPECT_TRUE(s.search.results().isEmpty());
    s.search.dismiss();
    s.keys.openSearch();
    s.search.open();
    s.type(QStringLiteral("marketing"));
    EXPECT_EQ(titles(s.search.results()), QStringList{"Marketing site"});
}
