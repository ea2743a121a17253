#include "ui/report/StepsViews.h"

#include "ui/kit/KitButton.h"
#include "ui/report/PlainTextField.h"
#include "ui/report/ReportStyle.h"
#include "ui/report/StepList.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tollix {

using ReportStyle::TextStyle;

namespace {

constexpr int numberWidth = 22;

QLabel *heading(QWidget *parent)
{
    return ReportStyle::label({}, TextStyle::caption2, ReportStyle::secondary(), QFont::DemiBold,
                              parent);
}

QLabel *numberLabel(qsizetype index, QWidget *parent)
{
    auto *label = new QLabel(StepList::numberLabel(index), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ReportStyle::digitsFont(TextStyle::callout));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ReportStyle::secondary());
    label->setPalette(palette);
    label->setFixedWidth(numberWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

} // namespace

StepsReadoutView::StepsReadoutView(QWidget *parent) : QWidget(parent), m_heading(heading(this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(m_heading);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    stack->addLayout(m_rows);
}

void StepsReadoutView::show(const QList<QString> &steps, const QString &title)
{
    m_heading->setText(title.toUpper());
    if (steps == m_steps && m_rows->count() == steps.size())
        return;
    m_steps = steps;
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < steps.size(); ++i) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(numberLabel(i, row), 0, Qt::AlignTop);
        line->addWidget(ReportStyle::selectableLabel(steps.at(i), TextStyle::callout,
                                                     ReportStyle::primary(), QFont::Normal, row),
                        1);
        m_rows->addWidget(row);
    }
}

StepsEditorView::StepsEditorView(std::function<QList<QString>()> read,
                                 std::function<void(const QList<QString> &)> write, QWidget *parent)
    : QWidget(parent), m_read(std::move(read)), m_write(std::move(write)), m_heading(heading(this)),
      m_add(new KitButton(QStringLiteral("Add step"), KitButton::Role::borderless, this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(m_heading);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    stack->addLayout(m_rows);

    m_add->setSymbol(QStringLiteral("plus.circle"));
    m_add->setInk(ReportStyle::secondary());
    m_add->setFont(ReportStyle::font(TextStyle::callout));
    m_add->setFocusPolicy(Qt::NoFocus);
    connect(m_add, &KitButton::clicked, this, [this] { m_write(StepList::appended(m_read())); });
    stack->addWidget(m_add, 0, Qt::AlignLeft);
    refresh();
}

void StepsEditorView::setTitle(const QString &title)
{
    m_heading->setText(title.toUpper());
}

void StepsEditorView::refresh()
{
    const QList<QString> steps = m_read();
    if (steps.size() != m_fields.size())
        rebuildRows(steps.size());
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->showText(StepList::stepAt(steps, i));
}

void StepsEditorView::rebuildRows(qsizetype count)
{
    // Rows are identified by position: existing ones stay, so the field
    // being typed in keeps its caret when a row goes or comes.
    while (m_rowWidgets.size() > count) {
        QWidget *row = m_rowWidgets.takeLast();
        m_fields.removeLast();
        m_removeButtons.removeLast();
        row->hide();
        row->deleteLater();
    }
    while (m_rowWidgets.size() < count) {
        const qsizetype index = m_rowWidgets.size();
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(numberLabel(index, row), 0, Qt::AlignTop);
        auto *field = new PlainTextField(QStringLiteral("Step"), 1, 6, row);
        field->setFont(ReportStyle::font(TextStyle::callout));
        field->installEventFilter(this);
        connect(field, &PlainTextField::edited, this,
                [this, index](const QString &text) { edit(index, text); });
        line->addWidget(field, 1);
        auto *remove = new KitButton({}, KitButton::Role::borderless, row);
        remove->setSymbol(QStringLiteral("minus.circle"));
        remove->setInk(ReportStyle::secondary());
        remove->setFixedSize(22, 22);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setToolTip(QStringLiteral("Remove step"));
        connect(remove, &KitButton::clicked, this, [this, index] { this->remove(index); });
        line->addWidget(remove, 0, Qt::AlignTop);
        m_rows->addWidget(row);
        m_rowWidgets.append(row);
        m_fields.append(field);
        m_removeButtons.append(remove);
    }
}

void StepsEditorView::edit(qsizetype index, const QString &text)
{
    if (auto steps = StepList::replaced(m_read(), index, text))
        m_write(*steps);
}

void StepsEditorView::remove(qsizetype index)
{
    if (auto steps = StepList::removed(m_read(), index))
        m_write(*steps);
}

void StepsEditorView::move(qsizetype from, qsizetype to)
{
    if (auto steps = StepList::moved(m_read(), from, to)) {
        m_write(*steps);
        refresh();
        m_fields.at(to)->setFocus();
    }
}

bool StepsEditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const qsizetype index = m_fields.indexOf(static_cast<PlainTextField *>(watched));
        if (index >= 0 && key->modifiers() == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            move(index, key->key() == Qt::Key_Up ? index - 1 : index + 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tollix
