#include "model/FixTarget.h"

#include "model/AgentCLI.h"
#include "model/Hashing.h"
#include "model/JsonCoding.h"
#include "model/TextCut.h"

namespace tollix {

namespace {

constexpr QStringView localPrefix = u"local:";
constexpr QStringView ampOrbsText = u"amp-orbs";
constexpr QStringView shellText = u"shell";

// The first user-perceived character of text, upper-cased.
QString firstCharacterUpper(const QString &text)
{
    return leadingCharacters(text, 1).toUpper();
}

} // namespace

std::optional<FixTarget> FixTarget::fromString(QStringView text)
{
    if (text == ampOrbsText)
        return ampOrbs();
    if (text == shellText)
        return shell();
    if (text.startsWith(localPrefix) && text.size() > localPrefix.size())
        return local(text.mid(localPrefix.size()).toString());
    return std::nullopt;
}

QString FixTarget::stringValue() const
{
    switch (m_kind) {
    case Kind::local:
        return localPrefix.toString() + m_agentID;
    case Kind::ampOrbs:
        return ampOrbsText.toString();
    case Kind::shell:
        return shellText.toString();
    }
    return {};
}

FixTarget FixTarget::fromJson(const QJsonValue &value)
{
    const QString text = json::decodeString(value);
    if (auto target = fromString(text))
        return *target;
    json::fail(QStringLiteral("Unknown fix target ") + text);
}

QString FixTarget::glyph() const
{
    switch (m_kind) {
    case Kind::ampOrbs:
        return QStringLiteral(u"\u2601");
    case Kind::shell:
        return QStringLiteral("$");
    case Kind::local:
        break;
    }
    if (m_agentID == u"claude")
        return QStringLiteral(u"\u2733");
    if (m_agentID == u"codex")
        return QStringLiteral(">_");
    if (m_agentID == u"amp")
        return QStringLiteral(u"\u2726");
    const AgentCLI *agent = AgentCLI::find(m_agentID);
    return firstCharacterUpper(agent ? agent->name : m_agentID);
}

QList<FixTarget> FixTarget::choices(bool ampAvailable, const QList<QString> &agentIDs)
{
    QList<FixTarget> targets;
    if (ampAvailable)
        targets.append(ampOrbs());
    for (const QString &id : agentIDs)
        targets.append(local(id));
    return targets;
}

std::optional<FixTarget> FixTarget::preferred(const QList<FixTarget> &targets,
                                              const QString &agentID)
{
    if (!agentID.isEmpty()) {
        for (const FixTarget &target : targets)
            if (target.isLocal() && target.agentID() == agentID)
                return target;
    }
    if (targets.isEmpty())
        return std::nullopt;
    return targets.first();
}

size_t qHash(const FixTarget &target, size_t seed)
{
    return hashFields(seed, target.kind(), target.agentID());
}

} // namespace tollix
