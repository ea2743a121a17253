#include "trackers/MultipartParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tollix::test {

std::optional<ParsedMultipart> parseMultipart(const QString &contentType, const QByteArray &body)
{
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral(TOLLIX_TEST_DATA_DIR "/trackers/parse_multipart.py"), contentType});
    if (!python.waitForStarted()) {
        ADD_FAILURE() << "python3 did not start";
        return std::nullopt;
    }
    python.write(body);
    python.closeWriteChannel();
    if (!python.waitForFinished(60'000) || python.exitCode() != 0) {
        ADD_FAILURE() << "the multipart parser failed: "
                      << python.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    ParsedMultipart parsed;
    for (const QJsonValue &defect : result.value(QStringLiteral("defects")).toArray())
        parsed.defects << defect.toString();
    for (const QJsonValue &value : result.value(QStringLiteral("parts")).toArray()) {
        const QJsonObject part = value.toObject();
        parsed.parts.append(
            {part.value(QStringLiteral("name")).toString(),
             part.value(QStringLiteral("filename")).toString(),
             part.value(QStringLiteral("content_type")).toString(),
             QByteArray::fromBase64(
                 part.value(QStringLiteral("payload_base64")).toString().toLatin1())});
    }
    return parsed;
}

void expectOneFilePart(const QString &contentType, const QByteArray &body, const QString &filename,
                       const QString &mimeType, const QByteArray &payload)
{
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^multipart/form-data; boundary=Tollix-[0-9A-F-]{36}$"))
            .match(contentType)
            .hasMatch())
        << contentType.toStdString();
    const std::optional<ParsedMultipart> parsed = parseMultipart(contentType, body);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->defects.isEmpty());
    ASSERT_EQ(parsed->parts.size(), 1);
    EXPECT_EQ(parsed->parts.first().name, QStringLiteral("file"));
    EXPECT_EQ(parsed->parts.first().filename, filename);
    EXPECT_EQ(parsed->parts.first().contentType, mimeType);
    EXPECT_TRUE(parsed->parts.first().payload == payload) << filename.toStdString();
}

} // namespace tollix::test
