#pragma once

#include "app/AppModel.h"
#include "model/BugReport.h"

#include <QObject>
#include <QString>

namespace tollix {

// The report card's rules: read or edit mode, the labels of the report's
// type, and the write-through of every edit. The card keeps no copy of the
// report: each change goes into the capture at once through the model's
// binding, which saves bug.json after a pause in typing.
class ReportEditorModel : public QObject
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

    ReportEditorModel(BugBinding binding, QObject *parent = nullptr);

    // The capture's report, or a blank one when it has none yet.
    BugReport report() const;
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

    // Each stores the whole report with one field changed and marks the
    // report as edited by the user.
    void setTitle(const QString &text);
    void setSummary(const QString &text);
    void setExpectedBehavior(const QString &text);
    void setActualBehavior(const QString &text);
    void setReproductionSteps(const QList<QString> &steps);
    void setReportType(ReportType type);
    void setSeverity(BugSeverity severity);

signals:
    void editingChanged();

private:
    void write(const BugReport &report);

    BugBinding m_binding;
    bool m_editing = false;
};

} // namespace tollix
