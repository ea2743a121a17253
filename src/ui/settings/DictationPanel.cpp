#include "ui/settings/DictationPanel.h"

#include "app/Toasts.h"
#include "model/DictationVocabulary.h"
#include "storage/AppSettings.h"
#include "ui/kit/Palette.h"

namespace tollix {

DictationPanel::DictationPanel(AppSettings &settings, ToastSink *toasts, QObject *parent)
    : QObject(parent), m_settings(settings), m_toasts(toasts)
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
    showText(m_saved);
    emit editorFocusWanted();
}

void DictationPanel::save()
{
    const QStringList saving = terms();
    m_settings.setDictationVocabulary(saving);
    m_status = savedStatus(saving.size());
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

} // namespace tollix
