#include "model/MutedErrors.h"

#include "model/Hashing.h"
#include "model/InputEvent.h"
#include "model/JsonCoding.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tollix {

namespace {

// ICU semantics of \b, \d and \s are Unicode-aware: so are these.
QRegularExpression pattern(const char *text)
{
    return QRegularExpression(QString::fromUtf8(text),
                              QRegularExpression::UseUnicodePropertiesOption);
}

bool isEdgePunctuation(QChar c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':';
}

QString firstGraphemes(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text; // a grapheme holds at least one code unit
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count == limit)
            return text.left(finder.position());
    }
    return text;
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
    static const QRegularExpression uuid = pattern(
        R"(\b[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\b)");
    static const QRegularExpression hexWord = pattern(R"(\b[0-9a-fA-F]{12,}\b)");
    static const QRegularExpression lineColumn = pattern(R"(:\d+:\d+)");
    static const QRegularExpression address = pattern(R"(https?://[^\s"')]+)");
    static const QRegularExpression number = pattern(R"(\b\d{3,}\b)");
    static const QRegularExpression space = pattern(R"(\s+)");

    QString text = message;
    text.replace(uuid, QStringLiteral("<id>"));
    text.replace(hexWord, QStringLiteral("<id>"));
    text.replace(lineColumn, QString());
    text.replace(address, QStringLiteral("<url>"));
    text.replace(number, QStringLiteral("<n>"));
    text.replace(space, QStringLiteral(" "));
    text = text.trimmed();

    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isEdgePunctuation(text.at(start)))
        ++start;
    while (end > start && isEdgePunctuation(text.at(end - 1)))
        --end;
    text = text.mid(start, end - start);

    return firstGraphemes(text, 200);
}

QString MutedErrors::signatureSource(const InputEvent &event)
{
    if (!event.url || event.url->isEmpty())
        return QStringLiteral("page");
    const QString &address = *event.url;

    // Split at the first "?" once, leaving out empty pieces: leading
    // question marks are skipped, then the text runs to the next one.
    qsizetype start = 0;
    while (start < address.size() && address.at(start) == u'?')
        ++start;
    QString cut = address;
    if (start < address.size()) {
        const qsizetype mark = address.indexOf(u'?', start);
        cut = address.mid(start, mark < 0 ? -1 : mark - start);
    }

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

} // namespace tollix
