#include "ui/notch/EvidencePreview.h"

#include "ui/detail/MediaBackend.h"

#include <QRegularExpression>

namespace tollix {

EvidencePreview::EvidencePreview(std::optional<QString> imageURL, std::optional<QString> videoURL,
                                 std::optional<QString> analysisWarning,
                                 std::function<void()> openAnalysisSettings, MakePlayer makePlayer,
                                 QObject *parent)
    : QObject(parent), m_imageURL(std::move(imageURL)), m_videoURL(std::move(videoURL)),
      m_analysisWarning(std::move(analysisWarning)),
      m_openAnalysisSettings(std::move(openAnalysisSettings)), m_makePlayer(std::move(makePlayer))
{}

EvidencePreview::~EvidencePreview() = default;

std::optional<QString> EvidencePreview::symbol() const
{
    if (m_player)
        return std::nullopt;
    if (m_analysisWarning)
        return QStringLiteral("exclamationmark.circle.fill");
    if (m_videoURL)
        return QStringLiteral("play.circle.fill");
    return std::nullopt;
}

QString EvidencePreview::toolTip() const
{
    if (m_analysisWarning)
        return QStringLiteral("Analysis failed: ") + *m_analysisWarning +
               QStringLiteral(" Click to open AI Analysis settings.");
    if (!m_videoURL)
        return QStringLiteral("No replay available");
    return QStringLiteral("Play replay");
}

std::optional<QString> EvidencePreview::accessibleName() const
{
    if (!m_analysisWarning)
        return std::nullopt;
    return QStringLiteral("Analysis needs attention");
}

std::optional<QString> EvidencePreview::accessibleDescription() const
{
    if (!m_analysisWarning)
        return std::nullopt;
    return *m_analysisWarning + QStringLiteral(" Opens AI Analysis settings.");
}

void EvidencePreview::handleTap()
{
    if (m_analysisWarning) {
        if (m_openAnalysisSettings)
            m_openAnalysisSettings();
        return;
    }
    if (m_player) {
        if (m_playing)
            m_player->pause();
        else
            m_player->play();
        m_playing = !m_playing;
        emit playbackChanged();
        return;
    }
    startReplay();
}

void EvidencePreview::startReplay()
{
    if (!m_videoURL || !m_makePlayer)
        return;
    m_player = m_makePlayer();
    if (!m_player)
        return;
    // At the end the replay stops where it stands; the next click plays on
    // from there.
    connect(m_player.get(), &MediaBackend::endOfMedia, this, [this] {
        m_playing = false;
        emit playbackChanged();
    });
    m_player->open(*m_videoURL);
    m_player->play();
    m_playing = true;
    emit playbackChanged();
}

QString stripStepMarker(const QString &step)
{
    static const QRegularExpression marker(QStringLiteral("^(\\d{1,3}[.)]|[-–•*])\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    qsizetype start = 0;
    qsizetype end = step.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(step.at(start)))
        ++start;
    while (end > start && blank(step.at(end - 1)))
        --end;
    const QString trimmed = step.mid(start, end - start);
    const QRegularExpressionMatch match = marker.match(trimmed);
    if (match.hasMatch())
        return trimmed.mid(match.capturedLength());
    return trimmed;
}

} // namespace tollix
