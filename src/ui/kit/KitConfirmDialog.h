#pragma once

#include <QDialog>

class QLabel;

namespace tollix {

class KitButton;

// The kit's question before something is deleted for good: a red bin, the
// question in bold, an optional line of what it means, then Cancel and the
// red confirming button. Every place that deletes on the user's word asks
// through it, so the question looks and answers the same everywhere.
//
// It is a dialog of its own window over a window; a panel that must not
// take the focus or open windows shows it inside itself instead, as a card
// (embedded). Confirming accepts it; Cancel, Escape and closing reject it.
// Return presses Cancel, so a stray key never deletes anything.
class KitConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Appearance {
        // Dark ink on white, for windows and light panels.
        light,
        // White ink on the dark grey of a dark panel.
        dark,
    };
    Q_ENUM(Appearance)

    explicit KitConfirmDialog(QWidget *parent = nullptr, Appearance appearance = Appearance::light);
    // A card inside parent instead of a window; parent places and shows it.
    static KitConfirmDialog *embedded(QWidget *parent, Appearance appearance);

    // The question, in bold; shown as plain text (it may carry a name the
    // user typed).
    void setText(const QString &text);
    QString text() const;
    // The line under the question; hidden while empty.
    void setInformativeText(const QString &text);
    QString informativeText() const;
    // The confirming button's title ("Delete" unless told).
    void setConfirmTitle(const QString &title);

    KitButton *confirmButton() const { return m_confirm; }
    KitButton *cancelButton() const { return m_cancel; }
    Appearance appearance() const { return m_appearance; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill() const;

    Appearance m_appearance;
    QLabel *m_text;
    QLabel *m_detail;
    KitButton *m_cancel;
    KitButton *m_confirm;
};

} // namespace tollix
