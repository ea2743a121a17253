#pragma once

#include "model/BugReport.h"
#include "ui/report/ReportFieldEditor.h"

#include <QObject>
#include <QString>

namespace tollix {

// The report card's rules: read or edit mode, the labels of the report's
// type, and the write-through of every edit. The card keeps no copy of the
// report: each change goes into the capture at once, and the capture's
// bug.json is saved after a pause in typing.
class ReportEditorModel : public QObject, public ReportFieldEditor
{
    Q_OBJECT

public:
    struct Labels
    {
        QString expected;
        QString actual;
        QString steps;

        bool operator==(const Labels &) const = default;
    };

    ReportEditorModel(const CaptureLibrary &library, BugEditsController &edits, QUuid bugID,
                      QObject *parent = nullptr);

    // What the card shows before the capture has a report.
    static BugReport blankReport();
    static Labels labels(ReportType type);
    // What read mode shows for a title and a field: the text unchanged
    // unless it is empty.
    static QString shownTitle(const QString &title);
    static QString shownField(const QString &text);

    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    // The "Edit"/"Done" button.
    void toggleEditing() { setEditing(!m_editing); }
    QString editButtonTitle() const;

signals:
    void editingChanged();

private:
    bool m_editing = false;
};

} // namespace tollix
