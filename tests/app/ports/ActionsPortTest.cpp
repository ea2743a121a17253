// The actions page over the real model: what its buttons and the shell
// command sheet change reaches projects.json, through the library's one
// project edit, and filing answers for the trackers.

#include "support/ModelFixture.h"

#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "storage/KeychainStore.h"
#include "support/WaitFor.h"
#include "ui/settings/ActionsPanel.h"
#include "ui/settings/ShellCommandSheet.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class ActionsPortTest : public test::ModelFixture
{
protected:
    ActionsPortTest()
    {
        shop = makeProject(QStringLiteral("Shop"));
        model().library().setProjects({makeProject(QStringLiteral("Other")), shop});
        model().library().setActiveProjectID(shop.id);
    }

    std::optional<Project> storedShop() const
    {
        for (const Project &project : store->loadProjects()) {
            if (project.id == shop.id)
                return project;
        }
        return std::nullopt;
    }

    Project shop;
};

TEST_F(ActionsPortTest, UseHereAndTheShellSheetWriteProjectsJson)
{
    KeychainStore::save(QStringLiteral("ghp_token"), KeychainStore::Key::githubToken);
    settleKeyring();
    ActionsPanel panel(model().filing(), model().library(), settings, std::nullopt,
                       {QStringLiteral("/home/al"), {}, {}});

    const ActionsPanel::Row github = panel.trackerRows()[1];
    EXPECT_TRUE(github.detail.endsWith(QStringLiteral(" · default")));
    ASSERT_EQ(github.pill->text, QStringLiteral("Connected"));

    const ActionsPanel::Row shell = panel.localRows().last();
    EXPECT_EQ(shell.buttons.size(), 1); // no command yet: Configure alone
    ShellCommandSheet sheet(model().library(),
                            [](const QString &) { return QStringLiteral("/srv/shop"); });
    sheet.loadProject();
    sheet.setCommand(QStringLiteral(" make fix "));
    sheet.chooseFolder();
    sheet.save();
    ASSERT_TRUE(storedShop());
    EXPECT_EQ(storedShop()->shellCommand, QStringLiteral("make fix"));
    EXPECT_EQ(storedShop()->workingDirectory, QStringLiteral("/srv/shop"));
    EXPECT_EQ(storedShop()->fixTarget, std::nullopt);

    panel.press(panel.localRows().last().buttons.first());
    EXPECT_EQ(storedShop()->fixTarget, FixTarget::shell());
    panel.setDefaultAction(CaptureAction::fix);
    EXPECT_EQ(storedShop()->defaultAction, CaptureAction::fix);
}

} // namespace
