#pragma once

#include "ui/bugs/SidebarFooterModel.h"

#include <QString>

class QWidget;

namespace tollix {

class AppModel;
class LibraryStore;

namespace gallery {

// What the sidebar's footer reads: an agent that is installed, no keyring
// entries.
SidebarFooterModel::Lookups footerLookups();
// A screenshot-like thumbnail in a hue, written as a JPEG at path.
void writeThumbnail(const QString &path, int hue);
// Lets the thumbnails decoded for widget's first paint arrive.
void settleThumbnails(QWidget &widget);
// Three projects and 50 captures of the first one's session in every
// state, the sixth selected, recording into the first project.
void fillLibrary(AppModel &model, const LibraryStore &store);

} // namespace gallery

} // namespace tollix
