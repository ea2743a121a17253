#pragma once

#include "ui/kit/KitButton.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>

class QHBoxLayout;
class QLabel;

namespace tollix {

// The kit's message in a dialog of its own window: a symbol on a disc of its
// tint, the message in bold, an optional line of what it means, then the
// answers as kit buttons on the right. It is what a window shows instead of
// the desktop's message box, so a failure or a question looks like the
// rest of Tollix; deleting asks through KitConfirmDialog instead.
//
// Every text is plain (a failure may quote what a server said). A click on
// any answer closes the dialog and is remembered; Escape and closing answer
// with the cancelling button when there is one.
class KitAlertDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Answer {
        // The one the question is asked for: filled with the accent, the
        // default for Return. Closing with it accepts the dialog.
        confirm,
        // Backs out: Escape and closing the window answer it. Rejects.
        cancel,
        // Another way on ("Open Settings"): a plain box. Accepts.
        other,
    };
    Q_ENUM(Answer)

    explicit KitAlertDialog(QWidget *parent = nullptr);

    // The symbol on the disc, and the tint of the disc and symbol.
    void setSymbol(const QString &symbol, const QColor &tint);
    const QString &symbol() const { return m_symbol; }
    const QColor &tint() const { return m_tint; }
    // The message, in bold.
    void setText(const QString &text);
    QString text() const;
    // The line under the message; hidden while empty.
    void setInformativeText(const QString &text);
    QString informativeText() const;

    // Adds an answer after those already there; a confirming one becomes
    // the default button.
    KitButton *addButton(const QString &title, Answer answer);
    QList<KitButton *> buttons() const { return m_buttons; }
    // The answer the user clicked; null before one, and after Escape when
    // there is no cancelling button.
    KitButton *clickedButton() const { return m_clicked; }

    // The tints of a warning (orange) and of a question or a notice (the
    // accent).
    static QColor warningTint();
    static QColor questionTint();

    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void answer(KitButton *button, Answer answer);

    QString m_symbol;
    QColor m_tint;
    QLabel *m_text;
    QLabel *m_detail;
    QHBoxLayout *m_buttonRow;
    QList<KitButton *> m_buttons;
    QPointer<KitButton> m_cancel;
    QPointer<KitButton> m_clicked;
};

} // namespace tollix
