#include "support/SpokenSentences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tollix::test {

namespace {

// Synthesises text into wav (any rate); false when the voice failed.
bool synthesise(SyntheticVoice voice, const QString &text, const QString &wav)
{
    QProcess process;
    switch (voice) {
    case SyntheticVoice::festivalSlt:
        process.start(QStringLiteral("text2wave"),
                      {QStringLiteral("-eval"), QStringLiteral("(voice_cmu_us_slt_arctic_hts)"),
                       QStringLiteral("-o"), wav});
        process.write(text.toUtf8());
        process.closeWriteChannel();
        break;
    case SyntheticVoice::fliteSlt:
    case SyntheticVoice::fliteRms:
    case SyntheticVoice::fliteAwb:
        process.start(QStringLiteral("flite"),
                      {QStringLiteral("-voice"), voiceName(voice).section(QLatin1Char('-'), 1),
                       QStringLiteral("-t"), text, QStringLiteral("-o"), wav});
        break;
    case SyntheticVoice::espeak:
        process.start(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text});
        break;
    }
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0 && QFileInfo(wav).size() > 44;
}

} // namespace

QString voiceName(SyntheticVoice voice)
{
    switch (voice) {
    case SyntheticVoice::festivalSlt:
        return QStringLiteral("festival-slt");
    case SyntheticVoice::fliteSlt:
        return QStringLiteral("flite-slt");
    case SyntheticVoice::fliteRms:
        return QStringLiteral("flite-rms");
    case SyntheticVoice::fliteAwb:
        return QStringLiteral("flite-awb");
    case SyntheticVoice::espeak:
        return QStringLiteral("espeak-ng");
    }
    return {};
}

std::vector<SyntheticVoice> syntheticVoices()
{
    return {SyntheticVoice::festivalSlt, SyntheticVoice::fliteSlt, SyntheticVoice::fliteRms,
            SyntheticVoice::fliteAwb, SyntheticVoice::espeak};
}

QString speechCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/tollix/spoken-sentences");
}

std::optional<QString> spokenSentence(SyntheticVoice voice, const QString &text,
                                      const QString &folder)
{
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QString voiceFolder = folder + QLatin1Char('/') + voiceName(voice);
    const QString wav = voiceFolder + QLatin1Char('/') + name + QStringLiteral(".wav");
    if (QFileInfo(wav).size() > 44)
        return wav;
    QDir().mkpath(voiceFolder);
    // Names of this call's own: test programs running side by side may be
    // speaking the same sentence in the same voice.
    const QString unique = voiceFolder + QLatin1Char('/') + name + QLatin1Char('.') +
                           QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString spoken = unique + QStringLiteral(".voice.wav");
    const QString partial = unique + QStringLiteral(".part.wav");
    const bool made = synthesise(voice, text, spoken) &&
                      QProcess::execute(QStringLiteral("sox"),
                                        {spoken, QStringLiteral("-r"), QStringLiteral("16000"),
                                         QStringLiteral("-c"), QStringLiteral("1"),
                                         QStringLiteral("-b"), QStringLiteral("16"), partial}) == 0;
    QFile::remove(spoken);
    // Renamed into place only when whole, so that an interrupted run leaves
    // nothing a later one would take for a finished file. Another caller
    // may have put the same sentence there first.
    const bool placed = made && QFile::rename(partial, wav);
    if (!placed)
        QFile::remove(partial);
    if (!placed && !(made && QFileInfo(wav).size() > 44))
        return std::nullopt;
    return wav;
}

std::vector<Recording> humanRecordings()
{
    // Each transcript line reads "<s> words </s> (file)".
    const QString root = QStringLiteral("/usr/share/pocketsphinx/test/data/");
    static const QRegularExpression line(QStringLiteral("^<s>(.*)</s>\\s*\\((.+)\\)\\s*$"));
    std::vector<Recording> recordings;
    for (const auto &[folder, list] : {std::pair{"librivox/", "librivox/transcription"},
                                       std::pair{"cards/", "cards/cards.transcription"}}) {
        QFile file(root + QLatin1String(list));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QByteArray &text : file.readAll().split('\n')) {
            const auto match = line.match(QString::fromUtf8(text).trimmed());
            if (match.hasMatch())
                recordings.push_back(
                    {root + QLatin1String(folder) + match.captured(2) + QStringLiteral(".wav"),
                     match.captured(1).simplified()});
        }
    }
    return recordings;
}

std::vector<float> floatSamples(const QString &soundFile, int rate, double gainDb)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {soundFile, QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
               QStringLiteral("1"), QStringLiteral("-e"), QStringLiteral("floating-point"),
               QStringLiteral("-b"), QStringLiteral("32"), QStringLiteral("-t"),
               QStringLiteral("raw"), QStringLiteral("-")});
    if (!sox.waitForFinished(120000) || sox.exitCode() != 0)
        return {};
    const QByteArray bytes = sox.readAllStandardOutput();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    const float scale = float(std::pow(10.0, gainDb / 20.0));
    for (float &sample : samples)
        sample *= scale;
    return samples;
}

QStringList comparedWords(const QString &text)
{
    static const QRegularExpression notWord(QStringLiteral("[^a-z0-9']+"));
    QStringList words;
    for (QString word : text.toLower().split(notWord, Qt::SkipEmptyParts)) {
        while (word.startsWith(QLatin1Char('\'')))
            word.remove(0, 1);
        while (word.endsWith(QLatin1Char('\'')))
            word.chop(1);
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

int wordErrors(const QString &reference, const QString &recognised)
{
    const QStringList expected = comparedWords(reference);
    const QStringList heard = comparedWords(recognised);
    // One row of the edit distance table at a time.
    std::vector<int> previous(size_t(heard.size()) + 1);
    std::vector<int> current(previous.size());
    for (size_t j = 0; j < previous.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= expected.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            const int substitution =
                previous[size_t(j - 1)] + (expected[i - 1] == heard[j - 1] ? 0 : 1);
            current[size_t(j)] =
                std::min({substitution, previous[size_t(j)] + 1, current[size_t(j - 1)] + 1});
        }
        std::swap(previous, current);
    }
    return previous.back();
}

} // namespace tollix::test
