#include "GalleryPages.h"
#include "GallerySettingsPage.h"

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "ui/settings/ExcludedSitesSheet.h"
#include "ui/settings/ExcludedSitesSheetView.h"
#include "ui/settings/PrivacyPanelView.h"

namespace tollix::gallery {

namespace {

bool renderPrivacy(const QString &folder)
{
    bool ok = true;
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    ok &=
        saveSettingsPage(new PrivacyPanelView(settings), folder, QStringLiteral("privacy-default"));
    settings.setExcludedSites({QStringLiteral("bank.example"), QStringLiteral("mail.example"),
                               QStringLiteral("a-very-long-internal-host-name.corp.example")});
    settings.setKeystrokeLogging(KeystrokeLoggingMode::keysOnly);
    settings.setLogWindowFocus(false);
    ok &= saveSettingsPage(new PrivacyPanelView(settings), folder,
                           QStringLiteral("privacy-sites-and-keys-only"));

    ExcludedSitesSheetView sheet(new ExcludedSitesSheet(settings));
    ok &= save(sheet, folder, QStringLiteral("excluded-sites-sheet"));
    sheet.sheet().setEntry(QStringLiteral("intranet"));
    sheet.sheet().add();
    ok &= save(sheet, folder, QStringLiteral("excluded-sites-sheet-error"));
    settings.setExcludedSites({});
    sheet.sheet().setEntry(QString());
    ok &= save(sheet, folder, QStringLiteral("excluded-sites-sheet-empty"));
    return ok;
}

const Page page("privacy page", renderPrivacy);

} // namespace

} // namespace tollix::gallery
