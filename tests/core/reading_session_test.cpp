/*
 * Plays the window's part for a reading session and checks its labels, its position and the boxes
 * it brings up. A test opens a text, calls Start, then takes turns between Advance, which takes
 * the next step, and Display, which shows it, until a step is no longer kWord. No real time
 * passes: the statistics and update ticks are called by hand, so times and speeds come out as
 * exact numbers. The position in the text is what steps, the position bar, progress labels and
 * saved records have in common. The last test holds the batched AdvanceUnseen to the steps that
 * Advance takes.
 */
#include "engine/reading_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/reader_settings.h"
#include "engine/reading_arithmetic.h"
#include "settings/option_keys.h"
#include "support/reading.h"

namespace orv {
namespace {

using test::Reading;
using test::ScriptedDialogs;

TEST(ReadingSession, StartRefusesWithoutAText) {
  Reading r;
  EXPECT_FALSE(r.core.Start());
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  EXPECT_EQ(r.dialogs.messages[0].caption, "Orvandelle :: Message");
  EXPECT_EQ(r.dialogs.messages[0].text, "Specify file before reading - use 'open' button");
  EXPECT_FALSE(r.core.session().running());
}

TEST(ReadingSession, UnreadableTextBecomesCurrentButStartRefuses) {
  // A file that exists but cannot be read, even by root: a write-only kernel
  // setting. Without one the case cannot be made here.
  const std::string name = "/proc/sys/vm/compact_memory";
  std::FILE* probe = std::fopen(name.c_str(), "rb");
  if (probe) std::fclose(probe);
  if (!std::filesystem::exists(name) || probe) GTEST_SKIP() << "no unreadable file here";
  Reading r;
  // OpenText succeeds although the file cannot be read: the text becomes current and the first box
  // is shown. The second box comes from Start.
  EXPECT_TRUE(r.core.OpenText(name));
  EXPECT_EQ(r.core.session().fileName(), name);
  EXPECT_EQ(r.core.session().labels().FileLabel, "compact_memory");
  EXPECT_FALSE(r.core.Start());
  ASSERT_EQ(r.dialogs.messages.size(), 2u);
  EXPECT_EQ(r.dialogs.messages[0].text, "TText::open() - cannot open file");
  EXPECT_EQ(r.dialogs.messages[1],
            (ScriptedDialogs::Box{"Orvandelle :: Error", "Cannot open specified file"}));
}

TEST(ReadingSession, AFolderIsNoText) {
  Reading r;
  // The folder has the name of a text file, so the refusal must come from what it is and not from
  // its extension.
  std::filesystem::create_directory(r.dir.file("folder.txt"));
  EXPECT_FALSE(r.core.OpenText(r.dir.file("folder.txt")));
  EXPECT_TRUE(r.core.session().fileName().empty());
  EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST(ReadingSession, OpeningATextResetsTheLabels) {
  Reading r;
  r.Open("one two three ", "book.txt");
  const ReaderLabels& l = r.core.session().labels();
  EXPECT_EQ(l.MainWord, "book.txt");
  EXPECT_EQ(l.WordBefore, "--------------");
  EXPECT_EQ(l.WordAfter, "--------------");
  EXPECT_EQ(l.StatusLabel, "File loaded");
  EXPECT_EQ(l.FileLabel, "book.txt");
  EXPECT_EQ(l.FileLabelHint, r.dir.file("book.txt"));
  // The text has 14 bytes, which is also the bar's maximum below. With nothing read the divisor is
  // 2, hence 7.
  EXPECT_EQ(l.TimeLabel, "7 seconds left");  // 14 / ((0 + 1) / (0 + 1) + 1)
  EXPECT_EQ(r.core.session().positionBarMax(), 14);
}

TEST(ReadingSession, TheProgressHintBelongsToTheTextItWasShownFor) {
  Reading r;
  EXPECT_EQ(r.core.session().positionBarMax(), ReadingSession::kNoTextBarMax);
  r.Open("one two three four ", "first.txt");
  ASSERT_TRUE(r.core.Start());
  for (int i = 0; i < 3; ++i) {
    r.core.Advance();
    r.core.Display();
  }
  r.core.Pause();
  // After three words the position is 14 of 19 bytes. The percentage divides by the size plus one:
  // 14 * 100 / 20 = 70.
  EXPECT_EQ(r.core.session().labels().HintLabel, "Reading file [70%]");
  // Reopened, the same text keeps it; another text starts without one.
  r.core.OpenText(r.dir.file("first.txt"));
  EXPECT_EQ(r.core.session().labels().HintLabel, "Reading file [70%]");
  r.Open("five six ", "second.txt");
  EXPECT_EQ(r.core.session().labels().HintLabel, "");
}

TEST(ReadingSession, OpeningAMissingFileKeepsTheCurrentText) {
  Reading r;
  r.Open("one two ", "first.txt");
  // A missing file and an empty name are both refused without a box, unlike Start without a text.
  EXPECT_FALSE(r.core.OpenText(r.dir.file("nope.txt")));
  EXPECT_FALSE(r.core.OpenText(""));
  EXPECT_EQ(FileNamePart(r.core.session().fileName()), "first.txt");
  EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST(ReadingSession, TheMainLabelRunsOneWordBehind) {
  Reading r;
  r.Open("alpha beta gamma delta ");
  const auto steps = r.ReadAll();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].main, "");  // the first word waits in the after text
  EXPECT_EQ(steps[1].main, "alpha");
  EXPECT_EQ(steps[3].main, "gamma");
  // One-word mode: the last word is never the main word.
  EXPECT_EQ(r.core.session().labels().MainWord, "<< End of file >>");
  EXPECT_EQ(r.core.session().labels().StatusLabel, "End of file reached");
}

TEST(ReadingSession, EndOfTextInThreeWordMode) {
  Reading r;
  r.core.ApplyOption(OptionKey::PrevNext, 1);
  r.Open("alpha beta gamma delta ");
  r.ReadAll();
  const ReaderLabels& l = r.core.session().labels();
  // With the neighbouring words shown, the end marker takes the place after the main word, so the
  // last word does reach the main label.
  EXPECT_EQ(l.MainWord, "delta");
  EXPECT_EQ(l.WordAfter, "<< End of file >>");
  EXPECT_EQ(l.WordBefore, "--------------");  // reopened
  EXPECT_FALSE(r.core.session().running());
  EXPECT_FALSE(r.core.session().statisticTimerEnabled());
  // The end opens the text again, which puts the position back to the start.
  EXPECT_EQ(r.core.session().position(), 0);
}

TEST(ReadingSession, EndOfTextShowsTheStatisticsBox) {
  Reading r;
  EXPECT_TRUE(r.core.ApplyOption(OptionKey::DefaultCoding,
                                 "DOS (866)"));  // no table loaded: the stored name
  ASSERT_TRUE(r.core.OpenText(r.dir.write("stats.txt", "alpha beta gamma delta ")));
  ASSERT_TRUE(r.core.Start());
  // Three ticks before the first word give the reading time of 3 seconds in the box below.
  for (int i = 0; i < 3; ++i) r.core.StatisticTimerTick();
  while (true) {
    const auto step = r.core.Advance();
    if (step.kind != ReadingSession::Step::kWord) break;
    r.core.Display();
  }
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  EXPECT_EQ(r.dialogs.messages[0].caption, "Statistics");
  // The averages are whole-number divisions by one more than the count, so that zero words or zero
  // seconds cannot divide by zero: 23 / (4 + 1) = 4 for the word length, 23 / (3 + 1) = 5
  // characters a second, 4 * 60 / (3 + 1) = 60 words a minute.
  EXPECT_EQ(r.dialogs.messages[0].text,
            "      stats.txt      \n\n"
            "Coding: DOS (866) \n"
            "Total symbols: 23\n"
            "Total words: 4\n"
            "Average word length: 4\n"
            "ReadingTime: 3 sec\n"
            "Average speed: 5 char/sec\n"
            "Average speed: 60 word/min\n"
            "Average speed: 10 page/hour\n");
  // The record of the text counts as read, and the text was opened again
  // through the history: a second record, as UseHistory is off.
  ASSERT_NE(r.core.CurrentBook(), nullptr);
  // The figures in the box were taken before the text was opened again, as that sets the position
  // and the reading time to 0.
  EXPECT_EQ(r.core.CurrentBook()->Read, 1);
  EXPECT_EQ(r.core.CurrentBook()->Position, 0);
  EXPECT_EQ(r.core.session().readingTime(), 0);
  EXPECT_EQ(r.core.library().history()->count(), 2u);

  r.dialogs.messages.clear();
  // The same text is read through once more, so the missing box comes from the option alone.
  r.core.ApplyOption(OptionKey::ShowStatistics, 0);
  ASSERT_TRUE(r.core.Start());
  while (r.core.Advance().kind == ReadingSession::Step::kWord) r.core.Display();
  EXPECT_TRUE(r.dialogs.messages.empty());
}

// The information panel and the hint show one position by one rule: while
// reading, after a move of the user's (at once, not at the next tick), and at
// the end, where nothing is left to read.
TEST(ReadingSession, ThePanelAndTheHintShowOnePosition) {
  Reading r;
  r.Open("one two three four five six seven eight nine ten ");  // 49 bytes
  ReadingSession& s = r.core.session();
  // Takes the bare number out of either form, "80 %" or "Reading file [80%]", so that the two
  // labels can be compared.
  const auto percentOf = [](const std::string& caption) {
    const auto open = caption.find('[');
    return open == std::string::npos ? caption.substr(0, caption.find(' '))
                                     : caption.substr(open + 1, caption.find('%') - open - 1);
  };
  ASSERT_TRUE(r.core.Start());
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
    r.core.Display();
    EXPECT_EQ(percentOf(s.labels().ProgressLabel), percentOf(s.labels().HintLabel));
    EXPECT_EQ(s.labels().TotalLabel, std::to_string(s.position()) + " bytes read");
  }
  // 40 * 100 / (49 + 1) = 80. The labels are checked without a tick in between, so moving the bar
  // has to bring them up to date itself.
  s.SetPositionBar(40);
  EXPECT_EQ(s.labels().ProgressLabel, "80 %");
  EXPECT_EQ(s.labels().HintLabel, "Reading file [80%]");
  EXPECT_EQ(s.labels().TotalLabel, "40 bytes read");
  r.core.StatisticTimerTick();
  while (r.core.Advance().kind == ReadingSession::Step::kWord) r.core.Display();
  EXPECT_EQ(s.labels().StatusLabel, "End of file reached");
  EXPECT_EQ(s.labels().TimeLabel, "0 seconds left");
  EXPECT_EQ(percentOf(s.labels().ProgressLabel), percentOf(s.labels().HintLabel));
  EXPECT_EQ(s.labels().TotalLabel, std::to_string(s.position()) + " bytes read");
}

TEST(ReadingSession, StatisticsOfTheDocumentedExample) {
  MessageCatalogue m;
  // 599 seconds plus one make 600: 35000 / 600 = 58 characters a second, 6000 * 60 / 600 = 600
  // words a minute. That is 36000 words an hour, and 36000 / 350 = 102 pages.
  StatisticsFigures f{"book.txt", "T", 35000, 6000, 599};
  const std::string text = StatisticsText(f, m);
  EXPECT_NE(text.find("Average word length: 5\n"), std::string::npos);
  EXPECT_NE(text.find("Average speed: 58 char/sec\n"), std::string::npos);
  EXPECT_NE(text.find("Average speed: 600 word/min\n"), std::string::npos);
  EXPECT_NE(text.find("Average speed: 102 page/hour\n"), std::string::npos);
  // A long book does not overflow the page product.
  f.wordCount = 3'000'000;
  f.readingTime = 0;
  EXPECT_NE(StatisticsText(f, m).find("Average speed: 30857142 page/hour"), std::string::npos);
}

TEST(ReadingSession, PauseDropsTheWaitingWordAndStartBeginsWithEmptyLabels) {
  Reading r;
  r.Open("one1 two2 three3 four4 five5 ");
  ReadingSession& s = r.core.session();
  ASSERT_TRUE(r.core.Start());
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
    r.core.Display();
  }
  // Three steps have been taken, but the main label is at the second word: the third waits in the
  // after text, and this is the word that Pause drops.
  EXPECT_EQ(s.labels().MainWord, "two2");
  EXPECT_EQ(s.afterText(), "three3");
  r.core.Pause();
  EXPECT_EQ(s.labels().StatusLabel, "Paused");
  EXPECT_FALSE(s.running());
  // After a pause Advance does nothing and says so with kIdle, which is neither a word nor the
  // end.
  EXPECT_EQ(r.core.Advance().kind, ReadingSession::Step::kIdle);
  // The && calls the second Start only once the first has succeeded. The reading it started goes
  // on, as the steps below show.
  EXPECT_FALSE(r.core.Start() && r.core.Start());  // a second Start while reading is ignored
  EXPECT_EQ(s.labels().MainWord, "");
  EXPECT_EQ(s.labels().StatusLabel, "Reading file");
  // The first step after a start fills the after text only, so it takes a second one to bring
  // "four4" to the main label.
  ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  r.core.Display();
  ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  r.core.Display();
  EXPECT_EQ(s.labels().MainWord, "four4");  // "three3" is not shown again
}

TEST(ReadingSession, WordCountCountsWordsWhoseWaitEnded) {
  Reading r;
  r.Open("aaa bbb ccc ddd ");
  const auto steps = r.ReadAll();
  EXPECT_EQ(steps.size(), 4u);
  // The last word counts too, although in one-word mode it does not become the main word.
  EXPECT_EQ(r.core.session().wordCount(), 4);
}

TEST(ReadingSession, TimersShowSpeedProgressAndTimeLeft) {
  Reading r;
  // With 99 bytes the percentage divides by 100, so each position equals its percentage.
  r.Open(std::string(99, 'x'));
  ReadingSession& s = r.core.session();
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "0 word/min");
  EXPECT_EQ(s.labels().ProgressLabel, "0 %");
  EXPECT_EQ(s.labels().TotalLabel, "0 bytes read");
  s.SetPositionBar(50);
  EXPECT_EQ(s.position(), 50);
  r.core.ApplyOption(OptionKey::SpeedUnit, 1);
  s.UpdateTimerTick();
  // The speed is the distance moved since the last update tick: from 0 to 50 here, and 0 at the
  // next tick, when nothing has moved.
  EXPECT_EQ(s.labels().SpeedLabel, "50 char/sec");
  EXPECT_EQ(s.labels().ProgressLabel, "50 %");
  EXPECT_EQ(s.labels().TotalLabel, "50 bytes read");
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "0 char/sec");
  s.SetPositionBar(10);  // moving back shows 0, not a negative speed
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "0 char/sec");

  ASSERT_TRUE(r.core.Start());
  // A statistics tick refreshes the time left, an update tick the speed and the progress. The
  // division (10 + 1) / (1 + 1) drops its remainder and gives 5.
  r.core.StatisticTimerTick();  // time 1, position 10: 89 / (11/2 + 1) = 14
  EXPECT_EQ(s.labels().TimeLabel, "14 seconds left");
  EXPECT_EQ(s.readingTime(), 1);
}

TEST(ReadingSession, RemainingTimeArithmetic) {
  // One is added to position and time and to the quotient, so even an empty, unread text has the
  // divisor 2.
  EXPECT_EQ(RemainingSeconds(0, 0, 0), 0);
  EXPECT_EQ(RemainingSeconds(1000, 0, 0), 500);
  // (100 + 1) / (9 + 1) is 10 in whole numbers, so 900 / 11 gives 81 seconds.
  EXPECT_EQ(RemainingSeconds(1000, 100, 9), (1000 - 100) / (101 / 10 + 1));
  // The quotient 61 / 101 rounds down to 0, which leaves -50 / 1. The function does not hold the
  // result at zero.
  EXPECT_EQ(RemainingSeconds(10, 60, 100), -50);  // past the end: negative
  EXPECT_EQ(ProgressPercent(50, 99), 50);
  // The size plus one in the divisor keeps the end of this text at 99: 9900 / 100. It is also what
  // lets a size of 0 through on the next line.
  EXPECT_EQ(ProgressPercent(99, 99), 99);
  EXPECT_EQ(ProgressPercent(0, 0), 0);
}

// A StepSize from a settings file may be any 32-bit number: a step either
// way never overflows (the bar then holds the result to the text).
TEST(ReadingSession, AStepOfAnySizeDoesNotOverflow) {
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so its negative cannot
  // be written directly as one.
  constexpr std::int32_t most = 2147483647, least = -2147483647 - 1;
  EXPECT_EQ(SteppedPosition(500, 100, true), 600);
  EXPECT_EQ(SteppedPosition(500, 100, false), 400);
  // 10 + 2147483647 is past the 32-bit range, so the sum has to be made in 64 bits.
  EXPECT_EQ(SteppedPosition(10, most, true), 2147483657LL);
  EXPECT_EQ(SteppedPosition(10, most, false), -2147483637LL);
  // Stepping back by the least value means adding 2147483648. Negating the step in 32 bits first
  // would overflow.
  EXPECT_EQ(SteppedPosition(0, least, false), 2147483648LL);
  EXPECT_EQ(SteppedPosition(0, least, true), -2147483648LL);
}

TEST(ReadingSession, AutoSaveEveryPeriodOfStatisticTicks) {
  Reading r;
  r.Open("one two three ");
  const std::string ini = r.core.settingsPath();
  r.core.ApplyOption(OptionKey::AutoSave, 1);
  r.core.ApplyOption(OptionKey::AutoSavePeriod, 20);
  // The ticks at which the settings file is written, among the next n.
  auto writtenAt = [&](int n) {
    std::vector<int> at;
    for (int i = 0; i < n; ++i) {
      std::filesystem::remove(ini);
      r.core.StatisticTimerTick();
      if (std::filesystem::exists(ini)) at.push_back(i + 1);
    }
    return at;
  };
  // 59 stops one tick short of the third period, so two writes are expected.
  EXPECT_EQ(writtenAt(59), (std::vector<int>{20, 40}));
  // Every tick keeps the record of the open text current.
  EXPECT_EQ(r.core.CurrentBook()->ReadTime, 59);
  // A period of 0 turns the saving off; it does not save at each tick.
  r.core.ApplyOption(OptionKey::AutoSavePeriod, 0);
  EXPECT_TRUE(writtenAt(40).empty());
  // The period goes back to 20 so that the next check rests on AutoSave alone. Its 40 ticks span
  // two periods, so a write would show.
  r.core.ApplyOption(OptionKey::AutoSavePeriod, 20);
  r.core.ApplyOption(OptionKey::AutoSave, 0);
  EXPECT_TRUE(writtenAt(40).empty());
}

TEST(ReadingSession, PauseStampsTheBookAndWritesTheSettings) {
  Reading r;
  r.core.clock = [] { return DateTime{2025, 6, 7, 8, 9, 10}; };
  // There is no text and no book yet; Pause still writes the settings.
  r.core.Pause();
  EXPECT_TRUE(std::filesystem::exists(r.core.settingsPath()));
  EXPECT_EQ(r.core.session().labels().StatusLabel, "");  // was not running: no "Paused"
  r.Open("one two three ");
  // A later time than when the text was opened, so the stamp checked below can only come from what
  // follows, not from the opening.
  r.core.clock = [] { return DateTime{2026, 1, 2, 3, 4, 5}; };
  ASSERT_TRUE(r.core.Start());
  r.core.session().SetPositionBar(4);
  r.core.Pause();
  EXPECT_EQ(r.core.CurrentBook()->LastOpened, (DateTime{2026, 1, 2, 3, 4, 5}));
  EXPECT_EQ(r.core.CurrentBook()->Position, 4);
  // The position 4 stands between two delimiter bytes in the settings file. The literal is split
  // because a hex escape takes in all the hex digits after it: "\x1E4" would be read as one
  // character.
  EXPECT_NE(test::ReadAll(r.core.settingsPath())
                .find("\x1E"
                      "4\x1D"),
            std::string::npos);
}

TEST(ReadingSession, PositionBarBeforeAnyTextSnapsBack) {
  Reading r;
  ReadingSession& s = r.core.session();
  // Without a text the seek fails and brings up its box, and the bar returns to 0 so that it still
  // agrees with the position.
  s.SetPositionBar(30);
  EXPECT_EQ(s.positionBar(), 0);
  EXPECT_EQ(s.position(), 0);
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  EXPECT_EQ(r.dialogs.messages[0].text, "TText::seekg() - no file open");
}

TEST(ReadingSession, SeekingDuringAReadGoesOnFromThere) {
  Reading r;
  r.Open("zero one two three four five six ");
  ReadingSession& s = r.core.session();
  ASSERT_TRUE(r.core.Start());
  ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  r.core.Display();
  // "zero one two " takes up 13 bytes, so position 13 is the first letter of "three".
  s.SetPositionBar(13);  // "three"
  ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  r.core.Display();
  EXPECT_EQ(s.afterText(), "three");
}

TEST(ReadingSession, EmptyTextGoesStraightToTheEnd) {
  Reading r;
  r.Open("");
  ASSERT_TRUE(r.core.Start());
  // The very first step is the end, with no kWord before it, so a caller must not count on getting
  // a word after a successful Start.
  EXPECT_EQ(r.core.Advance().kind, ReadingSession::Step::kEnd);
  EXPECT_EQ(r.core.session().labels().MainWord, "<< End of file >>");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Steps taken unseen are the steps Advance takes: the same number, the same
// last word, and the same end of the text, whether they come many at a time
// or stop at a slice's budget inside a long tag.
TEST(ReadingSession, StepsTakenUnseenAreTheStepsOfAdvance) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    // Mixes one-letter words, longer ones, commas and line breaks, so that the steps are not all
    // of one kind.
    text += (i % 7 == 0 ? "a " : "word" + std::to_string(i) + (i % 5 == 0 ? ",\n" : " "));
    // The tag is longer than the budget of one slice, so a step has to stop inside it with
    // kContinue and go on at the next call.
    if (i == 1500) text += "<p " + std::string(ReadingSession::kSliceBudget + 10, 'x') + ">";
  }
  test::Reading byAdvance;
  byAdvance.Open(text);
  const auto steps = byAdvance.ReadAll();
  ASSERT_GT(steps.size(), 2500u);
  // Makes sure the text does hit the budget, and once only; otherwise the count of continues below
  // would show nothing.
  ASSERT_EQ(byAdvance.continues, 1);

  // One step at a time, batches that end at uneven places, and a batch larger than the whole text,
  // which the tag or the end cuts short.
  for (const std::int64_t batch : {std::int64_t{1}, std::int64_t{37}, std::int64_t{1} << 20}) {
    test::Reading r;
    r.Open(text);
    ReadingSession& s = r.core.session();
    ASSERT_TRUE(r.core.Start());
    std::int64_t total = 0;
    int continues = 0;
    for (;;) {
      const auto taken = r.core.AdvanceUnseen(batch);
      EXPECT_LE(taken.steps, batch);
      total += taken.steps;
      if (taken.last == ReadingSession::Step::kContinue) ++continues;
      if (taken.last == ReadingSession::Step::kWord) {
        // kWord as the last step means the batch was used up. A batch that stops early ends in
        // kContinue or kEnd.
        EXPECT_EQ(taken.steps, batch);
        // The last word taken is the one Advance would show next.
        r.core.Display();
        // total counts the steps of all batches so far, so total - 1 is the index of the same step
        // in the run made with Advance.
        EXPECT_EQ(s.afterText(), steps[static_cast<std::size_t>(total - 1)].after) << batch;
        continue;
      }
      // After kContinue the loop asks again and the scan goes on inside the tag; anything else at
      // this point has to be the end.
      if (taken.last != ReadingSession::Step::kContinue) {
        EXPECT_EQ(taken.last, ReadingSession::Step::kEnd);
        break;
      }
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(steps.size())) << batch;
    EXPECT_EQ(continues, 1) << batch;
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.labels().MainWord, "<< End of file >>");
    // The end has stopped the reading, so a further batch is idle, just as Advance is after a
    // pause.
    EXPECT_EQ(r.core.AdvanceUnseen(batch).last, ReadingSession::Step::kIdle);
  }
}

}  // namespace
}  // namespace orv
