#include "update/BuildInfo.h"

namespace tollix::BuildInfo {

namespace {

std::optional<QString> nonEmpty(const char *text)
{
    const QString value = QString::fromUtf8(text).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QString> shortVersion()
{
    return nonEmpty(TOLLIX_VERSION);
}

std::optional<QString> buildNumber()
{
    return nonEmpty(TOLLIX_BUILD_NUMBER);
}

} // namespace tollix::BuildInfo
