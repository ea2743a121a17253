#pragma once

#include "model/KeystrokeLoggingMode.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tollix {

// The texts of the settings window's privacy page, as they hold on this
// system.
namespace PrivacyPanel {

// The sites in stored order, or that there are none.
QString excludedSitesDetail(const QStringList &sites);
const QList<KeystrokeLoggingMode> &keystrokeModes();
QString label(KeystrokeLoggingMode mode);
QString keystrokesDetail();
QString elementNamesDetail();

} // namespace PrivacyPanel

} // namespace tollix
