#pragma once

#include "ui/report/ReportTint.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace tollix::ReportStyle {

enum class TextStyle { title3, body, callout, caption, caption2 };

QFont font(TextStyle style, QFont::Weight weight = QFont::Normal);
// Monospaced digits for times and step numbers.
QFont digitsFont(TextStyle style, QFont::Weight weight = QFont::Normal);

// The label levels of the light appearance.
QColor primary();
QColor secondary();
QColor tertiary();
QColor quaternary(double opacity = 1.0);

// A label of plain text: texts from outside are never read as markup.
QLabel *label(const QString &text, TextStyle style, const QColor &color = primary(),
              QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);
// The same, wrapping and selectable for copying.
QLabel *selectableLabel(const QString &text, TextStyle style, const QColor &color = primary(),
                        QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);
// A symbol at the text size of style.
QLabel *symbol(const QString &name, const QColor &color, TextStyle style,
               QWidget *parent = nullptr);

} // namespace tollix::ReportStyle
