#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class MediaBackend;

// The evidence tile of a report: a still image that turns into the replay
// on the first click, or, while the analysis needs attention, a way to the
// AI analysis settings. Holds the tile's rules; the widget draws the image
// or the replay's frames and forwards clicks.
class EvidencePreview : public QObject
{
    Q_OBJECT

public:
    using MakePlayer = std::function<std::unique_ptr<MediaBackend>()>;

    EvidencePreview(std::optional<QString> imageURL, std::optional<QString> videoURL,
                    std::optional<QString> analysisWarning,
                    std::function<void()> openAnalysisSettings, MakePlayer makePlayer,
                    QObject *parent = nullptr);
    ~EvidencePreview() override;

    const std::optional<QString> &imageURL() const { return m_imageURL; }
    const std::optional<QString> &videoURL() const { return m_videoURL; }
    const std::optional<QString> &analysisWarning() const { return m_analysisWarning; }

    // The symbol over the still image; none while the replay shows or when
    // there is neither a warning nor a replay.
    std::optional<QString> symbol() const;
    QString toolTip() const;
    // For assistive technology, while the warning shows.
    std::optional<QString> accessibleName() const;
    std::optional<QString> accessibleDescription() const;

    // The player, once the replay has started; it stays for the tile's life.
    MediaBackend *player() const { return m_player.get(); }
    bool playing() const { return m_playing; }

    // A click anywhere on the tile.
    void handleTap();

signals:
    // The replay started, paused or resumed.
    void playbackChanged();

private:
    void startReplay();

    std::optional<QString> m_imageURL;
    std::optional<QString> m_videoURL;
    std::optional<QString> m_analysisWarning;
    std::function<void()> m_openAnalysisSettings;
    MakePlayer m_makePlayer;
    std::unique_ptr<MediaBackend> m_player;
    bool m_playing = false;
};

// A reproduction step without its leading list marker ("1.", "12)", "-",
// "–", "•", "*" followed by white space); spaces and tabs around it are
// trimmed first. Only one marker goes.
QString stripStepMarker(const QString &step);

} // namespace tollix
