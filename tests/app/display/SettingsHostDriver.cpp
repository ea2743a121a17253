#include "display/SettingsHostDriver.h"

#include "TestXClient.h"
#include "display/XdotoolQueries.h"
#include "support/WaitFor.h"

namespace tollix::test {

using namespace std::chrono_literals;

bool SettingsHostDriver::start()
{
    m_host.setChannels(QProcess::MergedChannels);
    // A desktop with a tray, as most are: without one the Bugs window opens
    // at start and takes the focus.
    if (!m_host.startTray() || !m_host.start(QStringLiteral(TOLLIX_SETTINGS_HOST)))
        return false;
    return lineStarting(QStringLiteral("shown"), 120s).has_value();
}

std::string SettingsHostDriver::log()
{
    QStringList lines = output().split(u'\n');
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("at ")); });
    return lines.join(u'\n').toStdString();
}

int SettingsHostDriver::said(const QString &line)
{
    return int(output().count(line + u'\n'));
}

std::optional<QString> SettingsHostDriver::lineStarting(const QString &prefix,
                                                        std::chrono::milliseconds limit)
{
    return m_host.nextLineStarting(prefix, limit);
}

std::string SettingsHostDriver::sheetTexts()
{
    m_host.write(QStringLiteral("texts\n"));
    QStringList texts;
    while (const std::optional<QString> line = lineStarting(QStringLiteral("text"))) {
        if (*line == u"texts end")
            break;
        texts.append(line->mid(5));
    }
    return texts.join(u'\n').toStdString();
}

bool SettingsHostDriver::showSection(const QString &section)
{
    const QString line = QStringLiteral("section ") + section;
    m_host.write(line + u'\n');
    return lineStarting(line).has_value();
}

bool SettingsHostDriver::record()
{
    m_host.write(QStringLiteral("record\n"));
    return lineStarting(QStringLiteral("recording"), 120s).has_value();
}

std::optional<SettingsHostDriver::Place> SettingsHostDriver::whereIs(const QString &part)
{
    m_host.write(QStringLiteral("where ") + part + u'\n');
    const std::optional<QString> line = lineStarting(QStringLiteral("at "));
    if (!line)
        return std::nullopt;
    const QStringList fields = line->split(u' ');
    if (fields.size() != 5)
        return std::nullopt;
    return Place{QPoint(fields[1].toInt(), fields[2].toInt()), fields[3] == u"1", fields[4]};
}

bool SettingsHostDriver::click(const QString &part)
{
    std::optional<Place> place;
    // A page or a sheet builds and lays out its controls at its own pace.
    const bool shown = waitFor(
        [&] {
            place = whereIs(part);
            return place && place->shown;
        },
        60s);
    if (!shown)
        return false;
    // Without a window manager a click does not move the keyboard: the
    // window is given it first, as a manager would on the click (a pop-up
    // menu has the keyboard and the pointer already). The move
    // is not waited for: a pointer already there (a window placed where an
    // earlier test's was) would never report it, and the server takes the
    // move and the click in order anyway.
    const bool menu = part.startsWith(QStringLiteral("menu "));
    return (menu || focus(place->window)) &&
           xdotool({QStringLiteral("mousemove"), QString::number(place->point.x()),
                    QString::number(place->point.y()), QStringLiteral("click"),
                    QStringLiteral("1")});
}

bool SettingsHostDriver::focus(const QString &window)
{
    return waitFor(
        [&] {
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            return focusedWindow() == window;
        },
        30s);
}

QString SettingsHostDriver::window()
{
    const QStringList found =
        findWindows({QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(m_host.processId()),
                     QStringLiteral("--name"), QStringLiteral("^Tollix Settings$")});
    return found.isEmpty() ? QString() : found.first();
}

bool SettingsHostDriver::focusWindow()
{
    // The window may still be on its way to the screen.
    QString shown;
    return waitFor([&] { return !(shown = window()).isEmpty(); }, 30s) && focus(shown);
}

bool SettingsHostDriver::pressUntil(const QStringList &keys, const QString &line)
{
    const int before = said(line);
    return press(keys) && waitFor([&] { return said(line) > before; }, 30s);
}

bool SettingsHostDriver::press(const QStringList &keys)
{
    return xdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

bool SettingsHostDriver::type(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

} // namespace tollix::test
