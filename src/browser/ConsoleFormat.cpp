#include "browser/ConsoleFormat.h"

#include "browser/CDPMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tollix {

namespace {

constexpr qsizetype errorMessageLines = 3;
constexpr qsizetype errorStackLines = 3;

QString member(const QJsonObject &object, const char *key)
{
    return stringMember(object, QLatin1StringView(key)).value_or(QString());
}

// A property name as an object literal writes it: quoted unless it is a
// plain identifier or an index.
QString propertyName(const QString &name)
{
    static const QRegularExpression plain(u"^([A-Za-z_$][A-Za-z0-9_$]*|[0-9]+)$"_s);
    if (plain.match(name).hasMatch())
        return name;
    return u'\'' + name + u'\'';
}

// One value inside a preview. Strings are quoted; a nested plain object is
// "{…}", as the console shows it folded.
QString previewValueText(const QString &type, const QString &subtype, const QString &value)
{
    if (type == u"string")
        return u'\'' + value + u'\'';
    if (type == u"object" && subtype.isEmpty() && value == u"Object")
        return u"{…}"_s;
    return value;
}

// A key or value of a map's or set's entry, which comes as a preview of its
// own.
QString entryPartText(const QJsonObject &part)
{
    return previewValueText(member(part, "type"), member(part, "subtype"),
                            member(part, "description"));
}

bool isIndex(const QString &name)
{
    return !name.isEmpty() &&
           std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isDigit(); });
}

// The items between the brackets of an object's preview: its properties,
// by value alone for an array's indices, and a map's or set's entries.
QStringList previewItems(const QJsonObject &preview, bool isArray)
{
    QStringList items;
    // A map's or set's properties are its size, which its description says.
    const bool hasEntries = preview.contains(QLatin1StringView("entries"));
    const QJsonArray properties =
        hasEntries ? QJsonArray() : preview.value(QLatin1StringView("properties")).toArray();
    for (const QJsonValue &each : properties) {
        const QJsonObject property = each.toObject();
        const QString name = member(property, "name");
        const QString value = previewValueText(
            member(property, "type"), member(property, "subtype"), member(property, "value"));
        items.append(isArray && isIndex(name) ? value : propertyName(name) + u": "_s + value);
    }
    const QJsonArray entries = preview.value(QLatin1StringView("entries")).toArray();
    for (const QJsonValue &each : entries) {
        const QJsonObject entry = each.toObject();
        const QString value = entryPartText(entry.value(QLatin1StringView("value")).toObject());
        if (entry.contains(QLatin1StringView("key")))
            items.append(entryPartText(entry.value(QLatin1StringView("key")).toObject()) +
                         u" => "_s + value);
        else
            items.append(value);
    }
    if (preview.value(QLatin1StringView("overflow")).toBool())
        items.append(u"…"_s);
    return items;
}

// An object by its preview, for the kinds the console opens up in one line;
// empty for the rest (errors, dates, functions, nodes…), which their
// description says best.
QString previewText(const QJsonObject &object)
{
    const QJsonObject preview = object.value(QLatin1StringView("preview")).toObject();
    const QString subtype = member(object, "subtype");
    const QString description = member(object, "description");
    if (subtype == u"array" || subtype == u"typedarray")
        return description + u" ["_s + previewItems(preview, true).join(u", "_s) + u']';
    if (subtype == u"map" || subtype == u"set" || subtype.isEmpty()) {
        const QString items = u'{' + previewItems(preview, false).join(u", "_s) + u'}';
        return description == u"Object" ? items : description + u' ' + items;
    }
    return QString();
}

// An error's description: the message's first lines and the stack's first
// frames, so a long message never pushes out where it was thrown.
QString errorText(const QString &description)
{
    static const QRegularExpression frame(u"^\\s+at\\s"_s);
    const QStringList lines = description.split(u'\n');
    qsizetype stackStart = 0;
    while (stackStart < lines.size() && !frame.match(lines.at(stackStart)).hasMatch())
        ++stackStart;
    QStringList kept = lines.mid(0, std::min(stackStart, errorMessageLines));
    kept += lines.mid(stackStart, errorStackLines);
    return kept.join(u'\n');
}

// Where a value that carries no stack of its own was thrown, as stack
// lines in the engine's own words: the first frames of the exception's
// stack trace, or else the script position the browser names.
QString throwLocation(const QJsonObject &details)
{
    const auto position = [](const QJsonObject &place) {
        const QString url = member(place, "url");
        if (url.isEmpty())
            return QString();
        const auto number = [&](const char *key) {
            return QString::number(place.value(QLatin1StringView(key)).toInteger() + 1);
        };
        return url + u':' + number("lineNumber") + u':' + number("columnNumber");
    };
    QString lines;
    const QJsonArray frames = details.value(QLatin1StringView("stackTrace"))
                                  .toObject()
                                  .value(QLatin1StringView("callFrames"))
                                  .toArray();
    for (const QJsonValue &value : frames) {
        if (lines.count(u'\n') == errorStackLines)
            break;
        const QJsonObject frame = value.toObject();
        const QString place = position(frame);
        if (place.isEmpty())
            continue;
        const QString function = member(frame, "functionName");
        lines += function.isEmpty() ? u"\n    at "_s + place
                                    : u"\n    at "_s + function + u" ("_s + place + u')';
    }
    if (lines.isEmpty()) {
        if (const QString place = position(details); !place.isEmpty())
            lines = u"\n    at "_s + place;
    }
    return lines;
}

} // namespace

QString formatConsoleArgs(const QStringList &arguments, bool firstIsString)
{
    if (!firstIsString || arguments.isEmpty() || !arguments.first().contains(u'%'))
        return arguments.join(u' ');

    const QString &format = arguments.first();
    qsizetype next = 1;
    QString output;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            output += c;
            continue;
        }
        if (i + 1 == format.size()) {
            output += u'%';
            break;
        }
        const QChar directive = format.at(++i);
        if (directive == u'c') {
            if (next < arguments.size())
                ++next;
        } else if (QStringView(u"sdifoO").contains(directive)) {
            if (next < arguments.size())
                output += arguments.at(next++);
            else
                output += u'%' + QString(directive);
        } else if (directive == u'%') {
            output += u'%';
        } else {
            output += u'%' + QString(directive);
        }
    }

    QStringList parts{output.trimmed()};
    parts += arguments.mid(next);
    parts.removeAll(QString());
    return parts.join(u' ');
}

QString remoteObjectText(const QJsonObject &object)
{
    if (object.contains(QLatin1StringView("value"))) {
        const QJsonValue value = object.value(QLatin1StringView("value"));
        if (value.isString())
            return value.toString();
        const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(json.mid(1, json.size() - 2));
    }
    if (const auto unserializable = stringMember(object, QLatin1StringView("unserializableValue")))
        return *unserializable;
    const QString type = member(object, "type");
    if (type == u"undefined")
        return u"undefined"_s;
    if (type == u"object" && object.value(QLatin1StringView("preview")).isObject()) {
        if (const QString text = previewText(object); !text.isEmpty())
            return text;
    }
    return member(object, "description");
}

QString consoleCallText(const QJsonObject &params)
{
    const QJsonValue argsValue = params.value(QLatin1StringView("args"));
    const QJsonArray args = argsValue.toArray();
    const bool wellFormed = std::all_of(args.cbegin(), args.cend(),
                                        [](const QJsonValue &arg) { return arg.isObject(); });
    QStringList strings;
    if (wellFormed) {
        for (const QJsonValue &arg : args)
            strings.append(remoteObjectText(arg.toObject()));
    }
    const bool firstIsString =
        !strings.isEmpty() &&
        args.first().toObject().value(QLatin1StringView("type")) == QJsonValue(u"string"_s);
    const QString text = formatConsoleArgs(strings, firstIsString);
    if (member(params, "type") != u"assert")
        return text;
    // The browser's console words a failed assertion this way.
    return text.isEmpty() ? u"Assertion failed"_s : u"Assertion failed: "_s + text;
}

QString exceptionText(const QJsonObject &params)
{
    const QJsonValue detailsValue = params.value(QLatin1StringView("exceptionDetails"));
    if (!detailsValue.isObject())
        return u"JavaScript exception"_s;
    const QJsonObject details = detailsValue.toObject();
    const QString text =
        stringMember(details, QLatin1StringView("text")).value_or(u"JavaScript exception"_s);
    const QJsonValue exceptionValue = details.value(QLatin1StringView("exception"));
    if (!exceptionValue.isObject())
        return text;
    const QJsonObject exception = exceptionValue.toObject();
    // A value the browser writes out (a string, a number, an object by its
    // properties) goes after its words; anything else (an error, a
    // function) is its own description.
    const QString type = member(exception, "type");
    const bool shownAsValue =
        member(exception, "subtype") != u"error" &&
        ((!type.isEmpty() && type != u"object" && type != u"function") ||
         (type == u"object" && exception.value(QLatin1StringView("preview")).isObject()));
    if (shownAsValue)
        return errorText(text + u' ' + remoteObjectText(exception) + throwLocation(details));
    if (const auto description = stringMember(exception, QLatin1StringView("description")))
        return errorText(*description);
    return text;
}

} // namespace tollix
