#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// Who fixes a capture whose action is `fix`: a local coding agent by its
// catalogue id, Amp's remote orb runs, or the project's shell command.
// Outside memory it is always one text, its string form: "local:" followed
// by the agent id, "amp-orbs" or "shell".
class FixTarget
{
public:
    enum class Kind { local, ampOrbs, shell };

    static FixTarget local(QString agentID) { return FixTarget(Kind::local, std::move(agentID)); }
    static FixTarget ampOrbs() { return FixTarget(Kind::ampOrbs, {}); }
    static FixTarget shell() { return FixTarget(Kind::shell, {}); }

    Kind kind() const { return m_kind; }
    bool isLocal() const { return m_kind == Kind::local; }
    // The agent id of a `local` target; empty for the other cases.
    const QString &agentID() const { return m_agentID; }

    // Parses a string form exactly (case-sensitive, nothing trimmed); gives
    // nothing for any other text, "local:" alone included.
    static std::optional<FixTarget> fromString(QStringView text);
    QString stringValue() const;

    // JSON: a single string holding the string form. Reading a value that is
    // not a string fails with a type error; an unknown text fails with
    // "Unknown fix target <text>". Both throw json::DecodeError.
    QJsonValue toJson() const { return stringValue(); }
    static FixTarget fromJson(const QJsonValue &value);

    // The targets to offer: ampOrbs first when ampAvailable, then one local
    // target per agent id in the given order (no de-duplication); never shell.
    static QList<FixTarget> choices(bool ampAvailable, const QList<QString> &agentIDs);
    // The target to preselect: the first local target with agentID when that
    // id is not empty, else the first of the list; nothing for an empty list.
    static std::optional<FixTarget> preferred(const QList<FixTarget> &targets,
                                              const QString &agentID);

    friend bool operator==(const FixTarget &, const FixTarget &) = default;

private:
    FixTarget(Kind kind, QString agentID) : m_kind(kind), m_agentID(std::move(agentID)) {}

    Kind m_kind;
    QString m_agentID;
};

size_t qHash(const FixTarget &target, size_t seed = 0);

} // namespace tollix
