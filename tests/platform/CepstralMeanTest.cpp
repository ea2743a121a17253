#include "platform/speech/CepstralMean.h"
#include "support/QtTextPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tollix::platform::CepstralMean;

namespace {

// The US English model's own starting mean.
const char *const modelMean = "41.00,-5.29,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,-6.45,"
                              "-1.42,1.17";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// A kept mean is set on the decoder as it stands, so only a list of the
// model's size with numbers a voice can give is taken.
TEST(CepstralMean, TakesOnlyAMeanOfTheModelsSizeWithNumbersAVoiceGives)
{
    const auto model = CepstralMean::fromText(modelMean);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->values().size(), 13u);
    EXPECT_FLOAT_EQ(model->values().front(), 41.0f);
    EXPECT_EQ(model->toText(), QByteArray(modelMean));
    EXPECT_EQ(CepstralMean::fromText(" 41, -5.29 ,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,"
                                     "-6.45,-1.42,1.17\n"),
              model);

    const char *const refused[] = {
        "",
        "41.00,-5.29,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,-6.45,-1.42",
        "41.00,-5.29,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,-6.45,-1.42,1.17,0",
        "41.00,-5.29,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,-6.45,-1.42,",
        "nan,-5.29,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,-6.45,-1.42,1.17",
        "inf,-5.29,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,-6.45,-1.42,1.17",
        "1e9,-5.29,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,-6.45,-1.42,1.17",
        "41.00,-5.29,-0.12,5.09,2.48,-4.07,-1.37,-1.78,-5.08,-2.05,-6.45,-1.42,1.17 -hmm /tmp",
        "41.00 -5.29 -0.12 5.09 2.48 -4.07 -1.37 -1.78 -5.08 -2.05 -6.45 -1.42 1.17",
    };
    for (const char *text : refused)
        EXPECT_FALSE(CepstralMean::fromText(text).has_value()) << text;
}

TEST(CepstralMean, IsKeptInAFileAndADamagedOneIsNotRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cache/tollix/speech/voice"));
    EXPECT_FALSE(CepstralMean::read(path).has_value());

    const auto mean = CepstralMean::fromText(modelMean);
    ASSERT_TRUE(mean.has_value());
    ASSERT_TRUE(mean->write(path));
    EXPECT_EQ(CepstralMean::read(path), mean);

    ASSERT_TRUE(writeFile(path, "41.00,-5.29,garbage"));
    EXPECT_FALSE(CepstralMean::read(path).has_value());
    // A mean followed by a kilobyte of anything is not a mean.
    ASSERT_TRUE(writeFile(path, QByteArray(modelMean) + QByteArray(1024, ' ')));
    EXPECT_FALSE(CepstralMean::read(path).has_value());
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("folder-in-the-way"))));
    EXPECT_FALSE(CepstralMean::read(folder.filePath(QStringLiteral("folder-in-the-way"))));

    // Written again whole over the damaged file.
    ASSERT_TRUE(mean->write(path));
    EXPECT_EQ(CepstralMean::read(path), mean);
}
