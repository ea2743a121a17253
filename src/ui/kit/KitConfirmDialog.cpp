#include "ui/kit/KitConfirmDialog.h"

#include "model/HexColor.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitFont.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PlainWidgets.h"
#include "ui/kit/SymbolDrawings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tollix {

namespace {

constexpr int margin = 18;
constexpr int symbolDisc = 30;
constexpr int symbolGap = 14;
constexpr qreal cardRadius = 10;

const QColor &binRed()
{
    static const QColor color = hexColor(u"E5484D");
    return color;
}

} // namespace

KitConfirmDialog::KitConfirmDialog(QWidget *parent, Appearance appearance)
    : QDialog(parent), m_appearance(appearance)
{
    setWindowTitle(QStringLiteral("Delete"));
    const bool dark = appearance == Appearance::dark;
    const QColor ink = dark ? Palette::white() : Palette::ink();
    const QColor secondary = dark ? Palette::white62() : Palette::inkSecondary();

    auto *column = new QVBoxLayout(this);
    // The bin is painted in the left margin's column.
    column->setContentsMargins(margin + symbolDisc + symbolGap, margin, margin, margin - 2);
    column->setSpacing(4);
    m_text = plainTextLabel(QString(), KitFont::sized(13, QFont::DemiBold), ink, this);
    m_detail = plainTextLabel(QString(), KitFont::sized(12), secondary, this);
    for (QLabel *label : {m_text, m_detail}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }
    m_detail->hide();
    column->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new KitButton(QStringLiteral("Cancel"), KitButton::Role::standard, this);
    m_cancel->setObjectName(QStringLiteral("cancelDelete"));
    if (dark) {
        m_cancel->setRole(KitButton::Role::primary);
        m_cancel->setTint(Palette::white12());
        m_cancel->setInk(Palette::white());
        m_cancel->setFont(KitFont::sized(12));
    }
    m_confirm = new KitButton(QStringLiteral("Delete"), KitButton::Role::destructive, this);
    m_confirm->setObjectName(QStringLiteral("confirmDelete"));
    // Return answers Cancel: deleting takes a deliberate click or Space.
    m_cancel->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    setMinimumWidth(dark ? 280 : 380);

    connect(m_cancel, &KitButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &KitButton::clicked, this, &QDialog::accept);
}

KitConfirmDialog *KitConfirmDialog::embedded(QWidget *parent, Appearance appearance)
{
    auto *card = new KitConfirmDialog(parent, appearance);
    card->setWindowFlags(Qt::Widget);
    card->setMinimumWidth(0);
    card->hide();
    return card;
}

void KitConfirmDialog::setText(const QString &text)
{
    m_text->setText(text);
}

QString KitConfirmDialog::text() const
{
    return m_text->text();
}

void KitConfirmDialog::setInformativeText(const QString &text)
{
    m_detail->setText(text);
    m_detail->setVisible(!text.isEmpty());
}

QString KitConfirmDialog::informativeText() const
{
    return m_detail->text();
}

void KitConfirmDialog::setConfirmTitle(const QString &title)
{
    m_confirm->setText(title);
    m_confirm->updateGeometry();
}

QColor KitConfirmDialog::fill() const
{
    return m_appearance == Appearance::dark ? hexColor(u"2A2A2E") : Palette::white();
}

void KitConfirmDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isWindow()) {
        painter.fillRect(rect(), fill());
    } else {
        const QColor border =
            m_appearance == Appearance::dark ? Palette::white10() : Palette::panelBorder();
        drawRoundedBox(painter, QRectF(rect()), cardRadius, fill(), border);
    }
    const QRectF disc(margin, margin, symbolDisc, symbolDisc);
    QColor wash = binRed();
    wash.setAlphaF(m_appearance == Appearance::dark ? 0.22 : 0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawEllipse(disc);
    const qreal inset = 7;
    SymbolDrawings::draw(painter, QStringLiteral("trash"),
                         disc.adjusted(inset, inset, -inset, -inset),
                         m_appearance == Appearance::dark ? binRed().lighter(125) : binRed());
}

} // namespace tollix
