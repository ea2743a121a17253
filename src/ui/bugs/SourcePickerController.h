#pragma once

#include "capture/AvailableContent.h"
#include "model/CaptureSource.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class CaptureLibrary;
class RecordingController;

namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform

// What the window "Choose what to record" shows and does, without its
// widgets: the tab, the lists of the last listing, the load's progress or
// failure, the chosen source and the filter; and the three ways out
// (start the chosen source, point at one on screen, cancel). It changes
// nothing in the model but starts recordings. Main thread.
class SourcePickerController final : public QObject
{
    Q_OBJECT

public:
    enum class Tab { displays, windows, apps };
    static constexpr double pointingPause = 0.35;

    struct Environment
    {
        // Closes the picker's window.
        std::function<void()> close;
        // The pause before pointing starts, so the window has left the screen.
        platform::TimerSource *timers = nullptr;
    };

    // One row of a list, as shown.
    struct Row
    {
        CaptureSource source;
        QString title;
        QString subtitle;
        // A symbol name when the row has no picture of its own.
        QString symbol;
        QImage icon;
    };

    // What a fresh listing leaves selected and which tab it shows.
    struct Restored
    {
        std::optional<CaptureSource> selected;
        Tab tab = Tab::displays;

        bool operator==(const Restored &) const = default;
    };

    // The recording controller outlives the picker, so a start asked for
    // while the window closes still reaches it.
    SourcePickerController(RecordingController &recording, const CaptureLibrary &library,
                           Environment environment, QObject *parent = nullptr);
    ~SourcePickerController() override;

    // "Displays", "Windows", "Apps"; none for any other text.
    static QString tabTitle(Tab tab);
    static std::optional<Tab> tabFromTitle(const QString &title);

    // Keeps a selection whose key is still listed, taking the listed item
    // for it so that a start reaches what is on screen now; otherwise the
    // remembered key's display, window or application (and its tab), else
    // the main display, else the first.
    static Restored restoreSelection(const AvailableContent &content,
                                     const std::optional<CaptureSource> &selected,
                                     const QString &rememberedKey, Tab tab);
    // Case-insensitive containment, accents significant; an empty filter
    // passes everything.
    static bool passesFilter(const WindowItem &window, const QString &filter);
    static bool passesFilter(const AppItem &application, const QString &filter);
    // The footer's symbol for a source.
    static QString sourceSymbol(const CaptureSource &source);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    const std::optional<AvailableContent> &content() const { return m_content; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    bool loading() const { return m_loading; }
    const std::optional<CaptureSource> &selected() const { return m_selected; }
    void setSelected(const std::optional<CaptureSource> &source);
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);

    // The rows of the current tab, filtered, in the listing's order.
    QList<Row> rows() const;
    // The footer's text for the selection; empty without one.
    QString selectionLabel() const;
    bool canStart() const { return m_selected.has_value(); }

    // What the content area shows.
    enum class Area { nothing, loadingIndicator, error, list };
    Area area() const;
    static QString loadingText();

    // Lists the content again ("Refresh", "Try again").
    void load();
    // A fresh showing: back to the first tab with nothing chosen or listed,
    // then a listing.
    void reopen();
    // Closes, then records the selection; nothing without one.
    void startSelected();
    // Closes, then lets the user point at what to record.
    void pickOnScreen();
    void cancel();

signals:
    void tabChanged();
    void contentChanged();
    void loadErrorChanged();
    void loadingChanged();
    void selectedChanged();
    void filterChanged();

private:
    void applyListing(const std::optional<AvailableContent> &content, const QString &error);
    void setLoading(bool loading);
    void setLoadError(const std::optional<QString> &error);
    // The key of the source the active project recorded last; empty without.
    QString rememberedSourceKey() const;
    void close();

    RecordingController &m_recording;
    const CaptureLibrary &m_library;
    Environment m_environment;
    Tab m_tab = Tab::displays;
    std::optional<AvailableContent> m_content;
    std::optional<QString> m_loadError;
    bool m_loading = false;
    std::optional<CaptureSource> m_selected;
    QString m_filter;
    int m_loadsRunning = 0;
    // The pause before pointing; it outlives a closed window.
    std::shared_ptr<platform::ScheduledCall> m_pointing;
};

} // namespace tollix
