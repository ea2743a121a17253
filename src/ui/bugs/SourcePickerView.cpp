#include "ui/bugs/SourcePickerView.h"

#include "model/HexColor.h"
#include "ui/kit/DogfoodOuterAppearance.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitField.h"
#include "ui/kit/KitFont.h"
#include "ui/kit/KitSegmentedControl.h"
#include "ui/kit/OverlayScrollBar.h"
#include "ui/kit/Palette.h"
#include "ui/kit/SymbolIcons.h"
#include "ui/report/BusyIndicator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tollix {

namespace {

constexpr int standardPadding = 16;
constexpr int iconSize = 28;

constexpr int bodyPixels = 13;
constexpr int captionPixels = 11;

QLabel *asBody(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitFont::sized(label->font(), bodyPixels));
    return label;
}

QLabel *asSecondary(QLabel *label)
{
    asBody(label);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::inkSecondary());
    label->setPalette(palette);
    label->setFont(KitFont::sized(label->font(), captionPixels));
    return label;
}

QLabel *bodyLabel(const QString &text = {})
{
    return asBody(new QLabel(text));
}

QLabel *secondaryLabel(const QString &text = {})
{
    return asSecondary(new QLabel(text));
}

// One row of the list: the icon, the title and the line under it.
QWidget *rowWidget(const SourcePickerController::Row &row, qreal scale)
{
    auto *widget = new QWidget;
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(10);
    auto *icon = new QLabel;
    icon->setFixedWidth(iconSize);
    icon->setAlignment(Qt::AlignCenter);
    if (!row.icon.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(row.icon.scaled(
            QSize(iconSize, iconSize) * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(scale);
        icon->setPixmap(pixmap);
    } else {
        icon->setPixmap(SymbolIcons::pixmap(
            row.symbol, Palette::ink(),
            row.source.kind() == CaptureSource::Kind::display ? 22 : iconSize, scale));
    }
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Window titles and class names come from other programs.
    texts->addWidget(bodyLabel(row.title));
    texts->addWidget(secondaryLabel(row.subtitle));
    layout->addLayout(texts, 1);
    return widget;
}

} // namespace

SourcePickerView::SourcePickerView(RecordingController &recording, const CaptureLibrary &library,
                                   platform::TimerSource *timers, QWidget *parent)
    : QDialog(parent), m_picker(recording, library, {[this] { close(); }, timers})
{
    setWindowTitle(QStringLiteral("Choose what to record"));
    setFixedSize(contentWidth, contentHeight);
    setFont(KitFont::sized(font(), bodyPixels));
    // Drawn in light colours whatever the desktop's theme.
    setPalette(Palette::lightAppearance());
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildHeader());
    stack->addWidget(buildTabs());
    m_filterRow = new QWidget;
    auto *filterLayout = new QHBoxLayout(m_filterRow);
    filterLayout->setContentsMargins(standardPadding, 8, standardPadding, 0);
    m_filter = new KitField(QStringLiteral("Filter"));
    m_filter->setSymbol(QStringLiteral("magnifyingglass"));
    m_filter->setClearButtonEnabled(true);
    filterLayout->addWidget(m_filter);
    stack->addWidget(m_filterRow);
    stack->addWidget(buildContent(), 1);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: #D8D8DC;"));
    stack->addWidget(divider);
    stack->addWidget(buildFooter());

    connect(m_filter, &KitField::textChanged, &m_picker, &SourcePickerController::setFilter);
    connect(&m_picker, &SourcePickerController::filterChanged, this, [this] {
        m_filter->showText(m_picker.filter());
        rebuildRows();
    });
    connect(&m_picker, &SourcePickerController::tabChanged, this, [this] {
        m_tabs->setCurrentIndex(int(m_picker.tab()));
        rebuildRows();
    });
    connect(&m_picker, &SourcePickerController::contentChanged, this, [this] {
        rebuildRows();
        showArea();
    });
    connect(&m_picker, &SourcePickerController::loadingChanged, this, &SourcePickerView::showArea);
    connect(&m_picker, &SourcePickerController::loadErrorChanged, this,
            &SourcePickerView::showArea);
    connect(&m_picker, &SourcePickerController::selectedChanged, this,
            &SourcePickerView::showSelection);
    DogfoodOuterAppearance::apply(this, true);
    rebuildRows();
    showArea();
    showSelection();
}

QWidget *SourcePickerView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    auto *title = new QLabel(QStringLiteral("What should Tollix record?"));
    title->setFont(KitFont::sized(title->font(), 15, QFont::DemiBold));
    row->addWidget(title);
    row->addStretch(1);
    m_refresh = new KitButton({}, KitButton::Role::borderless);
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    connect(m_refresh, &KitButton::clicked, &m_picker, &SourcePickerController::load);
    row->addWidget(m_refresh);
    return header;
}

QWidget *SourcePickerView::buildTabs()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(standardPadding, 0, standardPadding, 0);
    row->setSpacing(0);
    QStringList titles;
    for (auto tab : {SourcePickerController::Tab::displays, SourcePickerController::Tab::windows,
                     SourcePickerController::Tab::apps})
        titles.append(SourcePickerController::tabTitle(tab));
    m_tabs = new KitSegmentedControl(titles);
    m_tabs->setCurrentIndex(int(m_picker.tab()));
    row->addWidget(m_tabs, 1);
    connect(m_tabs, &KitSegmentedControl::activated, this,
            [this](int index) { m_picker.setTab(SourcePickerController::Tab(index)); });
    return bar;
}

QWidget *SourcePickerView::buildContent()
{
    m_area = new QStackedWidget;
    m_area->setMinimumHeight(320);
    m_nothing = new QWidget;
    m_area->addWidget(m_nothing);

    m_loading = new QWidget;
    auto *loading = new QVBoxLayout(m_loading);
    loading->addStretch(1);
    loading->addWidget(new BusyIndicator(20), 0, Qt::AlignHCenter);
    auto *loadingText = secondaryLabel(SourcePickerController::loadingText());
    loading->addWidget(loadingText, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_area->addWidget(m_loading);

    m_error = new QWidget;
    auto *error = new QVBoxLayout(m_error);
    error->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    error->setSpacing(12);
    error->addStretch(1);
    auto *shield = new QLabel;
    shield->setPixmap(SymbolIcons::pixmap(QStringLiteral("exclamationmark.shield"), systemOrange(),
                                          34, devicePixelRatioF()));
    error->addWidget(shield, 0, Qt::AlignHCenter);
    m_errorMessage = bodyLabel();
    m_errorMessage->setWordWrap(true);
    m_errorMessage->setAlignment(Qt::AlignCenter);
    error->addWidget(m_errorMessage);
    // X11 has no settings page that grants screen recording: "Try again"
    // lists (and checks the display) afresh.
    m_tryAgain = new KitButton(QStringLiteral("Try again"));
    connect(m_tryAgain, &KitButton::clicked, &m_picker, &SourcePickerController::load);
    error->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
    error->addStretch(1);
    m_area->addWidget(m_error);

    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    OverlayScrollBar::attach(m_list, Palette::ink());
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_syncing || row < 0 || row >= m_rowSources.size())
            return;
        m_picker.setSelected(m_rowSources.at(row));
    });
    m_area->addWidget(m_list);
    return m_area;
}

QWidget *SourcePickerView::buildFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    m_pick = new KitButton(QStringLiteral("Pick on screen"));
    m_pick->setSymbol(QStringLiteral("cursorarrow.rays"));
    m_pick->setToolTip(QStringLiteral("Click the window you want to record – it gets "
                                      "highlighted; click the desktop for the whole display; Esc "
                                      "cancels"));
    connect(m_pick, &KitButton::clicked, &m_picker, &SourcePickerController::pickOnScreen);
    row->addWidget(m_pick);
    m_selectionIcon = new QLabel;
    row->addWidget(m_selectionIcon);
    // A long window title is cut before the buttons, never under them.
    m_selection = asSecondary(new ElidedLabel);
    row->addWidget(m_selection, 1);
    m_cancel = new KitButton(QStringLiteral("Cancel"));
    connect(m_cancel, &KitButton::clicked, &m_picker, &SourcePickerController::cancel);
    row->addWidget(m_cancel);
    m_start = new KitButton(QStringLiteral("Start Recording"), KitButton::Role::primary);
    m_start->setDefault(true);
    connect(m_start, &KitButton::clicked, &m_picker, &SourcePickerController::startSelected);
    row->addWidget(m_start);
    return footer;
}

QWidget *SourcePickerView::shownArea() const
{
    return m_area->currentWidget();
}

void SourcePickerView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_picker.reopen();
}

void SourcePickerView::showArea()
{
    switch (m_picker.area()) {
    case SourcePickerController::Area::nothing:
        m_area->setCurrentWidget(m_nothing);
        break;
    case SourcePickerController::Area::loadingIndicator:
        m_area->setCurrentWidget(m_loading);
        break;
    case SourcePickerController::Area::error:
        m_errorMessage->setText(m_picker.loadError().value_or(QString()));
        m_area->setCurrentWidget(m_error);
        break;
    case SourcePickerController::Area::list:
        m_area->setCurrentWidget(m_list);
        break;
    }
}

void SourcePickerView::rebuildRows()
{
    m_filterRow->setVisible(m_picker.tab() != SourcePickerController::Tab::displays);
    const QList<SourcePickerController::Row> rows = m_picker.rows();
    m_syncing = true;
    m_list->clear();
    m_rowSources.clear();
    for (const SourcePickerController::Row &row : rows) {
        auto *item = new QListWidgetItem(m_list);
        QWidget *widget = rowWidget(row, devicePixelRatioF());
        item->setSizeHint(QSize(0, 44));
        m_list->setItemWidget(item, widget);
        m_rowSources.append(row.source);
    }
    m_syncing = false;
    showSelection();
}

void SourcePickerView::showSelection()
{
    const std::optional<CaptureSource> &selected = m_picker.selected();
    m_syncing = true;
    // A row is marked only when it is the very item chosen; a kept choice
    // hidden by the filter or on another tab marks none.
    const qsizetype row = selected ? m_rowSources.indexOf(*selected) : -1;
    m_list->setCurrentRow(int(row), QItemSelectionModel::ClearAndSelect);
    if (row < 0)
        m_list->clearSelection();
    m_syncing = false;
    m_start->setEnabled(m_picker.canStart());
    m_selection->setText(m_picker.selectionLabel());
    m_selection->setVisible(selected.has_value());
    m_selectionIcon->setVisible(selected.has_value());
    if (selected)
        m_selectionIcon->setPixmap(
            SymbolIcons::pixmap(SourcePickerController::sourceSymbol(*selected),
                                Palette::inkSecondary(), 12, devicePixelRatioF()));
}

} // namespace tollix
