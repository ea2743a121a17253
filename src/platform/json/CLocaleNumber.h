#pragma once

namespace tollix::platform {

// strtod as it reads in the "C" locale, whatever the user's locale: the
// decimal point is always ".". Sets stop and errno as strtod does, so a
// number too small for a double reads as zero or the nearest subnormal with
// ERANGE, and one too large as an infinity with ERANGE.
double strtodInCLocale(const char *text, char **stop);

} // namespace tollix::platform
