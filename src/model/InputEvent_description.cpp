// The fixed English lines that tell an input event to people and models.
// Every word, symbol and limit here is part of a format that readers compare
// across captures.

#include "model/InputEvent.h"
#include "model/TextCut.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace tollix {

namespace {

const QChar quote = u'"';

QString percent(double fraction)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", fraction * 100);
    return QString::fromLatin1(buffer);
}

// opening + "x%, y%)" when the event has a position in the frame.
QString position(const InputEvent &event, const QString &opening)
{
    if (!event.frameX || !event.frameY)
        return {};
    return opening + percent(*event.frameX) + QStringLiteral("%, ") + percent(*event.frameY) +
           QStringLiteral("%)");
}

QString quoted(const std::optional<QString> &text)
{
    return quote + text.value_or(QString()) + quote;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isPercentEscapeAt(const QString &text, qsizetype at)
{
    return at + 2 < text.size() && text.at(at) == u'%' && isHexDigit(text.at(at + 1)) &&
           isHexDigit(text.at(at + 2));
}

// A cut of an address that keeps every percent escape whole: a cut that
// would end inside one ends before it.
QString cutAddress(const QString &text, qsizetype limit, qsizetype keep)
{
    if (characterCount(text) < limit)
        return text;
    QString kept = leadingCharacters(text, keep);
    const qsizetype escape = kept.lastIndexOf(u'%');
    if (escape >= 0 && escape + 3 > kept.size() && isPercentEscapeAt(text, escape))
        kept.truncate(escape);
    return kept + QStringLiteral("…");
}

QString longText(const std::optional<QString> &text)
{
    return cutText(text.value_or(QString()), 161, 157);
}

bool describesSomething(const ElementInfo &element)
{
    return element.role || element.title || element.elementDescription || element.identifier ||
           element.placeholder || element.value;
}

std::optional<QString> pointerTarget(const InputEvent &event)
{
    if (std::optional<QString> dom = event.domSummary())
        return dom;
    if (event.element && describesSomething(*event.element))
        return event.element->summary();
    return std::nullopt;
}

QString pointerSummary(const InputEvent &event, const QString &verb)
{
    QString text = verb;
    if (const std::optional<QString> target = pointerTarget(event))
        text += u' ' + *target;
    return text + position(event, QStringLiteral(" at ("));
}

QString networkSummary(const InputEvent &event)
{
    QString text = event.method.value_or(QStringLiteral("GET")) + u' ' + event.shortURL();
    if (event.kind == InputEventKind::networkRequest) {
        text += QStringLiteral(" → ") +
                (event.status ? QString::number(*event.status) : QStringLiteral("?"));
        if (event.durationMs)
            text += QStringLiteral(" (%1 ms)").arg(*event.durationMs);
        return text;
    }
    text += QStringLiteral(" FAILED");
    if (event.status)
        text += QStringLiteral(" (%1)").arg(*event.status);
    if (event.durationMs)
        text += QStringLiteral(" after %1 ms").arg(*event.durationMs);
    if (event.text)
        text += QStringLiteral(" – ") + longText(event.text);
    return text;
}

} // namespace

QString ElementInfo::summary() const
{
    const std::optional<QString> label = title                ? title
                                         : elementDescription ? elementDescription
                                         : placeholder        ? placeholder
                                         : value              ? value
                                                              : identifier;
    QString kindName;
    if (roleDescription)
        kindName = *roleDescription;
    else if (role)
        kindName = QString(*role).remove(QStringLiteral("AX")).toLower();
    else
        kindName = QStringLiteral("element");

    if (label && !label->isEmpty())
        return quote + cutText(*label, 81, 77) + quote + QStringLiteral(" (") + kindName + u')';
    return kindName;
}

std::optional<QString> InputEvent::domSummary() const
{
    QStringList parts;
    if (domTag && !domTag->isEmpty())
        parts << u'<' + *domTag + u'>';
    if (domText && !domText->isEmpty())
        parts << quote + cutText(*domText, 61, 57) + quote;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u' ');
}

QString InputEvent::shortURL() const
{
    if (!url)
        return QStringLiteral("?");
    const QUrl parsed(*url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return cutAddress(*url, 61, 57);
    // Decoded as a person reads it; only escapes whose decoding would change
    // the address's meaning (such as "%2F" in a path or "%26" in a query) stay.
    QString text = parsed.path(QUrl::PrettyDecoded);
    if (text.isEmpty())
        text = QStringLiteral("/");
    const QString query = parsed.query(QUrl::PrettyDecoded);
    if (!query.isEmpty())
        text += u'?' + cutAddress(query, 41, 37);
    return text;
}

QString InputEvent::summary() const
{
    switch (kind) {
    case InputEventKind::click:
        return pointerSummary(*this, QStringLiteral("click"));
    case InputEventKind::rightClick:
        return pointerSummary(*this, QStringLiteral("right-click"));
    case InputEventKind::doubleClick:
        return pointerSummary(*this, QStringLiteral("double-click"));
    case InputEventKind::drag:
        return QStringLiteral("drag") + position(*this, QStringLiteral(" from ("));
    case InputEventKind::scroll:
        return count >= 2 ? QStringLiteral("scroll ×%1").arg(count) : QStringLiteral("scroll");
    case InputEventKind::keyPress:
        return QStringLiteral("key ") + text.value_or(QStringLiteral("?"));
    case InputEventKind::typing:
        return QStringLiteral("typed ") + quoted(text);
    case InputEventKind::shortcut:
        return QStringLiteral("shortcut ") + text.value_or(QStringLiteral("?"));
    case InputEventKind::appFocus: {
        QString line = QStringLiteral("switched to ") + appName.value_or(QStringLiteral("app"));
        if (windowTitle)
            line += QStringLiteral(" — ") + quoted(windowTitle);
        return line;
    }
    case InputEventKind::windowFocus: {
        QString line = QStringLiteral("window ") + quoted(windowTitle);
        if (appName)
            line += QStringLiteral(" (") + *appName + u')';
        return line;
    }
    case InputEventKind::bugMark:
        return QStringLiteral("BUG MARKED");
    case InputEventKind::speech:
        return QStringLiteral("said ") + quoted(text) +
               position(*this, QStringLiteral(" (pointing at "));
    case InputEventKind::navigation:
        return QStringLiteral("navigated to ") + url.value_or(QStringLiteral("?"));
    case InputEventKind::consoleLog:
        return QStringLiteral("console  ") + longText(text);
    case InputEventKind::consoleError:
        return QStringLiteral("console.error  ") + longText(text);
    case InputEventKind::jsError:
        return QStringLiteral("JS error  ") + longText(text);
    case InputEventKind::networkRequest:
    case InputEventKind::networkError:
        return networkSummary(*this);
    }
    return QStringLiteral("event");
}

std::optional<QString> InputEvent::contextSuffix() const
{
    if (!isPointerOrKeyboard(kind))
        return std::nullopt;
    QStringList parts;
    if (appName)
        parts << *appName;
    if (windowTitle && !windowTitle->isEmpty())
        parts << quote + *windowTitle + quote;
    if (parts.isEmpty())
        return std::nullopt;
    return QStringLiteral(" — ") + parts.join(u' ');
}

QStringList InputEvent::detailLines() const
{
    QStringList lines;
    if (domSelector && !domSelector->isEmpty())
        lines << QStringLiteral("⌖ selector: ") + *domSelector;
    if (requestBody && !requestBody->isEmpty())
        lines << QStringLiteral("↑ request: ") + *requestBody;
    if (responseBody && !responseBody->isEmpty())
        lines << QStringLiteral("↓ response: ") + *responseBody;
    return lines;
}

QList<InputEvent> InputEvent::condensed(const QList<InputEvent> &events, qsizetype limit)
{
    constexpr double focusBurstGap = 0.8;
    QList<InputEvent> kept;
    for (const InputEvent &event : events) {
        const bool joinsBurst = event.kind == InputEventKind::windowFocus && !kept.isEmpty() &&
                                kept.last().kind == InputEventKind::windowFocus &&
                                event.time - kept.last().time < focusBurstGap;
        if (joinsBurst)
            kept.last() = event;
        else
            kept.append(event);
    }
    const qsizetype keep = std::max<qsizetype>(limit, 0);
    return kept.size() > keep ? kept.sliced(kept.size() - keep) : kept;
}

QString symbolName(InputEventKind kind)
{
    switch (kind) {
    case InputEventKind::click:
        return QStringLiteral("cursorarrow.click");
    case InputEventKind::rightClick:
        return QStringLiteral("cursorarrow.click.2");
    case InputEventKind::doubleClick:
        return QStringLiteral("cursorarrow.click");
    case InputEventKind::drag:
        return QStringLiteral("hand.draw");
    case InputEventKind::scroll:
        return QStringLiteral("scroll");
    case InputEventKind::keyPress:
        return QStringLiteral("keyboard");
    case InputEventKind::typing:
        return QStringLiteral("character.cursor.ibeam");
    case InputEventKind::shortcut:
        return QStringLiteral("command");
    case InputEventKind::appFocus:
        return QStringLiteral("macwindow.on.rectangle");
    case InputEventKind::windowFocus:
        return QStringLiteral("macwindow");
    case InputEventKind::bugMark:
        return QStringLiteral("ladybug.fill");
    case InputEventKind::speech:
        return QStringLiteral("waveform");
    case InputEventKind::navigation:
        return QStringLiteral("safari");
    case InputEventKind::consoleLog:
        return QStringLiteral("terminal");
    case InputEventKind::consoleError:
        return QStringLiteral("exclamationmark.octagon");
    case InputEventKind::jsError:
        return QStringLiteral("xmark.octagon");
    case InputEventKind::networkRequest:
        return QStringLiteral("arrow.up.arrow.down");
    case InputEventKind::networkError:
        return QStringLiteral("wifi.exclamationmark");
    }
    return QStringLiteral("questionmark");
}

} // namespace tollix
