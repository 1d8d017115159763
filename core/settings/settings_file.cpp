#include "settings/settings_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ascii.h"
#include "common/reader_settings.h"
#include "common/text_mode.h"
#include "common/view_change.h"
#include "library/library.h"
#include "sound/song.h"

namespace orv {

namespace {

constexpr char kRS = 0x1E;
constexpr char kGS = 0x1D;
constexpr std::size_t kFieldMax = 999;

// The character-level reader over the file's bytes.
class FieldReader {
 public:
  explicit FieldReader(std::string_view data) : p_(data.data()), end_(p_ + data.size()) {}

  bool atEnd() const { return p_ >= end_; }
  int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(*p_); }
  int get() { return atEnd() ? -1 : static_cast<unsigned char>(*p_++); }

  // Reads up to the delimiter d, at most 999 bytes. The delimiter is consumed,
  // and so is a second d right after it. False when 999 bytes were collected and
  // the next byte is not d: the reading of the file ends there.
  bool field(char d, std::string& out) {
    const std::size_t left = static_cast<std::size_t>(end_ - p_);
    const std::size_t span = left < kFieldMax ? left : kFieldMax;
    const void* hit = std::memchr(p_, d, span);
    if (hit) {
      const char* at = static_cast<const char*>(hit);
      out.assign(p_, at);
      p_ = at + 1;
      if (p_ < end_ && *p_ == d) ++p_;
      return true;
    }
    out.assign(p_, p_ + span);
    p_ += span;
    if (span < kFieldMax || atEnd()) return true;
    if (*p_ == d) {
      ++p_;
      return true;
    }
    return false;
  }

 private:
  const char* p_;
  const char* end_;
};

class SettingsReader {
 public:
  SettingsReader(std::string_view data, SettingsModel& m) : in_(data), m_(m) {
    for (TCategory* c : m_.library.categories()) categories_.emplace(c->Name, c);
    if (TCategory* h = m_.library.history()) {
      for (TBook* b : h->books()) historyBooks_.emplace(b->FileName, b);
    }
  }

  SettingsReadResult run() {
    while (!in_.atEnd() && result_.status == SettingsReadResult::kComplete) {
      if (in_.get() != '[') continue;
      if (!field(']', name_)) break;
      in_.get();
      // Section names count whatever their case, like the keys.
      UpperAsciiInPlace(name_);
      if (name_ == "OPTIONS") {
        options();
      } else if (name_ == "DELIMITER") {
        delimiter();
      } else if (name_ == "CATEGORIES") {
        categories();
      } else if (name_ == "BOOKS") {
        books();
      } else if (name_ == "PLAYLIST") {
        playlist();
      }
    }
    m_.views.Changed(changed_);
    return result_;
  }

 private:
  bool field(char d, std::string& out) {
    if (in_.field(d, out)) return true;
    result_.status = SettingsReadResult::kFieldTooLong;
    return false;
  }
  bool stopped() const { return result_.status != SettingsReadResult::kComplete; }
  void stop(std::string message) {
    result_.status = SettingsReadResult::kStopped;
    result_.error = std::move(message);
  }
  bool number(const std::string& text, std::int32_t& out) {
    const auto v = ParseInteger(text);
    if (!v) {
      stop(NotAnIntegerMessage(text));
      return false;
    }
    out = *v;
    return true;
  }

  TCategory* category(const std::string& name) {
    const auto it = categories_.find(name);
    if (it != categories_.end()) return it->second;
    TCategory* c = m_.library.appendCategory(name);
    categories_.emplace(name, c);
    changed_ |= kViewLibrary;
    return c;
  }

  void options() {
    while (!in_.atEnd() && in_.peek() != '[') {
      if (!field('=', key_) || !field('\n', value_)) return;
      if (!value_.empty() && value_[0] == ';') continue;
      if (key_.empty()) return;
      UpperAsciiInPlace(key_);
      const auto key = FindOptionKey(key_);
      if (!key) continue;
      const Result r = m_.applyOption(*key, value_);
      if (!r) {
        stop(r.message());
        return;
      }
      if (*key == OptionKey::OptionsWindowColor) {
        m_.playlist.CountColor = m_.settings.OptionsWindowColor;
      }
    }
  }

  void delimiter() {
    // The delimiter editor's New, then its Save with the three fields.
    m_.delimiters.push_back(TDelim{"NEW", 0, 0, 100});
    changed_ |= kViewDelimiters;
    std::string name, code, delay;
    if (!field('\n', name) || !field('\n', code) || !field('\n', delay)) return;
    TDelim& d = m_.delimiters.back();
    d.name = name;
    d.code = ParseInteger(code, true).value_or(0);
    d.symbol = static_cast<char>(static_cast<std::uint32_t>(d.code) & 0xFF);
    std::int32_t ms = 0;
    if (number(delay, ms)) d.delay = ms;
  }

  void categories() {
    while (!in_.atEnd() && in_.peek() != '\n') {
      if (!field('\n', value_) || value_.empty()) return;
      category(value_);
      if (in_.peek() == '[') return;
    }
  }

  void books() {
    TCategory* history = m_.library.history();
    while (!in_.atEnd() && in_.peek() != '\n') {
      if (!field(kRS, value_) || value_.empty()) return;
      TCategory* c = category(value_);
      if (!field(kGS, value_)) return;
      TBook* book = nullptr;
      const auto found = historyBooks_.find(value_);
      if (found != historyBooks_.end()) {
        book = found->second;
      } else {
        book = m_.library.makeBook();
        book->FileName = value_;
      }
      if (!bookFields(*book)) return;
      c->append(book);
      if (c == history) historyBooks_.emplace(book->FileName, book);
      changed_ |= kViewLibrary | kViewHistoryMenu;
      if (in_.peek() == '[') return;
    }
  }

  bool bookFields(TBook& b) {
    if (!field(kRS, b.Title) || !field(kGS, b.Comment)) return false;
    std::int32_t* numbers[] = {&b.Size, &b.Position, &b.Speed, &b.ReadTime, &b.Read};
    char separator = kRS;
    for (std::int32_t* n : numbers) {
      if (!field(separator, value_) || !number(value_, *n)) return false;
      separator = separator == kRS ? kGS : kRS;
    }
    if (!field(kGS, b.Coding) || !field('\n', value_)) return false;
    const auto date = ParseDateTime(value_);
    if (!date) {
      stop(NotADateMessage(value_));
      return false;
    }
    b.LastOpened = *date;
    return true;
  }

  void playlist() {
    std::string size, times, length;
    while (!in_.atEnd() && in_.peek() != '\n') {
      if (!field(';', value_) || value_.empty()) return;
      TSong song = MakeSong(value_);
      if (!field(';', size) || !field(';', times) || !field('\n', length)) return;
      if (size.empty() || times.empty() || length.empty()) return;
      std::int32_t playTimes = 0;
      if (!number(size, song.FileSize) || !number(times, playTimes) ||
          !number(length, song.Length)) {
        return;
      }
      song.PlayTimes = static_cast<std::uint8_t>(static_cast<std::uint32_t>(playTimes) & 0xFF);
      std::string line = song.Title;
      m_.playlist.Append(std::move(song), std::move(line));
      changed_ |= kViewPlaylist;
      if (in_.peek() == '[') return;
    }
  }

  FieldReader in_;
  SettingsModel& m_;
  SettingsReadResult result_;
  unsigned changed_ = 0;
  std::string name_, key_, value_;
  // First category of each name and first history record of each file name,
  // as FindCategory and FindBook would find them.
  std::unordered_map<std::string, TCategory*> categories_;
  std::unordered_map<std::string, TBook*> historyBooks_;
};

void appendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void appendHexCode(std::string& out, std::int32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(code));
  out += buf;
}

void appendBook(std::string& out, const std::string& category, const TBook& b) {
  // The numbers and their separators go through one small buffer, so a line
  // costs a handful of appends.
  char buf[64];
  char* p = buf;
  auto number = [&](std::int32_t v, char after) {
    p = std::to_chars(p, buf + sizeof buf - 1, v).ptr;  // room for the separator
    *p++ = after;
  };
  out += category;
  out.push_back(kRS);
  out += b.FileName;
  out.push_back(kGS);
  out += b.Title;
  out.push_back(kRS);
  out += b.Comment;
  out.push_back(kGS);
  number(b.Size, kRS);
  number(b.Position, kGS);
  number(b.Speed, kRS);
  number(b.ReadTime, kGS);
  number(b.Read, kRS);
  out.append(buf, static_cast<std::size_t>(p - buf));
  out += b.Coding;
  out.push_back(kGS);
  AppendDateTime(out, b.LastOpened);
  out.append("\r\n", 2);
}

}  // namespace

SettingsReadResult ReadSettingsText(std::string_view text, SettingsModel& model) {
  return SettingsReader(text, model).run();
}

SettingsReadResult ReadSettingsData(std::string data, SettingsModel& model) {
  TextModeFilter(data);
  return ReadSettingsText(data, model);
}

SettingsReadResult ReadSettingsFile(const std::string& path, SettingsModel& model) {
  std::optional<std::string> data = ReadTextModeFile(path);
  if (!data) return {SettingsReadResult::kMissing, {}};
  return ReadSettingsText(*data, model);
}

std::string FormatSettingsFile(const SettingsModel& m, const LiveOptionValues& live) {
  std::string out;
  std::size_t books = 0;
  for (const TCategory* c : m.library.categories()) books += c->count();
  out.reserve(4096 + books * 160 + m.playlist.songs.size() * 96);

  out += "[OPTIONS]\r\n";
  for (std::size_t i = 0; i < kOptionKeyCount; ++i) {
    const auto key = static_cast<OptionKey>(i);
    out += OptionKeyName(key);
    out.push_back('=');
    AppendOptionValue(out, key, m.settings, m.rules, live);
    out += "\r\n";
    if (key == OptionKey::DefaultCoding || key == OptionKey::HTMLTags) out += "\r\n";
  }
  for (const TDelim& d : m.delimiters) {
    out += "\r\n[DELIMITER]\r\n";
    out += d.name;
    out += "\r\n";
    appendHexCode(out, d.code);
    out += "\r\n";
    appendInt(out, d.delay);
    out += "\r\n";
  }
  out += "\r\n[CATEGORIES]\r\n";
  for (std::size_t i = 1; i < m.library.count(); ++i) {
    out += m.library.at(i)->Name;
    out += "\r\n";
  }
  out += "\r\n[BOOKS]\r\n";
  for (const TCategory* c : m.library.categories()) {
    for (const TBook* b : c->books()) appendBook(out, c->Name, *b);
  }
  out += "\r\n[PLAYLIST]\r\n";
  for (const TSong& s : m.playlist.songs) {
    out += s.FileName;
    out.push_back(';');
    appendInt(out, s.FileSize);
    out.push_back(';');
    appendInt(out, s.PlayTimes);
    out.push_back(';');
    appendInt(out, s.Length);
    out += "\r\n";
  }
  out += "\r\n";
  return out;
}

}  // namespace orv
