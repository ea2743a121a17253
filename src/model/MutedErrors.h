#pragma once

#include "model/EnumText.h"
#include "model/ErrorSignature.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

struct InputEvent;

// The reach of one mute.
enum class MutedErrorScope {
    exactError,      // "sig:" kind "|" source "|" message
    scriptOrRequest, // "src:" source
    project,         // "prj:" project id in upper case
};

inline constexpr EnumText<MutedErrorScope, 3> mutedErrorScopeText{{{
    {MutedErrorScope::exactError, u"exactError"},
    {MutedErrorScope::scriptOrRequest, u"scriptOrRequest"},
    {MutedErrorScope::project, u"project"},
}}};

inline QString toText(MutedErrorScope scope)
{
    return mutedErrorScopeText.text(scope);
}

template<> inline std::optional<MutedErrorScope> fromText<MutedErrorScope>(QStringView text)
{
    return mutedErrorScopeText.value(text);
}

// The mute keys of browser errors, kept by the settings object
// under "mutedErrors". Keys of any other form may stand in the set; they
// never match and are kept as they are.
struct MutedErrors
{
    QSet<QString> keys;

    bool operator==(const MutedErrors &) const = default;

    // {"keys": [...]}: the keys sorted, so equal sets write equal texts.
    QJsonObject toJson() const;
    // "keys" is required and must be an array of strings; duplicates
    // collapse. Throws json::DecodeError.
    static MutedErrors fromJson(const QJsonValue &json);

    // The error's text with changing details (ids, line and column suffixes,
    // addresses, long numbers) replaced, white space folded, trimmed and cut
    // to 200 user-perceived characters.
    static QString normalizedMessage(const QString &message);
    // The event's url without its query part ("page" without a url), with
    // the method in front for a network error.
    static QString signatureSource(const InputEvent &event);
    // The signature of an error event, built the one shared way.
    static ErrorSignature signature(const InputEvent &event);
    // The key of the signature for the scope; nothing for the scope project
    // without a project id.
    static std::optional<QString> key(const ErrorSignature &signature, MutedErrorScope scope,
                                      const std::optional<QUuid> &projectID = std::nullopt);

    // True when the exact key, the source key or (with a project id) the
    // project's key is in the set.
    bool isMuted(const ErrorSignature &signature,
                 const std::optional<QUuid> &projectID = std::nullopt) const;
    // Adds the key of the scope; false when there is no key (project
    // without id) or it was already there.
    bool mute(const ErrorSignature &signature, MutedErrorScope scope,
              const std::optional<QUuid> &projectID = std::nullopt);

    // How a list of mutes names one key: its kind and what it covers.
    struct Description
    {
        QString kind;
        QString detail;
        bool operator==(const Description &) const = default;
    };
    using ProjectName = std::function<std::optional<QString>(const QUuid &)>;
    // "Exact error" and the signature, "Script or request" and the source,
    // "All errors in a project" and the project's name ("A deleted project"
    // when it is gone), or "Muted" and the whole key for any other form.
    static Description describe(const QString &key, const ProjectName &projectName);
};

size_t qHash(const MutedErrors &muted, size_t seed = 0);

} // namespace tollix
