#pragma once

#include "ui/notch/EvidencePreview.h"

#include <QImage>
#include <QWidget>

namespace tollix {

// The evidence tile on screen: the still image (read off the main thread),
// or the replay's current frame once it plays, under the tile's symbol.
class EvidencePreviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileHeight = 124;

    // The tile owns its rules object.
    explicit EvidencePreviewView(EvidencePreview *preview, QWidget *parent = nullptr);

    EvidencePreview &preview() const { return *m_preview; }
    // Whether the still image has been read.
    bool hasImage() const { return !m_image.isNull(); }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void loadImage();
    void followPlayer();

    EvidencePreview *m_preview;
    QImage m_image;
    QImage m_frame;
    quint64 m_loadGeneration = 0;
    bool m_playerConnected = false;
};

} // namespace tollix
