// The integer parser, the date text, and the one path that applies an option.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/reader_core.h"
#include "common/date_time.h"
#include "settings/option_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// Midnight is written without a time, and the reader takes a missing time as 0:00:00, so the 1999
// date survives the round trip as well.
TEST(DateText, ReadsWhatItWritesAndTheUsualForms) {
  for (const DateTime& d : {DateTime{2024, 2, 29, 23, 59, 58}, DateTime{1999, 1, 1, 0, 0, 0},
                            DateTime{2024, 7, 1, 0, 0, 1}}) {
    EXPECT_EQ(ParseDateTime(FormatDateTime(d)), d) << FormatDateTime(d);
  }
  EXPECT_EQ(FormatDateTime(DateTime{2024, 7, 1, 0, 0, 0}), "01.07.2024");
  struct Case {
    const char* text;
    std::optional<DateTime> value;
    // Cases that leave the order out are read month first, which decides only dates written with
    // "/" or "-".
    DateOrder order = DateOrder::kMonthFirst;
  };
  // ISO dates need two-digit months, so 2023-2-25 is refused. Two-digit years land on either side
  // of 2000: 99 gives 1999 and 24 gives 2024. With AM or PM the hour is on the 12-hour clock, so
  // 12 AM is hour 0, 7 PM is 19, and 13:00 PM is refused. The year 2100 has no 29 February because
  // it divides by 100 but not by 400.
  const Case cases[] = {
      {"5.3.2024 7:08:09", DateTime{2024, 3, 5, 7, 8, 9}},
      // ISO 8601, whatever the locale.
      {"2023-12-25 14:00:00", DateTime{2023, 12, 25, 14, 0, 0}},
      {"2023-12-25T14:00", DateTime{2023, 12, 25, 14, 0, 0}, DateOrder::kDayFirst},
      {"2023-12-25", DateTime{2023, 12, 25, 0, 0, 0}},
      {"2023-2-25", std::nullopt},
      {"2023-12-25T", std::nullopt},
      // A short date with "/" or "-" in the locale's order; "." is day first.
      {"25/12/2023 14:00:00", DateTime{2023, 12, 25, 14, 0, 0}, DateOrder::kDayFirst},
      {"05/12/2023", DateTime{2023, 12, 5, 0, 0, 0}, DateOrder::kDayFirst},
      {"05/12/2023", DateTime{2023, 5, 12, 0, 0, 0}},
      {"25-12-23", DateTime{2023, 12, 25, 0, 0, 0}, DateOrder::kDayFirst},
      {"5.3.2024", DateTime{2024, 3, 5, 0, 0, 0}, DateOrder::kMonthFirst},
      {"25/12/2023", std::nullopt},
      {"3/5/2024 7:08:09 PM", DateTime{2024, 3, 5, 19, 8, 9}},
      {"3/5/2024 12:00:00 AM", DateTime{2024, 3, 5, 0, 0, 0}},
      {"12/31/99 1:02 pm", DateTime{1999, 12, 31, 13, 2, 0}},
      {"05.03.24", DateTime{2024, 3, 5, 0, 0, 0}},
      {"29.02.2023", std::nullopt},
      {"13/01/2024", std::nullopt},
      {"5.3.2024 24:00:00", std::nullopt},
      {"5.3.2024 13:00 PM", std::nullopt},
      {"5.3.2024 10:00 xx", std::nullopt},
      {"5/3.2024", std::nullopt},
      {"", std::nullopt},
      // The form the writer writes, whole and with each part out of range.
      {"05.03.2024 10:11:12", DateTime{2024, 3, 5, 10, 11, 12}},
      {"31.12.0001 23:59:59", DateTime{1, 12, 31, 23, 59, 59}},
      {"31.04.2024 10:00:00", std::nullopt},
      {"29.02.2100 10:00:00", std::nullopt},
      {"05.13.2024 10:00:00", std::nullopt},
      {"00.03.2024 10:00:00", std::nullopt},
      {"05.03.0000 10:00:00", std::nullopt},
      {"05.03.2024 24:00:00", std::nullopt},
      {"05.03.2024 10:60:00", std::nullopt},
      {"05.03.2024 10:00:60", std::nullopt},
      {"05.03.2024 1a:00:00", std::nullopt},
      {"05.03.2024  1:00:00", DateTime{2024, 3, 5, 1, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDateTime(c.text, c.order), c.value) << c.text;
}

// The environment belongs to the whole process, so the variables set here are removed again before
// the test ends.
TEST(DateText, TheLocaleSaysWhetherTheDayComesFirst) {
  // Only the C locale is sure to be installed: it writes month/day/year.
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(UserDateOrder(), DateOrder::kMonthFirst);
  ::setenv("LC_ALL", "no_such_locale", 1);
  // A locale that cannot be loaded falls back to month first.
  EXPECT_EQ(UserDateOrder(), DateOrder::kMonthFirst);
  // A day-first locale, compiled into a folder of the test's own.
  test::TempDir dir;
  const std::string command =
      "localedef -i en_GB -f UTF-8 " + dir.file("en_GB.UTF-8") + " >/dev/null 2>&1";
  // localedef may be missing or fail, and then the day-first check is passed over instead of
  // failing the test. LOCPATH makes the C library look for the locale in the temporary folder.
  if (std::system(command.c_str()) == 0) {
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(UserDateOrder(), DateOrder::kDayFirst);
    ::unsetenv("LOCPATH");
  }
  ::unsetenv("LC_ALL");
}

TEST(IntegerParser, AcceptsWhatTheSettingsFileWrites) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Hexadecimal may fill all 32 bits and is taken as two's complement: 0xFFFFFFC8 is 4294967240,
  // less 4294967296 gives -56. Decimal must fit the signed range, so 2147483648 is refused.
  // Leading blanks are passed over, but a trailing one is an error.
  const Case cases[] = {
      {"0", 0},
      {"  -17", -17},
      {"+5", 5},
      {"$ff", 255},
      {"0X1a", 26},
      {"-$10", -16},
      {"0xFFFFFFC8", -56},
      {"2147483647", INT32_MAX},
      {"2147483648", {}},
      {"", {}},
      {" ", {}},
      {"0x", {}},
      {"12a", {}},
      {"1 ", {}},
      {"x10", {}},
      {"99999999999999999999", {}},
      {"007", 7},
      {"999999999", 999999999},
      {"1234567890", 1234567890},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
  // The second argument lets a bare "x" introduce hexadecimal, which the default refuses in the
  // table above.
  EXPECT_EQ(ParseInteger("x10", true), 16);
}

// Gathers the bits of all notifications in one mask and counts the calls, so a test can tell what
// changed apart from how often it was told.
class Recorder : public ViewSubscriber {
 public:
  void ViewChanged(unsigned what) override {
    seen |= what;
    ++told;
  }
  unsigned seen = 0;
  int told = 0;
};

// Two separate cores get the same options, one from settings text and one by single calls, and
// must end in the same state.
TEST(ApplyOption, ALoadAndAClickHaveTheSameEffect) {
  test::ScriptedDialogs dialogs;
  ReaderCore loaded(dialogs, "/nonexistent");
  ReaderCore clicked(dialogs, "/nonexistent");
  Recorder loadView, clickView;
  loaded.views().Subscribe(&loadView);
  clicked.views().Subscribe(&clickView);
  // Starting from 99 makes the zero expected below proof that applying the options reset the
  // counter.
  loaded.session().setSlowDownCounter(99);
  loaded.ReadSettingsData("[OPTIONS]\nPrevNext=1\nFullScreen=7\nSlowDown=1\nRemindPeriod=12\n");
  // However many keys it sets, a load is one batch.
  EXPECT_EQ(loadView.told, 1);
  clicked.session().setSlowDownCounter(99);
  clicked.ApplyOption(OptionKey::PrevNext, 1);
  // The load passes 7 and the click 1; both must give true, as a value other than zero counts as
  // ticked.
  clicked.ApplyOption(OptionKey::FullScreen, 1);
  clicked.ApplyOption(OptionKey::SlowDown, 1);
  EXPECT_TRUE(clicked.ApplyOption(OptionKey::RemindPeriod, "12"));
  for (ReaderCore* c : {&loaded, &clicked}) {
    EXPECT_TRUE(c->settings.PrevNext);
    EXPECT_TRUE(c->settings.FullScreen);
    EXPECT_EQ(c->session().slowDownCounter(), 0);
    // The period is given in minutes and kept in milliseconds: 12 becomes 720000.
    EXPECT_EQ(c->optionControls.RemindIntervalMs, 12 * 60000);
    EXPECT_EQ(c->optionControls.RemindRestEdit, "12");
  }
  // The clicks are not batched, so the two sides are compared by the bits they gathered and not by
  // the number of calls.
  for (unsigned bits : {loadView.seen, clickView.seen}) {
    EXPECT_TRUE(bits & kViewThreeWords);
    EXPECT_TRUE(bits & kViewFullScreen);
  }
}

TEST(ApplyOption, SpeedAndEditsFollowTheirControls) {
  test::ScriptedDialogs dialogs;
  ReaderCore core(dialogs, "/nonexistent");
  core.ApplyOption(OptionKey::SpeedMultiplier, 5000);
  EXPECT_EQ(core.optionControls.SpeedScroll, 1000);  // the bar holds its range
  EXPECT_EQ(core.settings.SpeedMultiplier, 5000);    // the key stores the value read
  EXPECT_DOUBLE_EQ(SpeedFactor(core.settings), 4.0);
  core.ApplyOption(OptionKey::SpeedUnit, 3);
  // A unit of 3 is not kept as given but stored as -1.
  EXPECT_EQ(core.settings.SpeedUnit, -1);

  // An emptied edit is no number: reported, and the option keeps its value.
  EXPECT_FALSE(core.ApplyOption(OptionKey::SlowDownPeriod, ""));
  // The refused edit must leave 20 in place, and exactly one message tells the user.
  EXPECT_EQ(core.settings.SlowDownPeriod, 20);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "'' is not a valid integer value");
  core.ApplyOption(OptionKey::HTMLTags, 0);
  EXPECT_FALSE(core.settings.HTMLTags);
  EXPECT_FALSE(RuleEnabled(core.rules, kHtmlTags) && !core.rules.empty());
}

TEST(ApplyOption, TheReadingFontKeepsToTheSizesTheFontDialogOffers) {
  struct Case {
    const char* value;
    std::int32_t size;
  };
  // Sizes are held between 2 and 90: 91 becomes 90, 1 becomes 2, and both limits pass unchanged.
  // Each case gets a new core, so no size carries over from the one before.
  for (const Case c : {Case{"99999", 90}, Case{"91", 90}, Case{"90", 90}, Case{"28", 28},
                       Case{"2", 2}, Case{"1", 2}, Case{"-5", 2}}) {
    test::ScriptedDialogs dialogs;
    ReaderCore core(dialogs, "/nonexistent");
    core.ReadSettingsData(std::string("[OPTIONS]\nFontSize=") + c.value + "\n");
    EXPECT_EQ(core.settings.FontSize, c.size) << c.value;
  }
}

// Outside a batch a change is delivered at once; inside one, the bits are joined and sent when the
// outermost Batch is destroyed. The braces therefore decide when subscribers hear of a change.
TEST(ViewNotifier, BatchesNestAndEachSubscriberGetsOnlyItsBits) {
  ViewNotifier views;
  Recorder words, all;
  // The mask limits this subscriber to kViewWords; the one below gives no mask and gets all bits.
  views.Subscribe(&words, kViewWords);
  views.Subscribe(&all);
  views.Changed(kViewStatus);
  EXPECT_EQ(words.told, 0);
  EXPECT_EQ(all.told, 1);
  {
    const ViewNotifier::Batch outer(views);
    views.Changed(kViewWords);
    {
      // The end of this inner batch must deliver nothing, because the outer one is still open.
      const ViewNotifier::Batch inner(views);
      views.Changed(kViewFont);
    }
    EXPECT_EQ(all.told, 1);  // nothing until the outermost batch ends
    views.Changed(kViewHint);
  }
  EXPECT_EQ(words.told, 1);
  EXPECT_EQ(words.seen, unsigned{kViewWords});
  // One call came from the status change and one from the whole batch, though three changes were
  // made in it.
  EXPECT_EQ(all.told, 2);
  EXPECT_EQ(all.seen, unsigned{kViewStatus | kViewWords | kViewFont | kViewHint});
  // After this the last change reaches only the other subscriber, whose count goes from 1 to 2.
  views.Unsubscribe(&all);
  views.Changed(kViewWords);
  EXPECT_EQ(all.told, 2);
  EXPECT_EQ(words.told, 2);
}

}  // namespace
}  // namespace orv
