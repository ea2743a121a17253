#include "app/marking/QuickCaptureState.h"

#include "model/AgentCLI.h"
#include "storage/AppSettings.h"

#include <QStringList>

namespace tollix {

bool QuickActionSelection::highlights(CaptureAction candidate) const
{
    return candidate == action || (issueThenFix && candidate == CaptureAction::fix);
}

void QuickActionSelection::select(CaptureAction candidate)
{
    switch (candidate) {
    case CaptureAction::saveForLater:
        action = CaptureAction::saveForLater;
        issueThenFix = false;
        break;
    case CaptureAction::issue:
        action = CaptureAction::issue;
        break;
    case CaptureAction::fix:
        // With issue-then-fix on, the fix stop only turns it off.
        if (!issueThenFix)
            action = CaptureAction::fix;
        issueThenFix = false;
        break;
    }
}

QString QuickActionSelection::label(const std::optional<FixTarget> &fixTarget) const
{
    const QString name = fixTarget ? fixTargetName(*fixTarget) : QStringLiteral("your agent");
    switch (action) {
    case CaptureAction::saveForLater:
        return QStringLiteral("Save for later");
    case CaptureAction::issue:
        return issueThenFix ? QStringLiteral("Create issue, then start fix with ") + name
                            : QStringLiteral("Create issue");
    case CaptureAction::fix:
        return QStringLiteral("Start fix with ") + name;
    }
    return {};
}

QString fixTargetName(const FixTarget &target)
{
    switch (target.kind()) {
    case FixTarget::Kind::ampOrbs:
        return QStringLiteral("AmpCode Orbs");
    case FixTarget::Kind::shell:
        return QStringLiteral("Shell command");
    case FixTarget::Kind::local:
        break;
    }
    if (const AgentCLI *agent = AgentCLI::find(target.agentID()))
        return agent->name;
    return target.agentID();
}

QuickCaptureState::QuickCaptureState(const QUuid &bugID, qint64 number, const QString &context,
                                     double bufferSeconds, QObject *parent)
    : DictationTarget(parent), m_id(QUuid::createUuid()), m_bugID(bugID), m_number(number),
      m_bufferSeconds(bufferSeconds), m_context(context)
{
    m_evidence.screenshot = true;
    m_evidence.replay = true;
    m_evidence.retain = bufferSeconds > 60 ? RetainDuration::oneMinute : RetainDuration::fullBuffer;
    m_evidence.logs = true;
    m_evidence.network = true;
    m_evidence.errors = true;
}

QString QuickCaptureState::contextLine(const std::optional<QString> &title,
                                       const std::optional<QString> &detail)
{
    // Spaces and tabs only: a title's line breaks are its own.
    QString first = title.value_or(QString());
    qsizetype start = 0;
    qsizetype end = first.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(first[start]))
        ++start;
    while (end > start && blank(first[end - 1]))
        --end;
    first = first.mid(start, end - start);
    if (first.endsWith(QLatin1Char(')'))) {
        const qsizetype open = first.lastIndexOf(QStringLiteral(" ("));
        if (open >= 0)
            first = first.left(open);
    }
    QStringList parts;
    for (const QString &part : {first, detail.value_or(QString())}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? QStringLiteral("Recording") : parts.join(QStringLiteral(" · "));
}

void QuickCaptureState::applyProjectDefaults(const QuickProjectDefaults &defaults)
{
    setContext(defaults.context);
    const QuickActionSelection fresh{defaults.action, false};
    if (m_selection == m_defaultSelection)
        setSelection(fresh);
    setDefaultSelection(fresh);
    if (m_fixTarget == m_defaultFixTarget)
        setFixTarget(defaults.fixTarget);
    setDefaultFixTarget(defaults.fixTarget);
}

void QuickCaptureState::appendHeardText(const QString &heard)
{
    setNote(appendingHeardText(m_note, heard));
    if (!heard.trimmed().isEmpty())
        setDictationReady(true);
}

void rememberLastFixTarget(const FixTarget &target, AppSettings &settings)
{
    settings.setQuickWindowLastFixTarget(target.stringValue());
}

} // namespace tollix
