#include "platform/speech/CepstralMean.h"

#include "platform/files/FolderDescriptor.h"

extern "C" {
#include <pocketsphinx.h>
#include <sphinxbase/feat.h>
}

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace tollix::platform {

namespace {

// The US English model's features: 13 cepstra, the first the frame's
// loudness. Its own starting mean is "41.00,-5.29,-0.12,5.09,...".
constexpr std::size_t cepstra = 13;
// Far beyond what speech at any level gives (the loudness stays under about
// 100, the others within about 30), so that a damaged file is not taken.
constexpr float largestMean = 500.0f;
constexpr qint64 largestFile = 1024;

// The decoder's live mean, when its features are the model's.
cmn_t *liveMean(ps_decoder_s *decoder)
{
    feat_t *features = decoder ? ps_get_feat(decoder) : nullptr;
    cmn_t *cmn = features ? features->cmn_struct : nullptr;
    return cmn && cmn->cmn_mean && cmn->sum && cmn->veclen == int32(cepstra) ? cmn : nullptr;
}

} // namespace

std::optional<CepstralMean> CepstralMean::fromText(QByteArrayView text)
{
    const QList<QByteArray> parts = text.toByteArray().trimmed().split(',');
    if (std::size_t(parts.size()) != cepstra)
        return std::nullopt;
    std::vector<float> values;
    values.reserve(cepstra);
    for (const QByteArray &part : parts) {
        bool valid = false;
        const float value = part.trimmed().toFloat(&valid);
        if (!valid || !std::isfinite(value) || std::abs(value) > largestMean)
            return std::nullopt;
        values.push_back(value);
    }
    return CepstralMean(std::move(values));
}

QByteArray CepstralMean::toText() const
{
    QByteArray text;
    for (const float value : m_values) {
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(value, 'f', 2);
    }
    return text;
}

std::optional<CepstralMean> CepstralMean::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile)
        return std::nullopt;
    return fromText(file.read(largestFile));
}

bool CepstralMean::write(const QString &path) const
{
    if (!FolderDescriptor::openBelow({}, QFileInfo(path).absolutePath(), S_IRWXU).isValid())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(toText() + '\n') >= 0 && file.commit();
}

std::optional<CepstralMean> CepstralMean::of(ps_decoder_s *decoder)
{
    cmn_t *cmn = liveMean(decoder);
    if (!cmn)
        return std::nullopt;
    std::vector<mfcc_t> mean(cepstra);
    cmn_live_get(cmn, mean.data());
    std::vector<float> values(mean.begin(), mean.end());
    for (const float value : values)
        if (!std::isfinite(value) || std::abs(value) > largestMean)
            return std::nullopt;
    return CepstralMean(std::move(values));
}

bool CepstralMean::applyTo(ps_decoder_s *decoder) const
{
    cmn_t *cmn = liveMean(decoder);
    if (!cmn || m_values.size() != cepstra)
        return false;
    std::vector<mfcc_t> mean(m_values.begin(), m_values.end());
    cmn_live_set(cmn, mean.data());
    return true;
}

CepstralMean::DecoderState::DecoderState(ps_decoder_s *decoder) : m_decoder(decoder)
{
    if (const cmn_t *cmn = liveMean(decoder)) {
        m_mean.assign(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
        m_sum.assign(cmn->sum, cmn->sum + cmn->veclen);
        m_frames = cmn->nframe;
    }
}

void CepstralMean::DecoderState::restore() const
{
    cmn_t *cmn = liveMean(m_decoder);
    if (!cmn || m_mean.size() != cepstra)
        return;
    std::copy(m_mean.begin(), m_mean.end(), cmn->cmn_mean);
    std::copy(m_sum.begin(), m_sum.end(), cmn->sum);
    cmn->nframe = m_frames;
}

} // namespace tollix::platform
