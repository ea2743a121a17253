#include "platform/net/LineReader.h"

#include "platform/net/NetworkError.h"

#include "support/QtTextPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

struct SplitCase
{
    const char *name;
    QList<QByteArray> pieces;
    QList<QByteArray> lines;
};

QList<QByteArray> readAll(const QList<QByteArray> &pieces)
{
    LineReader reader;
    QList<QByteArray> lines;
    for (const QByteArray &piece : pieces)
        lines += reader.feed(piece);
    return lines + reader.finish();
}

class LineReaderTest : public ::testing::TestWithParam<SplitCase>
{};

TEST_P(LineReaderTest, GivesTheLinesWhereverThePiecesSplit)
{
    EXPECT_EQ(readAll(GetParam().pieces), GetParam().lines);
}

const QByteArray twoEvents = "event: a\r\ndata: {\"x\":\"\xc3\xa9\"}\r\n\r\ndata: two\n\n";
const QList<QByteArray> twoEventLines{"event: a", "data: {\"x\":\"\xc3\xa9\"}", "", "data: two",
                                      ""};

QList<QByteArray> piecesOf(const QByteArray &text, qsizetype size)
{
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < text.size(); at += size)
        pieces.append(text.mid(at, size));
    return pieces;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, LineReaderTest,
    ::testing::Values(
        SplitCase{"whole", {twoEvents}, twoEventLines},
        SplitCase{"byteByByte", piecesOf(twoEvents, 1), twoEventLines},
        SplitCase{"threeBytes", piecesOf(twoEvents, 3), twoEventLines},
        SplitCase{
            "midLine", {"data: hel", "lo\nda", "ta: world\n"}, {"data: hello", "data: world"}},
        SplitCase{"crlfSplit", {"data: a\r", "\ndata: b\r\n"}, {"data: a", "data: b"}},
        SplitCase{"lonelyCr", {"data: a\rdata: b\r", "\r\n"}, {"data: a", "data: b", ""}},
        SplitCase{"noLastEnd", {"data: a\ndata: ", "tail"}, {"data: a", "data: tail"}},
        SplitCase{"emptyPieces", {"", "x", "", "\n", ""}, {"x"}}, SplitCase{"nothing", {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The lines read, or the error's text once a line grew past the limit.
QString outcomeOf(const QList<QByteArray> &pieces, qsizetype limit)
{
    LineReader reader(limit);
    QList<QByteArray> lines;
    try {
        for (const QByteArray &piece : pieces)
            lines += reader.feed(piece);
        lines += reader.finish();
    } catch (const NetworkError &error) {
        return error.description();
    }
    return QString::fromLatin1(lines.join('|'));
}

TEST(LineReaderLimitTest, ALineLongerThanTheLimitFailsTheStream)
{
    const QString tooLong = QStringLiteral("A line of the server’s answer is longer than 8 bytes.");
    const struct
    {
        const char *name;
        QList<QByteArray> pieces;
        QString outcome;
    } cases[] = {
        {"lines at the limit", {"12345678\r\n1234", "5678\n"}, QStringLiteral("12345678|12345678")},
        {"the line end is not counted",
         {"12345678\r", "\n12345678\r"},
         QStringLiteral("12345678|12345678")},
        {"a last line at the limit", {"1234", "5678"}, QStringLiteral("12345678")},
        {"a whole line past it", {"123456789\nok\n"}, tooLong},
        {"a line past it across pieces", {"ok\n12345", "6789\n"}, tooLong},
        {"a line that has not ended", {"12345", "6789"}, tooLong},
        {"many short pieces", {"123", "456", "789", "\n"}, tooLong},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outcomeOf(c.pieces, 8).toStdString(), c.outcome.toStdString()) << c.name;
}

TEST(LineReaderLimitTest, AStreamWithoutLineEndsFailsOnceItPassesTheUsualLimit)
{
    const QByteArray mebibyte(1024 * 1024, 'x');
    LineReader reader;
    int fed = 0;
    try {
        // 64 MiB that never end a line.
        for (; fed < 64; ++fed)
            EXPECT_TRUE(reader.feed(mebibyte).isEmpty());
    } catch (const NetworkError &error) {
        EXPECT_EQ(error.description(),
                  QStringLiteral("A line of the server’s answer is longer than 1 MiB."));
    }
    EXPECT_EQ(fed, 1) << "the reader kept more than the limit";
}

} // namespace
