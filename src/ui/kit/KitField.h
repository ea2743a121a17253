#pragma once

#include <QLineEdit>

namespace tollix {

// The kit's single-line field: the text on a white rounded box 26 high with
// a thin border that turns to the accent while the field has the focus, in
// the kit's font, whatever the desktop's style. An optional kit symbol (a
// magnifier for a filter) sits before the text.
class KitField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int boxHeight = 26;

    explicit KitField(const QString &placeholder = {}, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    // Replaces the text only when it differs, so the caret stays.
    void showText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

} // namespace tollix
