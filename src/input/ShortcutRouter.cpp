#include "input/ShortcutRouter.h"

#include "input/KeyLabels.h"
#include "model/HotKeyCombo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QStringList>

namespace tollix {

namespace {

constexpr quint32 ctrl = HotKeyCombo::ctrlModifier;
constexpr quint32 shift = HotKeyCombo::shiftModifier;
constexpr quint32 alt = HotKeyCombo::altModifier;
constexpr quint32 super = HotKeyCombo::superModifier;
constexpr quint32 chordModifiers = ctrl | shift | alt | super;

bool isSingleModifier(quint32 modifiers)
{
    return modifiers == ctrl || modifiers == shift || modifiers == alt || modifiers == super;
}

std::optional<quint32> modifierOfWord(const QString &word)
{
    const QString lower = word.toLower();
    if (lower == u"ctrl" || lower == u"control")
        return ctrl;
    if (lower == u"alt" || lower == u"option")
        return alt;
    if (lower == u"shift")
        return shift;
    // The leader-key labels write the Super key as "Super".
    if (lower == u"cmd" || lower == u"command" || lower == u"super")
        return super;
    return std::nullopt;
}

std::optional<QString> chordKey(const QString &part)
{
    const QString lower = part.toLower();
    if (lower == u"space")
        return QStringLiteral(" ");
    if (lower == u"tab")
        return QStringLiteral("\t");
    if (lower == u"return" || lower == u"enter")
        return QStringLiteral("\r");
    if (part.size() == 1)
        return part;
    return std::nullopt;
}

QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

struct CommandShortcut
{
    ShortcutRouter::Command command;
    quint32 modifier;
    char16_t key;
    bool worksInTextFields;
};

constexpr CommandShortcut commandShortcuts[] = {
    {ShortcutRouter::Command::capture, ctrl, u'n', true},
    {ShortcutRouter::Command::latest, ctrl, u'l', true},
    {ShortcutRouter::Command::topMenu, ctrl, u'b', false},
    {ShortcutRouter::Command::toggleRecording, ctrl, u's', false},
    {ShortcutRouter::Command::switchProject, super, u'f', false},
    {ShortcutRouter::Command::toolWheel, alt, u't', false},
};

// What the key types with Shift alone, as the router compares it: Ctrl and
// Alt change the text that Qt reports, the key code does not.
QString charactersIgnoringModifiers(const QKeyEvent &event)
{
    const int key = event.key();
    const bool shifted = event.modifiers() & Qt::ShiftModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(u'a' + (key - Qt::Key_A));
        return shifted ? QString(letter.toUpper()) : QString(letter);
    }
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    default:
        break;
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text;
    if (key > 0 && key < 0x110000 && QChar::isPrint(char32_t(key)))
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(&key), 1);
    return {};
}

} // namespace

// The application-wide key monitor. A key press that no widget takes passes
// the filter once for each widget it is offered to, so one decision is kept
// per event.
class ShortcutRouter::KeyFilter : public QObject
{
public:
    explicit KeyFilter(ShortcutRouter &router) : m_router(router) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key == m_lastEvent && key->timestamp() == m_lastTimestamp)
            return m_lastDecision;
        KeyDown down;
        down.characters = charactersIgnoringModifiers(*key);
        down.modifiers = KeyLabels::carbonModifiers(key->modifiers());
        down.isEscape = key->key() == Qt::Key_Escape;
        down.isRepeat = key->isAutoRepeat();
        down.timestamp = key->timestamp();
        m_lastEvent = key;
        m_lastTimestamp = key->timestamp();
        m_lastDecision = m_router.handleKeyDown(down);
        return m_lastDecision;
    }

private:
    ShortcutRouter &m_router;
    const QKeyEvent *m_lastEvent = nullptr;
    quint64 m_lastTimestamp = 0;
    bool m_lastDecision = false;
};

ShortcutRouter::ShortcutRouter(ShortcutModel &model, ShortcutWindows &windows,
                               platform::Clock &clock)
    : m_model(model), m_windows(windows), m_clock(clock)
{}

ShortcutRouter::~ShortcutRouter() = default;

void ShortcutRouter::install()
{
    if (m_monitor || !QCoreApplication::instance())
        return;
    m_monitor = std::make_unique<KeyFilter>(*this);
    QCoreApplication::instance()->installEventFilter(m_monitor.get());
}

bool ShortcutRouter::handleKeyDown(const KeyDown &event)
{
    const bool textFocus = m_windows.hasTextFocus();
    if (shortcutStep(event, textFocus))
        return true;
    return escapeStep(event, textFocus);
}

bool ShortcutRouter::shortcutStep(const KeyDown &event, bool textFocus)
{
    if (event.isRepeat)
        return false;
    if (m_leaderArmed) {
        const LeaderArming armed = *m_leaderArmed;
        m_leaderArmed.reset();
        if (isWithinLeaderTime(armed, event) && !textFocus) {
            if (const auto action = leaderLetterAction(event.characters)) {
                perform(*action);
                return true;
            }
        }
    }
    // A leader chord that is also a command's shortcut arms the leader.
    const bool leaderChord = matchesLeaderChord(event);
    if (!leaderChord) {
        if (const auto action = commandAction(event, textFocus)) {
            perform(*action);
            return true;
        }
    }
    if (textFocus || !leaderChord)
        return false;
    m_leaderArmed = LeaderArming{m_clock.hostTime(), event.timestamp};
    return true;
}

bool ShortcutRouter::isWithinLeaderTime(const LeaderArming &armed, const KeyDown &event) const
{
    // The second is the user's, between their two keys: a main thread busy
    // for a while after the leader must not make a quick letter late.
    if (armed.keyTime != 0 && event.timestamp >= armed.keyTime)
        return double(event.timestamp - armed.keyTime) / 1000.0 < leaderArmedSeconds;
    return m_clock.hostTime() - armed.hostTime < leaderArmedSeconds;
}

bool ShortcutRouter::matchesLeaderChord(const KeyDown &event) const
{
    const auto chord = parseLeaderChord(m_model.leaderKey());
    if (!chord)
        return false;
    const quint32 flags = event.modifiers & chordModifiers;
    if (chord->modifiers != 0)
        return flags == chord->modifiers && event.characters.toLower() == chord->key.toLower();
    return (flags & (ctrl | alt | super)) == 0 && event.characters == chord->key;
}

std::optional<ShortcutRouter::Action> ShortcutRouter::leaderLetterAction(const QString &characters)
{
    const QString letter = characters.toLower();
    if (letter == u"n")
        return Action::capture;
    if (letter == u"b")
        return Action::topMenu;
    if (letter == u"l")
        return Action::latest;
    if (letter == u",")
        return Action::projectWindow;
    if (letter == u"q")
        return Action::quit;
    if (letter == u"f")
        return Action::switchProject;
    if (letter == u"a")
        return Action::newProject;
    if (letter == u"s")
        return Action::toggleRecording;
    if (letter == u"t")
        return Action::toolWheel;
    return std::nullopt;
}

std::optional<ShortcutRouter::Action> ShortcutRouter::commandAction(const KeyDown &event,
                                                                    bool textFocus)
{
    const quint32 flags = event.modifiers & chordModifiers;
    if (!isSingleModifier(flags))
        return std::nullopt;
    const QString key = event.characters.toLower();
    for (const CommandShortcut &shortcut : commandShortcuts) {
        if (flags == shortcut.modifier && key == QChar(shortcut.key))
            return textFocus && !shortcut.worksInTextFields
                       ? std::nullopt
                       : std::optional(actionOf(shortcut.command));
    }
    return std::nullopt;
}

ShortcutRouter::Action ShortcutRouter::actionOf(Command command)
{
    switch (command) {
    case Command::capture:
        return Action::capture;
    case Command::topMenu:
        return Action::topMenu;
    case Command::latest:
        return Action::latest;
    case Command::toggleRecording:
        return Action::toggleRecording;
    case Command::switchProject:
        return Action::switchProject;
    case Command::toolWheel:
        return Action::toolWheel;
    }
    return Action::capture;
}

void ShortcutRouter::perform(Action action)
{
    const bool statusItem = m_windows.hasStatusItem();
    switch (action) {
    case Action::capture:
        m_model.markBug();
        break;
    case Action::topMenu:
        if (statusItem)
            m_windows.toggleTopMenu(false);
        break;
    case Action::latest:
        if (m_windows.isProjectWindowVisible())
            m_windows.closeProjectWindow();
        if (statusItem) {
            m_windows.closeStatusMenu();
            m_windows.showLatestPanel();
            m_windows.setStatusButtonHighlighted(m_windows.isLatestPanelVisible());
        }
        break;
    case Action::projectWindow:
        m_windows.showProjectWindow();
        break;
    case Action::quit:
        m_windows.quitDismissingSheets();
        break;
    case Action::switchProject:
        if (m_windows.isProjectWindowVisible()) {
            if (statusItem)
                m_windows.closeStatusMenu();
            m_windows.openProjectSwitcher();
        } else if (statusItem) {
            m_windows.toggleTopMenu(true);
        }
        break;
    case Action::newProject:
        if (statusItem)
            m_windows.closeStatusMenu();
        m_windows.showNewProjectWindow();
        break;
    case Action::toggleRecording: {
        const RecordingState state = m_model.recordingState();
        if (state == RecordingState::starting || state == RecordingState::recording)
            m_model.stopRecording();
        else
            m_model.startRecordingWithProjectSource();
        break;
    }
    case Action::toolWheel:
        if (m_windows.isToolWheelOpen())
            m_windows.closeToolWheel();
        else
            m_model.showToolWheel();
        break;
    }
}

bool ShortcutRouter::escapeStep(const KeyDown &event, bool textFocus)
{
    if (!event.isEscape || (event.modifiers & chordModifiers) != 0)
        return false;
    const QList<TransientSurface> chosen =
        surfacesToDismiss(openSurfaces(), textFocus, m_windows.isSheetOrModalUp(),
                          m_windows.keyWindowHandlesEscape());
    for (TransientSurface surface : chosen)
        dismiss(surface);
    return !chosen.isEmpty();
}

QList<TransientSurface> ShortcutRouter::openSurfaces() const
{
    QSet<TransientSurface> open;
    if (m_windows.isToolWheelOpen())
        open.insert(TransientSurface::toolWheel);
    if (m_windows.isMarkupStripOpen())
        open.insert(TransientSurface::markupStrip);
    if (m_windows.hasStatusItem()) {
        if (m_windows.isStatusMenuOpen())
            open.insert(TransientSurface::topMenu);
        if (m_windows.isSavedCapturePanelOpen())
            open.insert(TransientSurface::savedCapture);
        if (m_windows.isLatestPanelVisible() && !m_windows.isLatestPanelFloating())
            open.insert(TransientSurface::latest);
    }
    if (m_windows.isNewProjectWindowVisible())
        open.insert(TransientSurface::newProject);
    QList<TransientSurface> ordered;
    for (TransientSurface surface : allTransientSurfaces()) {
        if (open.contains(surface))
            ordered.append(surface);
    }
    return ordered;
}

QList<TransientSurface> ShortcutRouter::surfacesToDismiss(const QList<TransientSurface> &open,
                                                          bool textFocus, bool sheetOrModalUp,
                                                          bool keyWindowHandlesEscape)
{
    if (textFocus || sheetOrModalUp || keyWindowHandlesEscape)
        return {};
    QList<TransientSurface> drawing;
    for (TransientSurface surface : allTransientSurfaces()) {
        const bool isDrawing =
            surface == TransientSurface::toolWheel || surface == TransientSurface::markupStrip;
        if (isDrawing && open.contains(surface))
            drawing.append(surface);
    }
    if (!drawing.isEmpty())
        return drawing;
    QList<TransientSurface> all;
    for (TransientSurface surface : allTransientSurfaces()) {
        if (open.contains(surface))
            all.append(surface);
    }
    return all;
}

void ShortcutRouter::dismiss(TransientSurface surface)
{
    switch (surface) {
    case TransientSurface::toolWheel:
        m_windows.closeToolWheel();
        break;
    case TransientSurface::markupStrip:
        m_windows.closeMarkupStrip();
        break;
    case TransientSurface::topMenu:
        m_windows.closeStatusMenu();
        break;
    case TransientSurface::savedCapture:
        m_windows.closeSavedCapturePanel();
        break;
    case TransientSurface::latest:
        m_windows.closeLatestPanel();
        break;
    case TransientSurface::newProject:
        m_windows.closeNewProjectWindow();
        break;
    }
}

std::optional<ShortcutRouter::LeaderChord> ShortcutRouter::parseLeaderChord(const QString &text)
{
    const QString trimmed = trimmedOfSpacesAndTabs(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QStringList parts =
        trimmed == u"+" ? QStringList{trimmed} : trimmed.split(QStringLiteral(" + "));
    LeaderChord chord;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const auto modifier = modifierOfWord(parts.at(i));
        if (!modifier)
            return std::nullopt;
        chord.modifiers |= *modifier;
    }
    const auto key = chordKey(parts.last());
    if (!key)
        return std::nullopt;
    chord.key = *key;
    return chord;
}

QString ShortcutRouter::statusItemToolTip(const QString &leaderKey)
{
    const QString label = trimmedOfSpacesAndTabs(leaderKey);
    const QString menuShortcut = commandKeys(Command::topMenu);
    QString topMenu = menuShortcut;
    if (commandTakenByLeader(leaderKey) == Command::topMenu)
        topMenu = label + QStringLiteral(" B");
    else if (!label.isEmpty())
        topMenu += QStringLiteral(" or ") + label + QStringLiteral(" B");
    return QStringLiteral("Press: capture · ") + topMenu +
           QStringLiteral(": top menu · Alt-click: Latest · Right-click: menu");
}

QString ShortcutRouter::commandKeys(Command command)
{
    for (const CommandShortcut &shortcut : commandShortcuts) {
        if (shortcut.command == command)
            return KeyLabels::modifierSymbols(shortcut.modifier) + QChar(shortcut.key).toUpper();
    }
    return {};
}

std::optional<ShortcutRouter::Command>
ShortcutRouter::commandTakenByLeader(const QString &leaderKey)
{
    const auto chord = parseLeaderChord(leaderKey);
    if (!chord)
        return std::nullopt;
    for (const CommandShortcut &shortcut : commandShortcuts) {
        if (chord->modifiers == shortcut.modifier && chord->key.toLower() == QChar(shortcut.key))
            return shortcut.command;
    }
    return std::nullopt;
}

} // namespace tollix
