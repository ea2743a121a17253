#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QObject;
class QVBoxLayout;
class QWidget;

namespace tollix {

// The pieces the settings window's list sheets share: how one is shown over
// the window, its titled frame, and its list of rows.
namespace SettingsSheet {

// Shows sheet window-modal over its parent window, to be deleted once it
// closes; shown holds it while it is open. closed runs when it closes while
// owner lives.
void present(QDialog *sheet, QPointer<QDialog> &shown, QObject *owner,
             const std::function<void()> &closed = {});

// Gives sheet its title and width and a column holding the title and the
// note under it; the caller adds the rest to the column.
QVBoxLayout *frame(QDialog *sheet, const QString &title, const QString &note, int width);

// A scrolling list at least minHeight high, added to column; rows go into
// the returned layout before its final stretch.
QVBoxLayout *addList(QVBoxLayout *column, int minHeight, QWidget *&list);
// Takes every row out of rows, leaving the stretch. A row may be the one
// whose button is being clicked: it is hidden now and deleted later.
void clearRows(QVBoxLayout *rows);

} // namespace SettingsSheet

} // namespace tollix
