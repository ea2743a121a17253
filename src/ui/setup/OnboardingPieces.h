#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tollix {

class KitButton;
class OnboardingCard;

// Small pieces the setup steps' widgets share.
namespace OnboardingPieces {

// A small rounded label: text in textHex on fillHex.
QLabel *pill(const QString &text, const QString &textHex, const QString &fillHex, qreal points,
             qreal radius);
void setPill(QLabel *pill, const QString &text, const QString &textHex, const QString &fillHex,
             qreal radius);
// A panel's heading: title on the left, subtitle at the right end.
QWidget *panelHeading(const QString &title, const QString &subtitle);
// One of the kit's symbols centred in a rounded square; the symbol is the
// box's SymbolView named "glyph".
OnboardingCard *glyphBox(const QString &symbol, qreal size);
// A vertical box of the widgets without margins.
QWidget *column(const QList<QWidget *> &items, int spacing);
// Centres content, fixed at width, in all the space given.
void centre(QWidget *host, QWidget *content, int width);
// Adds a divider and the "Skip for now" link under a step's continue button;
// the link, named "skip".
KitButton *addSkipLink(QVBoxLayout *stack);

} // namespace OnboardingPieces

// Brand marks standing in a row, each overlapping the one before it.
class AgentMarksStack final : public QWidget
{
    Q_OBJECT

public:
    AgentMarksStack(QStringList ids, qreal size, qreal overlap, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_ids;
    qreal m_size;
    qreal m_overlap;
};

} // namespace tollix
