#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tollix {

// One of the kit's symbols, drawn in the middle of the widget at a size and
// in a colour of its own, so it shows as meant whatever palette or style
// sheet the widgets around it have.
class SymbolView final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    SymbolView(const QString &symbol, const QColor &color, int side, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    const QColor &color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color;
    int m_side;
};

} // namespace tollix
