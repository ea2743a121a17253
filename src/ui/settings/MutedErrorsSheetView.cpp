#include "ui/settings/MutedErrorsSheetView.h"

#include "ui/kit/KitButton.h"
#include "ui/kit/PlainWidgets.h"
#include "ui/settings/MutedErrorsSheet.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tollix {

MutedErrorsSheetView::MutedErrorsSheetView(MutedErrorsSheet *sheet, QWidget *parent)
    : QDialog(parent), m_sheet(sheet)
{
    sheet->setParent(this);
    QVBoxLayout *stack = SettingsSheet::frame(
        this, QStringLiteral("Muted signatures"),
        QStringLiteral("Errors matching these are not suggested with captures. Unmute one to see "
                       "it again."),
        520);
    m_rows = SettingsSheet::addList(stack, 220, m_list);

    auto *footer = new QHBoxLayout;
    m_unmuteAll = new KitButton(QStringLiteral("Unmute all"), KitButton::Role::standard, this);
    m_unmuteAll->setAutoDefault(false);
    footer->addWidget(m_unmuteAll);
    footer->addStretch(1);
    m_done = new KitButton(QStringLiteral("Done"), KitButton::Role::primary, this);
    m_done->setDefault(true);
    footer->addWidget(m_done);
    stack->addLayout(footer);

    connect(m_unmuteAll, &QPushButton::clicked, sheet, &MutedErrorsSheet::unmuteAll);
    connect(m_done, &QPushButton::clicked, sheet, &MutedErrorsSheet::finish);
    connect(sheet, &MutedErrorsSheet::changed, this, &MutedErrorsSheetView::refresh);
    connect(sheet, &MutedErrorsSheet::done, this, &QDialog::accept);
    refresh();
}

QPushButton *MutedErrorsSheetView::unmuteButton(const QString &key) const
{
    return m_list->findChild<QPushButton *>(QStringLiteral("unmute:") + key);
}

void MutedErrorsSheetView::refresh()
{
    const QList<MutedErrorsSheet::Row> rows = m_sheet->rows();
    QStringList keys;
    for (const MutedErrorsSheet::Row &each : rows)
        keys.append(each.key);
    // Always rebuilt: a project's new name changes a row without its key.
    SettingsSheet::clearRows(m_rows);
    for (const MutedErrorsSheet::Row &each : rows)
        m_rows->insertWidget(m_rows->count() - 1,
                             row(each.key, each.label.kind, each.label.detail));
    m_shown = keys;
}

QWidget *MutedErrorsSheetView::row(const QString &key, const QString &kind, const QString &detail)
{
    auto *row = new QWidget(m_list);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        plainTextLabel(kind, pixelFont(11, QFont::DemiBold), SettingsPalette::ink(), row));
    QFont mono = pixelFont(10);
    mono.setFamily(QStringLiteral("monospace"));
    QLabel *detailLabel = plainTextLabel(detail, mono, SettingsPalette::inkSecondary(), row);
    // The row grows to every line of the text the errors are muted by.
    detailLabel->setWordWrap(true);
    detailLabel->setToolTip(detail);
    texts->addWidget(detailLabel);
    line->addLayout(texts, 1);
    auto *unmute = new KitButton(QStringLiteral("Unmute"), KitButton::Role::standard, row);
    unmute->setObjectName(QStringLiteral("unmute:") + key);
    unmute->setAutoDefault(false);
    connect(unmute, &QPushButton::clicked, m_sheet, [this, key] { m_sheet->unmute(key); });
    line->addWidget(unmute, 0, Qt::AlignVCenter);
    return row;
}

void MutedErrorsSheetView::reject()
{
    m_sheet->finish();
}

} // namespace tollix
