#pragma once

#include "model/JsonCoding.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

namespace tollix::test {

inline QJsonValue parseJson(const char *text)
{
    return json::parseDocument(QByteArray(text));
}

inline QJsonObject parseObject(const char *text)
{
    return parseJson(text).toObject();
}

inline QJsonValue readFixture(const QString &relativePath)
{
    QFile file(QStringLiteral(TOLLIX_TEST_DATA_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot open fixture " << relativePath.toStdString();
    return json::parseDocument(file.readAll());
}

inline QDateTime utc(const char *isoText)
{
    return *json::parseDate(QString::fromUtf8(isoText));
}

} // namespace tollix::test

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE
