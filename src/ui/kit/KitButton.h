#pragma once

#include <QColor>
#include <QPushButton>

namespace tollix {

// The kit's push button: a rounded box 26 high in the kit's ink and font,
// with an optional kit symbol before the text (or alone). It stays a
// QPushButton, so default buttons, shortcuts and accessibility work as usual;
// only the look is the kit's, whatever the desktop's style.
class KitButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Role {
        // A white box with a thin border.
        standard,
        // Filled with the accent (or the tint), white text.
        primary,
        // Filled with red, white text.
        destructive,
        // No box until hovered: toolbar and banner actions, icon buttons.
        borderless,
        // Only the text, as tall as its line: a time or a title that jumps
        // somewhere.
        link,
    };
    Q_ENUM(Role)

    static constexpr int boxHeight = 26;
    static constexpr int radius = 6;
    static constexpr int symbolSize = 13;

    explicit KitButton(const QString &text = {}, Role role = Role::standard,
                       QWidget *parent = nullptr);

    Role role() const { return m_role; }
    void setRole(Role role);
    // A fill of its own for a filled role (a call to action in the surface's
    // colour); an invalid colour goes back to the role's.
    void setTint(const QColor &fill);
    // An ink of its own for the text and symbol (a destructive action in a
    // plain box, a coloured time); an invalid colour goes back to the role's.
    void setInk(const QColor &ink);
    // The kit symbol drawn in the text's ink; empty for none.
    void setSymbol(const QString &symbol);
    const QString &symbol() const { return m_symbol; }
    // The ink of the text and symbol in the current state.
    QColor textColor() const;
    // The fill in the current state; transparent when none is drawn.
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool filled() const;
    bool iconOnly() const;

    Role m_role;
    QColor m_tint;
    QColor m_ink;
    QString m_symbol;
};

} // namespace tollix
