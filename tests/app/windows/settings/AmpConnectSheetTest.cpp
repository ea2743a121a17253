#include "ui/settings/AmpConnectSheet.h"
#include "ports/FakeAmpSearch.h"
#include "support/SettingsPageModel.h"
#include "ui/settings/AmpConnectSheetController.h"
#include "ui/settings/SettingsControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeAmpSearch;

namespace {

// The search's answer reaches the sheet through the event loop.
bool searchEnds(const AmpConnectSheetController &sheet)
{
    return QTest::qWaitFor([&sheet] { return !sheet.isChecking(); }, 10000);
}

const AmpInstallation found{QStringLiteral("/home/al/.local/bin/amp"),
                            QStringLiteral("0.0.1747 (released 2026-05-01)")};

// A project in the library with its Amp repository and orb size.
QUuid addProject(test::SettingsPageModel &model, const QString &name, const QString &repository,
                 const QString &size)
{
    const QUuid id = model.addProject(name).id;
    model.changeProject(id, [&](Project &project) {
        project.ampProject = repository;
        project.ampOrbSize = size;
    });
    return id;
}

} // namespace

TEST(AmpConnectSheet, WhichProjectFieldsTheSheetEdits)
{
    struct Case
    {
        const char *name;
        bool showsProjectFields;
        bool withProject;
        QString storedSize;
        std::optional<QString> projectName;
        AmpOrbSize size;
    };
    const Case cases[] = {
        {"no project fields", false, true, "a1.large", std::nullopt, AmpOrbSize::medium},
        {"no project at all", true, false, {}, std::nullopt, AmpOrbSize::medium},
        {"a stored size", true, true, "a1.large", "Shop", AmpOrbSize::large},
        {"the largest size", true, true, "a1.3xlarge", "Shop", AmpOrbSize::xxxlarge},
        {"no size", true, true, "", "Shop", AmpOrbSize::medium},
        {"an unknown size", true, true, "a1.huge", "Shop", AmpOrbSize::medium},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::SettingsPageModel model;
        FakeAmpSearch search;
        search.tool = found;
        if (c.withProject)
            addProject(model, QStringLiteral("Shop"), QStringLiteral(" acme/shop "), c.storedSize);
        AmpConnectSheetController sheet(model.settings, model.library, search.detector(),
                                        c.showsProjectFields);
        sheet.appeared();
        ASSERT_TRUE(searchEnds(sheet));
        EXPECT_EQ(sheet.projectName(), c.projectName);
        EXPECT_EQ(sheet.orbSize(), c.size);
        // Loaded as stored, spaces and all.
        EXPECT_EQ(sheet.repository(), c.projectName ? QStringLiteral(" acme/shop ") : QString());
    }
}

TEST(AmpConnectSheet, SaveStoresThePathAndTheTrimmedProjectFieldsDisconnectOnlyThePath)
{
    test::SettingsPageModel model;
    FakeAmpSearch search;
    search.tool = found;
    const QUuid id = addProject(model, QStringLiteral("Shop"), QString(), QString());
    AmpConnectSheetController sheet(model.settings, model.library, search.detector(), true);
    QSignalSpy done(&sheet, &AmpConnectSheetController::done);
    sheet.appeared();
    ASSERT_TRUE(searchEnds(sheet));
    EXPECT_EQ(sheet.title(), "Connect AmpCode Orbs");
    sheet.setRepository(QStringLiteral("  acme/shop\n"));
    sheet.setOrbSize(AmpOrbSize::small);
    sheet.save();
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(model.settings.ampCLIPath(), found.executable);
    EXPECT_TRUE(model.projectsStored());
    EXPECT_EQ(model.project(id).ampProject, "acme/shop");
    EXPECT_EQ(model.project(id).ampOrbSize, "a1.small");
    EXPECT_EQ(sheet.title(), "AmpCode Orbs");

    // Disconnect forgets the tool only; the project keeps its fields.
    AmpConnectSheetController again(model.settings, model.library, search.detector(), true);
    QSignalSpy doneAgain(&again, &AmpConnectSheetController::done);
    again.appeared();
    ASSERT_TRUE(searchEnds(again));
    EXPECT_EQ(again.repository(), "acme/shop");
    EXPECT_EQ(again.orbSize(), AmpOrbSize::small);
    again.disconnectAmp();
    EXPECT_EQ(doneAgain.count(), 1);
    EXPECT_TRUE(model.settings.ampCLIPath().isEmpty());
    EXPECT_EQ(model.project(id).ampProject, "acme/shop");
    EXPECT_FALSE(model.projectsStored());

    // The project removed while the sheet is open: the path alone is stored.
    AmpConnectSheetController orphan(model.settings, model.library, search.detector(), true);
    QSignalSpy orphanDone(&orphan, &AmpConnectSheetController::done);
    orphan.appeared();
    ASSERT_TRUE(searchEnds(orphan));
    model.library.setProjects({});
    EXPECT_FALSE(orphan.projectName().has_value());
    orphan.save();
    EXPECT_EQ(orphanDone.count(), 1);
    EXPECT_EQ(model.settings.ampCLIPath(), found.executable);
    EXPECT_FALSE(model.projectsStored());
}

TEST(AmpConnectSheet, AFailedSearchKeepsSaveOffAndCheckAgainFindsTheTool)
{
    test::SettingsPageModel model;
    FakeAmpSearch search;
    search.holdSearches = true;
    AmpConnectSheetController sheet(model.settings, model.library, search.detector(), false);
    EXPECT_TRUE(sheet.isChecking());
    sheet.appeared();
    EXPECT_TRUE(sheet.isChecking());
    EXPECT_FALSE(sheet.canSave());
    search.answerSearch();
    ASSERT_TRUE(searchEnds(sheet));
    EXPECT_FALSE(sheet.canSave());
    EXPECT_TRUE(sheet.notFoundText().startsWith("The Amp CLI isn't installed"));
    // Save without a tool does nothing.
    QSignalSpy done(&sheet, &AmpConnectSheetController::done);
    sheet.save();
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(model.settings.ampCLIPath().isEmpty());

    search.tool = found;
    sheet.check();
    EXPECT_TRUE(sheet.isChecking());
    search.answerSearch();
    ASSERT_TRUE(searchEnds(sheet));
    EXPECT_EQ(sheet.installation(), found);
    EXPECT_TRUE(sheet.canSave());
    EXPECT_EQ(search.searches, 2);
}

TEST(AmpConnectSheet, ReturnInTheRepositoryFieldNeverSaves)
{
    test::SettingsPageModel model;
    FakeAmpSearch search;
    search.tool = found;
    const QUuid id = addProject(model, QStringLiteral("Shop"), QString(), QString());
    AmpConnectSheet sheet(model.settings, model.library, search.detector(), true);
    QSignalSpy finished(&sheet, &QDialog::finished);
    sheet.show();
    ASSERT_TRUE(searchEnds(sheet.controller()));
    ASSERT_TRUE(sheet.saveButton()->isEnabled());
    EXPECT_TRUE(sheet.projectSection()->isVisible());
    EXPECT_FALSE(sheet.disconnectButton()->isVisible());
    sheet.repositoryField()->setFocus();
    QTest::keyClicks(sheet.repositoryField(), QStringLiteral("acme/shop"));
    QTest::keyClick(sheet.repositoryField(), Qt::Key_Return);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(model.settings.ampCLIPath().isEmpty());
    sheet.orbSizePicker()->setFocus();
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(model.settings.ampCLIPath(), found.executable);
    EXPECT_EQ(model.project(id).ampProject, "acme/shop");
}
