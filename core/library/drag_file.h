#pragma once
// The bytes that carry a TDragFile through the window system's drag and drop:
// the class name, the library the drag comes from, SourceCategory and the file
// names. A drag is recognised by its class name. SourceCategory is an index
// into one library, so a drag that comes from another library (another run of
// the program) counts as files from a file list: its books are copied, never
// taken out of a category of ours that happens to have the same index.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/library.h"

namespace orv {

// The MIME type of the program's own drags.
inline constexpr const char* kDragFileMimeType = "application/x-orvandelle-dragfile";

// owner identifies the library within the running program and the process.
std::string EncodeDragFile(const TDragFile& drag, std::uint64_t owner);
// None when the bytes are no TDragFile.
std::optional<TDragFile> DecodeDragFile(std::string_view bytes, std::uint64_t owner);

// An owner that tells this library in this process from every other.
std::uint64_t DragOwner(const TLibrary& library);

}  // namespace orv
