#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tollix {

class AppSettings;
class ToastSink;

namespace platform {
class SpeechRecognizer;
}

// The rules of the settings window's dictation page: the vocabulary as
// edited text, whether it differs from what was last loaded or saved, and
// the status under the editor. Saving stores the terms and rewrites the
// text into one term a line; nothing is stored before. The recogniser says
// which words of the saved terms it only guesses from their spelling, so
// the user knows which it hears less reliably. Main thread.
class DictationPanel final : public QObject
{
    Q_OBJECT

public:
    // Toasts may be none (nothing is shown); so may the recogniser (no
    // words are named).
    DictationPanel(AppSettings &settings, ToastSink *toasts,
                   std::shared_ptr<platform::SpeechRecognizer> recognizer = nullptr,
                   QObject *parent = nullptr);

    // "1 term", "3 terms".
    static QString termCount(qsizetype count);
    // "3 terms saved", or "No custom terms saved".
    static QString savedStatus(qsizetype count);
    // The line that names the words guessed from their spelling, empty for
    // none.
    static QString guessedWordsLine(const QStringList &words);

    const QString &text() const { return m_text; }
    const QString &saved() const { return m_saved; }
    QStringList terms() const;
    // Exact: trailing blanks alone make the text dirty.
    bool isDirty() const { return m_text != m_saved; }
    // "Unsaved changes" while dirty.
    QString statusLine() const;
    // The saved terms' words that the recogniser guesses from their
    // spelling; none while it has not answered for the latest terms.
    const std::optional<QStringList> &guessedWords() const { return m_guessedWords; }
    // Empty while unknown or when there are none.
    QString guessedWordsLine() const;

    // Reads the stored vocabulary; the page starts clean.
    void load();
    void setText(const QString &text);
    void reset();
    void save();

signals:
    void changed();
    // The editor should take the keyboard.
    void editorFocusWanted();

private:
    void showText(const QString &text);
    // Asks the recogniser about the saved terms unless it was asked last
    // about the same ones; the answer to an earlier question is dropped.
    void askForGuessedWords(const QStringList &terms);
    void guessedWordsFound(quint64 question, const QStringList &words);

    AppSettings &m_settings;
    ToastSink *m_toasts;
    std::shared_ptr<platform::SpeechRecognizer> m_recognizer;
    std::optional<QStringList> m_askedTerms;
    quint64 m_question = 0;
    std::optional<QStringList> m_guessedWords;
    QString m_text;
    QString m_saved;
    QString m_status;
};

} // namespace tollix
