#include "ui/detail/TransportBar.h"

#include "app/DetailPort.h"
#include "ui/detail/BugDetailController.h"
#include "ui/detail/DetailIcons.h"
#include "ui/detail/PlayerController.h"
#include "ui/detail/SystemColors.h"
#include "ui/detail/TransportTexts.h"
#include "ui/kit/SymbolIcons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>

namespace tollix {

namespace {

QIcon symbolIcon(const QString &symbol)
{
    return DetailIcons::icon(symbol, SystemColors::primaryLabel());
}

QToolButton *barButton(QWidget *parent, const QString &symbol, const QString &text = {},
                       const QString &help = {})
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(symbolIcon(symbol));
    if (!text.isEmpty()) {
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setToolTip(help);
    return button;
}

} // namespace

PlayerTimeLabel::PlayerTimeLabel(PlayerController &player, bool precise, QWidget *parent)
    : QLabel(parent), m_player(player), m_precise(precise)
{
    QFont font = this->font();
    font.setFamily(QStringLiteral("monospace"));
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(QStringLiteral("color: #8a8a8e;"));
    connect(&player, &PlayerController::currentTimeChanged, this, &PlayerTimeLabel::refresh);
    connect(&player, &PlayerController::durationChanged, this, &PlayerTimeLabel::refresh);
    refresh();
}

void PlayerTimeLabel::refresh()
{
    setText(TransportTexts::timeLabel(m_player.currentTime(), m_player.duration(), m_precise));
}

TransportBar::TransportBar(BugDetailController &controller, std::function<void()> toggleFullScreen,
                           QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *row = new QHBoxLayout(this);
    m_row = row;
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    PlayerController &player = controller.player();

    m_back = barButton(this, QStringLiteral("gobackward.5"));
    connect(m_back, &QToolButton::clicked, this, [&player] { player.step(-5); });
    m_play = barButton(this, TransportTexts::playPauseSymbol(false));
    m_play->setFixedWidth(18 + 8);
    connect(m_play, &QToolButton::clicked, this, [&player] { player.togglePlay(); });
    m_forward = barButton(this, QStringLiteral("goforward.5"));
    connect(m_forward, &QToolButton::clicked, this, [&player] { player.step(5); });
    auto *time = new PlayerTimeLabel(player, true, this);
    m_time = time;
    time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_jump = barButton(this, QStringLiteral("ladybug.fill"), QStringLiteral("Jump to mark"),
                       QStringLiteral("Jump to just before the bug was marked"));
    connect(m_jump, &QToolButton::clicked, this, [this] { m_controller.jumpToMark(); });
    m_trim = barButton(this, QStringLiteral("scissors"));
    m_trim->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_trim, &QToolButton::clicked, this, [this] { m_controller.toggleTrim(); });
    m_draw =
        barButton(this, QStringLiteral("pencil.tip.crop.circle"), QStringLiteral("Draw on frame"),
                  QStringLiteral("Pause and draw on the current frame"));
    connect(m_draw, &QToolButton::clicked, this, [this] { m_controller.startAnnotation(); });
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(16);
    m_cinema = barButton(this, TransportTexts::cinemaSymbol(false));
    connect(m_cinema, &QToolButton::clicked, this, [this] { m_controller.toggleCinemaMode(); });
    m_fullScreen = barButton(this, TransportTexts::fullScreenSymbol(false));
    connect(m_fullScreen, &QToolButton::clicked, this, [toggleFullScreen] {
        if (toggleFullScreen)
            toggleFullScreen();
    });

    for (QWidget *item : {static_cast<QWidget *>(m_back), static_cast<QWidget *>(m_play),
                          static_cast<QWidget *>(m_forward), static_cast<QWidget *>(time),
                          static_cast<QWidget *>(m_jump), static_cast<QWidget *>(m_trim)})
        row->addWidget(item);
    row->addStretch();
    row->addWidget(m_draw);
    row->addWidget(divider);
    row->addWidget(m_cinema);
    row->addWidget(m_fullScreen);

    connect(&player, &PlayerController::isPlayingChanged, this, &TransportBar::refresh);
    connect(&player, &PlayerController::durationChanged, this, &TransportBar::refresh);
    connect(&player, &PlayerController::trimChanged, this, &TransportBar::refresh);
    connect(&controller, &BugDetailController::bugChanged, this, &TransportBar::refresh);
    connect(&controller, &BugDetailController::liveTrimChanged, this, &TransportBar::refresh);
    connect(&controller, &BugDetailController::windowFullScreenChanged, this,
            &TransportBar::refresh);
    refresh();
}

void TransportBar::refresh()
{
    const PlayerController &player = m_controller.player();
    const bool cinema = m_controller.port().cinemaMode();
    // Cinema mode shows the bar on black.
    const QColor ink = cinema ? QColor(0xF2, 0xF2, 0xF7) : SystemColors::primaryLabel();
    auto symbolIcon = [&ink](const QString &symbol) { return DetailIcons::icon(symbol, ink); };
    m_back->setIcon(symbolIcon(QStringLiteral("gobackward.5")));
    m_forward->setIcon(symbolIcon(QStringLiteral("goforward.5")));
    m_jump->setIcon(symbolIcon(QStringLiteral("ladybug.fill")));
    m_draw->setIcon(symbolIcon(QStringLiteral("pencil.tip.crop.circle")));
    m_play->setIcon(symbolIcon(TransportTexts::playPauseSymbol(player.isPlaying())));
    m_jump->setVisible(m_controller.hasClip());
    const auto toggle = m_controller.trimToggle();
    m_trim->setVisible(toggle.has_value());
    if (toggle) {
        m_trim->setText(toggle->label);
        m_trim->setIcon(symbolIcon(toggle->symbol));
        m_trim->setToolTip(toggle->help);
    }
    m_cinema->setIcon(symbolIcon(TransportTexts::cinemaSymbol(cinema)));
    m_cinema->setToolTip(TransportTexts::cinemaHelp(cinema));
    const bool fullScreen = m_controller.isWindowFullScreen();
    m_fullScreen->setIcon(symbolIcon(TransportTexts::fullScreenSymbol(fullScreen)));
    m_fullScreen->setToolTip(TransportTexts::fullScreenHelp(fullScreen));
    fitTitles();
}

void TransportBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTitles();
}

void TransportBar::fitTitles()
{
    // Widest first, then titles off (their tooltips and accessible names
    // stay), then tighter gaps: below the row's minimum a layout squeezes
    // every item, and the time would be cut mid-number.
    struct Fit
    {
        Qt::ToolButtonStyle style;
        int spacing;
    };
    static constexpr Fit fits[] = {{Qt::ToolButtonTextBesideIcon, 12},
                                   {Qt::ToolButtonIconOnly, 12},
                                   {Qt::ToolButtonIconOnly, 4}};
    for (const Fit &fit : fits) {
        for (QToolButton *titled : {m_jump, m_trim, m_draw})
            titled->setToolButtonStyle(fit.style);
        m_row->setSpacing(fit.spacing);
        m_row->invalidate();
        if (m_row->minimumSize().width() <= width())
            return;
    }
}

} // namespace tollix
