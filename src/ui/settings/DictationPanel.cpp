#include "ui/settings/DictationPanel.h"

#include "app/Toasts.h"
#include "model/DictationVocabulary.h"
#include "platform/speech/SpeechRecognizer.h"
#include "storage/AppSettings.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PostToMainThread.h"

#include <QPointer>

namespace tollix {

DictationPanel::DictationPanel(AppSettings &settings, ToastSink *toasts,
                               std::shared_ptr<platform::SpeechRecognizer> recognizer,
                               QObject *parent)
    : QObject(parent), m_settings(settings), m_toasts(toasts), m_recognizer(std::move(recognizer))
{}

QString DictationPanel::termCount(qsizetype count)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("term")
                                                             : QStringLiteral("terms"));
}

QString DictationPanel::savedStatus(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("No custom terms saved");
    return termCount(count) + QStringLiteral(" saved");
}

QString DictationPanel::guessedWordsLine(const QStringList &words)
{
    if (words.isEmpty())
        return {};
    return QStringLiteral("Not in the dictionary, guessed from %1 spelling: %2")
        .arg(words.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"),
             words.join(QStringLiteral(", ")));
}

QString DictationPanel::guessedWordsLine() const
{
    return m_guessedWords ? guessedWordsLine(*m_guessedWords) : QString();
}

QStringList DictationPanel::terms() const
{
    return DictationVocabulary::parseTerms(m_text);
}

QString DictationPanel::statusLine() const
{
    return isDirty() ? QStringLiteral("Unsaved changes") : m_status;
}

void DictationPanel::load()
{
    const QStringList stored = m_settings.dictationVocabulary();
    m_status = savedStatus(stored.size());
    askForGuessedWords(stored);
    showText(stored.join(u'\n'));
}

void DictationPanel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

void DictationPanel::reset()
{
    m_status = m_saved.isEmpty() ? savedStatus(0) : QStringLiteral("Changes reset");
    askForGuessedWords(DictationVocabulary::parseTerms(m_saved));
    showText(m_saved);
    emit editorFocusWanted();
}

void DictationPanel::save()
{
    const QStringList saving = terms();
    m_settings.setDictationVocabulary(saving);
    m_status = savedStatus(saving.size());
    askForGuessedWords(saving);
    showText(saving.join(u'\n'));
    if (!m_toasts)
        return;
    m_toasts->show(Toasts(m_settings.toastPosition())
                       .notice(QStringLiteral("Dictation vocabulary saved"),
                               QStringLiteral("Used from the next dictation on"),
                               QStringLiteral("character.book.closed"), Palette::accent()));
}

void DictationPanel::showText(const QString &text)
{
    m_text = text;
    m_saved = text;
    emit changed();
}

void DictationPanel::askForGuessedWords(const QStringList &terms)
{
    if (!m_recognizer || terms == m_askedTerms)
        return;
    m_askedTerms = terms;
    const quint64 question = ++m_question;
    if (terms.isEmpty()) {
        m_guessedWords = QStringList();
        return;
    }
    m_guessedWords.reset();
    // The recogniser answers on its own thread, maybe after the page is gone.
    QPointer<DictationPanel> self(this);
    m_recognizer->findApproximateWords(terms, [self, question](QStringList words) {
        postToMainThread(self, [question, words = std::move(words)](DictationPanel &panel) {
            panel.guessedWordsFound(question, words);
        });
    });
}

void DictationPanel::guessedWordsFound(quint64 question, const QStringList &words)
{
    if (question != m_question || words == m_guessedWords)
        return;
    m_guessedWords = words;
    emit changed();
}

} // namespace tollix
