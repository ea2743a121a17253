#include "ui/report/ReportFieldEditor.h"

#include "app/library/BugEditsController.h"
#include "app/library/CaptureLibrary.h"

namespace tollix {

ReportFieldEditor::ReportFieldEditor(const CaptureLibrary &library, BugEditsController &edits,
                                     QUuid bugID, BlankReport blank)
    : m_library(&library), m_edits(&edits), m_bugID(bugID), m_blank(blank)
{}

BugCapture ReportFieldEditor::capture() const
{
    if (auto stored = m_library->bug(m_bugID))
        return *stored;
    BugCapture gone;
    gone.id = m_bugID;
    return gone;
}

BugReport ReportFieldEditor::report() const
{
    const BugCapture current = capture();
    return current.report.value_or(m_blank(current));
}

void ReportFieldEditor::writeReport(const BugReport &report)
{
    BugCapture current = capture();
    current.report = report;
    current.reportEditedByUser = true;
    m_edits->setBugFromBinding(current);
}

template<typename Value>
void ReportFieldEditor::setField(Value BugReport::*field, const Value &value)
{
    BugReport changed = report();
    changed.*field = value;
    writeReport(changed);
}

void ReportFieldEditor::setTitle(const QString &text)
{
    setField(&BugReport::title, text);
}

void ReportFieldEditor::setSummary(const QString &text)
{
    setField(&BugReport::summary, text);
}

void ReportFieldEditor::setExpectedBehavior(const QString &text)
{
    setField(&BugReport::expectedBehavior, text);
}

void ReportFieldEditor::setActualBehavior(const QString &text)
{
    setField(&BugReport::actualBehavior, text);
}

void ReportFieldEditor::setReproductionSteps(const QList<QString> &steps)
{
    setField(&BugReport::reproductionSteps, steps);
}

void ReportFieldEditor::setReportType(ReportType type)
{
    setField(&BugReport::reportType, type);
}

void ReportFieldEditor::setSeverity(BugSeverity severity)
{
    setField(&BugReport::severity, severity);
}

} // namespace tollix
