#pragma once

#include "model/BugCapture.h"
#include "model/BugReport.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace tollix {

class BugEditsController;
class CaptureLibrary;

// The fields of a capture's report the user edits, as both report editors
// (the report pane's card and the review bar's) write them: each change
// stores the whole report with one field changed at once, and marks it as
// the user's, so a later analysis result fills only what the user left
// empty. The editors differ only in the report they show before the
// capture has one.
class ReportFieldEditor
{
public:
    using BlankReport = BugReport (*)(const BugCapture &capture);

    ReportFieldEditor(const CaptureLibrary &library, BugEditsController &edits, QUuid bugID,
                      BlankReport blank);

    QUuid bugID() const { return m_bugID; }
    // The capture as stored; a blank one once it has left the model.
    BugCapture capture() const;
    // The capture's report, or the blank one.
    BugReport report() const;
    // Stores the report in the capture as the user's.
    void writeReport(const BugReport &report);

    void setTitle(const QString &text);
    void setSummary(const QString &text);
    void setExpectedBehavior(const QString &text);
    void setActualBehavior(const QString &text);
    void setReproductionSteps(const QList<QString> &steps);
    void setReportType(ReportType type);
    void setSeverity(BugSeverity severity);

protected:
    // An editor is one of the two; never deleted as this part.
    ~ReportFieldEditor() = default;

private:
    template<typename Value> void setField(Value BugReport::*field, const Value &value);

    const CaptureLibrary *m_library;
    BugEditsController *m_edits;
    QUuid m_bugID;
    BlankReport m_blank;
};

} // namespace tollix
