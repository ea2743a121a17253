#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

struct ps_decoder_s;

namespace tollix::platform {

// The average spectrum of the voice a decoder has heard (its cepstral mean),
// which the decoder takes away from every frame so that a microphone's and
// a voice's colour do not count as words. A decoder starts from the mean of
// the voices its model learnt from and moves to the speaker's over their
// first sentences; starting from the mean kept from the speaker's last
// session instead gets those first sentences, and a phrase said first of
// all, as right as the later ones.
class CepstralMean
{
public:
    // The numbers joined by commas, as the model's feat.params gives its
    // starting mean. Nothing for a text that is not a mean of the model's
    // size, or holds a number no voice gives.
    static std::optional<CepstralMean> fromText(QByteArrayView text);
    QByteArray toText() const;

    // Nothing for a missing, unreadable or damaged file.
    static std::optional<CepstralMean> read(const QString &path);
    // Replaces the file whole, making its folder; false when it cannot.
    bool write(const QString &path) const;

    // What the decoder knows of the voice now: where it started, until it
    // has heard speech. Nothing for a decoder whose features differ.
    static std::optional<CepstralMean> of(ps_decoder_s *decoder);
    // Makes the decoder start from this mean (its settings cannot: the
    // model's own feat.params overrides them); false when its features
    // differ in size.
    bool applyTo(ps_decoder_s *decoder) const;

    // All a decoder knows of the voice: the mean and the frames behind it,
    // which weigh it against the frames to come. Put back whole after audio
    // that must not count twice.
    class DecoderState
    {
    public:
        explicit DecoderState(ps_decoder_s *decoder);
        void restore() const;

    private:
        ps_decoder_s *m_decoder;
        std::vector<float> m_mean;
        std::vector<float> m_sum;
        int m_frames = 0;
    };

    const std::vector<float> &values() const { return m_values; }
    bool operator==(const CepstralMean &) const = default;

private:
    explicit CepstralMean(std::vector<float> values) : m_values(std::move(values)) {}

    std::vector<float> m_values;
};

} // namespace tollix::platform
