#include "ui/bugs/SourcePickerController.h"

#include "app/library/CaptureLibrary.h"
#include "app/recording/RecordingController.h"
#include "capture/CaptureSources.h"
#include "platform/clock/TimerSource.h"

#include <QPointer>

namespace tollix {

namespace {

bool containsText(const QString &text, const QString &filter)
{
    return text.contains(filter, Qt::CaseInsensitive);
}

QString windowCountText(int count)
{
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" window") : QStringLiteral(" windows"));
}

QString sizeText(const QRect &frame)
{
    return QString::number(frame.width()) + QStringLiteral("×") + QString::number(frame.height());
}

} // namespace

SourcePickerController::SourcePickerController(RecordingController &recording,
                                               const CaptureLibrary &library,
                                               Environment environment, QObject *parent)
    : QObject(parent), m_recording(recording), m_library(library),
      m_environment(std::move(environment))
{}

SourcePickerController::~SourcePickerController() = default;

QString SourcePickerController::tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::displays:
        return QStringLiteral("Displays");
    case Tab::windows:
        return QStringLiteral("Windows");
    case Tab::apps:
        return QStringLiteral("Apps");
    }
    return {};
}

std::optional<SourcePickerController::Tab>
SourcePickerController::tabFromTitle(const QString &title)
{
    for (Tab tab : {Tab::displays, Tab::windows, Tab::apps}) {
        if (tabTitle(tab) == title)
            return tab;
    }
    return std::nullopt;
}

SourcePickerController::Restored
SourcePickerController::restoreSelection(const AvailableContent &content,
                                         const std::optional<CaptureSource> &selected,
                                         const QString &rememberedKey, Tab tab)
{
    Restored restored{std::nullopt, tab};
    // A selection is found again by its key; the fresh item replaces it, so
    // a start reaches the window or process listed now, not one that has
    // gone meanwhile.
    if (selected)
        restored.selected = content.source(CaptureSources::key(*selected));
    if (restored.selected)
        return restored;

    if (!rememberedKey.isEmpty()) {
        for (const DisplayItem &display : content.displays) {
            if (CaptureSources::key(CaptureSource{display}) == rememberedKey)
                return {CaptureSource{display}, Tab::displays};
        }
        for (const WindowItem &window : content.windows) {
            if (CaptureSources::key(CaptureSource{window}) == rememberedKey)
                return {CaptureSource{window}, Tab::windows};
        }
        for (const AppItem &application : content.applications) {
            if (CaptureSources::key(CaptureSource{application}) == rememberedKey)
                return {CaptureSource{application}, Tab::apps};
        }
    }
    for (const DisplayItem &display : content.displays) {
        if (display.isMain)
            return {CaptureSource{display}, tab};
    }
    if (!content.displays.isEmpty())
        return {CaptureSource{content.displays.first()}, tab};
    return restored;
}

bool SourcePickerController::passesFilter(const WindowItem &window, const QString &filter)
{
    return filter.isEmpty() || containsText(window.title, filter) ||
           containsText(window.appName, filter);
}

bool SourcePickerController::passesFilter(const AppItem &application, const QString &filter)
{
    return filter.isEmpty() || containsText(application.name, filter) ||
           containsText(application.bundleIdentifier, filter);
}

QString SourcePickerController::sourceSymbol(const CaptureSource &source)
{
    switch (source.kind()) {
    case CaptureSource::Kind::display:
        return QStringLiteral("display");
    case CaptureSource::Kind::window:
        return QStringLiteral("macwindow");
    case CaptureSource::Kind::application:
        return QStringLiteral("app.badge");
    }
    return {};
}

void SourcePickerController::setTab(Tab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void SourcePickerController::setSelected(const std::optional<CaptureSource> &source)
{
    if (m_selected == source)
        return;
    m_selected = source;
    emit selectedChanged();
}

void SourcePickerController::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit filterChanged();
}

QList<SourcePickerController::Row> SourcePickerController::rows() const
{
    QList<Row> rows;
    if (!m_content)
        return rows;
    const AvailableContent &content = *m_content;
    switch (m_tab) {
    case Tab::displays:
        for (const DisplayItem &display : content.displays) {
            Row row{CaptureSource{display}, display.name, {}, QStringLiteral("display"), {}};
            if (display.isMain)
                row.title += QStringLiteral("  (main)");
            row.subtitle = sizeText(content.displayFrames.value(display.display));
            rows.append(row);
        }
        break;
    case Tab::windows:
        for (const WindowItem &window : content.windows) {
            if (!passesFilter(window, m_filter))
                continue;
            Row row{CaptureSource{window},
                    window.title.isEmpty() ? QStringLiteral("(untitled window)") : window.title,
                    window.appName, QStringLiteral("app"),
                    content.windowIcons.value(window.window)};
            if (row.icon.isNull())
                row.icon = content.applicationIcons.value(window.pid);
            rows.append(row);
        }
        break;
    case Tab::apps:
        for (const AppItem &application : content.applications) {
            if (!passesFilter(application, m_filter))
                continue;
            rows.append(Row{CaptureSource{application}, application.name,
                            application.bundleIdentifier + QStringLiteral(" · ") +
                                windowCountText(application.windowCount),
                            QStringLiteral("app"),
                            content.applicationIcons.value(application.pid)});
        }
        break;
    }
    return rows;
}

QString SourcePickerController::selectionLabel() const
{
    if (!m_selected)
        return {};
    return m_content ? m_content->label(*m_selected) : AvailableContent().label(*m_selected);
}

SourcePickerController::Area SourcePickerController::area() const
{
    if (m_loading && !m_content)
        return Area::loadingIndicator;
    if (m_loadError)
        return Area::error;
    if (m_content)
        return Area::list;
    return Area::nothing;
}

QString SourcePickerController::loadingText()
{
    return QStringLiteral("Looking for screens, windows and apps…");
}

void SourcePickerController::load()
{
    ++m_loadsRunning;
    setLoading(true);
    setLoadError(std::nullopt);
    QPointer<SourcePickerController> self(this);
    const auto apply = [self](const RecordingController::ContentListing &listing) {
        if (self)
            self->applyListing(listing.content, listing.error);
    };
    m_recording.listAvailableContent(this, apply);
}

void SourcePickerController::reopen()
{
    setTab(Tab::displays);
    setSelected(std::nullopt);
    setFilter({});
    setLoadError(std::nullopt);
    if (m_content) {
        m_content.reset();
        emit contentChanged();
    }
    load();
}

void SourcePickerController::applyListing(const std::optional<AvailableContent> &content,
                                          const QString &error)
{
    --m_loadsRunning;
    if (content) {
        m_content = content;
        emit contentChanged();
        const Restored restored =
            restoreSelection(*content, m_selected, rememberedSourceKey(), m_tab);
        setSelected(restored.selected);
        setTab(restored.tab);
    } else {
        // X11 grants no permission that could be asked for: when the screen
        // cannot be recorded at all, say what is missing instead of the
        // listing's own failure.
        setLoadError(m_recording.screenRecordingPermitted()
                         ? error
                         : m_recording.screenRecordingMissingText());
    }
    setLoading(m_loadsRunning > 0);
}

void SourcePickerController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void SourcePickerController::setLoadError(const std::optional<QString> &error)
{
    if (m_loadError == error)
        return;
    m_loadError = error;
    emit loadErrorChanged();
}

QString SourcePickerController::rememberedSourceKey() const
{
    const std::optional<Project> project = m_library.activeProject();
    return project ? project->sourceKey : QString();
}

void SourcePickerController::close()
{
    if (m_environment.close)
        m_environment.close();
}

void SourcePickerController::startSelected()
{
    if (!m_selected)
        return;
    const CaptureSource source = *m_selected;
    close();
    // The window is gone before the recording starts.
    QPointer<RecordingController> recording(&m_recording);
    QMetaObject::invokeMethod(
        &m_recording,
        [recording, source] {
            if (recording)
                recording->startRecording(source);
        },
        Qt::QueuedConnection);
}

void SourcePickerController::pickOnScreen()
{
    close();
    QPointer<RecordingController> recording(&m_recording);
    const auto point = [recording] {
        if (recording)
            recording->startRecordingByPointing();
    };
    if (m_environment.timers)
        m_pointing = m_environment.timers->schedule(pointingPause, point);
    else
        point();
}

void SourcePickerController::cancel()
{
    close();
}

} // namespace tollix
