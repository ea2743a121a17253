#pragma once

#include <QString>
#include <QStringList>

namespace tollix {

// The text a console call shows for its argument strings. When the first
// argument is a string holding "%", it is a format: %s, %d, %i, %f, %o and %O
// take the next argument as it is, %c takes one and writes nothing, %% is
// "%"; the arguments left over follow, one space apart. Otherwise the
// arguments are joined with one space.
QString formatConsoleArgs(const QStringList &arguments, bool firstIsString);

} // namespace tollix
