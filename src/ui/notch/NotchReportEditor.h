#pragma once

#include "model/BugCapture.h"
#include "ui/notch/NotchField.h"
#include "ui/report/ReportEditorModel.h"
#include "ui/report/ReportFieldEditor.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

class NotchReviewModel;

// The rules of the review panel's report editor: the report it reads (a
// blank "Item #n" before the analysis wrote one), which sections, chips and
// banner it shows, the evidence tile's files, and the write-through of
// every edit. Each edit goes into the capture at once and marks its report
// as the user's, so a later analysis result fills only what the user left
// empty; the model saves bug.json after a pause in typing.
class NotchReportEditor : public ReportFieldEditor
{
public:
    NotchReportEditor(NotchReviewModel &panel, QUuid bugID);

    static BugReport blankReport(const BugCapture &capture);

    // The step as shown: without its list marker; empty beyond the list.
    QString step(qsizetype index) const;
    // Replaces the step as typed; nothing beyond the list.
    void setStep(qsizetype index, const QString &text);
    // Appends an empty step and puts the focus on it.
    void addStep();
    // Removes the step (when it exists) and clears the focus.
    void removeStep(qsizetype index);

    static ReportEditorModel::Labels labels(ReportType type);

    struct Chip
    {
        QString text;
        QColor fill;

        bool operator==(const Chip &) const = default;
    };
    // Type (improvement, feature), severity (unless unknown), confidence
    // (above 0); none before the capture has a stored report.
    static QList<Chip> chips(const BugCapture &capture);

    struct Evidence
    {
        std::optional<QString> imageURL;
        std::optional<QString> videoURL;
        std::optional<QString> analysisWarning;

        bool operator==(const Evidence &) const = default;
    };
    // None when no file name can be formed for the clip, the thumbnail or
    // the evidence image; whether the files exist plays no part.
    std::optional<Evidence> evidence() const;
    static std::optional<QString> analysisWarning(const BugCapture &capture);
    void openAnalysisSettings();

    // The processing banner stands in for the report sections while the
    // capture is still on its way and its report has no summary.
    bool showsBanner() const;
    static bool showsBanner(const BugCapture &capture, const BugReport &report);
    static QString progressText(const BugCapture &capture);

    enum class Section { summary, steps, expected, actual };
    // A section shows while it has text or its field has the focus.
    bool showsSection(Section section) const;
    // The "You said" text; none when empty.
    static std::optional<QString> transcript(const BugCapture &capture);

private:
    NotchReviewModel &m_panel;
};

} // namespace tollix
