#pragma once

#include "ui/kit/ProviderTile.h"

#include <QWidget>

class QPainter;

namespace tollix {

// A provider tile drawn size x size: the brand mark when the tile names
// one, else its monogram on a rounded square.
class ProviderTileView final : public QWidget
{
    Q_OBJECT

public:
    ProviderTileView(ProviderTile tile, qreal size, QWidget *parent = nullptr);

    const ProviderTile &tile() const { return m_tile; }
    QSize sizeHint() const override;

    static void paint(QPainter &painter, const QRectF &square, const ProviderTile &tile,
                      const QPalette &palette);
    // The monogram's font for a tile of that size.
    static QFont monogramFont(qreal size);
    static qreal cornerRadius(qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProviderTile m_tile;
    qreal m_size;
};

} // namespace tollix
