#pragma once

#include <QLabel>

namespace tollix {

// A label of one line that shows what its width holds and ends the rest in
// "…" (or puts the "…" in the middle, for a path or an address), instead of
// cutting a glyph. text() stays the whole text, which its tooltip shows
// while it is cut (unless the label has a tooltip of its own). It asks for
// no width of its own, so a row can shrink it.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    Qt::TextElideMode elideMode() const { return m_mode; }
    void setElideMode(Qt::TextElideMode mode);

    // The text as it is drawn at the current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect textBox() const;

    Qt::TextElideMode m_mode = Qt::ElideRight;
};

} // namespace tollix
