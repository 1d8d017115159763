#include "tables/table_file.h"

#include "common/ascii.h"

#include <charconv>
#include <cstdio>

namespace orv {

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view data) : data_(data) {}
  int get() { return at_ < data_.size() ? static_cast<unsigned char>(data_[at_++]) : -1; }
  int peek() const { return at_ < data_.size() ? static_cast<unsigned char>(data_[at_]) : -1; }
  bool end() const { return at_ >= data_.size(); }
  std::string_view rest() const { return data_.substr(at_); }
  void skip(std::size_t n) { at_ += n; }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

// Collects bytes up to delim (consumed, and a doubled delim with it). False
// when the field outgrew the limit: the reading of the file ends there.
bool readField(Cursor& in, int delim, std::string& out) {
  out.clear();
  while (out.size() < kTableNameLimit) {
    const int b = in.get();
    if (b < 0) return true;
    if (b == delim) {
      if (in.peek() == delim) in.get();
      return true;
    }
    out.push_back(static_cast<char>(b));
  }
  if (in.peek() != delim) return false;
  in.get();
  if (in.peek() == delim) in.get();
  return true;
}

int digitValue(int b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return b;
}

void readValues(Cursor& in, TCoding& table) {
  auto digit = [&in] {
    const int b = in.get();
    return b < 0 ? 255 : b;
  };
  for (auto& entry : table.entries) {
    const int high = digitValue(digit());
    const int low = digitValue(digit());
    in.get();  // the separator
    entry = static_cast<unsigned char>((high * 16 + low) & 0xFF);
  }
  in.get();
}

// "OEM=866" / "WINDOWS=1251" lines. The first line that is not one of them is
// left unread, so the outer loop reads it byte by byte exactly as a reader
// that does not know this section would (a "[" or ";" in it keeps its meaning).
void readCodePages(Cursor& in, CodePagePair& pages) {
  while (!in.end() && in.peek() != '[') {
    const std::string_view rest = in.rest();
    const std::string_view line = rest.substr(0, rest.find('\n'));
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string key = UpperAsciiCopy(line.substr(0, eq));
    int value = 0;
    const char* first = line.data() + eq + 1;
    const char* last = line.data() + line.size();
    const auto r = std::from_chars(first, last, value);
    if (r.ec != std::errc() || r.ptr != last || value <= 0) return;
    if (key == "OEM") {
      pages.oem = value;
    } else if (key == "WINDOWS") {
      pages.windows = value;
    } else {
      return;
    }
    in.skip(line.size() + (line.size() < rest.size() ? 1 : 0));
  }
}

}  // namespace

TableFileContents ParseTableData(std::string_view data) {
  TableFileContents out;
  Cursor in(data);
  std::string field;
  while (!in.end()) {
    const int b = in.get();
    if (b == ';') {
      while (!in.end() && in.get() != '\n') {
      }
      continue;
    }
    if (b != '[') continue;
    if (!readField(in, ']', field)) break;
    const std::string section = UpperAsciiCopy(field);
    in.get();  // the line end after "]"
    if (section == "LANGUAGE") {
      if (!readField(in, '\n', field)) break;
      out.languageName = field;
    } else if (section == "TABLE" || section == "FREQUENCY") {
      TCoding table;
      if (!readField(in, '\n', table.name)) break;
      readValues(in, table);
      if (section == "TABLE") {
        out.tables.push_back(std::move(table));
      } else {
        out.frequency = std::move(table);
      }
    } else if (section == "CODEPAGES") {
      readCodePages(in, out.codePages);
    }
  }
  return out;
}

}  // namespace orv
