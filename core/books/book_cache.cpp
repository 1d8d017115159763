#include "books/book_cache.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "books/book_limits.h"
#include "common/file_locations.h"
#include "common/file_system.h"

namespace orv::books {

namespace {

constexpr const char* kMagic = "Orvandelle book text 1";

// FNV-1a of the path, as 16 hex digits: a name that says nothing of it.
std::string nameOf(const std::string& path) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char c : path) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

// One line of the index: no line feed may end it early.
std::string line(std::string s) {
  for (char& c : s) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return s;
}

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = s.find(by, start);
    out.push_back(s.substr(start, end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// A file time may stand before the file clock's epoch: a sign is allowed.
bool toInt(const std::string& s, std::int64_t& out) {
  const bool negative = !s.empty() && s[0] == '-';
  const std::string digits = negative ? s.substr(1) : s;
  if (digits.empty() || digits.size() > 19 ||
      (digits.size() == 19 && digits > "9223372036854775807"))
    return false;
  std::int64_t v = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = negative ? -v : v;
  return true;
}

// Writes the file whole under a name of its own, then puts it in place, so
// that no reader ever sees part of it. Not synced: what a crash leaves is
// told by the lengths in the index, and made anew.
bool writeInPlace(const std::string& path, std::string_view data) {
  const std::string temporary = path + ".part" + std::to_string(::getpid());
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Keeps the newest kCachedBooks books of the folder.
void prune(const std::string& dir) {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> indices;
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::vector<std::filesystem::path> leftovers;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.path().extension() == ".idx") indices.emplace_back(e.last_write_time(ec), e.path());
    // What a write that never ended left behind.
    if (e.path().filename().string().find(".part") != std::string::npos &&
        e.last_write_time(ec) < hourAgo) {
      leftovers.push_back(e.path());
    }
  }
  for (const auto& p : leftovers) std::filesystem::remove(p, ec);
  if (indices.size() <= kCachedBooks) return;
  std::sort(indices.begin(), indices.end(), [](const auto& a, const auto& b) { return a > b; });
  for (std::size_t k = kCachedBooks; k < indices.size(); ++k) {
    std::filesystem::path text = indices[k].second;
    text.replace_extension(".txt");
    std::filesystem::remove(indices[k].second, ec);
    std::filesystem::remove(text, ec);
  }
}

}  // namespace

BookStamp StampOf(const std::string& path) {
  std::error_code ec;
  BookStamp s;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return s;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return s;
  s.size = static_cast<std::int64_t>(size);
  s.modified = static_cast<std::int64_t>(time.time_since_epoch().count());
  return s;
}

std::optional<CachedBook> LoadCachedBook(const std::string& dir, const std::string& path,
                                         const BookStamp& stamp) {
  if (dir.empty() || stamp.size < 0) return std::nullopt;
  const std::string base = dir + "/" + nameOf(path);
  const std::optional<std::string> index = ReadRegularFile(base + ".idx");
  if (!index || index->size() > static_cast<std::size_t>(kMaxPackageBytes)) return std::nullopt;
  const std::vector<std::string> lines = split(*index, '\n');
  // magic, path, size, time, text length, kind, encoding, title, author, chapters...
  if (lines.size() < 9 || lines[0] != kMagic || lines[1] != line(path)) return std::nullopt;
  std::int64_t size = 0, modified = 0, length = 0, kind = 0;
  if (!toInt(lines[2], size) || !toInt(lines[3], modified) || !toInt(lines[4], length) ||
      !toInt(lines[5], kind) || kind < 0 || kind > 3 || length < 0) {
    return std::nullopt;
  }
  if (size != stamp.size || modified != stamp.modified) return std::nullopt;
  CachedBook cached;
  cached.textPath = base + ".txt";
  if (StampOf(cached.textPath).size != length) return std::nullopt;
  cached.book.kind = static_cast<BookKind>(kind);
  cached.book.encoding = lines[6];
  cached.book.title = lines[7];
  cached.book.author = lines[8];
  std::int64_t last = 0;
  for (std::size_t k = 9; k < lines.size(); ++k) {
    if (lines[k].empty()) continue;
    const std::vector<std::string> f = split(lines[k], '\t');
    std::int64_t position = 0, depth = 0;
    if (f.size() != 3 || !toInt(f[0], position) || !toInt(f[1], depth) || position < last ||
        position > length || depth < 0 || depth > kMaxNestingDepth) {
      return std::nullopt;
    }
    last = position;
    cached.book.chapters.push_back({f[2], position, static_cast<int>(depth)});
  }
  // Opened now: the last to go when the folder is pruned.
  std::error_code ec;
  std::filesystem::last_write_time(base + ".idx", std::filesystem::file_time_type::clock::now(),
                                   ec);
  return cached;
}

std::optional<std::string> StoreCachedBook(const std::string& dir, const std::string& path,
                                           const BookStamp& stamp, const BookText& book) {
  if (dir.empty() || stamp.size < 0 || !book.text) return std::nullopt;
  if (MakeFolders(dir, 0700) != 0) return std::nullopt;
  const std::string base = dir + "/" + nameOf(path);
  std::string index = std::string(kMagic) + "\n" + line(path) + "\n" + std::to_string(stamp.size) +
                      "\n" + std::to_string(stamp.modified) + "\n" +
                      std::to_string(book.text->size()) + "\n" +
                      std::to_string(static_cast<int>(book.kind)) + "\n" + line(book.encoding) +
                      "\n" + line(book.title) + "\n" + line(book.author) + "\n";
  for (const BookChapter& c : book.chapters) {
    index +=
        std::to_string(c.position) + "\t" + std::to_string(c.depth) + "\t" + line(c.title) + "\n";
  }
  // The text first: an index never names a text that is not there whole.
  if (!writeInPlace(base + ".txt", *book.text)) return std::nullopt;
  if (!writeInPlace(base + ".idx", index)) return std::nullopt;
  prune(dir);
  return base + ".txt";
}

}  // namespace orv::books
