#include "ui/detail/AnnotationToolbar.h"

#include "ui/detail/AnnotationEditor.h"
#include "ui/detail/SystemColors.h"
#include "ui/detail/VideoPaneRules.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitField.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tollix {

namespace {

// The slider moves in tenths, so the width changes without steps you see.
constexpr int sliderScale = 10;

class SwatchButton final : public QAbstractButton
{
public:
    SwatchButton(QString hex, QWidget *parent) : QAbstractButton(parent), m_hex(std::move(hex))
    {
        setFixedSize(17, 17);
        setCursor(Qt::PointingHandCursor);
    }

    const QString &hex() const { return m_hex; }
    void setSelected(bool selected)
    {
        if (m_selected != selected) {
            m_selected = selected;
            update();
        }
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(1, 1, 15, 15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VideoPaneRules::shapeColor(m_hex));
        painter.drawEllipse(circle);
        QColor ring = m_selected ? SystemColors::primaryLabel() : SystemColors::secondaryLabel();
        if (!m_selected)
            ring.setAlphaF(ring.alphaF() * 0.4f);
        const double width = m_selected ? 2 : 1;
        painter.setPen(QPen(ring, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    }

private:
    QString m_hex;
    bool m_selected = false;
};

KitButton *iconButton(const QString &symbol, const QString &tooltip, QWidget *parent)
{
    auto *button = new KitButton(QString(), KitButton::Role::borderless, parent);
    button->setSymbol(symbol);
    button->setInk(SystemColors::primaryLabel());
    // The bar's buttons sit tighter than the kit's box, with larger symbols.
    button->setIconSize(QSize(16, 16));
    button->setFixedHeight(24);
    // A click leaves the focus where it was, as a tool button's does.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(tooltip);
    return button;
}

} // namespace

const QList<AnnotationToolbar::Tool> &AnnotationToolbar::tools()
{
    static const QList<Tool> list{
        {ShapeKind::rectangle, "rectangle", "Rectangle"},
        {ShapeKind::ellipse, "circle", "Circle"},
        {ShapeKind::arrow, "arrow.up.right", "Arrow"},
        {ShapeKind::freehand, "pencil.tip", "Pen"},
        {ShapeKind::marker, "highlighter", "Marker"},
        {ShapeKind::text, "textformat", "Text"},
    };
    return list;
}

const QList<AnnotationToolbar::Swatch> &AnnotationToolbar::swatches()
{
    static const QList<Swatch> list{
        {"Red", "FF3B30"},  {"Orange", "FF9500"}, {"Yellow", "FFCC00"}, {"Green", "34C759"},
        {"Blue", "007AFF"}, {"Purple", "AF52DE"}, {"White", "FFFFFF"},  {"Black", "000000"},
    };
    return list;
}

AnnotationToolbar::AnnotationToolbar(AnnotationEditor &editor, std::function<void()> onSave,
                                     std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    setAutoFillBackground(true);
    QPalette bar = palette();
    bar.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF4));
    setPalette(bar);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(8);

    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    auto *toolRow = new QHBoxLayout;
    toolRow->setSpacing(0);
    auto *toolGroup = new QButtonGroup(this);
    for (const Tool &tool : tools()) {
        auto *button =
            iconButton(QString::fromLatin1(tool.symbol), QString::fromLatin1(tool.tooltip), this);
        button->setCheckable(true);
        toolGroup->addButton(button);
        toolRow->addWidget(button);
        m_tools.append(button);
        const ShapeKind kind = tool.kind;
        connect(button, &KitButton::clicked, this, [this, kind] { m_editor.setTool(kind); });
    }
    first->addLayout(toolRow);

    auto *swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(4);
    for (const Swatch &swatch : swatches()) {
        auto *button = new SwatchButton(QString::fromLatin1(swatch.hex), this);
        button->setToolTip(QString::fromLatin1(swatch.name));
        swatchRow->addWidget(button);
        m_swatches.append(button);
        const QString hex = QString::fromLatin1(swatch.hex);
        connect(button, &QAbstractButton::clicked, this,
                [this, hex] { m_editor.setColorHex(hex); });
    }
    first->addLayout(swatchRow);

    m_width = new QSlider(Qt::Horizontal, this);
    m_width->setRange(int(minimumWidth * sliderScale), int(maximumWidth * sliderScale));
    m_width->setFixedWidth(70);
    m_width->setToolTip(QStringLiteral("Stroke width"));
    connect(m_width, &QSlider::valueChanged, this,
            [this](int value) { m_editor.setLineWidth(double(value) / sliderScale); });
    first->addWidget(m_width);

    m_undo = iconButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo"), this);
    connect(m_undo, &KitButton::clicked, this, [this] { m_editor.undo(); });
    first->addWidget(m_undo);
    m_clear = iconButton(QStringLiteral("trash"), QStringLiteral("Clear drawing"), this);
    connect(m_clear, &KitButton::clicked, this, [this] { m_editor.clear(); });
    first->addWidget(m_clear);
    first->addStretch();
    rows->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    m_note = new KitField(QStringLiteral("Note for this moment (optional)"), this);
    m_note->setMinimumWidth(120);
    connect(m_note, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_editor.setNote(text); });
    second->addWidget(m_note, 1);
    second->addStretch();
    m_cancel = new KitButton(QStringLiteral("Cancel"), KitButton::Role::standard, this);
    connect(m_cancel, &QPushButton::clicked, this, [onCancel] {
        if (onCancel)
            onCancel();
    });
    second->addWidget(m_cancel);
    m_save = new KitButton(QStringLiteral("Save Annotation"), KitButton::Role::primary, this);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [onSave] {
        if (onSave)
            onSave();
    });
    second->addWidget(m_save);
    rows->addLayout(second);

    connect(&m_editor, &AnnotationEditor::changed, this, &AnnotationToolbar::sync);
    sync();
}

KitButton *AnnotationToolbar::toolButton(ShapeKind kind) const
{
    for (qsizetype i = 0; i < tools().size(); ++i) {
        if (tools()[i].kind == kind)
            return m_tools[i];
    }
    return nullptr;
}

QAbstractButton *AnnotationToolbar::swatchButton(const QString &hex) const
{
    for (auto *button : m_swatches) {
        if (static_cast<SwatchButton *>(button)->hex() == hex)
            return button;
    }
    return nullptr;
}

void AnnotationToolbar::sync()
{
    if (auto *button = toolButton(m_editor.tool()))
        button->setChecked(true);
    for (auto *button : m_swatches) {
        auto *swatch = static_cast<SwatchButton *>(button);
        // The stored text is compared as it stands.
        swatch->setSelected(swatch->hex() == m_editor.colorHex());
    }
    const int widthValue = int(std::lround(m_editor.lineWidth() * sliderScale));
    if (m_width->value() != widthValue) {
        const QSignalBlocker blocker(m_width);
        m_width->setValue(widthValue);
    }
    if (m_note->text() != m_editor.note())
        m_note->setText(m_editor.note());
    m_undo->setEnabled(!m_editor.shapes().isEmpty() || m_editor.inProgress());
    m_clear->setEnabled(!m_editor.shapes().isEmpty());
    m_save->setEnabled(m_editor.hasContent());
}

} // namespace tollix
