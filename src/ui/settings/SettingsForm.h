#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tollix {

class ProjectCard;

// A grouped form: titled sections, each a card of labelled rows, with
// notes under the rows. The application's own settings pages are built
// from it.
class SettingsForm final : public QWidget
{
public:
    explicit SettingsForm(QWidget *parent = nullptr);

    // Starts a section; the rows and notes that follow go into it. Gives
    // the section's title line; none without a title.
    QLabel *addSection(const QString &title);
    // A row with a label on the left and content on the right. Gives the
    // label, for a form whose labels change.
    QLabel *addRow(const QString &label, QWidget *content);
    // A row whose content fills it; with margins false, edge to edge.
    void addWideRow(QWidget *content, bool margins = true);
    // A caption-sized line in the secondary colour; wraps.
    QLabel *addNote(const QString &text);
    void addStretch();
    // Shows or hides the row that holds content, with the divider above it.
    static void setRowVisible(QWidget *content, bool visible);

    static QLabel *caption(const QString &text, const QColor &color, QWidget *parent = nullptr);
    // A symbol and a text side by side, in one colour.
    static QWidget *symbolLabel(const QString &symbol, const QString &text, const QColor &color,
                                QWidget *parent = nullptr);
    static QColor secondaryInk();
    static QColor green();
    static QColor red();
    static QColor orange();

private:
    void addToCard(QWidget *row);

    QVBoxLayout *m_column;
    ProjectCard *m_card = nullptr;
    bool m_cardHasRows = false;
};

} // namespace tollix
