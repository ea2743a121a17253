#include "ui/update/UpdateReadyBanner.h"

#include "model/HexColor.h"
#include "ui/kit/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tollix {

namespace {

using Kind = AppUpdater::State::Kind;

QColor blue(double opacity = 1.0)
{
    return hexColor(u"007AFF", opacity);
}

// The filled circle with a downward arrow.
QPixmap downloadGlyph(int size, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue());
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    QPen arrow(Qt::white, size * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(arrow);
    const double middle = size / 2.0;
    painter.drawLine(QPointF(middle, size * 0.26), QPointF(middle, size * 0.72));
    painter.drawPolyline(QPolygonF({QPointF(size * 0.32, size * 0.54), QPointF(middle, size * 0.72),
                                    QPointF(size * 0.68, size * 0.54)}));
    return pixmap;
}

QPixmap closeGlyph(int size, const QColor &color, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    const double inset = size * 0.25;
    painter.drawLine(QPointF(inset, inset), QPointF(size - inset, size - inset));
    painter.drawLine(QPointF(size - inset, inset), QPointF(inset, size - inset));
    return pixmap;
}

} // namespace

std::optional<UpdateReadyBanner::Content> UpdateReadyBanner::content(const AppUpdater::State &state,
                                                                     bool dismissed)
{
    if (dismissed)
        return std::nullopt;
    const QString title = QStringLiteral("Tollix ") + state.version + QStringLiteral(" is ready");
    switch (state.kind) {
    case Kind::readyToInstall:
        return Content{title,
                       QStringLiteral("It installs the next time you quit Tollix, or restart now "
                                      "to get it immediately."),
                       QStringLiteral("Restart Now")};
    case Kind::available:
        return Content{title, QStringLiteral("Open the updater to install it."),
                       QStringLiteral("Show Update…")};
    case Kind::idle:
    case Kind::downloading:
        break;
    }
    return std::nullopt;
}

UpdateReadyBanner::UpdateReadyBanner(AppUpdater *updater, QWidget *parent)
    : QWidget(parent), m_updater(updater), m_title(new QLabel(this)), m_detail(new QLabel(this)),
      m_button(new QPushButton(this)), m_close(new QToolButton(this))
{
    const qreal ratio = devicePixelRatioF();
    auto *symbol = new QLabel(this);
    symbol->setPixmap(downloadGlyph(16, ratio));

    QFont titleFont = font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    QFont detailFont = font();
    detailFont.setPixelSize(10);
    m_detail->setFont(detailFont);
    QPalette secondary = m_detail->palette();
    secondary.setColor(QPalette::WindowText, Palette::inkSecondary());
    m_detail->setPalette(secondary);
    for (QLabel *label : {m_title, m_detail})
        label->setTextFormat(Qt::PlainText);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(m_title);
    lines->addWidget(m_detail);

    QFont buttonFont = font();
    buttonFont.setPixelSize(11);
    m_button->setFont(buttonFont);
    m_close->setIcon(QIcon(closeGlyph(12, Palette::inkSecondary(), ratio)));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QString::fromUtf8(closeToolTip));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addLayout(lines);
    row->addSpacing(8);
    row->addStretch(1);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    row->addWidget(m_close, 0, Qt::AlignVCenter);

    connect(m_button, &QPushButton::clicked, this, &UpdateReadyBanner::act);
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_updater)
            m_updater->setBannerDismissed(true);
    });
    if (m_updater) {
        connect(m_updater, &AppUpdater::stateChanged, this, &UpdateReadyBanner::refresh);
        connect(m_updater, &AppUpdater::bannerDismissedChanged, this, &UpdateReadyBanner::refresh);
    }
    refresh();
}

void UpdateReadyBanner::refresh()
{
    const auto shown =
        m_updater ? content(m_updater->state(), m_updater->bannerDismissed()) : std::nullopt;
    if (shown) {
        m_title->setText(shown->title);
        m_detail->setText(shown->detail);
        m_button->setText(shown->buttonTitle);
    }
    setVisible(shown.has_value());
}

void UpdateReadyBanner::act()
{
    if (!m_updater)
        return;
    if (m_updater->state().kind == Kind::readyToInstall)
        m_updater->restartToUpdate();
    else
        m_updater->checkForUpdates();
}

void UpdateReadyBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), blue(0.10));
    // The divider along the bottom edge.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::panelBorder());
}

} // namespace tollix
