#include "ui/kit/KitAlertDialog.h"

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

// The measures of KitConfirmDialog, so the two read as one family.
constexpr int margin = 18;
constexpr int symbolDisc = 30;
constexpr int symbolGap = 14;

} // namespace

KitAlertDialog::KitAlertDialog(QWidget *parent)
    : QDialog(parent), m_symbol(QStringLiteral("exclamationmark.triangle")), m_tint(warningTint())
{
    setWindowTitle(QStringLiteral("Tollix"));
    auto *column = new QVBoxLayout(this);
    // The symbol is painted in the left margin's column.
    column->setContentsMargins(margin + symbolDisc + symbolGap, margin, margin, margin - 2);
    column->setSpacing(4);
    m_text = plainTextLabel(QString(), KitFont::sized(13, QFont::DemiBold), Palette::ink(), this);
    m_detail = plainTextLabel(QString(), KitFont::sized(12), Palette::inkSecondary(), this);
    for (QLabel *label : {m_text, m_detail}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }
    m_detail->hide();
    column->addSpacing(10);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(8);
    m_buttonRow->addStretch(1);
    column->addLayout(m_buttonRow);
    setMinimumWidth(380);
    setMaximumWidth(520);
}

void KitAlertDialog::setSymbol(const QString &symbol, const QColor &tint)
{
    m_symbol = symbol;
    m_tint = tint;
    update();
}

void KitAlertDialog::setText(const QString &text)
{
    m_text->setText(text);
}

QString KitAlertDialog::text() const
{
    return m_text->text();
}

void KitAlertDialog::setInformativeText(const QString &text)
{
    m_detail->setText(text);
    m_detail->setVisible(!text.isEmpty());
}

QString KitAlertDialog::informativeText() const
{
    return m_detail->text();
}

KitButton *KitAlertDialog::addButton(const QString &title, Answer answer)
{
    auto *button = new KitButton(
        title, answer == Answer::confirm ? KitButton::Role::primary : KitButton::Role::standard,
        this);
    // Only the confirming answer takes Return.
    if (answer == Answer::confirm)
        button->setDefault(true);
    if (answer == Answer::cancel)
        m_cancel = button;
    m_buttonRow->addWidget(button);
    m_buttons.append(button);
    connect(button, &KitButton::clicked, this,
            [this, button, answer] { this->answer(button, answer); });
    return button;
}

void KitAlertDialog::answer(KitButton *button, Answer answer)
{
    m_clicked = button;
    if (answer == Answer::cancel)
        QDialog::reject();
    else
        accept();
}

void KitAlertDialog::reject()
{
    if (!m_clicked)
        m_clicked = m_cancel;
    QDialog::reject();
}

QColor KitAlertDialog::warningTint()
{
    return hexColor(u"FF9500");
}

QColor KitAlertDialog::questionTint()
{
    return Palette::accent();
}

void KitAlertDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Palette::white());
    const QRectF disc(margin, margin, symbolDisc, symbolDisc);
    QColor wash = m_tint;
    wash.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawEllipse(disc);
    const qreal inset = 7;
    SymbolDrawings::draw(painter, m_symbol, disc.adjusted(inset, inset, -inset, -inset), m_tint);
}

} // namespace tollix
