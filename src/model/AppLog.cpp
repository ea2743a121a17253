#include "model/AppLog.h"

namespace tollix::AppLog {

Logger make(const QString &category)
{
    return Logger(QString::fromLatin1(subsystem), category);
}

const Logger &app()
{
    static const Logger logger = make(QStringLiteral("app"));
    return logger;
}

const Logger &capture()
{
    static const Logger logger = make(QStringLiteral("capture"));
    return logger;
}

const Logger &input()
{
    static const Logger logger = make(QStringLiteral("input"));
    return logger;
}

const Logger &ai()
{
    static const Logger logger = make(QStringLiteral("ai"));
    return logger;
}

const Logger &store()
{
    static const Logger logger = make(QStringLiteral("store"));
    return logger;
}

const Logger &integrations()
{
    static const Logger logger(QString::fromLatin1(subsystem), QStringLiteral("integrations"));
    return logger;
}

} // namespace tollix::AppLog
