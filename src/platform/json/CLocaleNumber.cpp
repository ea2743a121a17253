#include "platform/json/CLocaleNumber.h"

#include <cstdlib>

#include <locale.h>

namespace tollix::platform {

double strtodInCLocale(const char *text, char **stop)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text, stop, cLocale);
}

} // namespace tollix::platform
