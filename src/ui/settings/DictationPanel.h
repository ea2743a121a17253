#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tollix {

class AppSettings;
class ToastSink;

// The rules of the settings window's dictation page: the vocabulary as
// edited text, whether it differs from what was last loaded or saved, and
// the status under the editor. Saving stores the terms and rewrites the
// text into one term a line; nothing is stored before. Main thread.
class DictationPanel final : public QObject
{
    Q_OBJECT

public:
    // Toasts may be none (nothing is shown).
    DictationPanel(AppSettings &settings, ToastSink *toasts, QObject *parent = nullptr);

    // "1 term", "3 terms".
    static QString termCount(qsizetype count);
    // "3 terms saved", or "No custom terms saved".
    static QString savedStatus(qsizetype count);

    const QString &text() const { return m_text; }
    const QString &saved() const { return m_saved; }
    QStringList terms() const;
    // Exact: trailing blanks alone make the text dirty.
    bool isDirty() const { return m_text != m_saved; }
    // "Unsaved changes" while dirty.
    QString statusLine() const;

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

    AppSettings &m_settings;
    ToastSink *m_toasts;
    QString m_text;
    QString m_saved;
    QString m_status;
};

} // namespace tollix
