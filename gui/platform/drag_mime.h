#pragma once
// TDragFile in the window system's drag and drop: the program's own MIME
// type carries it between the file list, the book list and the category
// list; a list of local file URLs (what a desktop file manager drags) is taken
// as files from the file list. Drags of files from the file list carry their
// URLs too, so that they can be dropped on other programs.

#include <QMimeData>
#include <cstdint>
#include <optional>

#include "library/library.h"

namespace orv::gui {

// The drag's data. withUrls adds the files as URLs (for drags of real files).
QMimeData* DragFileMimeData(const TDragFile& drag, std::uint64_t owner, bool withUrls);

// The TDragFile of a drop: the program's own, or the regular local files of a
// URL list (SourceCategory -1). None for anything else.
std::optional<TDragFile> DragFileFromMime(const QMimeData* data, std::uint64_t owner);

}  // namespace orv::gui
