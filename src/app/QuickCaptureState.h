#pragma once

#include "model/CaptureAction.h"
#include "model/CaptureEvidence.h"
#include "model/FixTarget.h"
#include "model/InputEvent.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tollix {

// What happens to a capture after its quick capture window.
struct QuickCaptureSelection
{
    CaptureAction action = CaptureAction::issue;
    // File an issue first, then fix.
    bool issueThenFix = false;

    bool operator==(const QuickCaptureSelection &) const = default;
};

// The choices the quick capture window gathers for one capture, as the
// model hands them to it and takes them back on commit.
struct QuickCaptureState
{
    QUuid id;
    QUuid bugID;
    qint64 number = 0;
    // "Main Screen · My Project".
    QString context;
    // The seconds of recording the capture covers.
    double bufferSeconds = 0;
    QString note;
    QuickCaptureSelection selection;
    QuickCaptureSelection defaultSelection;
    CaptureEvidence evidence;
    std::optional<FixTarget> fixTarget;
    std::optional<FixTarget> defaultFixTarget;
    // The browser errors offered, newest first.
    QList<InputEvent> errors;
    // The keys of the offered errors the user ticked.
    QSet<QString> attachedErrorKeys;
    // Pasted pictures already written into the capture's folder.
    QStringList pastedImageFileNames;

    // The window's subtitle: title without a trailing " (...)", then
    // second, joined by " · "; "Recording" when both are empty.
    static QString contextLine(const std::optional<QString> &title,
                               const std::optional<QString> &second);
};

} // namespace tollix
