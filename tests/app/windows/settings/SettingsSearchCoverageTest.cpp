// The settings window's search against the pages themselves: every row a
// page shows is found by the words on it, and the hit leads to that page.

#include "support/ModelFixture.h"

#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelAnalysisSettingsPort.h"
#include "app/ports/ModelApplicationSettingsPort.h"
#include "app/ports/ModelRecordingPort.h"
#include "model/ProjectSection.h"
#include "ui/project/ProjectSearchEntry.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsPages.h"
#include "update/AppUpdater.h"

#include <QCoreApplication>
#include <QLabel>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <variant>

using namespace tollix;

namespace {

class SettingsSearchCoverage : public test::ModelFixture
{
protected:
    // The titles of the settings hits for query.
    static QStringList settingsFound(const QString &query)
    {
        QStringList titles;
        for (const ProjectSearchEntry &entry :
             ProjectSearchEntry::matching(ProjectSearchEntry::catalog(), query))
            titles.append(entry.title);
        return titles;
    }
};

TEST_F(SettingsSearchCoverage, EveryRowOfEveryPageIsFoundByItsWordsAndLeadsToItsPage)
{
    // A project, so the issue and fix pages list their destinations.
    const Project checkout = makeProject(QStringLiteral("Checkout"));
    model().library().setProjects({checkout});
    model().library().setActiveProjectID(checkout.id);
    ModelApplicationSettingsPort application(model());
    ModelAnalysisSettingsPort analysis(model());
    ModelRecordingPort recording(model());
    AppUpdater updater(nullptr, QUrl(QStringLiteral("https://updates.example.com/feed.json")));
    SettingsPages::Sources sources;
    sources.settings = &settings;
    sources.library = &model().library();
    sources.store = &model().store();
    sources.activeRecording = &model().activeRecording();
    sources.problems = &model().fixableProblems();
    sources.projects = &model().projectsController();
    sources.browserCapture = &model().browserCapture();
    sources.application = &application;
    sources.analysis = &analysis;
    sources.actions = &model().filing();
    sources.recording = &recording;
    sources.updater = &updater;
    const SettingsPages pages(sources);

    QStringList unfound;
    QList<ProjectSection> withRows;
    for (const ProjectSection section : projectSectionText.allCases()) {
        // The project's own page is found through the project's hit.
        if (section == ProjectSection::overview)
            continue;
        const std::unique_ptr<QWidget> page(pages.make(section));
        if (!page)
            continue;
        QCoreApplication::processEvents();
        for (const QLabel *label : page->findChildren<QLabel *>()) {
            if (!isRowLabel(label) || label->text().trimmed().isEmpty())
                continue;
            if (!withRows.contains(section))
                withRows.append(section);
            const QList<ProjectSearchEntry> hits =
                ProjectSearchEntry::matching(ProjectSearchEntry::catalog(), label->text());
            const bool leadsHere =
                std::any_of(hits.cbegin(), hits.cend(), [section](const ProjectSearchEntry &hit) {
                    const auto *leadsTo = std::get_if<ProjectSection>(&hit.target);
                    return leadsTo && *leadsTo == section;
                });
            if (!leadsHere)
                unfound.append(toText(section) + QStringLiteral(": ") + label->text());
        }
    }
    EXPECT_EQ(unfound, QStringList());
    // Each page with settings was looked at.
    EXPECT_EQ(withRows, (QList<ProjectSection>{ProjectSection::recording, ProjectSection::dictation,
                                               ProjectSection::issues, ProjectSection::fix,
                                               ProjectSection::browser, ProjectSection::privacy,
                                               ProjectSection::shortcuts, ProjectSection::analysis,
                                               ProjectSection::handoff, ProjectSection::permissions,
                                               ProjectSection::updates}));

    // Part of a word finds every row that holds it.
    EXPECT_EQ(settingsFound(QStringLiteral("micro")),
              (QStringList{"Talk to capture", "Shortcuts and keybindings", "Permissions"}));
}

} // namespace
