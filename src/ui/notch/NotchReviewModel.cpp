#include "ui/notch/NotchReviewModel.h"

#include "app/analysis/AnalysisController.h"
#include "app/analysis/AnalysisModelName.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/NotchPort.h"
#include "platform/clock/Clock.h"
#include "storage/AppSettings.h"
#include "ui/notch/NotchUIState.h"

#include <algorithm>

namespace tollix {

NotchReviewModel::NotchReviewModel(const Collaborators &model, NotchUIState &ui,
                                   const platform::Clock &clock, QObject *parent)
    : QObject(parent), m_model(model), m_ui(ui), m_clock(clock)
{
    for (auto signal : {&CaptureLibrary::bugsChanged, &CaptureLibrary::sessionsChanged})
        connect(&m_model.library, signal, this, &NotchReviewModel::changed);
    connect(&m_model.library, &CaptureLibrary::bugProgressChanged, this,
            &NotchReviewModel::changed);
    connect(&m_model.port, &NotchPort::seenChanged, this, &NotchReviewModel::changed);
    connect(&m_model.analysis, &AnalysisController::analysisActiveBugIDChanged, this,
            &NotchReviewModel::changed);
    // Who analyses.
    for (auto signal :
         {&AppSettings::activeModelNameChanged, &AppSettings::aiProviderIDChanged,
          &AppSettings::analysisAgentIDChanged, &AppSettings::analysisAgentModelChanged})
        connect(&m_model.settings, signal, this, &NotchReviewModel::changed);
    connect(&m_ui, &NotchUIState::expandedChanged, this, &NotchReviewModel::expandedChanged);
}

QList<CaptureSummary> NotchReviewModel::listed(QList<CaptureSummary> visible)
{
    std::stable_sort(visible.begin(), visible.end(),
                     [](const CaptureSummary &a, const CaptureSummary &b) {
                         if (a.createdAt != b.createdAt)
                             return a.createdAt > b.createdAt;
                         return a.number > b.number;
                     });
    if (visible.size() > maximumRows)
        visible.resize(maximumRows);
    return visible;
}

QList<CaptureSummary> NotchReviewModel::captures() const
{
    return listed(m_model.bugList.visibleBugs());
}

std::optional<CaptureSummary> NotchReviewModel::selectedCapture() const
{
    const QList<CaptureSummary> list = captures();
    if (m_selectedID) {
        for (const CaptureSummary &capture : list) {
            if (capture.id == *m_selectedID)
                return capture;
        }
    }
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

void NotchReviewModel::select(const std::optional<QUuid> &id)
{
    setSelectedID(id);
}

void NotchReviewModel::setSelectedID(const std::optional<QUuid> &id)
{
    if (m_selectedID == id)
        return;
    m_selectedID = id;
    setFocus(std::nullopt);
    markSeen(id);
    emit selectionChanged();
}

bool NotchReviewModel::isNew(const CaptureSummary &capture) const
{
    return capture.status.state() == BugStatus::State::analyzed && !m_model.port.isSeen(capture.id);
}

void NotchReviewModel::markSeen(const std::optional<QUuid> &id)
{
    if (!id)
        return;
    const std::optional<BugCapture> stored = m_model.library.bug(*id);
    if (stored && stored->status.state() == BugStatus::State::analyzed)
        m_model.port.markSeen(*id);
}

qint64 NotchReviewModel::unseenCount() const
{
    const QList<CaptureSummary> visible = m_model.bugList.visibleBugs();
    return std::count_if(visible.begin(), visible.end(),
                         [this](const CaptureSummary &capture) { return isNew(capture); });
}

void NotchReviewModel::expandedChanged()
{
    if (!m_ui.expanded()) {
        setFocus(std::nullopt);
        setSelectedID(std::nullopt);
        return;
    }
    const QList<CaptureSummary> list = captures();
    std::optional<QUuid> chosen;
    for (const CaptureSummary &capture : list) {
        if (isNew(capture)) {
            chosen = capture.id;
            break;
        }
    }
    if (!chosen && !list.isEmpty())
        chosen = list.first().id;
    setSelectedID(chosen);
    // Also when the choice equals the old one, which the setter skips.
    markSeen(chosen);
}

void NotchReviewModel::setFocus(const std::optional<NotchField> &field)
{
    if (m_focus == field)
        return;
    m_focus = field;
    m_ui.setEditing(field.has_value());
    if (!field && m_ui.onEditingEnded)
        m_ui.onEditingEnded();
    emit focusChanged();
}

void NotchReviewModel::setPendingDeleteID(const std::optional<QUuid> &id)
{
    if (m_pendingDeleteID == id)
        return;
    m_pendingDeleteID = id;
    updateModal();
    emit pendingDeleteChanged();
}

void NotchReviewModel::setMenuOpen(bool open)
{
    if (m_menuOpen == open)
        return;
    m_menuOpen = open;
    updateModal();
}

void NotchReviewModel::updateModal()
{
    const bool modal = m_pendingDeleteID || m_menuOpen;
    if (m_ui.modal() == modal)
        return;
    m_ui.setModal(modal);
    if (!modal && m_ui.onEditingEnded)
        m_ui.onEditingEnded();
}

void NotchReviewModel::requestDelete(const QUuid &id)
{
    setPendingDeleteID(id);
}

void NotchReviewModel::cancelDelete()
{
    setPendingDeleteID(std::nullopt);
}

void NotchReviewModel::confirmDelete(const QUuid &id)
{
    std::optional<QUuid> next;
    for (const CaptureSummary &capture : captures()) {
        if (capture.id != id) {
            next = capture.id;
            break;
        }
    }
    m_model.library.deleteBug(id);
    if (!m_selectedID || *m_selectedID == id)
        setSelectedID(next);
    setPendingDeleteID(std::nullopt);
}

QString NotchReviewModel::deleteQuestion()
{
    return QStringLiteral("Delete this capture? This removes its recording and can't be undone.");
}

QString NotchReviewModel::rowTitle(const CaptureSummary &capture)
{
    if (capture.report && !capture.report->title.isEmpty())
        return capture.report->title;
    return capture.displayTitle();
}

QString NotchReviewModel::rowStatusSymbol(const BugStatus &status)
{
    switch (status.state()) {
    case BugStatus::State::saving:
        return QStringLiteral("arrow.down.circle.dotted");
    case BugStatus::State::queued:
        return QStringLiteral("clock");
    case BugStatus::State::savedForLater:
        return QStringLiteral("bookmark");
    case BugStatus::State::waitingForProvider:
        return QStringLiteral("key.slash");
    case BugStatus::State::analyzing:
        return QStringLiteral("circle.dotted");
    case BugStatus::State::analyzed:
        return QStringLiteral("checkmark.circle.fill");
    case BugStatus::State::failed:
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    return {};
}

QString NotchReviewModel::rowStatusText(const CaptureSummary &capture) const
{
    switch (capture.status.state()) {
    case BugStatus::State::saving:
        return QStringLiteral("saving");
    case BugStatus::State::queued:
        return QStringLiteral("queued");
    case BugStatus::State::waitingForProvider:
        return QStringLiteral("waiting for AI");
    case BugStatus::State::analyzing:
        return QStringLiteral("analyzing");
    case BugStatus::State::savedForLater:
    case BugStatus::State::analyzed:
    case BugStatus::State::failed:
        break;
    }
    return relativeAge(capture.createdAt, m_clock.now());
}

QString NotchReviewModel::relativeAge(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    const bool future = seconds < 0;
    const qint64 span = future ? -seconds : seconds;
    struct Unit
    {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    static constexpr Unit units[] = {
        {365 * 86400, "yr.", "yr."}, {30 * 86400, "mo.", "mo."}, {7 * 86400, "wk.", "wk."},
        {86400, "day", "days"},      {3600, "hr.", "hr."},       {60, "min.", "min."},
        {1, "sec.", "sec."},
    };
    qint64 count = span;
    const char *name = "sec.";
    for (const Unit &unit : units) {
        if (span >= unit.seconds) {
            count = span / unit.seconds;
            name = count == 1 ? unit.one : unit.many;
            break;
        }
    }
    const QString amount = QStringLiteral("%1 %2").arg(count).arg(QLatin1String(name));
    return future ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

std::optional<QString> NotchReviewModel::newCountText() const
{
    const qint64 count = unseenCount();
    if (count < 1)
        return std::nullopt;
    return QStringLiteral("%1 new").arg(count);
}

bool NotchReviewModel::showsAnalyzing() const
{
    const std::optional<QUuid> active = m_model.analysis.analysisActiveBugID();
    return active && m_model.library.bugInPlace(*active);
}

QString NotchReviewModel::modelName() const
{
    return analysisModelName(m_model.settings);
}

} // namespace tollix
