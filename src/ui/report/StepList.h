#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// The edits of a list of steps. Each gives the whole new list, or nothing
// when the index no longer lies inside the list (a row about to go away),
// so no index outside the list is ever read or written.
namespace StepList {

// "1.", "2.", … for the zero-based position.
QString numberLabel(qsizetype index);
// The step at index, or empty text outside the list.
QString stepAt(const QList<QString> &steps, qsizetype index);
std::optional<QList<QString>> replaced(const QList<QString> &steps, qsizetype index,
                                       const QString &text);
std::optional<QList<QString>> removed(const QList<QString> &steps, qsizetype index);
// One empty step at the end; empty and blank steps are kept as they are.
QList<QString> appended(const QList<QString> &steps);
// The step at from moved to position to; nothing when either lies outside.
std::optional<QList<QString>> moved(const QList<QString> &steps, qsizetype from, qsizetype to);

} // namespace StepList

} // namespace tollix
