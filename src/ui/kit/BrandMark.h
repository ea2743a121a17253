#pragma once

#include <QPalette>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace tollix {

// A square that stands for an outside party (a coding agent, a service) by
// its brand id: the shipped picture "brand-<id>" when there is one, else a
// mark drawn from shapes and text. Any other id, the empty one included,
// gets a faint square with its first letter. Ids are compared exactly.
class BrandMark final : public QWidget
{
    Q_OBJECT

public:
    BrandMark(QString id, qreal size, QWidget *parent = nullptr);

    const QString &id() const { return m_id; }
    QSize sizeHint() const override;

    // Draws the mark for id filling square, clipped to its rounded corners.
    // palette gives the colours of the fallback mark.
    static void paint(QPainter &painter, const QRectF &square, const QString &id,
                      const QPalette &palette);
    // Where the picture shipped for id would be, among the resources.
    static QString assetPath(const QString &id);
    // The letter of the fallback mark: the id's first whole character in
    // upper case; empty for an empty id.
    static QString fallbackLetter(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    qreal m_size;
};

} // namespace tollix
