#include "ui/notch/NotchReviewView.h"

#include "model/HexColor.h"
#include "ui/kit/KitConfirmDialog.h"
#include "ui/kit/KitText.h"
#include "ui/kit/OverlayScrollBar.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PlainWidgets.h"
#include "ui/kit/SymbolIcons.h"
#include "ui/kit/TollixLogo.h"
#include "ui/notch/NotchReportEditorView.h"
#include "ui/notch/NotchSymbols.h"
#include "ui/notch/NotchUIState.h"
#include "ui/report/BusyIndicator.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

namespace tollix {

namespace {

constexpr double bottomRadius = 20;

QColor white(double alpha)
{
    return QColor(255, 255, 255, int(alpha * 255 + 0.5));
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The panel's outline: square top corners against the screen's edge,
// rounded bottom corners.
QPainterPath hangingShape(const QRectF &box, double radius)
{
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - radius);
    path.quadTo(box.bottomRight(), QPointF(box.right() - radius, box.bottom()));
    path.lineTo(box.left() + radius, box.bottom());
    path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - radius));
    path.closeSubpath();
    return path;
}

QWidget *divider(Qt::Orientation orientation)
{
    auto *line = new QWidget;
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, white(0.10));
    line->setPalette(palette);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

// One capture of the list: the new-report dot, its title and status line.
class NotchRow final : public QAbstractButton
{
public:
    NotchRow(NotchReviewModel &review, const CaptureSummary &capture, bool selected)
        : m_review(review), m_capture(capture), m_selected(selected)
    {
        setFixedHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(NotchReviewModel::rowTitle(capture));
        setFocusPolicy(Qt::NoFocus);
        const QUuid id = capture.id;
        connect(this, &QAbstractButton::clicked, this, [this, id] { m_review.select(id); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(white(0.12));
            painter.drawRoundedRect(box, 8, 8);
        }
        const QRectF content = box.adjusted(9, 7, -9, -7);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_review.isNew(m_capture) ? QColor(0xFF, 0x3B, 0x30) : Qt::transparent);
        painter.drawEllipse(QRectF(content.left(), content.center().y() - 3, 6, 6));
        const double textLeft = content.left() + 6 + 9;
        const QFont titleFont = pixelFont(12, QFont::Medium);
        painter.setFont(titleFont);
        painter.setPen(Qt::white);
        const QRectF titleBox(textLeft, content.top(), content.right() - textLeft, 15);
        KitText::draw(painter, titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                      NotchReviewModel::rowTitle(m_capture).simplified(), Qt::ElideRight);
        const double statusTop = titleBox.bottom() + 2;
        NotchSymbols::draw(painter, NotchReviewModel::rowStatusSymbol(m_capture.status),
                           QRectF(textLeft, statusTop + 2, 9, 9), white(0.5));
        const QFont statusFont = pixelFont(10, QFont::Normal);
        painter.setFont(statusFont);
        painter.setPen(white(0.5));
        const QRectF statusBox(textLeft + 15, statusTop, content.right() - textLeft - 15, 13);
        KitText::draw(painter, statusBox, Qt::AlignLeft | Qt::AlignVCenter,
                      m_review.rowStatusText(m_capture), Qt::ElideRight);
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The menu runs an event loop of its own, in which the list may
        // rebuild and delete this row: nothing of the row is used after it,
        // and the menu has no parent that could delete it meanwhile.
        const QUuid id = m_capture.id;
        NotchReviewModel &review = m_review;
        const std::unique_ptr<QMenu> menu(NotchReviewView::makeRowMenu(devicePixelRatioF()));
        QAction *remove = menu->actions().constFirst();
        review.setMenuOpen(true);
        QAction *chosen = menu->exec(event->globalPos());
        // The choice asks for confirmation before the menu's hold is let go,
        // so the panel never shrinks between the two.
        if (chosen == remove)
            review.requestDelete(id);
        review.setMenuOpen(false);
    }

private:
    NotchReviewModel &m_review;
    CaptureSummary m_capture;
    bool m_selected;
};

// The count of new reports on a red capsule, dark enough for white to read.
class CountBadge final : public QLabel
{
public:
    CountBadge()
    {
        setTextFormat(Qt::PlainText);
        setFont(pixelFont(11, QFont::DemiBold));
        setContentsMargins(7, 2, 7, 2);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xD3, 0x42, 0x47));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.end();
        QLabel::paintEvent(event);
    }
};

QScrollArea *darkScrollArea()
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    OverlayScrollBar::attach(area, Qt::white);
    return area;
}

// Puts content into area, standing on the bar's backdrop: the scroll area
// would fill it, and a see-through fill clears the bar beneath it to
// nothing once the window shows.
void holdOnBackdrop(QScrollArea *area, QWidget *content)
{
    area->setWidget(content);
    content->setAutoFillBackground(false);
}

} // namespace

NotchReviewView::NotchReviewView(const NotchReviewModel::Collaborators &model, NotchUIState &ui,
                                 const platform::Clock &clock,
                                 EvidencePreview::MakePlayer makePlayer, QWidget *parent)
    : QWidget(parent), m_ui(ui), m_review(model, ui, clock), m_makePlayer(std::move(makePlayer))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    outer->addWidget(m_content);
    auto *stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 10, 14, 10);
    headerRow->setSpacing(8);
    auto *logo = new TollixLogo(15, 1.1, false);
    logo->setColor(QColor(0xFF, 0x3B, 0x30));
    headerRow->addWidget(logo);
    headerRow->addWidget(plainLabel(QStringLiteral("Newly described items"),
                                    pixelFont(13, QFont::DemiBold), Qt::white));
    m_count = new CountBadge;
    headerRow->addWidget(m_count);
    headerRow->addStretch(1);
    m_analyzing = new QWidget;
    auto *analyzingRow = new QHBoxLayout(m_analyzing);
    analyzingRow->setContentsMargins(0, 0, 0, 0);
    analyzingRow->setSpacing(5);
    analyzingRow->addWidget(new BusyIndicator(10));
    analyzingRow->addWidget(
        plainLabel(QStringLiteral("Analyzing…"), pixelFont(11, QFont::Normal), white(0.62)));
    headerRow->addWidget(m_analyzing);
    m_modelName = plainLabel(QString(), pixelFont(11, QFont::Normal), white(0.5));
    headerRow->addWidget(m_modelName);
    stack->addWidget(header);
    stack->addWidget(divider(Qt::Horizontal));

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    QScrollArea *list = darkScrollArea();
    list->setFixedWidth(232);
    auto *rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(6, 6, 6, 6);
    m_rows->setSpacing(2);
    m_rows->addStretch(1);
    holdOnBackdrop(list, rows);
    columns->addWidget(list);
    columns->addWidget(divider(Qt::Vertical));

    m_detail = darkScrollArea();
    columns->addWidget(m_detail, 1);
    m_empty = new QWidget;
    auto *empty = new QVBoxLayout(m_empty);
    empty->setSpacing(8);
    empty->addStretch(1);
    auto *check = new QLabel;
    {
        QPixmap pixmap(26, 26);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        NotchSymbols::draw(painter, QStringLiteral("checkmark.circle"), QRectF(0, 0, 26, 26),
                           white(0.25));
        painter.end();
        check->setPixmap(pixmap);
    }
    empty->addWidget(check, 0, Qt::AlignHCenter);
    empty->addWidget(plainLabel(QStringLiteral("Nothing to review yet"),
                                pixelFont(12, QFont::Normal), white(0.5)),
                     0, Qt::AlignHCenter);
    empty->addStretch(1);
    columns->addWidget(m_empty, 1);
    stack->addLayout(columns, 1);

    auto *confirmation = KitConfirmDialog::embedded(this, KitConfirmDialog::Appearance::dark);
    confirmation->setObjectName(QStringLiteral("deleteConfirmation"));
    confirmation->setText(NotchReviewModel::deleteQuestion());
    connect(confirmation, &QDialog::rejected, this, [this] { m_review.cancelDelete(); });
    connect(confirmation, &QDialog::accepted, this, [this] {
        if (const std::optional<QUuid> id = m_review.pendingDeleteID())
            m_review.confirmDelete(*id);
    });
    m_confirmation = confirmation;

    connect(&m_review, &NotchReviewModel::changed, this, &NotchReviewView::rebuild);
    connect(&m_review, &NotchReviewModel::selectionChanged, this, &NotchReviewView::rebuild);
    connect(&m_review, &NotchReviewModel::pendingDeleteChanged, this,
            &NotchReviewView::followConfirmation);
    connect(&m_ui, &NotchUIState::expandedChanged, this, &NotchReviewView::followExpanded);
    rebuild();
    followExpanded();
}

NotchReviewView::~NotchReviewView() = default;

QList<QWidget *> NotchReviewView::rows() const
{
    return m_rowButtons;
}

QString NotchReviewView::headerModelText() const
{
    return m_modelName->text();
}

QMenu *NotchReviewView::makeRowMenu(qreal devicePixelRatio)
{
    auto *menu = new QMenu;
    // A menu is a window of its own: it takes the dark look of the panel it
    // opens over by hand.
    menu->setPalette(Palette::darkAppearance());
    menu->addAction(
        QIcon(SymbolIcons::pixmap(QStringLiteral("trash"), systemRed(), 14, devicePixelRatio)),
        QStringLiteral("Delete"));
    return menu;
}

void NotchReviewView::askToDelete(const QUuid &id)
{
    m_review.requestDelete(id);
}

void NotchReviewView::rebuild()
{
    const std::optional<QString> count = m_review.newCountText();
    m_count->setVisible(count.has_value());
    m_count->setText(count.value_or(QString()));
    m_analyzing->setVisible(m_review.showsAnalyzing());
    m_modelName->setText(m_review.modelName());
    rebuildRows();
    showSelected();
}

void NotchReviewView::rebuildRows()
{
    // A row may be inside its own click while the list is rebuilt.
    for (QWidget *row : std::as_const(m_rowButtons)) {
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rowButtons.clear();
    const std::optional<CaptureSummary> selected = m_review.selectedCapture();
    int index = 0;
    for (const CaptureSummary &capture : m_review.captures()) {
        auto *row = new NotchRow(m_review, capture, selected && selected->id == capture.id);
        m_rows->insertWidget(index++, row);
        m_rowButtons.append(row);
    }
}

void NotchReviewView::showSelected()
{
    const std::optional<CaptureSummary> selected = m_review.selectedCapture();
    if (!selected) {
        if (m_editor)
            m_editor->deleteLater();
        m_detail->takeWidget();
        m_editor = nullptr;
        m_detail->hide();
        m_empty->show();
        return;
    }
    m_empty->hide();
    m_detail->show();
    if (m_editor && m_editor->bugID() == selected->id)
        return;
    // Every capture gets a fresh editor, so its tile and focus start anew.
    if (QWidget *old = m_detail->takeWidget())
        old->deleteLater();
    m_editor = new NotchReportEditorView(m_review, selected->id, m_makePlayer);
    holdOnBackdrop(m_detail, m_editor);
    m_detail->verticalScrollBar()->setValue(0);
}

void NotchReviewView::followExpanded()
{
    m_content->setVisible(m_ui.expanded());
    if (!m_ui.expanded())
        m_confirmation->hide();
    else
        followConfirmation();
    update();
}

void NotchReviewView::followConfirmation()
{
    const bool open = m_review.pendingDeleteID().has_value();
    m_confirmation->setVisible(open && m_ui.expanded());
    if (open) {
        placeConfirmation();
        m_confirmation->raise();
    }
}

void NotchReviewView::placeConfirmation()
{
    const int width = std::min(360, this->width() - 40);
    m_confirmation->setFixedWidth(width);
    m_confirmation->adjustSize();
    m_confirmation->move((this->width() - width) / 2,
                         (this->height() - m_confirmation->height()) / 2);
}

void NotchReviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_confirmation->isVisible())
        placeConfirmation();
}

void NotchReviewView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_review.pendingDeleteID()) {
        m_review.cancelDelete();
        return;
    }
    QWidget::keyPressEvent(event);
}

QPainterPath NotchReviewView::outline() const
{
    const QRectF box = QRectF(rect());
    return hangingShape(box, m_ui.expanded() ? bottomRadius : std::min(10.0, box.height() / 2));
}

void NotchReviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const QPainterPath shape = outline();
    if (!m_ui.expanded()) {
        // Collapsed, the bar is a dark strip hanging from the screen's edge
        // where a camera housing would be.
        painter.fillPath(shape, Qt::black);
        return;
    }
    // A dark translucent backdrop under black at 30 %.
    painter.fillPath(shape, QColor(0x1C, 0x1C, 0x1E, 235));
    painter.fillPath(shape, QColor(0, 0, 0, int(0.30 * 255)));
    painter.setPen(QPen(white(0.10), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hangingShape(box.adjusted(0.5, 0, -0.5, -0.5), bottomRadius - 0.5));
}

} // namespace tollix
