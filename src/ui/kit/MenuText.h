#pragma once

#include <QString>

namespace tollix {

// The text a menu item shows for plain: a menu reads "&" as the mark of the
// next letter's access key (an underscore under it on some desktops), so a
// title or a name the user typed ("R&D") has it doubled to show as written.
QString menuText(const QString &plain);

} // namespace tollix
