/*
 * Packs a drag into bytes and unpacks it again. The layout is three lines, class name, owner and
 * source category, followed by file names that each end in a NUL. The owner number given to
 * DecodeDragFile decides whether the source index still means anything: a drag written with owner
 * 42 and category 3 comes back as 3 for owner 42 and as -1 for another.
 */
#include "library/drag_file.h"

#include <charconv>

#include <unistd.h>

namespace orv {

namespace {

// Reads a decimal number up to '\n'; false when there is none.
template <typename T>
bool numberLine(std::string_view& in, T& out) {
  const auto lf = in.find('\n');
  if (lf == std::string_view::npos) return false;
  const auto r = std::from_chars(in.data(), in.data() + lf, out);
  // The number must fill the whole line: "12x" stops the parse at x and is refused, as is a value
  // too big for the type. The input moves on only after success.
  if (r.ec != std::errc() || r.ptr != in.data() + lf) return false;
  in.remove_prefix(lf + 1);
  return true;
}

}  // namespace

std::uint64_t DragOwner(const TLibrary& library) {
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&library));
  // Two processes may hold their library at the same address, so the process id is mixed into the
  // top 16 bits.
  return address ^ (static_cast<std::uint64_t>(::getpid()) << 48);
}

std::string EncodeDragFile(const TDragFile& drag, std::uint64_t owner) {
  // File names may hold line feeds but never a NUL byte.
  std::string out = TDragFile::kClassName;
  out += '\n';
  out += std::to_string(owner);
  out += '\n';
  out += std::to_string(drag.SourceCategory);
  out += '\n';
  for (const std::string& f : drag.Files) {
    out += f;
    out.push_back('\0');
  }
  return out;
}

std::optional<TDragFile> DecodeDragFile(std::string_view in, std::uint64_t owner) {
  const std::string_view head = std::string_view(TDragFile::kClassName);
  if (in.substr(0, head.size()) != head || in.size() <= head.size() || in[head.size()] != '\n') {
    return std::nullopt;
  }
  in.remove_prefix(head.size() + 1);
  std::uint64_t from = 0;
  TDragFile drag;
  if (!numberLine(in, from) || !numberLine(in, drag.SourceCategory)) return std::nullopt;
  if (from != owner || drag.SourceCategory < -1) drag.SourceCategory = -1;
  while (!in.empty()) {
    const auto nul = in.find('\0');
    // A last name without its NUL means the data was cut short, and the whole drag is refused.
    if (nul == std::string_view::npos) return std::nullopt;
    if (nul > 0) drag.Files.emplace_back(in.substr(0, nul));
    in.remove_prefix(nul + 1);
  }
  return drag;
}

}  // namespace orv
