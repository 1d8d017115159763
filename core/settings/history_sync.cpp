#include "settings/history_sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <memory>
#include <numeric>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "common/ascii.h"
#include "common/file_names.h"
#include "common/file_replace.h"
#include "common/file_system.h"
#include "common/settings_text.h"
#include "common/text_mode.h"
#include "settings/settings_file.h"

namespace orv {

namespace {

constexpr char kRS = 0x1E;
constexpr char kGS = 0x1D;
constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kHeaderMax = 256;

bool isHeader(std::string_view line) {
  if (line.size() < 3 || line.size() > kHeaderMax || line.front() != '[' || line.back() != ']') {
    return false;
  }
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    const char c = line[i];
    if (c == '[' || c == ']' || c == kRS || c == kGS) return false;
  }
  return true;
}

bool isHeaderNamed(std::string_view line, std::string_view upperName) {
  if (!isHeader(line) || line.size() != upperName.size()) return false;
  std::string upper(line);
  UpperAsciiInPlace(upper);
  return upper == upperName;
}

// A book line as it stands in a file's bytes: what tells it apart (views of
// the bytes; a field with a carriage return in it never matches the reader's,
// which drops them, so such a file is not rewritten), and where its reading
// state (the fields from Position to LastOpened) stands.
struct RawBookLine {
  std::string_view category, fileName, coding;
  std::size_t stateBegin = 0, stateEnd = 0;
};

// Walks a file's bytes as the settings reader does in text mode (carriage
// returns are not there, a Ctrl-Z ends the data), keeping the offsets of the
// bytes as they stand, so that a line can be rewritten in place. Only the book
// lines are looked at; what it finds is checked against the reader's own
// parse before anything is written.
class RawBooks {
 public:
  explicit RawBooks(std::string_view data) : d_(data.substr(0, data.find(kCtrlZ))) {}

  std::vector<RawBookLine> run() {
    while (!atEnd() && !atHeader()) skipLine();
    while (!atEnd()) {
      const bool books = isHeaderNamed(lineAhead(), "[BOOKS]");
      skipLine();
      if (books) {
        // The reader takes one empty line after a header with it.
        if (peek() == '\n') ++p_;
        bookLines();
      }
      while (!atEnd() && !atHeader()) skipLine();
    }
    return std::move(lines_);
  }

 private:
  void skipCR() {
    while (p_ < d_.size() && d_[p_] == '\r') ++p_;
  }
  bool atEnd() {
    skipCR();
    return p_ >= d_.size();
  }
  int peek() {
    skipCR();
    return p_ < d_.size() ? static_cast<unsigned char>(d_[p_]) : -1;
  }
  std::string lineAhead() {
    std::string line;
    for (std::size_t i = p_; i < d_.size() && d_[i] != '\n' && line.size() <= kHeaderMax; ++i) {
      if (d_[i] != '\r') line.push_back(d_[i]);
    }
    return line;
  }
  bool atHeader() { return peek() == '[' && isHeader(lineAhead()); }
  void skipLine() {
    const std::size_t lf = d_.find('\n', p_);
    p_ = lf == std::string_view::npos ? d_.size() : lf + 1;
  }

  // Up to the separator d (taken, with a second d right after it): true; or
  // to the line's end, which is taken too: false.
  bool field(char d, std::string_view& out) {
    const char* const begin = d_.data() + p_;
    const char* const end = d_.data() + d_.size();
    const char* q = begin;
    while (q < end && *q != d && *q != '\n') ++q;
    out = std::string_view(begin, static_cast<std::size_t>(q - begin));
    p_ = static_cast<std::size_t>(q - d_.data());
    if (q == end) return false;
    ++p_;
    if (*q == '\n') return false;
    if (peek() == d) ++p_;
    return true;
  }

  void bookLines() {
    std::string_view fields[10];
    while (!atEnd() && peek() != '\n' && !atHeader()) {
      char d = kRS;
      bool whole = true;
      std::size_t stateBegin = 0;
      for (std::size_t i = 0; i < 10 && whole; ++i) {
        if (i == 5) stateBegin = p_;
        whole = field(d, fields[i]);
        d = d == kRS ? kGS : kRS;
      }
      if (!whole) continue;  // a line that ends early is no book
      // The date, up to the line's end; an empty line after it is taken along.
      const std::size_t lf = d_.find('\n', p_);
      std::size_t end = lf == std::string_view::npos ? d_.size() : lf;
      p_ = lf == std::string_view::npos ? d_.size() : lf + 1;
      if (peek() == '\n') ++p_;
      while (end > stateBegin && d_[end - 1] == '\r') --end;
      if (fields[0].empty()) continue;
      lines_.push_back({fields[0], fields[1], fields[9], stateBegin, end});
    }
  }

  std::string_view d_;
  std::size_t p_ = 0;
  std::vector<RawBookLine> lines_;
};

bool later(const DateTime& a, const DateTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) >
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

// The record whose reading state wins: opened last, then read longest.
bool newer(const TBook& a, const TBook& b) {
  if (later(a.LastOpened, b.LastOpened)) return true;
  if (later(b.LastOpened, a.LastOpened)) return false;
  return a.ReadTime > b.ReadTime;
}

bool sameState(const TBook& a, const TBook& b) {
  return a.Position == b.Position && a.ReadTime == b.ReadTime && a.Speed == b.Speed &&
         a.Coding == b.Coding && a.Read == b.Read && a.LastOpened == b.LastOpened;
}

void copyState(const TBook& from, TBook& to) {
  to.Position = from.Position;
  to.ReadTime = from.ReadTime;
  to.Speed = from.Speed;
  to.Coding = from.Coding;
  to.Read = from.Read;
  to.LastOpened = from.LastOpened;
}

// The state fields as the writer puts them, from Position to LastOpened.
void appendState(std::string& out, const TBook& b) {
  char buf[64];
  char* p = buf;
  auto number = [&](std::int32_t v, char after) {
    p = std::to_chars(p, buf + sizeof buf - 1, v).ptr;
    *p++ = after;
  };
  number(b.Position, kGS);
  number(b.Speed, kRS);
  number(b.ReadTime, kGS);
  number(b.Read, kRS);
  out.append(buf, static_cast<std::size_t>(p - buf));
  // As the settings writer puts a table name: the bytes that would cut the
  // line escaped, a leading separator doubled.
  if (!b.Coding.empty() && b.Coding.front() == kRS) out.push_back(kRS);
  const char cutting[] = {kGS, '\r', '\n', 0x1A};
  AppendStoredText(out, b.Coding, std::string_view(cutting, sizeof cutting), kSettingsFieldLimit);
  out.push_back(kGS);
  AppendDateTime(out, b.LastOpened);
}

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino};
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The conflict copies beside a listed file.
std::vector<std::string> conflictCopiesOf(const std::string& path, FileSystem& fs) {
  std::vector<std::string> names;
  const std::string dir = folderOf(path);
  if (fs.ListFolder(dir, names) != 0) return {};
  std::sort(names.begin(), names.end());
  const std::string listed = FileNamePart(path);
  std::vector<std::string> copies;
  for (const std::string& n : names) {
    if (IsConflictCopyName(listed, n)) copies.push_back(dir + "/" + n);
  }
  return copies;
}

// One settings file of a merge, or the program's own records.
struct Source {
  std::string path;
  std::string target;  // the file the path finally names
  bool own = false;
  bool conflictCopy = false;
  bool inUse = false;
  bool unmatched = false;
  std::string raw;
  std::unique_ptr<ParsedSettings> parsed;
  std::vector<RawBookLine> lines;  // one per parsed book line
  std::vector<bool> lineChanged;
  bool changed = false;
  int lockFd = -1;
};

std::unique_ptr<ParsedSettings> parseBytes(const std::string& raw, DateOrder order) {
  std::string text = raw;
  TextModeFilter(text);
  return ParseSettingsText(text, order);
}

// Reads a listed file; false (with the reason) when it cannot be.
bool readSource(Source& s, DateOrder order, SyncSkip& why) {
  int error = 0;
  std::optional<std::string> raw = ReadRegularFile(s.path, &error);
  if (!raw) {
    why = error == EISDIR || error == EINVAL ? SyncSkip::kNotAFile : SyncSkip::kCannotOpen;
    return false;
  }
  s.raw = std::move(*raw);
  s.parsed = parseBytes(s.raw, order);
  s.lines = RawBooks(s.raw).run();
  // The book lines found in the bytes must be the reader's, one for one;
  // otherwise the file is read but never rewritten.
  const auto& parsedLines = s.parsed->bookLines;
  s.unmatched =
      s.parsed->status != SettingsReadResult::kComplete || parsedLines.size() != s.lines.size();
  // The raw fields are compared as the reader takes them, escapes undone.
  auto asRead = [](std::string_view field) {
    std::string text(field);
    UnescapeStoredText(text);
    return text;
  };
  for (std::size_t i = 0; !s.unmatched && i < parsedLines.size(); ++i) {
    const ParsedSettings::BookLine& p = parsedLines[i];
    const RawBookLine& r = s.lines[i];
    s.unmatched = s.parsed->categoryNames[p.category] != asRead(r.category) ||
                  p.book->FileName != asRead(r.fileName) || p.book->Coding != asRead(r.coding);
  }
  s.lineChanged.assign(parsedLines.size(), false);
  return true;
}

// Takes the lock of every file that may be written, waiting a while for one
// that another merge holds; a lock still held then is a running program's.
void takeLocks(std::vector<Source*>& sources, int waitMs) {
  std::sort(sources.begin(), sources.end(),
            [](const Source* a, const Source* b) { return a->target < b->target; });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (Source* s : sources) {
    // Only a settings file has a lock; a folder or a pipe is skipped when read.
    struct stat st {};
    if (::stat(s->target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::string lock = s->target + ".lock";
    s->lockFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A folder where no lock can be made is one where the file cannot be
    // replaced either; the write says so.
    if (s->lockFd < 0) continue;
    while (::flock(s->lockFd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        s->inUse = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (s->inUse) {
      ::close(s->lockFd);
      s->lockFd = -1;
    }
  }
}

void releaseLocks(std::vector<Source>& sources) {
  for (Source& s : sources) {
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
  }
}

// A disjoint-set forest over the records of every source.
struct Groups {
  std::vector<std::size_t> parent;
  std::size_t find(std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  }
  void join(std::size_t a, std::size_t b) { parent[find(a)] = find(b); }
};

struct Record {
  std::size_t source;
  std::size_t line;  // the book line, for a file
  TBook* book;
};

// Gathers the records, groups those of one book, and gives every group held
// by two sources or more the state of its newest record.
void merge(std::vector<Source>& sources, const std::vector<TBook*>& own) {
  std::vector<Record> records;
  for (std::size_t si = 0; si < sources.size(); ++si) {
    Source& s = sources[si];
    if (s.own) {
      for (TBook* b : own) records.push_back({si, 0, b});
    } else if (s.parsed) {
      const auto& lines = s.parsed->bookLines;
      for (std::size_t li = 0; li < lines.size(); ++li) records.push_back({si, li, lines[li].book});
    }
  }
  Groups g;
  g.parent.resize(records.size());
  std::iota(g.parent.begin(), g.parent.end(), std::size_t{0});
  struct PartAndSize {
    std::string_view part;
    std::int32_t size;
    bool operator==(const PartAndSize&) const = default;
  };
  struct PartAndSizeHash {
    std::size_t operator()(const PartAndSize& k) const {
      return std::hash<std::string_view>()(k.part) * 31 + static_cast<std::size_t>(k.size);
    }
  };
  std::unordered_map<std::string_view, std::size_t> byName;
  std::unordered_map<PartAndSize, std::size_t, PartAndSizeHash> byPartAndSize;
  byName.reserve(records.size());
  byPartAndSize.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TBook& b = *records[i].book;
    if (const auto [it, added] = byName.emplace(b.FileName, i); !added) g.join(i, it->second);
    if (b.Size <= 0) continue;
    std::string_view part = b.FileName;
    if (const auto slash = part.find_last_of('/'); slash != std::string_view::npos) {
      part.remove_prefix(slash + 1);
    }
    if (const auto [it, added] = byPartAndSize.emplace(PartAndSize{part, b.Size}, i); !added) {
      g.join(i, it->second);
    }
  }
  // The records of each book side by side.
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t& r : g.parent) r = g.find(r);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(g.parent[a], a) < std::tie(g.parent[b], b);
  });
  std::vector<std::size_t> group;
  for (std::size_t at = 0; at < order.size();) {
    std::size_t next = at;
    while (next < order.size() && g.parent[order[next]] == g.parent[order[at]]) ++next;
    group.assign(order.begin() + static_cast<std::ptrdiff_t>(at),
                 order.begin() + static_cast<std::ptrdiff_t>(next));
    at = next;
    if (group.size() < 2) continue;
    const std::size_t firstSource = records[group.front()].source;
    const bool shared = std::any_of(group.begin(), group.end(), [&](std::size_t r) {
      return records[r].source != firstSource;
    });
    if (!shared) continue;
    std::size_t best = group.front();
    for (const std::size_t r : group) {
      if (newer(*records[r].book, *records[best].book)) best = r;
    }
    const TBook winner = *records[best].book;
    for (const std::size_t r : group) {
      Record& rec = records[r];
      if (sameState(*rec.book, winner)) continue;
      Source& s = sources[rec.source];
      if (s.conflictCopy || s.inUse || s.unmatched) continue;
      copyState(winner, *rec.book);
      s.changed = true;
      if (!s.own) s.lineChanged[rec.line] = true;
    }
  }
}

// The file's bytes with the changed lines' state rewritten, the rest as it was.
std::string rewritten(const Source& s) {
  std::string out;
  out.reserve(s.raw.size() + 64);
  std::size_t at = 0;
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    if (!s.lineChanged[i]) continue;
    const RawBookLine& l = s.lines[i];
    out.append(s.raw, at, l.stateBegin - at);
    appendState(out, *s.parsed->bookLines[i].book);
    at = l.stateEnd;
  }
  out.append(s.raw, at, std::string::npos);
  return out;
}

}  // namespace

bool IsConflictCopyName(std::string_view listed, std::string_view candidate) {
  if (candidate == listed) return false;
  const auto dot = listed.find_last_of('.');
  const std::string_view stem = dot == std::string_view::npos ? listed : listed.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : listed.substr(dot);
  if (stem.empty() || candidate.size() <= listed.size()) return false;
  if (!candidate.starts_with(stem) || !candidate.ends_with(ext)) return false;
  const std::string_view middle =
      candidate.substr(stem.size(), candidate.size() - stem.size() - ext.size());
  if (middle.starts_with(".sync-conflict-")) return true;
  return middle.starts_with(" (") && middle.ends_with(")") &&
         middle.find("conflicted copy") != std::string_view::npos;
}

HistorySyncResult SynchronizeHistory(const HistorySyncInput& in, FileSystem& fs) {
  HistorySyncResult result;
  std::vector<Source> sources;
  std::vector<Identity> seen;
  std::optional<Identity> ownId;
  if (!in.ownPath.empty() || !in.own.empty()) {
    Source& own = sources.emplace_back();
    own.own = true;
    own.path = in.ownPath;
    ownId = identityOf(in.ownPath);
    if (ownId) seen.push_back(*ownId);
  }
  auto skip = [&](const std::string& path, SyncSkip why, std::string reason = {}) {
    result.skipped.push_back({path, why, std::move(reason)});
  };
  for (const std::string& path : in.files) {
    const std::optional<Identity> id = identityOf(path);
    if (!id) {
      skip(path, SyncSkip::kCannotOpen);
      continue;
    }
    if (std::find(seen.begin(), seen.end(), *id) != seen.end()) {
      skip(path, ownId == id ? SyncSkip::kOwnFile : SyncSkip::kListedTwice);
      continue;
    }
    seen.push_back(*id);
    Source& s = sources.emplace_back();
    s.path = path;
    int error = 0;
    if (!ResolveFinalTarget(fs, path, s.target, error)) s.target = path;
  }
  // The conflict copies of every listed file, once each.
  const std::size_t listed = sources.size();
  for (std::size_t i = 0; i < listed; ++i) {
    if (sources[i].own) continue;
    for (const std::string& copy : conflictCopiesOf(sources[i].target, fs)) {
      const std::optional<Identity> id = identityOf(copy);
      if (!id || std::find(seen.begin(), seen.end(), *id) != seen.end()) continue;
      seen.push_back(*id);
      Source& c = sources.emplace_back();
      c.path = c.target = copy;
      c.conflictCopy = true;
    }
  }
  std::vector<Source*> writable;
  for (Source& s : sources) {
    if (!s.own && !s.conflictCopy) writable.push_back(&s);
  }
  takeLocks(writable, in.lockWaitMs);

  for (Source& s : sources) {
    if (s.own) continue;
    SyncSkip why{};
    if (!readSource(s, in.dateOrder, why)) {
      if (!s.conflictCopy) skip(s.path, why);
      s.parsed.reset();
    }
  }
  merge(sources, in.own);

  for (Source& s : sources) {
    if (s.conflictCopy) continue;
    if (s.own) {
      ++result.processed;
      if (s.changed) {
        ++result.updated;
        result.ownChanged = true;
      }
      continue;
    }
    if (!s.parsed) continue;
    ++result.processed;
    if (s.inUse) {
      skip(s.path, SyncSkip::kInUse);
      continue;
    }
    if (s.unmatched) {
      skip(s.path, SyncSkip::kUnmatched);
      continue;
    }
    if (!s.changed) continue;
    const ReplaceResult r = ReplaceFileAtomically(fs, s.path, rewritten(s));
    if (r.status == ReplaceResult::kReplaced || r.status == ReplaceResult::kNotDurable) {
      ++result.updated;
    } else {
      skip(s.path, SyncSkip::kNotWritten, r.reason);
    }
  }
  releaseLocks(sources);
  return result;
}

std::optional<TBook> FindSyncedRecord(const std::string& path, std::int64_t size,
                                      const std::vector<std::string>& files,
                                      const std::string& ownPath, DateOrder order) {
  const std::optional<Identity> own = identityOf(ownPath);
  const std::string part = FileNamePart(path);
  std::vector<std::string> paths;
  for (const std::string& f : files) {
    paths.push_back(f);
    for (const std::string& c : conflictCopiesOf(f, RealFileSystem())) paths.push_back(c);
  }
  std::optional<TBook> best;
  std::vector<Identity> seen;
  for (const std::string& f : paths) {
    const std::optional<Identity> id = identityOf(f);
    if (!id || (own && *id == *own)) continue;
    if (std::find(seen.begin(), seen.end(), *id) != seen.end()) continue;
    seen.push_back(*id);
    const std::unique_ptr<ParsedSettings> parsed = ParseSettingsFile(f, order);
    if (!parsed) continue;
    for (const TBook& b : *parsed->books) {
      const bool same =
          b.FileName == path || (size > 0 && b.Size == size && FileNamePart(b.FileName) == part);
      if (same && (!best || newer(b, *best))) best = b;
    }
  }
  return best;
}

std::vector<std::string> SyncFilesIn(std::string_view sections) {
  std::vector<std::string> files;
  bool inside = false;
  std::size_t start = 0;
  while (start < sections.size()) {
    std::size_t lf = sections.find('\n', start);
    if (lf == std::string_view::npos) lf = sections.size();
    const std::string_view line = sections.substr(start, lf - start);
    start = lf + 1;
    if (isHeader(line)) {
      inside = isHeaderNamed(line, "[SYNCHRONIZATION]");
    } else if (inside && !line.empty()) {
      files.emplace_back(line);
    }
  }
  return files;
}

void SetSyncFilesIn(std::string& sections, const std::vector<std::string>& files) {
  std::string kept;
  bool inside = false;
  std::size_t start = 0;
  while (start < sections.size()) {
    std::size_t lf = sections.find('\n', start);
    if (lf == std::string::npos) lf = sections.size();
    const std::string_view line = std::string_view(sections).substr(start, lf - start);
    start = lf + 1;
    if (isHeader(line)) inside = isHeaderNamed(line, "[SYNCHRONIZATION]");
    if (inside) continue;
    kept.append(line);
    kept.push_back('\n');
  }
  if (!files.empty()) {
    kept += "[SYNCHRONIZATION]\n";
    for (const std::string& f : files) {
      kept += f;
      kept.push_back('\n');
    }
  }
  sections = std::move(kept);
}

}  // namespace orv
