#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tollix {

// A short white label on a capsule filled with a tint: at least 13 points
// wide, 4 points of padding left and right and 1 above and below.
class TollixBadge final : public QWidget
{
    Q_OBJECT

public:
    TollixBadge(QString text, QColor tint, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    QSize sizeHint() const override;

    static QFont badgeFont();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_tint;
};

} // namespace tollix
