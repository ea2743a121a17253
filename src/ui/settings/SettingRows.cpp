#include "ui/settings/SettingRows.h"

#include "ui/kit/KitButton.h"
#include "ui/kit/KitPicker.h"
#include "ui/kit/MenuText.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSwitch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace tollix::SettingRows {

namespace {

bool sameEntries(const QComboBox *picker, const QList<std::pair<QVariant, QString>> &entries)
{
    if (picker->count() != entries.size())
        return false;
    for (int index = 0; index < picker->count(); ++index) {
        if (picker->itemData(index) != entries[index].first ||
            picker->itemText(index) != entries[index].second)
            return false;
    }
    return true;
}

} // namespace

QComboBox *picker(const QList<std::pair<QVariant, QString>> &entries, const QVariant &current,
                  const std::function<void(const QVariant &)> &chosen)
{
    auto *box = new KitPicker;
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    showChoice(box, entries, current);
    QObject::connect(box, &QComboBox::activated, box,
                     [box, chosen](int index) { chosen(box->itemData(index)); });
    return box;
}

void showChoice(QComboBox *picker, const QList<std::pair<QVariant, QString>> &entries,
                const QVariant &current)
{
    if (!sameEntries(picker, entries)) {
        picker->clear();
        for (const auto &[value, label] : entries)
            picker->addItem(label, value);
    }
    picker->setCurrentIndex(picker->findData(current));
}

SettingsSwitch *boundSwitch(bool on, const std::function<void(bool)> &changed)
{
    auto *control = new SettingsSwitch;
    control->setChecked(on);
    QObject::connect(control, &SettingsSwitch::toggled, control, changed);
    return control;
}

KitButton *menuButton(const QString &tip)
{
    auto *button = new KitButton(QString(), KitButton::Role::borderless);
    button->setSymbol(QStringLiteral("chevron.down.circle"));
    button->setInk(SettingsForm::secondaryInk());
    if (!tip.isEmpty()) {
        button->setToolTip(tip);
        button->setAccessibleName(tip);
    }
    button->setMenu(new QMenu(button));
    return button;
}

void fillMenu(QMenu *menu, const QList<std::pair<QString, QString>> &entries, int separatorBefore,
              const std::function<void(const QString &)> &chosen)
{
    QStringList wanted;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (index == separatorBefore)
            wanted << QString();
        wanted << menuText(entries[index].second);
    }
    QStringList shown;
    for (const QAction *action : menu->actions())
        shown << (action->isSeparator() ? QString() : action->text());
    if (shown == wanted)
        return;
    menu->clear();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (index == separatorBefore)
            menu->addSeparator();
        const QString value = entries[index].first;
        menu->addAction(menuText(entries[index].second), menu, [chosen, value] { chosen(value); });
    }
}

void showChecked(QAbstractButton *control, bool on)
{
    const QSignalBlocker quiet(control);
    control->setChecked(on);
}

QLabel *detail(QWidget *row)
{
    return row->findChild<QLabel *>(QStringLiteral("detail"));
}

void setText(QLabel *label, const QString &text)
{
    if (label && label->text() != text)
        label->setText(text);
}

void addRows(ProjectCard *card, const QList<QWidget *> &rows)
{
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (index > 0)
            card->addRow(new RowDivider);
        card->addRow(rows[index]);
    }
}

} // namespace tollix::SettingRows
