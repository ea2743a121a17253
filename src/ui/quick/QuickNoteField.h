#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <optional>

namespace tollix {

// The note editor of the quick capture window: one line high, growing to
// five. Return sends, Shift+Return starts a new line, Tab and Shift+Tab
// move the focus. While a live transcript is shown it follows the note in
// grey; what the user types meanwhile goes on at the note's end (the
// transcript is joined on after it when dictation ends), so typing is never
// lost. Without a transcript the field shows the note, editable, with the
// caret at the end once it leaves the transcript.
class QuickNoteField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr qreal boxHeight = 26;
    static constexpr int maximumLines = 5;

    explicit QuickNoteField(QWidget *parent = nullptr);

    // The height for n laid-out lines of lineHeight: one to five lines,
    // one line centred in a 26-point box.
    static qreal heightFor(int lines, qreal lineHeight);

    // Sets the note and the live transcript (none: the note alone).
    void setContent(const QString &text, const std::optional<QString> &heard);
    // Takes the keyboard focus when token differs from the last one.
    void setFocusToken(int token);
    // The note typed so far (never the transcript).
    QString note() const { return m_text; }
    int lineCount() const;
    qreal lineHeight() const;

    std::function<void()> onSubmit;
    std::function<void(const QString &)> onTextEdited;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void applyDisplay();
    // While the transcript shows: the key's edit of the note, if it makes one.
    bool typeBesideTranscript(QKeyEvent *event);
    void editNote(const QString &text);

    QString m_text;
    std::optional<QString> m_heard;
    std::optional<int> m_focusToken;
    bool m_updating = false;
};

} // namespace tollix
