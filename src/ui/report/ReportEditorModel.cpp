#include "ui/report/ReportEditorModel.h"

namespace tollix {

ReportEditorModel::ReportEditorModel(const CaptureLibrary &library, BugEditsController &edits,
                                     QUuid bugID, QObject *parent)
    : QObject(parent),
      ReportFieldEditor(library, edits, bugID, [](const BugCapture &) { return blankReport(); })
{}

BugReport ReportEditorModel::blankReport()
{
    return BugReport{};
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

} // namespace tollix
