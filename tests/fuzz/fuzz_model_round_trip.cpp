// Values a user can give (any bytes but NUL: typed names, titles and
// comments, file names from a dialog, text options) put into the model,
// written as the program writes ov.ini, and read into a fresh core. Every
// field must come back as the writer promises:
//   - a text option, a file name, a title, a comment, a table name and a song
//     path come back byte for byte (the bytes that would cut a field are
//     escaped);
//   - a category name comes back as written: an empty one as one blank, one
//     that would read as a section header with a blank after it; categories
//     written alike are one category, with the books of all of them in order,
//     and a category written as "History" is the history;
//   - a record that the history and other categories hold is one record
//     again; every number and date comes back as it was;
//   - the file read back writes the same bytes again.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/settings_text.h"
#include "settings/option_table.h"
#include "settings/reading_history.h"
#include "settings/settings_file.h"
#include "support/scripted_dialogs.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_model_round_trip: %s\n", what);
    __builtin_trap();
  }
}

std::string UserText(FuzzedDataProvider& in, std::size_t most = 64) {
  std::string s = in.ConsumeRandomLengthString(most);
  std::erase(s, '\0');
  return s;
}

std::string Write(orv::ReaderCore& core) {
  const std::string table = core.CurrentTableName();
  return orv::FormatSettingsFile(core.settingsModel(), {core.settings.LastFile, table});
}

// The name a category is read back with: its stored form, an empty one a
// blank, a header-like line with a blank after it.
std::string NameAsRead(const std::string& name) {
  if (name.empty()) return " ";
  std::string stored;
  orv::AppendStoredText(stored, name, std::string_view("\n\r\x1A\x1E", 4),
                        orv::kSettingsFieldLimit);
  return orv::IsSectionHeaderLine(stored) ? name + " " : name;
}

const orv::OptionKey kTextOptions[] = {orv::OptionKey::Language, orv::OptionKey::FontName,
                                       orv::OptionKey::LastFile, orv::OptionKey::LastCategory,
                                       orv::OptionKey::LastDirectory};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  orv::test::ScriptedDialogs dialogs, dialogs2;
  orv::ReaderCore first(dialogs, "/nonexistent");
  first.InstallRules();
  orv::TLibrary& library = first.library();

  for (const orv::OptionKey key : kTextOptions) {
    if (in.ConsumeBool()) {
      Check(static_cast<bool>(first.ApplyOption(key, UserText(in))), "a text option was refused");
    }
  }
  const std::size_t categories = in.ConsumeIntegralInRange<std::size_t>(0, 4);
  for (std::size_t i = 0; i < categories; ++i) library.appendCategory(UserText(in, 24));
  std::set<std::string> files;
  const std::size_t books = in.ConsumeIntegralInRange<std::size_t>(0, 8);
  for (std::size_t i = 0; i < books; ++i) {
    const std::size_t where = in.ConsumeIntegralInRange<std::size_t>(0, library.count() - 1);
    const bool inHistory = in.ConsumeBool();
    std::string file = UserText(in);
    // One record per file: two records of one file meet when read, by rules
    // of their own.
    if (!files.insert(file).second) continue;
    orv::TBook* b = library.makeBook();
    b->FileName = std::move(file);
    b->Title = UserText(in);
    b->Comment = UserText(in);
    b->Coding = UserText(in, 16);
    b->Size = in.ConsumeIntegral<std::int32_t>();
    b->Position = in.ConsumeIntegral<std::int32_t>();
    b->Speed = in.ConsumeIntegral<std::int32_t>();
    b->ReadTime = in.ConsumeIntegral<std::int32_t>();
    b->Read = in.ConsumeIntegral<std::int32_t>();
    b->LastOpened = {in.ConsumeIntegralInRange(1980, 2079), in.ConsumeIntegralInRange(1, 12),
                     in.ConsumeIntegralInRange(1, 28),      in.ConsumeIntegralInRange(0, 23),
                     in.ConsumeIntegralInRange(0, 59),      in.ConsumeIntegralInRange(0, 59)};
    if (inHistory && where != 0) library.history()->append(b);
    library.at(where)->append(b);
  }
  const std::size_t songs = in.ConsumeIntegralInRange<std::size_t>(0, 4);
  for (std::size_t i = 0; i < songs; ++i) {
    std::string path = UserText(in);
    if (path.empty()) continue;  // a song is a file
    orv::TSong song = orv::MakeSong(path);
    song.FileSize = in.ConsumeIntegral<std::int64_t>();
    song.PlayTimes = in.ConsumeIntegral<std::uint8_t>();
    song.Length = in.ConsumeIntegral<std::int32_t>();
    std::string line = song.Title;
    first.playlist().Append(std::move(song), std::move(line));
  }

  const std::string written = Write(first);
  orv::ReaderCore second(dialogs2, "/nonexistent");
  second.InstallRules();
  const orv::SettingsReadResult r = second.ReadSettingsData(written);
  Check(r.whole(), "the written file did not read whole");

  for (const orv::OptionKey key : kTextOptions) {
    std::string a, b;
    orv::AppendOptionValue(a, key, first.settings, first.rules, {first.settings.LastFile, {}});
    orv::AppendOptionValue(b, key, second.settings, second.rules, {second.settings.LastFile, {}});
    Check(a == b, "a text option came back otherwise");
  }

  // The categories as read: by their names as written, in library order.
  std::vector<std::string> names;
  std::vector<std::vector<const orv::TBook*>> lists;
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < library.count(); ++i) {
    const orv::TCategory* c = library.at(i);
    const std::string name =
        i == 0 ? std::string(orv::TLibrary::kHistoryName) : NameAsRead(c->Name);
    const auto [it, added] = index.emplace(name, names.size());
    if (added) {
      names.push_back(name);
      lists.emplace_back();
    }
    for (const orv::TBook* b : c->books()) lists[it->second].push_back(b);
  }
  const orv::TLibrary& read = second.library();
  Check(read.count() == names.size(), "another number of categories came back");
  std::map<const orv::TBook*, const orv::TBook*> same;  // written record -> read record
  std::map<const orv::TBook*, const orv::TBook*> back;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const orv::TCategory* c = read.at(i);
    Check(i == 0 || c->Name == names[i], "a category name came back otherwise");
    Check(c->count() == lists[i].size(), "a category came back with another number of books");
    for (std::size_t j = 0; j < lists[i].size(); ++j) {
      const orv::TBook* a = lists[i][j];
      const orv::TBook* b = c->at(j);
      const auto [s, newA] = same.emplace(a, b);
      const auto [t, newB] = back.emplace(b, a);
      Check(s->second == b && t->second == a, "records are shared otherwise than written");
      if (!newA) continue;
      Check(a->FileName == b->FileName, "a file name came back otherwise");
      Check(a->Title == b->Title, "a title came back otherwise");
      Check(a->Comment == b->Comment, "a comment came back otherwise");
      Check(a->Coding == b->Coding, "a table name came back otherwise");
      Check(a->Size == b->Size && a->Position == b->Position && a->Speed == b->Speed &&
                a->ReadTime == b->ReadTime && a->Read == b->Read,
            "a number of a book came back otherwise");
      Check(a->LastOpened == b->LastOpened, "a date came back otherwise");
    }
  }

  const std::vector<orv::TSong>& was = first.playlist().songs;
  const std::vector<orv::TSong>& is = second.playlist().songs;
  Check(was.size() == is.size(), "another number of songs came back");
  for (std::size_t i = 0; i < was.size(); ++i) {
    Check(was[i].FileName == is[i].FileName, "a song path came back otherwise");
    Check(was[i].Title == is[i].Title, "a song title came back otherwise");
    Check(was[i].FileSize == is[i].FileSize && was[i].PlayTimes == is[i].PlayTimes &&
              was[i].Length == is[i].Length,
          "a number of a song came back otherwise");
  }
  Check(Write(second) == written, "the file read back writes otherwise");
  return 0;
}
