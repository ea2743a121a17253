#include "ui/settings/SettingsSheet.h"

#include "ui/kit/OverlayScrollBar.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PlainWidgets.h"
#include "ui/settings/SettingsControls.h"

#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tollix::SettingsSheet {

void present(QDialog *sheet, QPointer<QDialog> &shown, QObject *owner,
             const std::function<void()> &closed)
{
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    QObject::connect(sheet, &QDialog::finished, owner, [&shown, closed] {
        shown = nullptr;
        if (closed)
            closed();
    });
    shown = sheet;
    sheet->show();
}

QVBoxLayout *frame(QDialog *sheet, const QString &title, const QString &note, int width)
{
    sheet->setWindowTitle(title);
    sheet->setFixedWidth(width);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(
        plainTextLabel(title, pixelFont(15, QFont::DemiBold), SettingsPalette::ink(), sheet));
    QLabel *noteLabel = plainTextLabel(note, pixelFont(11), SettingsPalette::inkSecondary(), sheet);
    noteLabel->setWordWrap(true);
    column->addWidget(noteLabel);
    return column;
}

QVBoxLayout *addList(QVBoxLayout *column, int minHeight, QWidget *&list)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(minHeight);
    OverlayScrollBar::attach(scroll, Palette::ink());
    list = new QWidget(scroll);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll);
    return rows;
}

void clearRows(QVBoxLayout *rows)
{
    while (rows->count() > 1) {
        QLayoutItem *item = rows->takeAt(0);
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
}

} // namespace tollix::SettingsSheet
