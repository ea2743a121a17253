#include "ui/settings/PrivacyPanel.h"

namespace tollix::PrivacyPanel {

QString excludedSitesDetail(const QStringList &sites)
{
    if (sites.isEmpty())
        return QStringLiteral("No sites currently excluded");
    return sites.join(QStringLiteral(", "));
}

const QList<KeystrokeLoggingMode> &keystrokeModes()
{
    static const QList<KeystrokeLoggingMode> modes{
        KeystrokeLoggingMode::text, KeystrokeLoggingMode::keysOnly, KeystrokeLoggingMode::off};
    return modes;
}

QString label(KeystrokeLoggingMode mode)
{
    switch (mode) {
    case KeystrokeLoggingMode::text:
        return QStringLiteral("Typed text and keys");
    case KeystrokeLoggingMode::keysOnly:
        return QStringLiteral("Keys only (no characters)");
    case KeystrokeLoggingMode::off:
        return QStringLiteral("Off");
    }
    return {};
}

QString keystrokesDetail()
{
    return QStringLiteral("Typing in a password field is left out while the accessibility bus "
                          "reports it; terminals give no such signal");
}

QString elementNamesDetail()
{
    return QStringLiteral("Uses the accessibility bus to name the buttons and fields you click");
}

} // namespace tollix::PrivacyPanel
