#pragma once

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/bugs/SidebarFooterController.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWidget;

namespace tollix {

class AppModel;

namespace gallery {

// A model over a library and settings of its own in a temporary folder,
// with an analysis agent chosen when one is given.
struct LibraryModel
{
    explicit LibraryModel(const QString &analysisAgentID = {});
    ~LibraryModel();

    QTemporaryDir dir;
    LibraryStore store;
    platform::UserDefaults defaults;
    AppSettings settings;
    std::unique_ptr<AppModel> model;
};

// What the sidebar's footer reads: an agent that is installed, no keyring
// entries.
SidebarFooterController::Lookups footerLookups();
// A screenshot-like thumbnail in a hue, written as a JPEG at path.
void writeThumbnail(const QString &path, int hue);
// Lets the thumbnails decoded for widget's first paint arrive and the view
// come to rest, its spinners and pulses held at their first frame.
void settleThumbnails(QWidget &widget);
// Three projects and 50 captures of the first one's session in every
// state, the sixth selected, recording into the first project.
void fillLibrary(AppModel &model, const LibraryStore &store);

} // namespace gallery

} // namespace tollix
