#pragma once

#include "ui/kit/PlainWidgets.h"
#include "ui/kit/ProviderTile.h"
#include "ui/setup/SetupMenu.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// The small pieces the sections of the new-project window are made of:
// headings, choice cards, captioned field groups, text fields, read-only
// fields, menu toggles and small buttons. The window draws in light
// colours whatever the desktop's theme.
namespace tollix::SetupKit {

const QColor &titleInk();       // section titles
const QColor &captionInk();     // captions of field groups
const QColor &selectedInk();    // ink of a selected card
const QColor &selectedFill();   // fill of a selected card
const QColor &selectedBorder(); // border of a selected card
const QColor &fieldInk();       // text of fields; border and halo of an active toggle
const QColor &fieldBorder();    // border of fields and idle toggles
const QColor &subtitleInk();

// The system font at a size in points (device-independent pixels).
QFont setupFont(qreal size, QFont::Weight weight = QFont::Normal);
// A label of plain text in that font and colour.
QLabel *label(const QString &text, const QFont &font, const QColor &color,
              QWidget *parent = nullptr);
using tollix::drawRoundedBox;

// A section's title and one-line subtitle side by side on their baseline.
QWidget *sectionHeading(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
// A caption (upper-case text), the content and, when given, a hint under it.
QWidget *fieldGroup(const QString &caption, const std::optional<QString> &hint, QWidget *content,
                    QWidget *parent = nullptr);
QLabel *caption(const QString &text, QWidget *parent = nullptr);

// One selectable row: a brand tile, a bold title and a status line with an
// optional green ready dot. At least 62 high; titles and details keep one
// line each, cut at the end.
class ChoiceCard final : public QAbstractButton
{
public:
    ChoiceCard(ProviderTile tile, QString title, QWidget *parent = nullptr);

    void setDetail(const QString &detail, bool showsReadyDot);
    // Selected cards are checked, which is what assistive tools read.
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    const QString &title() const { return m_title; }
    const QString &detail() const { return m_detail; }
    bool showsReadyDot() const { return m_readyDot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // A click chooses; only the draft unselects.
    void nextCheckState() override {}

private:
    ProviderTile m_tile;
    QString m_title;
    QString m_detail;
    bool m_readyDot = false;
};

// A single-line field without a frame of its own, on a white rounded box
// 36 high; the placeholder shows only while the text is empty.
class TextField final : public QLineEdit
{
public:
    explicit TextField(const QString &placeholder, QWidget *parent = nullptr);
    // Replaces the text only when it differs, so the caret stays.
    void showText(const QString &text);
};

// A text that cannot be edited, on a grey rounded box 36 high.
class ReadOnlyField final : public QLabel
{
public:
    explicit ReadOnlyField(const QString &text = {}, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The button that opens and closes one drop-down menu: its text, a
// chevron that turns while the menu is open, a dark border and a halo
// while it has the focus. Disabled (and out of the focus chain) while the
// menu has no options.
class MenuToggle final : public QAbstractButton
{
public:
    MenuToggle(SetupMenu menu, QWidget *parent = nullptr);

    SetupMenu menu() const { return m_menu; }
    void setState(const QString &text, bool hasOptions, bool open);
    bool isOpen() const { return m_open; }
    // The ink of the text: dark when enabled, grey when disabled.
    QColor textColor() const;

    // Down, Up, Space and Return on the toggle.
    std::function<bool()> onKey;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SetupMenu m_menu;
    bool m_open = false;
};

// A small secondary button: semibold title on a white rounded box 26 high.
class SecondaryButton final : public QAbstractButton
{
public:
    explicit SecondaryButton(const QString &title, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tollix::SetupKit
