#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class QAbstractButton;
class QComboBox;
class QLabel;
class QMenu;
class QWidget;

namespace tollix {

class KitButton;
class ProjectCard;
class SettingsSwitch;

// The small pieces the settings pages build their rows with.
namespace SettingRows {

// A picker of labelled values at its natural width; choosing an entry calls
// chosen with its value, the same entry again included.
QComboBox *picker(const QList<std::pair<QVariant, QString>> &entries, const QVariant &current,
                  const std::function<void(const QVariant &)> &chosen);
// Shows current, refilling the entries only when they differ.
void showChoice(QComboBox *picker, const QList<std::pair<QVariant, QString>> &entries,
                const QVariant &current);
// A switch showing on; turning it calls changed with its new state.
SettingsSwitch *boundSwitch(bool on, const std::function<void(bool)> &changed);
// Fills a menu with labelled values, a separator before the entry at
// separatorBefore (none for -1); choosing one calls chosen with its value.
// Unchanged entries leave the menu alone, so an item may refresh the menu
// it was chosen from.
// A borderless button showing the chevron in a circle that opens its menu
// (fill it with fillMenu); tip, when not empty, says what the menu offers.
KitButton *menuButton(const QString &tip);
void fillMenu(QMenu *menu, const QList<std::pair<QString, QString>> &entries, int separatorBefore,
              const std::function<void(const QString &)> &chosen);
// Shows a switch's state that changed elsewhere, without telling anyone.
void showChecked(QAbstractButton *control, bool on);
// The detail line of a PreferenceRow.
QLabel *detail(QWidget *row);
// Sets a label's text only when it differs, so a selection stays.
void setText(QLabel *label, const QString &text);

// Rows of a card, a divider between neighbours.
void addRows(ProjectCard *card, const QList<QWidget *> &rows);

} // namespace SettingRows

} // namespace tollix
