#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;

namespace tollix {

// The look shared by the setup window's steps: the wide dark button that
// moves the user on, the heading at the top of a step, the "or" divider and
// the plain button with a soft fill under the pointer.
namespace OnboardingKit {

// The system font at points (device-independent pixels), with weight and
// letter spacing in points.
QFont font(qreal points, QFont::Weight weight = QFont::Normal, qreal tracking = 0);
// A label of plain text in the font and the colour given as hex.
QLabel *label(const QString &text, const QFont &font, const QString &hex,
              QWidget *parent = nullptr);

} // namespace OnboardingKit

// The wide primary button; Return and Enter press it like Space. enabledLook only changes the
// colours; callers that must not act while it reads disabled disable the button themselves.
class ContinueButton final : public QAbstractButton
{
    Q_OBJECT

public:
    ContinueButton(const QString &title, qreal height, qreal fontSize, QWidget *parent = nullptr);

    bool enabledLook() const { return m_enabledLook; }
    void setEnabledLook(bool enabled);
    // The fill and text colours as hex, and the opacity, for the state now.
    QString fillHex() const;
    QString textHex() const;
    qreal opacity() const { return isDown() ? 0.85 : 1.0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_enabledLook = true;
    qreal m_height;
    qreal m_fontSize;
};

// Eyebrow (shown in upper case), title and explanation at the top of a step.
// The subtitle is rich text, so callers can mix emphasis into it.
class CardHeading final : public QWidget
{
    Q_OBJECT

public:
    CardHeading(const QString &eyebrow, const QString &title, const QString &subtitleHtml,
                QWidget *parent = nullptr);

    QLabel *eyebrowLabel() const { return m_eyebrow; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }

private:
    QLabel *m_eyebrow;
    QLabel *m_title;
    QLabel *m_subtitle;
};

// A thin line with "or" in its middle.
class OrDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit OrDivider(qreal fontSize, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_fontSize;
};

// A plain button over its content widget that draws a rounded fill while
// hovered or pressed; it adds no padding of its own.
class OnboardingHoverButton final : public QAbstractButton
{
    Q_OBJECT

public:
    // Takes content, which the pointer passes through.
    explicit OnboardingHoverButton(QWidget *content, QWidget *parent = nullptr);

    bool hovering() const { return m_hovering; }
    bool showsFill() const { return m_hovering || isDown(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QWidget *m_content;
    bool m_hovering = false;
};

// A rounded card with a fill and a one-point stroke drawn inside it, whose
// whole rectangle is a button; the labels put into it let the pointer pass.
class OnboardingCard final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OnboardingCard(QWidget *parent = nullptr);

    void setLook(const QString &fillHex, const QString &strokeHex, qreal radius,
                 qreal fillOpacity = 1.0);
    const QString &fillHex() const { return m_fill; }
    const QString &strokeHex() const { return m_stroke; }
    // Lets clicks on child reach the card.
    static void passClicks(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_fill = QStringLiteral("FFFFFF");
    QString m_stroke = QStringLiteral("D0D0D4");
    qreal m_radius = 8;
    qreal m_fillOpacity = 1.0;
};

} // namespace tollix
