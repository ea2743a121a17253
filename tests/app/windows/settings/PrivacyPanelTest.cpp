// The privacy page and the excluded sites sheet: what the page shows of the
// settings, what its controls store, and the sheet's adding, normalising,
// refusing and removing, with Return in its field adding and nothing else.

#include "ui/settings/PrivacyPanel.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/QtTextPrinting.h"
#include "ui/settings/ExcludedSitesSheet.h"
#include "ui/settings/ExcludedSitesSheetView.h"
#include "ui/settings/PrivacyPanelView.h"
#include "windows/shell/PlainControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class PrivacyPanelTest : public ::testing::Test
{
protected:
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
};

TEST_F(PrivacyPanelTest, PageShowsTheSitesAndStoresTheKeystrokeMode)
{
    PrivacyPanelView view(settings);
    EXPECT_EQ(view.sitesDetail()->text(), QStringLiteral("No sites currently excluded"));
    settings.setExcludedSites({QStringLiteral("bank.example"), QStringLiteral("mail.example")});
    EXPECT_EQ(view.sitesDetail()->text(), QStringLiteral("bank.example, mail.example"));

    QComboBox *picker = view.keystrokePicker();
    EXPECT_EQ(picker->currentText(), QStringLiteral("Typed text and keys"));
    picker->activated(picker->findText(QStringLiteral("Keys only (no characters)")));
    EXPECT_EQ(settings.keystrokeLogging(), KeystrokeLoggingMode::keysOnly);
    picker->activated(picker->findText(QStringLiteral("Off")));
    EXPECT_EQ(settings.keystrokeLogging(), KeystrokeLoggingMode::off);
    EXPECT_TRUE(defaults.value(QStringLiteral("keystrokeLogging")).has_value());
}

TEST_F(PrivacyPanelTest, AddingStoresTheBareHostOnceAndRefusesWhatIsNoSite)
{
    ExcludedSitesSheet sheet(settings);
    const struct
    {
        const char *typed;
        QStringList stored;
        bool refused;
    } steps[] = {
        {"  HTTPS://www.Shop.Example:8443/cart?id=1#top ", {"shop.example"}, false},
        {"shop.example", {"shop.example"}, false},
        {"http://www.shop.example/", {"shop.example"}, false},
        {"intranet", {"shop.example"}, true},
        {"   ", {"shop.example"}, true},
        {"localhost", {"shop.example", "localhost"}, false},
    };
    for (const auto &step : steps) {
        sheet.setEntry(QString::fromUtf8(step.typed));
        sheet.add();
        EXPECT_EQ(settings.excludedSites(), step.stored) << step.typed;
        EXPECT_EQ(sheet.errorText().has_value(), step.refused) << step.typed;
        // A refused entry stays for the user to correct; a taken one goes.
        EXPECT_EQ(sheet.entry(), step.refused ? QString::fromUtf8(step.typed) : QString())
            << step.typed;
    }

    sheet.setEntry(QStringLiteral("nope"));
    sheet.add();
    ASSERT_TRUE(sheet.errorText());
    EXPECT_EQ(*sheet.errorText(), QStringLiteral("That doesn't look like a site. Enter a host "
                                                 "like example.com."));
    // Editing and removing keep the message; the next accepted add clears it.
    sheet.setEntry(QStringLiteral("nope.example"));
    sheet.remove(QStringLiteral("shop.example"));
    EXPECT_TRUE(sheet.errorText());
    EXPECT_EQ(settings.excludedSites(), QStringList({"localhost"}));
    sheet.add();
    EXPECT_FALSE(sheet.errorText());
    EXPECT_EQ(settings.excludedSites(), QStringList({"localhost", "nope.example"}));
}

TEST_F(PrivacyPanelTest, AddIsOffForABlankEntry)
{
    ExcludedSitesSheet sheet(settings);
    for (const char *blank : {"", " \t "}) {
        sheet.setEntry(QString::fromUtf8(blank));
        EXPECT_FALSE(sheet.canAdd());
    }
    sheet.setEntry(QStringLiteral(" a "));
    EXPECT_TRUE(sheet.canAdd());
}

TEST_F(PrivacyPanelTest, ReturnInTheFieldAddsWithoutClosingTheSheet)
{
    ExcludedSitesSheetView view(new ExcludedSitesSheet(settings));
    int finished = 0;
    QObject::connect(&view, &QDialog::finished, [&finished] { ++finished; });
    view.show();
    EXPECT_EQ(test::plainControls(&view), QStringList());
    view.entryField()->setFocus();
    QTest::keyClicks(view.entryField(), QStringLiteral("docs.example"));
    QTest::keyClick(view.entryField(), Qt::Key_Return);
    EXPECT_EQ(settings.excludedSites(), QStringList({"docs.example"}));
    EXPECT_EQ(view.entryField()->text(), QString());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(view.isVisible());

    // Blank: Return still runs Add, which answers with the message.
    QTest::keyClick(view.entryField(), Qt::Key_Return);
    EXPECT_TRUE(view.errorLabel()->isVisibleTo(&view));
    EXPECT_EQ(finished, 0);

    ASSERT_NE(view.removeButton(QStringLiteral("docs.example")), nullptr);
    view.removeButton(QStringLiteral("docs.example"))->click();
    EXPECT_TRUE(settings.excludedSites().isEmpty());
    view.doneButton()->click();
    EXPECT_EQ(finished, 1);
}

} // namespace
