#include "ui/settings/AmpConnectSheet.h"
#include "ports/FakeAmpConnectPort.h"
#include "ui/settings/AmpConnectSheetController.h"
#include "ui/settings/SettingsControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeAmpConnectPort;

namespace {

// The search's answer reaches the sheet through the event loop.
bool searchEnds(const AmpConnectSheetController &sheet)
{
    return QTest::qWaitFor([&sheet] { return !sheet.isChecking(); }, 10000);
}

const AmpInstallation found{QStringLiteral("/home/al/.local/bin/amp"),
                            QStringLiteral("0.0.1747 (released 2026-05-01)")};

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
        FakeAmpConnectPort port;
        port.tool = found;
        if (c.withProject)
            port.addProject(QStringLiteral("Shop"), QStringLiteral(" acme/shop "), c.storedSize);
        AmpConnectSheetController sheet(port, c.showsProjectFields);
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
    FakeAmpConnectPort port;
    port.tool = found;
    const QUuid id = port.addProject(QStringLiteral("Shop"), QString(), QString()).id;
    AmpConnectSheetController sheet(port, true);
    QSignalSpy done(&sheet, &AmpConnectSheetController::done);
    sheet.appeared();
    ASSERT_TRUE(searchEnds(sheet));
    EXPECT_EQ(sheet.title(), "Connect AmpCode Orbs");
    sheet.setRepository(QStringLiteral("  acme/shop\n"));
    sheet.setOrbSize(AmpOrbSize::small);
    sheet.save();
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(port.store.ampCLIPath(), found.executable);
    EXPECT_EQ(port.project(id)->ampProject, "acme/shop");
    EXPECT_EQ(port.project(id)->ampOrbSize, "a1.small");
    EXPECT_EQ(sheet.title(), "AmpCode Orbs");

    // Disconnect forgets the tool only; the project keeps its fields.
    AmpConnectSheetController again(port, true);
    QSignalSpy doneAgain(&again, &AmpConnectSheetController::done);
    again.appeared();
    ASSERT_TRUE(searchEnds(again));
    EXPECT_EQ(again.repository(), "acme/shop");
    EXPECT_EQ(again.orbSize(), AmpOrbSize::small);
    again.disconnectAmp();
    EXPECT_EQ(doneAgain.count(), 1);
    EXPECT_TRUE(port.store.ampCLIPath().isEmpty());
    EXPECT_EQ(port.project(id)->ampProject, "acme/shop");
    EXPECT_EQ(port.saves, 1);

    // The project removed while the sheet is open: the path alone is stored.
    AmpConnectSheetController orphan(port, true);
    QSignalSpy orphanDone(&orphan, &AmpConnectSheetController::done);
    orphan.appeared();
    ASSERT_TRUE(searchEnds(orphan));
    port.projects.clear();
    emit port.projectsChanged();
    EXPECT_FALSE(orphan.projectName().has_value());
    orphan.save();
    EXPECT_EQ(orphanDone.count(), 1);
    EXPECT_EQ(port.store.ampCLIPath(), found.executable);
    EXPECT_EQ(port.saves, 1);
}

TEST(AmpConnectSheet, AFailedSearchKeepsSaveOffAndCheckAgainFindsTheTool)
{
    FakeAmpConnectPort port;
    port.holdSearches = true;
    AmpConnectSheetController sheet(port, false);
    EXPECT_TRUE(sheet.isChecking());
    sheet.appeared();
    EXPECT_TRUE(sheet.isChecking());
    EXPECT_FALSE(sheet.canSave());
    port.answerSearch();
    ASSERT_TRUE(searchEnds(sheet));
    EXPECT_FALSE(sheet.canSave());
    EXPECT_TRUE(sheet.notFoundText().startsWith("The Amp CLI isn't installed"));
    // Save without a tool does nothing.
    QSignalSpy done(&sheet, &AmpConnectSheetController::done);
    sheet.save();
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(port.store.ampCLIPath().isEmpty());

    port.tool = found;
    sheet.check();
    EXPECT_TRUE(sheet.isChecking());
    port.answerSearch();
    ASSERT_TRUE(searchEnds(sheet));
    EXPECT_EQ(sheet.installation(), found);
    EXPECT_TRUE(sheet.canSave());
    EXPECT_EQ(port.searches, 2);
}

TEST(AmpConnectSheet, ReturnInTheRepositoryFieldNeverSaves)
{
    FakeAmpConnectPort port;
    port.tool = found;
    port.addProject(QStringLiteral("Shop"), QString(), QString());
    AmpConnectSheet sheet(port, true);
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
    EXPECT_TRUE(port.store.ampCLIPath().isEmpty());
    sheet.orbSizePicker()->setFocus();
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(port.store.ampCLIPath(), found.executable);
    EXPECT_EQ(port.projects.first().ampProject, "acme/shop");
}
