#pragma once

#include <QColor>
#include <QPushButton>

namespace tollix {

// The kit's push button: a rounded box 26 high (or as high as a tighter bar
// fixes it) in the kit's ink and font, with an optional kit symbol before
// the text (or alone). It stays a QPushButton, so default buttons, shortcuts
// and accessibility work as usual; only the look is the kit's, whatever the
// desktop's style.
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

    // What the button sits on. On a dark bar or panel the borderless role
    // washes in translucent white when hovered, pressed or checked, and the
    // roles without a box write in a light ink.
    enum class Surface { light, dark };
    Q_ENUM(Surface)

    static constexpr int boxHeight = 26;
    static constexpr int radius = 6;
    // The symbol's box unless setIconSize gives another.
    static constexpr int symbolSize = 13;

    explicit KitButton(const QString &text = {}, Role role = Role::standard,
                       QWidget *parent = nullptr);

    Role role() const { return m_role; }
    void setRole(Role role);
    Surface surface() const { return m_surface; }
    void setSurface(Surface surface);
    // A fill of its own for a filled role (a call to action in the surface's
    // colour); an invalid colour goes back to the role's.
    void setTint(const QColor &fill);
    // An ink of its own for the text and symbol (a destructive action in a
    // plain box, a coloured time); an invalid colour goes back to the role's.
    void setInk(const QColor &ink);
    // The kit symbol drawn in the text's ink; empty for none.
    void setSymbol(const QString &symbol);
    const QString &symbol() const { return m_symbol; }
    // Whether the text is drawn beside the symbol. A hidden text still names
    // the button to assistive tools; a bar short of room hides its titles.
    bool isTextVisible() const { return m_textVisible; }
    void setTextVisible(bool visible);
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
    int symbolExtent() const;
    // boxHeight, or the height the button was fixed to (a tighter bar); a
    // button showing only its symbol is as wide as that.
    int boxSide() const;

    Role m_role;
    Surface m_surface = Surface::light;
    bool m_textVisible = true;
    QColor m_tint;
    QColor m_ink;
    QString m_symbol;
};

} // namespace tollix
