#include "settings/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ascii.h"
#include "common/file_names.h"
#include "common/file_system.h"
#include "common/reader_settings.h"
#include "common/settings_text.h"
#include "common/text_mode.h"
#include "common/view_change.h"
#include "engine/delimiter_editor.h"
#include "library/library.h"
#include "localization/localizer.h"
#include "settings/option_table.h"
#include "sound/song.h"

namespace orv {

namespace {

constexpr char kRS = 0x1E;
constexpr char kGS = 0x1D;
// The longest field the reader takes: far above the longest path (4 095
// bytes); the writer holds every field to it.
constexpr std::size_t kFieldMax = kSettingsFieldLimit;
// The longest section header line.
constexpr std::size_t kHeaderMax = 256;

// The character-level reader over the file's bytes in text mode: either bytes
// already translated, or a file taken a window at a time, so that a settings
// file of thousands of books is never held whole.
class FieldReader {
 public:
  explicit FieldReader(std::string_view data)
      : begin_(data.data()), p_(data.data()), end_(p_ + data.size()) {}
  explicit FieldReader(std::FILE* file) : window_(kWindow), file_(file) {
    begin_ = p_ = end_ = window_.data();
    refill();
  }

  // The bytes (after the text-mode translation) taken so far.
  std::uint64_t taken() const { return base_ + static_cast<std::uint64_t>(p_ - begin_); }

  bool atEnd() {
    need(1);
    return p_ >= end_;
  }
  int peek() { return atEnd() ? -1 : static_cast<unsigned char>(*p_); }
  // The line ahead, without its line end and without taking it; empty when it
  // runs longer than kHeaderMax bytes.
  std::string_view line() {
    need(kHeaderMax + 1);
    const std::size_t left = static_cast<std::size_t>(end_ - p_);
    const std::size_t span = left < kHeaderMax + 1 ? left : kHeaderMax + 1;
    const void* lf = std::memchr(p_, '\n', span);
    if (lf) return {p_, static_cast<std::size_t>(static_cast<const char*>(lf) - p_)};
    return span <= kHeaderMax ? std::string_view(p_, span) : std::string_view();
  }
  int get() { return atEnd() ? -1 : static_cast<unsigned char>(*p_++); }
  // A Ctrl-Z ended the file's text before its last byte.
  bool cutShort() const { return cutShort_; }

  // A line as it stands (its line end taken, and nothing after it), at most
  // kFieldMax bytes; false as for field.
  bool rawLine(std::string& out) {
    need(kFieldMax + 2);
    const std::size_t left = static_cast<std::size_t>(end_ - p_);
    const std::size_t span = left < kFieldMax ? left : kFieldMax;
    const void* hit = std::memchr(p_, '\n', span);
    const char* at = hit ? static_cast<const char*>(hit) : p_ + span;
    out.assign(p_, at);
    p_ = hit ? at + 1 : at;
    return hit || span < kFieldMax || atEnd();
  }

  // Reads up to the delimiter d, at most kFieldMax bytes. The delimiter is
  // consumed, and so is a second d right after it. False when kFieldMax bytes
  // were collected and the next byte is not d: the reading of the file ends
  // there. Into a string_view, the field is not copied: the view holds until
  // the next read.
  template <typename Out>
  bool field(char d, Out& out) {
    need(kFieldMax + 2);
    const std::size_t left = static_cast<std::size_t>(end_ - p_);
    const std::size_t span = left < kFieldMax ? left : kFieldMax;
    const void* hit = std::memchr(p_, d, span);
    if (hit) {
      const char* at = static_cast<const char*>(hit);
      take(out, p_, at);
      p_ = at + 1;
      if (p_ < end_ && *p_ == d) ++p_;
      return true;
    }
    take(out, p_, p_ + span);
    p_ += span;
    if (span < kFieldMax || atEnd()) return true;
    if (*p_ == d) {
      ++p_;
      return true;
    }
    return false;
  }

  enum class InLine { kField, kLineEnd, kTooLong };
  // As field, for a field inside a line: a line end before d ends the line
  // there (it is taken, with what stood before it in out).
  template <typename Out>
  InLine fieldInLine(char d, Out& out) {
    need(kFieldMax + 2);
    const std::size_t left = static_cast<std::size_t>(end_ - p_);
    const std::size_t span = left < kFieldMax ? left : kFieldMax;
    const void* hit = std::memchr(p_, d, span);
    const std::size_t upTo =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p_) : span;
    if (const void* lf = std::memchr(p_, '\n', upTo)) {
      const char* at = static_cast<const char*>(lf);
      take(out, p_, at);
      p_ = at + 1;
      return InLine::kLineEnd;
    }
    if (hit) {
      const char* at = static_cast<const char*>(hit);
      take(out, p_, at);
      p_ = at + 1;
      if (p_ < end_ && *p_ == d) ++p_;
      return InLine::kField;
    }
    if (span < kFieldMax) {
      // The data ends inside the line.
      take(out, p_, p_ + span);
      p_ += span;
      return InLine::kLineEnd;
    }
    return field(d, out) ? InLine::kField : InLine::kTooLong;
  }

 private:
  static void take(std::string& out, const char* first, const char* last) {
    out.assign(first, last);
  }
  static void take(std::string_view& out, const char* first, const char* last) {
    out = std::string_view(first, static_cast<std::size_t>(last - first));
  }

  static constexpr std::size_t kWindow = 1 << 18;
  static_assert(kWindow > kFieldMax + 2);

  // Makes at least n bytes readable, unless the file ends first.
  void need(std::size_t n) {
    if (file_ && static_cast<std::size_t>(end_ - p_) < n) refill();
  }
  // Moves the unread rest to the front and fills the window behind it; the
  // text ends at a Ctrl-Z or at the end of the file.
  void refill() {
    char* const begin = window_.data();
    base_ += static_cast<std::uint64_t>(p_ - begin);
    const std::size_t kept = static_cast<std::size_t>(end_ - p_);
    std::memmove(begin, p_, kept);
    char* w = begin + kept;
    while (file_ && w < begin + kWindow) {
      const std::size_t got =
          std::fread(w, 1, static_cast<std::size_t>(begin + kWindow - w), file_);
      if (got == 0) {
        file_ = nullptr;
        break;
      }
      // A Ctrl-Z ends the text; whether anything stands after it is kept,
      // since what stands there is not read.
      if (const void* z = std::memchr(w, 26, got)) {
        cutShort_ = static_cast<const char*>(z) + 1 < w + got || std::fgetc(file_) != EOF;
      }
      bool ended = false;
      w += TextModeFilter(reinterpret_cast<unsigned char*>(w), got, ended);
      if (ended) file_ = nullptr;
    }
    p_ = begin;
    end_ = w;
  }

  std::vector<char> window_;
  std::FILE* file_ = nullptr;
  std::uint64_t base_ = 0;  // the bytes taken before the window's start
  const char* begin_;
  bool cutShort_ = false;
  const char* p_;
  const char* end_;
};

// A section header: "[" and a name, "]", and the line's end. A line that
// merely starts with "[" (a category "[2019] Papers", a book of it) is no
// header, nor is one with the separators of a book line in it.
bool isHeaderLine(std::string_view line) {
  return IsSectionHeaderLine(line);
}

// The title and the comment a record gets when it is made; one the user
// edited is neither.
// Two lines of one file with the same fields: merged, they leave the
// record as it is, whatever makes a title or a comment a default one.
bool sameRecord(const TBook& a, const TBook& b) {
  return a.Title == b.Title && a.Comment == b.Comment && a.Size == b.Size &&
         a.Position == b.Position && a.Speed == b.Speed && a.ReadTime == b.ReadTime &&
         a.Read == b.Read && a.Coding == b.Coding && a.LastOpened == b.LastOpened;
}

bool defaultTitle(const TBook& b) {
  if (b.Title.empty()) return true;
  std::string_view name = b.FileName;
  if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  if (b.Title == name) return true;
  const auto dot = name.find_last_of('.');
  return dot != std::string_view::npos && b.Title == name.substr(0, dot);
}
bool defaultComment(const TBook& b, const std::string& createdPrefix) {
  return b.Comment.empty() || b.Comment.rfind(createdPrefix, 0) == 0;
}

// Two lines of one file that meet in one record, each with a title (or a
// comment) of the user's that the other lacks: the record keeps both, the
// one it has first and the other's after " | ". A part it holds already is
// not added again, so a file read and written again stays as it is.
constexpr std::string_view kJoinedTexts = " | ";

void joinText(std::string& kept, std::string_view other) {
  auto holds = [&kept](std::string_view part) {
    for (std::size_t at = 0;;) {
      const std::size_t end = kept.find(kJoinedTexts, at);
      const std::string_view piece =
          std::string_view(kept).substr(at, end == std::string::npos ? end : end - at);
      if (piece == part) return true;
      if (end == std::string::npos) return false;
      at = end + kJoinedTexts.size();
    }
  };
  for (std::size_t at = 0;;) {
    const std::size_t end = other.find(kJoinedTexts, at);
    const std::string_view part = other.substr(at, end == std::string::npos ? end : end - at);
    if (!part.empty() && !holds(part)) {
      if (!kept.empty()) kept += kJoinedTexts;
      kept += part;
    }
    if (end == std::string::npos) return;
    at = end + kJoinedTexts.size();
  }
}

bool later(const DateTime& a, const DateTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) >
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

// The reading is done in two steps. The parser takes the bytes apart into a
// ParsedSettings without touching the program's state, so that it may run
// ahead on a thread of its own (PrefetchSettingsFile). The applier then puts
// what was read into the model in the order the file gave it: the options
// through their apply path, the delimiters, the categories, the book records
// joined with the history, the songs, and every rejected value in its place.
class SettingsParser {
 public:
  // With shareRepeats, a line of another category that repeats a history
  // line read before it, field for field, gets no record of its own: its
  // book is that line's (see ParsedSettings::BookLine::repeat).
  SettingsParser(FieldReader in, ParsedSettings& out, bool shareRepeats = false)
      : in_(std::move(in)), out_(out), shareRepeats_(shareRepeats) {}

  void run() {
    read();
    if (out_.status == SettingsReadResult::kComplete && in_.cutShort()) {
      out_.status = SettingsReadResult::kCtrlZ;
    }
  }

 private:
  void read() {
    // Whatever stands before the first header belongs to no section.
    while (!in_.atEnd() && !atHeader()) skipLine();
    while (!in_.atEnd() && out_.status == SettingsReadResult::kComplete) {
      // Section names count whatever their case, like the keys.
      std::string header(in_.line());
      name_ = header;
      UpperAsciiInPlace(name_);
      // A known header is read as the program always has (a doubled line end
      // after it is taken as one); another section is carried as it stands,
      // its empty lines included.
      const bool known = name_ == "[OPTIONS]" || name_ == "[DELIMITER]" ||
                         name_ == "[CATEGORIES]" || name_ == "[BOOKS]" || name_ == "[PLAYLIST]";
      if (known ? !field('\n', value_) : !in_.rawLine(value_)) break;
      if (name_ == "[OPTIONS]") {
        options();
      } else if (name_ == "[DELIMITER]") {
        delimiter();
      } else if (name_ == "[CATEGORIES]") {
        categories();
      } else if (name_ == "[BOOKS]") {
        books();
      } else if (name_ == "[PLAYLIST]") {
        playlist();
      } else {
        other(std::move(header));
      }
      // What a section leaves before the next header is skipped.
      while (!in_.atEnd() && !atHeader() && out_.status == SettingsReadResult::kComplete) {
        skipLine();
      }
    }
    findHistoryLines();
    out_.textRead = in_.taken();
  }

 private:
  using Kind = ParsedSettings::Kind;

  bool field(char d, std::string& out) {
    if (in_.field(d, out)) return true;
    out_.status = SettingsReadResult::kFieldTooLong;
    return false;
  }
  // At the start of a line: is it a section header?
  bool atHeader() {
    if (in_.peek() != '[') return false;
    return isHeaderLine(in_.line());
  }
  void skipLine() {
    std::string ignored;
    field('\n', ignored);
  }
  void event(Kind kind, std::size_t index) {
    out_.events.push_back({kind, static_cast<std::uint32_t>(index)});
  }
  // A rejected value keeps what the option or field held; the reading goes on.
  void reject(std::string message) {
    out_.rejects.push_back(std::move(message));
    event(Kind::kReject, out_.rejects.size() - 1);
  }
  bool number(std::string_view text, std::int32_t& out) {
    const auto v = ParseInteger(text);
    if (!v) {
      reject(NotAnIntegerMessage(text));
      return false;
    }
    out = *v;
    return true;
  }
  // A song's size may pass 2 GB.
  bool number(std::string_view text, std::int64_t& out) {
    std::int64_t v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t')) ++first;
    if (const auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
      out = v;
      return true;
    }
    std::int32_t narrow = 0;
    if (!number(text, narrow)) return false;
    out = narrow;
    return true;
  }

  // The categories by their first mention; the applier makes them in that order.
  std::uint32_t category(const std::string& name) {
    if (const auto known = categoryIndex_.find(name); known != categoryIndex_.end()) {
      return known->second;
    }
    const auto [it, added] =
        categoryIndex_.emplace(name, static_cast<std::uint32_t>(out_.categoryNames.size()));
    if (added) out_.categoryNames.push_back(name);
    return it->second;
  }

  void options() {
    while (!in_.atEnd() && !atHeader()) {
      if (in_.peek() == '\n') {
        skipLine();
        continue;
      }
      if (!optionKey()) return;
      if (!field('\n', value_)) return;
      if (!value_.empty() && value_[0] == ';') continue;
      if (key_.empty()) continue;
      UpperAsciiInPlace(key_);
      const auto key = FindOptionKey(key_);
      if (!key) continue;
      UnescapeStoredText(value_);
      out_.options.emplace_back(*key, value_);
      event(Kind::kOption, out_.options.size() - 1);
    }
  }

  // An option line's key, up to its "=". A line without "=" joins the lines
  // after it into one key up to the next "=", as the program always read it,
  // and that key matches nothing: the setting of the line that ends it is
  // lost, and that is told as a rejected value is. The joining stops at a
  // section header, which is never taken into a key. False when the section
  // ended (or a field was too long) before an "=".
  bool optionKey() {
    const auto r = in_.fieldInLine('=', key_);
    if (r == FieldReader::InLine::kTooLong) {
      out_.status = SettingsReadResult::kFieldTooLong;
      return false;
    }
    if (r == FieldReader::InLine::kField) return true;
    const std::string first = key_;
    std::string joined = key_;
    while (!in_.atEnd() && !atHeader()) {
      const auto next = in_.fieldInLine('=', key_);
      if (next == FieldReader::InLine::kTooLong) {
        out_.status = SettingsReadResult::kFieldTooLong;
        return false;
      }
      joined += '\n';
      joined += key_;
      if (next == FieldReader::InLine::kLineEnd) continue;
      // The line that ends the key: its setting is the one lost.
      reject("The line \"" + first.substr(0, 80) + "\" of [OPTIONS] has no \"=\", so the line \"" +
             key_.substr(0, 80) + "=...\" after it was not read.");
      key_ = std::move(joined);
      return true;
    }
    return false;
  }

  void delimiter() {
    // The delimiter editor's New, then its Save with the three fields.
    ParsedSettings::Delimiter& d = out_.delimiters.emplace_back();
    event(Kind::kDelimiter, out_.delimiters.size() - 1);
    d.complete = field('\n', d.name) && field('\n', d.code) && field('\n', d.delay);
    UnescapeStoredText(d.name);
  }

  void categories() {
    while (!in_.atEnd() && in_.peek() != '\n' && !atHeader()) {
      if (!field('\n', value_) || value_.empty()) return;
      UnescapeStoredText(value_);
      category(value_);
    }
  }

  // A book line: category, file name, title, comment, the five numbers, the
  // table and the date. It is taken whole or not at all: a line that ends
  // early (a damaged file) costs that line only. Each line is read straight
  // into a record of its own; the applier joins the records with the history.
  void books() {
    std::deque<TBook>& records = *out_.books;
    while (!in_.atEnd() && in_.peek() != '\n' && !atHeader()) {
      TBook& line = records.emplace_back();
      if (!bookLine(categoryName_, line) || categoryName_.empty()) {
        records.pop_back();
        if (out_.status != SettingsReadResult::kComplete) return;
        continue;
      }
      UnescapeStoredText(categoryName_);
      UnescapeStoredText(line.FileName);
      UnescapeStoredText(line.Title);
      UnescapeStoredText(line.Comment);
      UnescapeStoredText(line.Coding);
      const std::uint32_t index = category(categoryName_);
      if (shareRepeats_) {
        if (categoryName_ == TLibrary::kHistoryName) {
          historyRecords_.emplace(std::string_view(line.FileName), &line);
        } else if (const auto h = historyRecords_.find(std::string_view(line.FileName));
                   h != historyRecords_.end() && sameRecord(line, *h->second)) {
          records.pop_back();
          out_.bookLines.push_back({index, h->second, -1, true, true});
          continue;
        }
      }
      out_.bookLines.push_back({index, &line, -1});
    }
  }

  // False when the line ended before its last field, or a field was too long
  // (the status says which).
  bool bookLine(std::string& category, TBook& b) {
    // The texts are copied into the record; the numbers and the date are
    // read where they stand.
    std::string* texts[] = {&category, &b.FileName, &b.Title, &b.Comment};
    std::int32_t* numbers[] = {&b.Size, &b.Position, &b.Speed, &b.ReadTime, &b.Read};
    char separator = kRS;
    const auto next = [&](auto& out) {
      const auto r = in_.fieldInLine(separator, out);
      separator = separator == kRS ? kGS : kRS;
      if (r == FieldReader::InLine::kTooLong) out_.status = SettingsReadResult::kFieldTooLong;
      return r == FieldReader::InLine::kField;
    };
    for (std::string* text : texts) {
      if (!next(*text)) return false;
    }
    std::string_view view;
    for (std::int32_t* n : numbers) {
      if (!next(view)) return false;
      this->number(view, *n);
    }
    if (!next(b.Coding)) return false;
    if (!in_.field('\n', view)) {
      out_.status = SettingsReadResult::kFieldTooLong;
      return false;
    }
    const auto date = ParseDateTime(view, out_.dateOrder);
    if (date) {
      b.LastOpened = *date;
    } else {
      reject(NotADateMessage(view));
    }
    return true;
  }

  // For each book line, the first line of the history's with its file name:
  // the record they share when the history holds nothing before the reading.
  void findHistoryLines() {
    const auto history = categoryIndex_.find(TLibrary::kHistoryName);
    if (history == categoryIndex_.end()) {
      shareRecords();
      return;
    }
    out_.historyCategory = static_cast<std::int32_t>(history->second);
    std::unordered_map<std::string_view, std::int32_t> first;
    first.reserve(out_.bookLines.size());
    for (const bool historyPass : {true, false}) {
      for (std::size_t i = 0; i < out_.bookLines.size(); ++i) {
        ParsedSettings::BookLine& l = out_.bookLines[i];
        if ((static_cast<std::int32_t>(l.category) == out_.historyCategory) != historyPass)
          continue;
        const std::string_view name = l.book->FileName;
        if (historyPass) {
          l.historyLine = first.emplace(name, static_cast<std::int32_t>(i)).first->second;
        } else if (const auto found = first.find(name); found != first.end()) {
          l.historyLine = found->second;
        }
        // The writer writes a record shared by the history and a category
        // twice, alike: such a line is told apart here, while it is at hand.
        if (l.historyLine >= 0 && static_cast<std::size_t>(l.historyLine) != i) {
          l.sameAsHistoryLine = sameRecord(*l.book, *out_.bookLines[l.historyLine].book);
        }
      }
    }
    shareRecords();
  }

  // The lists as a read into an empty history makes them: the history's
  // lines first, then the others', each in its order, a line that meets an
  // earlier one standing for that one's record.
  void shareRecords() {
    const std::vector<ParsedSettings::BookLine>& lines = out_.bookLines;
    out_.categoryRecords.assign(out_.categoryNames.size(), {});
    out_.joinedLines.clear();
    for (const bool historyPass : {true, false}) {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedSettings::BookLine& l = lines[i];
        if ((static_cast<std::int32_t>(l.category) == out_.historyCategory) != historyPass) {
          continue;
        }
        TBook* book = l.book;
        if (l.historyLine >= 0 && static_cast<std::size_t>(l.historyLine) != i) {
          book = lines[l.historyLine].book;
          out_.joinedLines.push_back(static_cast<std::uint32_t>(i));
        }
        out_.categoryRecords[l.category].push_back(book);
      }
    }
  }

  // A song line: the path, then its size, play count and length. The three
  // numbers are taken from the end of the line, so a path may hold ";".
  void playlist() {
    while (!in_.atEnd() && in_.peek() != '\n' && !atHeader()) {
      if (!field('\n', value_)) return;
      std::size_t cut[3];
      std::size_t at = value_.size();
      bool whole = true;
      for (std::size_t& c : cut) {
        const std::size_t semi = at == 0 ? std::string::npos : value_.rfind(';', at - 1);
        if (semi == std::string::npos || semi == 0) {
          whole = false;
          break;
        }
        c = semi;
        at = semi;
      }
      // A line that is no song (a damaged file) costs that line only.
      if (!whole) continue;
      std::string path = value_.substr(0, cut[2]);
      UnescapeStoredText(path);
      TSong song = MakeSong(std::move(path));
      const std::string size = value_.substr(cut[2] + 1, cut[1] - cut[2] - 1);
      const std::string times = value_.substr(cut[1] + 1, cut[0] - cut[1] - 1);
      const std::string length = value_.substr(cut[0] + 1);
      std::int32_t playTimes = 1;
      number(size, song.FileSize);
      number(times, playTimes);
      number(length, song.Length);
      song.PlayTimes = static_cast<std::uint8_t>(static_cast<std::uint32_t>(playTimes) & 0xFF);
      out_.songs.push_back(std::move(song));
      event(Kind::kSong, out_.songs.size() - 1);
    }
  }

  // A section this reader does not know (the localizer's, another program's):
  // kept as it stands, for the writer to carry over.
  void other(std::string header) {
    std::string& out = out_.otherSections;
    out += header;
    out += '\n';
    std::string line;
    while (!in_.atEnd() && !atHeader()) {
      if (!in_.rawLine(line)) {
        out_.status = SettingsReadResult::kFieldTooLong;
        return;
      }
      out += line;
      out += '\n';
    }
  }

  FieldReader in_;
  ParsedSettings& out_;
  std::string name_, key_, value_;
  std::string categoryName_;  // a book line's, kept between lines
  std::unordered_map<std::string, std::uint32_t> categoryIndex_;
  const bool shareRepeats_;
  // The first history line's record of each file name, while shareRepeats_.
  std::unordered_map<std::string_view, TBook*> historyRecords_;
};

class SettingsApplier {
 public:
  SettingsApplier(ParsedSettings& in, SettingsModel& m) : in_(in), m_(m) {}

  SettingsReadResult run() {
    result_.status = in_.status;
    result_.textRead = in_.textRead;
    m_.otherSections = std::move(in_.otherSections);
    // The records are the library's from here on, whether a list takes them or not.
    m_.library.adoptBooks(std::move(in_.books));
    for (const ParsedSettings::Event& e : in_.events) {
      switch (e.kind) {
        case ParsedSettings::Kind::kOption:
          option(in_.options[e.index].first, in_.options[e.index].second);
          break;
        case ParsedSettings::Kind::kDelimiter:
          delimiter(in_.delimiters[e.index]);
          break;
        case ParsedSettings::Kind::kSong: {
          TSong& song = in_.songs[e.index];
          std::string line = song.Title;
          m_.playlist.Append(std::move(song), std::move(line));
          changed_ |= kViewPlaylist;
          break;
        }
        case ParsedSettings::Kind::kReject:
          reject(std::move(in_.rejects[e.index]));
          break;
      }
    }
    makeCategories();
    join();
    m_.views.Changed(changed_);
    return result_;
  }

 private:
  void reject(std::string message) {
    if (result_.rejected++ == 0) result_.error = std::move(message);
  }

  void option(OptionKey key, const std::string& value) {
    const Result r = m_.applyOption(key, value);
    if (!r) {
      reject(r.message());
      return;
    }
    if (key == OptionKey::OptionsWindowColor) {
      m_.playlist.CountColor = m_.settings.OptionsWindowColor;
    }
  }

  void delimiter(const ParsedSettings::Delimiter& d) {
    const std::size_t at = NewDelimiter(m_.delimiters);
    changed_ |= kViewDelimiters;
    if (!d.complete) return;
    const Result saved = SaveDelimiter(m_.delimiters, at, d.name, d.code, d.delay);
    if (!saved) reject(saved.message());
  }

  // The first category of each name, as FindCategory finds it, or a new one
  // at the end, in the order the file first named them.
  void makeCategories() {
    if (in_.categoryNames.empty()) return;
    std::unordered_map<std::string_view, TCategory*> existing;
    for (TCategory* c : m_.library.categories()) existing.emplace(c->Name, c);
    categories_.reserve(in_.categoryNames.size());
    for (const std::string& name : in_.categoryNames) {
      const auto it = existing.find(name);
      if (it != existing.end()) {
        categories_.push_back(it->second);
        continue;
      }
      categories_.push_back(m_.library.appendCategory(name));
      changed_ |= kViewLibrary;
    }
  }

  // Whether a book line's record is the same as the history's of that file;
  // line is then merged into book and given back.
  void merge(TBook* line, TBook* book) {
    const std::string& created = m_.createdPrefix;
    // The file name stays the record's own: a map's key may be a view of it.
    // A title or comment of the user's beats a default one; of two of the
    // user's, the record keeps both.
    const bool lineLater = later(line->LastOpened, book->LastOpened);
    const bool lineTitle = !defaultTitle(*line), bookTitle = !defaultTitle(*book);
    if (lineTitle && bookTitle) {
      if (lineLater) book->Title.swap(line->Title);
      joinText(book->Title, line->Title);
    } else if (lineTitle || (lineLater && !bookTitle)) {
      book->Title.swap(line->Title);
    }
    const bool lineComment = !defaultComment(*line, created);
    const bool bookComment = !defaultComment(*book, created);
    if (lineComment && bookComment) {
      if (lineLater) book->Comment.swap(line->Comment);
      joinText(book->Comment, line->Comment);
    } else if (lineComment || (lineLater && !bookComment)) {
      book->Comment.swap(line->Comment);
    }
    if (lineLater) {
      book->Size = line->Size;
      book->Position = line->Position;
      book->Speed = line->Speed;
      book->ReadTime = line->ReadTime;
      book->Read = line->Read;
      book->Coding.swap(line->Coding);
      book->LastOpened = line->LastOpened;
    }
    m_.library.recycleBook(line);
  }

  // The book lines become the lists' records: the history's first, then the
  // others', each in its order. A line of a file the history holds shares
  // the history's record, with the reading state of the one opened last and
  // no title or comment the user gave lost.
  void join() {
    std::vector<ParsedSettings::BookLine>& lines = in_.bookLines;
    if (lines.empty()) return;
    TCategory* history = m_.library.history();
    changed_ |= kViewLibrary | kViewHistoryMenu;
    // A history empty before the reading, whose lines are those of its name:
    // the parser found which lines share a record.
    bool sameHistory = history && history->empty();
    for (std::size_t i = 0; sameHistory && i < categories_.size(); ++i) {
      sameHistory =
          (categories_[i] == history) == (static_cast<std::int32_t>(i) == in_.historyCategory);
    }
    if (sameHistory) {
      // The parser has made the lists: only the lines that meet a record
      // are joined with it here (one that says what the record says gives
      // it nothing).
      for (const std::uint32_t i : in_.joinedLines) {
        ParsedSettings::BookLine& l = lines[i];
        if (l.repeat) continue;  // it has no record to give back
        if (l.sameAsHistoryLine) {
          m_.library.recycleBook(l.book);
        } else {
          merge(l.book, lines[l.historyLine].book);
        }
      }
      for (std::size_t c = 0; c < categories_.size(); ++c) {
        categories_[c]->append(std::move(in_.categoryRecords[c]));
      }
      return;
    }
    // Otherwise every line is joined with a record of its own: a repeat of
    // a history line gets a copy of that line's record, made before any
    // join changes it.
    for (ParsedSettings::BookLine& l : lines) {
      if (!l.repeat) continue;
      TBook* copy = m_.library.makeBook();
      *copy = *l.book;
      l.book = copy;
      l.repeat = false;
    }
    // The history's records, by file name, as FindBook finds them.
    std::unordered_map<std::string_view, TBook*> historyBooks;
    if (history) {
      for (TBook* b : history->books()) historyBooks.emplace(std::string_view(b->FileName), b);
    }
    for (const bool historyPass : {true, false}) {
      for (ParsedSettings::BookLine& l : lines) {
        TCategory* category = categories_[l.category];
        if ((category == history) != historyPass) continue;
        TBook* book = l.book;
        const auto found = historyBooks.find(std::string_view(l.book->FileName));
        if (found != historyBooks.end()) {
          book = found->second;
          merge(l.book, book);
        }
        category->append(book);
        if (historyPass) historyBooks.emplace(std::string_view(book->FileName), book);
      }
    }
  }

  ParsedSettings& in_;
  SettingsModel& m_;
  SettingsReadResult result_;
  unsigned changed_ = 0;
  std::vector<TCategory*> categories_;  // by the parser's category index
};

void appendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// The bytes that would cut a text short wherever it stands: text mode drops
// carriage returns and a Ctrl-Z ends the data, and a line feed ends the line.
constexpr std::string_view kLineCutting("\n\r\x1A", 3);

// A name that stands on a line of its own (a category, a delimiter): the
// bytes that would cut it are escaped, and a whole "[NAME]" would read as a
// section header, so it gets a blank after it. A category's name also begins
// its book lines, where 0x1E ends it, so that byte is escaped as well.
std::string lineText(std::string_view v, bool categoryName = false) {
  std::string s;
  AppendStoredText(s, v, categoryName ? std::string_view("\n\r\x1A\x1E", 4) : kLineCutting,
                   kFieldMax);
  if (isHeaderLine(s)) {
    // At the limit the closing bracket gives way, and the line is no header.
    if (s.size() < kFieldMax) {
      s.push_back(' ');
    } else {
      s.pop_back();
    }
  }
  return s;
}

// An option's value ends at the line's end; one that starts with ";" would
// read as a comment, so that first byte is escaped.
std::string optionText(std::string_view v) {
  std::string s;
  AppendStoredText(s, v, kLineCutting, kFieldMax, !v.empty() && v.front() == ';');
  return s;
}

// The separator before a field: the reader takes a doubled separator as one,
// so before a field that starts with it the separator is written twice.
void separator(std::string& out, char d, std::string_view next) {
  out.push_back(d);
  if (!next.empty() && next.front() == d) out.push_back(d);
}

// A field inside a book line ends at its separator (0x1D or 0x1E, the two
// alternate) and at the line's end: each is escaped, with the bytes that cut
// any line. The other separator stands in the field as it is. Most fields
// need nothing done and are returned as they are.
std::string_view bookText(std::string_view v, char terminator, std::string& scratch) {
  auto cuts = [terminator](char c) {
    return c == terminator || c == '\r' || c == '\n' || c == 0x1A || c == kStoredEscape;
  };
  if (v.size() <= kFieldMax && std::none_of(v.begin(), v.end(), cuts)) return v;
  const char cutting[] = {terminator, '\r', '\n', 0x1A};
  scratch.clear();
  AppendStoredText(scratch, v, std::string_view(cutting, sizeof cutting), kFieldMax);
  return scratch;
}

void appendBook(std::string& out, const std::string& category, const TBook& b) {
  std::string scratch[4];
  const std::string_view file = bookText(b.FileName, kGS, scratch[0]);
  const std::string_view title = bookText(b.Title, kRS, scratch[1]);
  const std::string_view comment = bookText(b.Comment, kGS, scratch[2]);
  const std::string_view coding = bookText(b.Coding, kGS, scratch[3]);
  out += category;
  separator(out, kRS, file);
  out += file;
  separator(out, kGS, title);
  out += title;
  separator(out, kRS, comment);
  out += comment;
  out.push_back(kGS);
  // The numbers and their separators go through one small buffer, so a line
  // costs a handful of appends.
  char buf[64];
  char* p = buf;
  auto number = [&](std::int32_t v, char after) {
    p = std::to_chars(p, buf + sizeof buf - 1, v).ptr;  // room for the separator
    *p++ = after;
  };
  number(b.Size, kRS);
  number(b.Position, kGS);
  number(b.Speed, kRS);
  number(b.ReadTime, kGS);
  number(b.Read, kRS);
  out.append(buf, static_cast<std::size_t>(p - buf));
  if (!coding.empty() && coding.front() == kRS) out.push_back(kRS);
  out += coding;
  out.push_back(kGS);
  AppendDateTime(out, b.LastOpened);
  out.append("\r\n", 2);
}

// The carried sections, their line ends CR LF as the rest of the file's.
void appendOtherSections(std::string& out, std::string_view sections) {
  std::size_t start = 0;
  while (start < sections.size()) {
    std::size_t lf = sections.find('\n', start);
    if (lf == std::string_view::npos) lf = sections.size();
    out.append(sections.substr(start, lf - start));
    out += "\r\n";
    start = lf + 1;
  }
}

}  // namespace

namespace {

std::int64_t modifiedNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

ParsedSettings::Identity identityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, modifiedNs(st)};
}

// The one parse running ahead, for one path, and the language choice its
// thread reads first.
struct Prefetch {
  std::mutex mutex;
  std::condition_variable localeRead;
  std::string path;
  DateOrder order = DateOrder::kMonthFirst;
  std::future<std::unique_ptr<ParsedSettings>> result;
  // Set by the thread once it has looked at the file: its identity and
  // LocaleID, or nothing when it could not be opened.
  bool localeDone = false;
  std::optional<ParsedSettings::Identity> localeFile;
  std::optional<std::int32_t> localeId;
};

Prefetch& prefetch() {
  static Prefetch p;
  return p;
}

// The prefetched parse of path, when there is one for it and the file is
// still the one it read. A parse made ahead is taken by the first read after
// it, whichever file that reads.
std::unique_ptr<ParsedSettings> takePrefetched(const std::string& path, DateOrder order) {
  Prefetch& p = prefetch();
  std::future<std::unique_ptr<ParsedSettings>> result;
  {
    const std::lock_guard lock(p.mutex);
    if (!p.result.valid()) return nullptr;
    result = std::move(p.result);
  }
  // Another file's parse is of no use to anyone now.
  if (p.path != path || p.order != order) {
    result.wait();
    return nullptr;
  }
  std::unique_ptr<ParsedSettings> parsed = result.get();
  struct stat st {};
  if (!parsed || ::stat(path.c_str(), &st) != 0 || identityOf(st) != parsed->identity) {
    return nullptr;
  }
  return parsed;
}

std::unique_ptr<ParsedSettings> parseOpenFile(std::FILE* f, DateOrder order) {
  auto parsed = std::make_unique<ParsedSettings>();
  parsed->dateOrder = order;
  struct stat st {};
  if (::fstat(::fileno(f), &st) == 0) parsed->identity = identityOf(st);
  SettingsParser(FieldReader(f), *parsed, /*shareRepeats=*/true).run();
  return parsed;
}

// The thread's work: the language choice, told at once, then the parse.
std::unique_ptr<ParsedSettings> readAhead(const std::string& path, DateOrder order) {
  Prefetch& p = prefetch();
  int error = 0;
  std::FILE* f = OpenRegularFile(path, error);
  std::optional<ParsedSettings::Identity> file;
  std::optional<std::int32_t> id;
  struct stat st {};
  if (f && ::fstat(::fileno(f), &st) == 0) {
    file = identityOf(st);
    id = ProfileIntegerOfStream(f, kLocaleSection, kLocaleKey);
  }
  {
    const std::lock_guard lock(p.mutex);
    p.localeDone = true;
    p.localeFile = file;
    p.localeId = id;
  }
  p.localeRead.notify_all();
  if (!f) return nullptr;
  std::unique_ptr<ParsedSettings> parsed;
  if (file && std::fseek(f, 0, SEEK_SET) == 0) parsed = parseOpenFile(f, order);
  std::fclose(f);
  return parsed;
}

}  // namespace

std::unique_ptr<ParsedSettings> ParseSettingsFile(const std::string& path, DateOrder order) {
  // Only a regular file: a pipe would block, and a folder holds no settings.
  int error = 0;
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) return nullptr;
  auto parsed = parseOpenFile(f, order);
  std::fclose(f);
  return parsed;
}

SettingsReadResult ApplyParsedSettings(ParsedSettings& parsed, SettingsModel& model) {
  return SettingsApplier(parsed, model).run();
}

std::optional<std::optional<std::int32_t>> PrefetchedLocaleId(const std::string& path) {
  Prefetch& p = prefetch();
  std::unique_lock lock(p.mutex);
  if (p.path != path || !p.result.valid()) return std::nullopt;
  p.localeRead.wait(lock, [&p] { return p.localeDone; });
  if (!p.localeFile) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || identityOf(st) != *p.localeFile) return std::nullopt;
  return p.localeId;
}

void PrefetchSettingsFile(const std::string& path, DateOrder order) {
  Prefetch& p = prefetch();
  const std::lock_guard lock(p.mutex);
  if (p.result.valid()) return;  // one at a time
  p.path = path;
  p.order = order;
  p.localeDone = false;
  p.localeFile.reset();
  p.localeId.reset();
  p.result = std::async(std::launch::async, [path, order] { return readAhead(path, order); });
}

std::unique_ptr<ParsedSettings> ParseSettingsText(std::string_view text, DateOrder order) {
  auto parsed = std::make_unique<ParsedSettings>();
  parsed->dateOrder = order;
  SettingsParser(FieldReader(text), *parsed).run();
  return parsed;
}

SettingsReadResult ReadSettingsText(std::string_view text, SettingsModel& model) {
  return ApplyParsedSettings(*ParseSettingsText(text, model.dateOrder), model);
}

SettingsReadResult ReadSettingsData(std::string data, SettingsModel& model) {
  // What stands after a Ctrl-Z is not read, as from a file.
  const std::size_t z = data.find('\x1A');
  const bool cutShort = z != std::string::npos && z + 1 < data.size();
  TextModeFilter(data);
  ParsedSettings parsed;
  parsed.dateOrder = model.dateOrder;
  SettingsParser(FieldReader(data), parsed).run();
  if (cutShort && parsed.status == SettingsReadResult::kComplete) {
    parsed.status = SettingsReadResult::kCtrlZ;
  }
  return ApplyParsedSettings(parsed, model);
}

std::optional<std::string> SettingsFileAsRead(const std::string& path,
                                              const SettingsReadResult& read) {
  if (read.status != SettingsReadResult::kFieldTooLong) return ReadRegularFile(path);
  int error = 0;
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) return std::nullopt;
  // The file's bytes until read.textRead of them have passed the text-mode
  // translation (a carriage return is taken without counting).
  std::string out;
  std::uint64_t counted = 0;
  char buffer[1 << 16];
  bool failed = false;
  while (counted < read.textRead) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    if (got == 0) {
      failed = std::ferror(f) != 0;
      break;
    }
    std::size_t used = 0;
    while (used < got && counted < read.textRead) {
      if (buffer[used] == 26) break;
      if (buffer[used++] != '\r') ++counted;
    }
    // Carriage returns right after the last byte counted belong to what was read.
    while (used < got && buffer[used] == '\r') ++used;
    out.append(buffer, used);
    if (used < got) break;
  }
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

SettingsReadResult ReadSettingsFile(const std::string& path, SettingsModel& model) {
  std::unique_ptr<ParsedSettings> parsed = takePrefetched(path, model.dateOrder);
  if (!parsed) parsed = ParseSettingsFile(path, model.dateOrder);
  if (!parsed) return {SettingsReadResult::kMissing, 0, {}};
  return ApplyParsedSettings(*parsed, model);
}

std::string FormatSettingsFile(const SettingsModel& m, const LiveOptionValues& live) {
  std::string out;
  std::size_t books = 0;
  for (const TCategory* c : m.library.categories()) books += c->count();
  out.reserve(4096 + books * 160 + m.playlist.songs.size() * 96);

  out += "[OPTIONS]\r\n";
  std::string value;
  for (std::size_t i = 0; i < kOptionKeyCount; ++i) {
    const auto key = static_cast<OptionKey>(i);
    value.clear();
    AppendOptionValue(value, key, m.settings, m.rules, live);
    const std::string text = optionText(value);
    out += OptionKeyName(key);
    separator(out, '=', text);
    out += text;
    out += "\r\n";
    if (key == OptionKey::DefaultCoding || key == OptionKey::HTMLTags) out += "\r\n";
  }
  for (const TDelim& d : m.delimiters) {
    out += "\r\n[DELIMITER]\r\n";
    // The reader takes a doubled line end after the header as one: an empty
    // name would take the code's place.
    const std::string name = lineText(d.name);
    out += name.empty() ? std::string_view(" ") : std::string_view(name);
    out += "\r\n";
    out += FormatDelimiterCode(d.code);
    out += "\r\n";
    appendInt(out, d.delay);
    out += "\r\n";
  }
  // A category's name stands on its line and begins each of its book lines,
  // in one form. Categories whose names are written alike (two names that
  // differ only in what is written as a blank) are read back as one, so they
  // are written as one: the name once, at the first one's place, and the
  // books of all of them together.
  std::vector<std::string> names;
  std::vector<std::vector<std::size_t>> groups;  // category indices, by first name
  std::unordered_map<std::string_view, std::size_t> groupOf;
  names.reserve(m.library.count());
  groups.reserve(m.library.count());
  for (const TCategory* c : m.library.categories()) {
    // An empty line would end the list, and a book line with no category
    // is no book.
    names.push_back(c->Name.empty() ? std::string(" ") : lineText(c->Name, true));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto [it, made] = groupOf.emplace(names[i], groups.size());
    if (made) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  out += "\r\n[CATEGORIES]\r\n";
  for (const auto& g : groups) {
    if (g.front() == 0) continue;  // the history is not listed
    out += names[g.front()];
    out += "\r\n";
  }
  out += "\r\n[BOOKS]\r\n";
  for (const auto& g : groups) {
    for (const std::size_t i : g) {
      for (const TBook* b : m.library.at(i)->books()) appendBook(out, names[g.front()], *b);
    }
  }
  out += "\r\n[PLAYLIST]\r\n";
  for (const TSong& s : m.playlist.songs) {
    // The numbers are read from the line's end: a ";" in the path is no harm.
    AppendStoredText(out, s.FileName, kLineCutting, kFieldMax);
    out.push_back(';');
    appendInt(out, s.FileSize);
    out.push_back(';');
    appendInt(out, s.PlayTimes);
    out.push_back(';');
    appendInt(out, s.Length);
    out += "\r\n";
  }
  out += "\r\n";
  appendOtherSections(out, m.otherSections);
  return out;
}

}  // namespace orv
