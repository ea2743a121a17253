#include "model/MutedErrors.h"

#include "model/Hashing.h"
#include "model/IcuRegex.h"
#include "model/InputEvent.h"
#include "model/JsonCoding.h"
#include "model/TextCut.h"

#include <algorithm>

namespace tollix {

namespace {

bool isEdgePunctuation(QChar c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':';
}

} // namespace

QJsonObject MutedErrors::toJson() const
{
    QList<QString> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    QJsonObject object;
    object.insert(QStringLiteral("keys"), json::encodeStrings(sorted));
    return object;
}

MutedErrors MutedErrors::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json::decodeObject(json);
    const QList<QString> list =
        json::required(object, QStringLiteral("keys"), json::listOf(json::decodeString));
    MutedErrors muted;
    muted.keys = QSet<QString>(list.begin(), list.end());
    return muted;
}

QString MutedErrors::normalizedMessage(const QString &message)
{
    // Matched as ICU matches: "\b" looks past combining marks, "\d" and "\s"
    // take any Unicode digit and space.
    static const IcuRegex uuid(QStringLiteral(
        R"(\b[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\b)"));
    static const IcuRegex hexWord(QStringLiteral(R"(\b[0-9a-fA-F]{12,}\b)"));
    static const IcuRegex lineColumn(QStringLiteral(R"(:\d+:\d+)"));
    static const IcuRegex address(QStringLiteral(R"(https?://[^\s"')]+)"));
    static const IcuRegex number(QStringLiteral(R"(\b\d{3,}\b)"));
    static const IcuRegex space(QStringLiteral(R"(\s+)"));

    QString text = message;
    text = uuid.replaceAll(text, QStringLiteral("<id>"));
    text = hexWord.replaceAll(text, QStringLiteral("<id>"));
    text = lineColumn.replaceAll(text, QString());
    text = address.replaceAll(text, QStringLiteral("<url>"));
    text = number.replaceAll(text, QStringLiteral("<n>"));
    text = space.replaceAll(text, QStringLiteral(" "));
    text = trimmedWhere(text.trimmed(), isEdgePunctuation);
    return leadingCharacters(text, 200);
}

QString MutedErrors::signatureSource(const InputEvent &event)
{
    if (!event.url || event.url->isEmpty())
        return QStringLiteral("page");
    const QString &address = *event.url;

    // The address cut at its first "?": the text before it, or the text
    // after it when nothing stands before, or the address itself when it is
    // "?" alone.
    const qsizetype mark = address.indexOf(u'?');
    QString cut = address;
    if (mark > 0)
        cut = address.left(mark);
    else if (mark == 0 && address.size() > 1)
        cut = address.mid(1);

    if (event.kind == InputEventKind::networkError && event.method && !event.method->isEmpty())
        return *event.method + u' ' + cut;
    return cut;
}

ErrorSignature MutedErrors::signature(const InputEvent &event)
{
    return ErrorSignature{event.kind, normalizedMessage(event.text.value_or(QString())),
                          signatureSource(event)};
}

std::optional<QString> MutedErrors::key(const ErrorSignature &signature, MutedErrorScope scope,
                                        const std::optional<QUuid> &projectID)
{
    switch (scope) {
    case MutedErrorScope::exactError:
        return QStringLiteral("sig:") + toText(signature.kind) + u'|' + signature.source + u'|' +
               signature.message;
    case MutedErrorScope::scriptOrRequest:
        return QStringLiteral("src:") + signature.source;
    case MutedErrorScope::project:
        if (!projectID)
            return std::nullopt;
        return QStringLiteral("prj:") + json::uuidText(*projectID);
    }
    return std::nullopt;
}

bool MutedErrors::isMuted(const ErrorSignature &signature,
                          const std::optional<QUuid> &projectID) const
{
    for (MutedErrorScope scope : mutedErrorScopeText.allCases()) {
        if (const auto found = key(signature, scope, projectID); found && keys.contains(*found))
            return true;
    }
    return false;
}

bool MutedErrors::mute(const ErrorSignature &signature, MutedErrorScope scope,
                       const std::optional<QUuid> &projectID)
{
    const auto found = key(signature, scope, projectID);
    if (!found || keys.contains(*found))
        return false;
    keys.insert(*found);
    return true;
}

size_t qHash(const MutedErrors &muted, size_t seed)
{
    return ::qHash(muted.keys, seed);
}

size_t qHash(const ErrorSignature &signature, size_t seed)
{
    return hashFields(seed, signature.kind, signature.message, signature.source);
}

MutedErrors::Description MutedErrors::describe(const QString &key, const ProjectName &projectName)
{
    if (key.startsWith(u"sig:"))
        return {QStringLiteral("Exact error"), key.mid(4)};
    if (key.startsWith(u"src:"))
        return {QStringLiteral("Script or request"), key.mid(4)};
    if (key.startsWith(u"prj:")) {
        const QUuid id(key.mid(4));
        std::optional<QString> name;
        if (!id.isNull() && projectName)
            name = projectName(id);
        return {QStringLiteral("All errors in a project"),
                name.value_or(QStringLiteral("A deleted project"))};
    }
    return {QStringLiteral("Muted"), key};
}

} // namespace tollix
