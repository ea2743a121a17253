#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

// A note editor that dictation writes into: the quick capture window's
// state or the saved-capture panel's. The dictation run keeps it through a
// QPointer while it transcribes. Main thread only.
//
// The run keeps to this: it starts only while isDictating is false, sets it
// and clears dictationText, and mirrors the live transcript into
// dictationText while recording. Stopping clears isDictating, appends the
// final transcript (or the live one when none came) with appendHeardText,
// clears dictationText and then calls onDictationSend when
// sendWhenDictationEnds is set. A failed start clears isDictating and
// sendWhenDictationEnds and tells the user itself.
class DictationTarget : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QUuid dictationBugID() const = 0;
    virtual bool isDictating() const = 0;
    virtual void setIsDictating(bool value) = 0;
    virtual QString dictationText() const = 0;
    virtual void setDictationText(const QString &value) = 0;
    virtual bool sendWhenDictationEnds() const = 0;
    virtual void setSendWhenDictationEnds(bool value) = 0;
    // The input device to dictate with; none: the system default.
    virtual std::optional<QString> microphoneUID() const = 0;
    // Sends the capture once a dictation that should send has ended; may be
    // empty, and then nothing is sent.
    virtual std::function<void()> onDictationSend() const = 0;
    // Joins a finished transcript to the note.
    virtual void appendHeardText(const QString &heard) = 0;

    // The note with heard joined on: heard trimmed, nothing for an empty
    // text, one space between unless the note is empty or ends in white
    // space.
    static QString appendingHeardText(const QString &note, const QString &heard);
};

} // namespace tollix
