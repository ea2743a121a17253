#include "ui/report/ReportEditorModel.h"

namespace tollix {

ReportEditorModel::ReportEditorModel(BugBinding binding, QObject *parent)
    : QObject(parent), m_binding(std::move(binding))
{}

BugReport ReportEditorModel::blankReport()
{
    return BugReport{};
}

BugReport ReportEditorModel::report() const
{
    const BugCapture capture = m_binding.get();
    return capture.report.value_or(blankReport());
}

ReportEditorModel::Labels ReportEditorModel::labels(ReportType type)
{
    switch (type) {
    case ReportType::bug:
        return {QStringLiteral("Expected"), QStringLiteral("Actual"),
                QStringLiteral("Steps to reproduce")};
    case ReportType::improvement:
        return {QStringLiteral("Should be"), QStringLiteral("Currently"),
                QStringLiteral("What to change")};
    case ReportType::feature:
        return {QStringLiteral("Goal"), QStringLiteral("Today"),
                QStringLiteral("Acceptance criteria")};
    }
    return {};
}

QString ReportEditorModel::shownTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

QString ReportEditorModel::shownField(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

void ReportEditorModel::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    emit editingChanged();
}

QString ReportEditorModel::editButtonTitle() const
{
    return m_editing ? QStringLiteral("Done") : QStringLiteral("Edit");
}

void ReportEditorModel::write(const BugReport &report)
{
    BugCapture capture = m_binding.get();
    capture.report = report;
    m_binding.set(capture);
    capture = m_binding.get();
    capture.reportEditedByUser = true;
    m_binding.set(capture);
}

void ReportEditorModel::setTitle(const QString &text)
{
    BugReport changed = report();
    changed.title = text;
    write(changed);
}

void ReportEditorModel::setSummary(const QString &text)
{
    BugReport changed = report();
    changed.summary = text;
    write(changed);
}

void ReportEditorModel::setExpectedBehavior(const QString &text)
{
    BugReport changed = report();
    changed.expectedBehavior = text;
    write(changed);
}

void ReportEditorModel::setActualBehavior(const QString &text)
{
    BugReport changed = report();
    changed.actualBehavior = text;
    write(changed);
}

void ReportEditorModel::setReproductionSteps(const QList<QString> &steps)
{
    BugReport changed = report();
    changed.reproductionSteps = steps;
    write(changed);
}

void ReportEditorModel::setReportType(ReportType type)
{
    BugReport changed = report();
    changed.reportType = type;
    write(changed);
}

void ReportEditorModel::setSeverity(BugSeverity severity)
{
    BugReport changed = report();
    changed.severity = severity;
    write(changed);
}

} // namespace tollix
