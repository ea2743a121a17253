#include "ui/update/UpdateReadyBanner.h"

#include "ui/kit/KitButton.h"
#include "ui/kit/KitFont.h"
#include "ui/kit/Palette.h"
#include "ui/kit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tollix {

namespace {

using Kind = AppUpdater::State::Kind;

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
      m_button(new KitButton({}, KitButton::Role::primary, this)),
      m_close(new KitButton({}, KitButton::Role::borderless, this))
{
    auto *symbol = new QLabel(this);
    symbol->setPixmap(SymbolIcons::pixmap(QStringLiteral("arrow.down.circle"), Palette::accent(),
                                          18, devicePixelRatioF()));

    m_title->setFont(KitFont::sized(font(), 12, QFont::DemiBold));
    m_detail->setFont(KitFont::sized(font(), 11));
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

    m_close->setSymbol(QStringLiteral("xmark"));
    m_close->setInk(Palette::inkSecondary());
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

    connect(m_button, &KitButton::clicked, this, &UpdateReadyBanner::act);
    connect(m_close, &KitButton::clicked, this, [this] {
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
    painter.fillRect(rect(), Palette::accent(0.10));
    // The divider along the bottom edge.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::panelBorder());
}

} // namespace tollix
