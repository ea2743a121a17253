#include "ai/ReportSchema.h"
#include "AiTestPrinting.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QJsonObject golden()
{
    QFile file(QStringLiteral(TOLLIX_TEST_DATA_DIR "/ai/report-schema.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList texts(const QJsonValue &array)
{
    QStringList out;
    for (const QJsonValue &value : array.toArray())
        out.append(value.toString());
    return out;
}

// Every object in the schema is closed and requires each of its properties.
void expectClosed(const QJsonObject &schema, const QString &where)
{
    if (schema.value(QStringLiteral("type")) == QStringLiteral("object")) {
        EXPECT_EQ(schema.value(QStringLiteral("additionalProperties")), QJsonValue(false))
            << where.toStdString();
        const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
        QStringList required = texts(schema.value(QStringLiteral("required")));
        QStringList keys = properties.keys();
        required.sort();
        EXPECT_EQ(required, keys) << where.toStdString();
        for (auto it = properties.begin(); it != properties.end(); ++it)
            expectClosed(it.value().toObject(), where + u'.' + it.key());
    }
    if (schema.contains(QStringLiteral("items")))
        expectClosed(schema.value(QStringLiteral("items")).toObject(),
                     where + QStringLiteral("[]"));
}

} // namespace

TEST(ReportSchema, MatchesTheGoldenSchema)
{
    const QJsonObject expected = golden();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReportSchema::root(), expected);
    // Serialised twice, the schema reads back the same.
    const QByteArray once = QJsonDocument(ReportSchema::root()).toJson(QJsonDocument::Compact);
    EXPECT_EQ(QJsonDocument::fromJson(once).object(),
              QJsonDocument::fromJson(QJsonDocument(ReportSchema::root()).toJson()).object());
}

TEST(ReportSchema, RequiredListsKeepTheirOrderAndNestOnce)
{
    const QStringList root = texts(ReportSchema::root().value(QStringLiteral("required")));
    const QStringList item = texts(ReportSchema::itemSchema().value(QStringLiteral("required")));
    ASSERT_EQ(root.size(), 17);
    ASSERT_EQ(item.size(), 16);
    EXPECT_EQ(root.first(), QStringLiteral("title"));
    EXPECT_EQ(root.last(), QStringLiteral("additional_items"));
    EXPECT_EQ(root.mid(0, 16), item);
    EXPECT_EQ(item.last(), QStringLiteral("duplicate_of"));

    const QJsonObject items =
        ReportSchema::root()[QStringLiteral("properties")][QStringLiteral("additional_items")]
                            [QStringLiteral("items")]
                                .toObject();
    EXPECT_EQ(items, ReportSchema::itemSchema());
    EXPECT_FALSE(items[QStringLiteral("properties")].toObject().contains(
        QStringLiteral("additional_items")));
    expectClosed(ReportSchema::root(), QStringLiteral("root"));
}
