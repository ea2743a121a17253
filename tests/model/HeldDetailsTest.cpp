#include "model/HeldDetails.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Details longer than the compressor's window reach past the dictionary;
// noise does not compress and is kept as it came.
TEST(HeldDetails, GivesBackTheBytesItWasGivenWithOrWithoutADictionary)
{
    const QByteArray dictionary = "summary expected_behavior actual_behavior annotations";
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"one byte", "x"},
        {"the dictionary's own words", "annotations summary annotations expected_behavior"},
        {"longer than the window", QByteArray("summary: the cart total doubles; ").repeated(900)},
        {"noise", noise(6000)},
    };
    for (const auto &[name, bytes] : cases) {
        for (const QByteArray &used : {QByteArray(), dictionary}) {
            const HeldDetails held(bytes, 2, used);
            EXPECT_EQ(held.bytes(used), bytes) << name << " dictionary " << used.size();
            EXPECT_EQ(held.annotationCount(), 2) << name;
            EXPECT_EQ(held, HeldDetails(bytes, 2, used)) << name;
        }
    }
    EXPECT_TRUE(HeldDetails().isEmpty());
    EXPECT_TRUE(HeldDetails().bytes(dictionary).isEmpty());
}

} // namespace
