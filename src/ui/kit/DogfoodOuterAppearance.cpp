#include "ui/kit/DogfoodOuterAppearance.h"

#include "model/HexColor.h"
#include "ui/kit/DogfoodMode.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace tollix {

namespace {

// The layer over the content: paints the marking, lets every click and key
// through to what lies below.
class OuterOverlay final : public QWidget
{
public:
    OuterOverlay(QWidget *root, bool showsBadge, QColor purple)
        : QWidget(root), m_showsBadge(showsBadge), m_purple(purple)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        DogfoodOuterAppearance::paint(painter, rect(), m_showsBadge, m_purple);
    }

private:
    bool m_showsBadge;
    QColor m_purple;
};

} // namespace

QColor DogfoodOuterAppearance::purple()
{
    return hexColor(u"8B5CF6");
}

DogfoodOuterAppearance *DogfoodOuterAppearance::apply(QWidget *root, bool showsBadge)
{
    if (!DogfoodMode::isOuter())
        return nullptr;
    return applyAlways(root, showsBadge);
}

DogfoodOuterAppearance *DogfoodOuterAppearance::applyAlways(QWidget *root, bool showsBadge,
                                                            QColor purple)
{
    if (!root)
        return nullptr;
    return new DogfoodOuterAppearance(root, showsBadge, purple);
}

DogfoodOuterAppearance::DogfoodOuterAppearance(QWidget *root, bool showsBadge, QColor purple)
    : QObject(root), m_root(root), m_showsBadge(showsBadge), m_purple(purple)
{
    // Controls take the marking colour as their accent.
    QPalette palette = root->palette();
    palette.setColor(QPalette::Highlight, purple);
    palette.setColor(QPalette::Link, purple);
    root->setPalette(palette);
    // The strip stands above the content and pushes it down.
    if (showsBadge) {
        QMargins margins = root->contentsMargins();
        margins.setTop(margins.top() + stripHeight);
        root->setContentsMargins(margins);
    }
    m_overlay = new OuterOverlay(root, showsBadge, purple);
    root->installEventFilter(this);
    placeOverlay();
    m_overlay->show();
}

bool DogfoodOuterAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ChildAdded:
        case QEvent::LayoutRequest:
            placeOverlay();
            break;
        default:
            break;
        }
    }
    return false;
}

void DogfoodOuterAppearance::placeOverlay()
{
    if (!m_root || !m_overlay)
        return;
    m_overlay->setGeometry(m_root->rect());
    // Children added later would otherwise cover it.
    m_overlay->raise();
}

void DogfoodOuterAppearance::paint(QPainter &painter, const QRect &bounds, bool showsBadge,
                                   QColor purple)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (showsBadge) {
        const QRect strip(bounds.left(), bounds.top(), bounds.width(), stripHeight);
        painter.fillRect(strip, purple);
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(strip, Qt::AlignCenter, QStringLiteral("OUTER · DOGFOOD"));
    }
    QColor wash = purple;
    wash.setAlphaF(washOpacity);
    painter.fillRect(bounds, wash);
    // Drawn inside the edges: the pen's middle lies half its width in.
    const double inset = borderWidth / 2;
    painter.setPen(QPen(purple, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(bounds).adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

} // namespace tollix
