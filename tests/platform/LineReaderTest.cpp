#include "platform/net/LineReader.h"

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
