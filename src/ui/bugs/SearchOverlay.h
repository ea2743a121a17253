#pragma once

#include "model/ProjectSection.h"
#include "ui/bugs/SearchEntry.h"
#include "ui/bugs/SearchPaletteController.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tollix {

class BugListController;
class BugsPort;
class CaptureLibrary;
class LibrarySearchIndex;
class SearchPaletteView;

// The search layer over the Bugs window's content: a dimmed backdrop with
// the search palette near the top. Each opening starts a fresh palette over
// the current captures, projects and settings, searching the index the
// layer keeps up to date from the start; a choice, Esc or a click on the
// backdrop closes it. A chosen capture or project is selected in the
// window; a settings entry opens the project window at its section.
class SearchOverlay final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paletteTop = 80;
    static constexpr double dimOpacity = 0.18;

    // Opens the project window at a section.
    using ShowProjectWindow = std::function<void(std::optional<ProjectSection> section)>;

    // Covers parent and follows its size. worker: where a large index is
    // built and searched.
    SearchOverlay(CaptureLibrary &library, BugListController &bugList, BugsPort &port,
                  ShowProjectWindow showProjectWindow, QWidget *parent,
                  SearchPaletteController::Worker worker = SearchPaletteController::serialQueue());
    ~SearchOverlay() override;

    void open();
    void close();
    bool isOpen() const { return isVisible(); }
    // The palette while open.
    SearchPaletteView *palette() const;
    // The index the palette searches.
    const LibrarySearchIndex &searchIndex() const { return *m_index; }

    // The index over the model's captures and projects, with each capture's
    // project name.
    static QList<SearchEntry> index(const CaptureLibrary &library);
    // Acts on a chosen entry.
    static void carryOut(CaptureLibrary &library, BugListController &bugList, BugsPort &port,
                         const SearchEntry &entry, const ShowProjectWindow &showProjectWindow);
    // The project window's section that holds a settings tab.
    static ProjectSection sectionFor(SettingsTab tab);

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();
    void choose(const SearchEntry &entry);

    CaptureLibrary &m_library;
    BugListController &m_bugList;
    BugsPort &m_port;
    ShowProjectWindow m_showProjectWindow;
    SearchPaletteController::Worker m_worker;
    LibrarySearchIndex *m_index;
    QPointer<SearchPaletteController> m_palette;
    QPointer<SearchPaletteView> m_view;
};

} // namespace tollix
