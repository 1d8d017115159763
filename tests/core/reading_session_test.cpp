#include "engine/reading_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/reading_arithmetic.h"
#include "support/reading.h"

namespace orv {
namespace {

using test::Reading;
using test::ScriptedDialogs;

// Records the hooks the session calls.
class HostSpy : public ReaderCore {
 public:
  using ReaderCore::ReaderCore;
  void WriteSettingsFile() override { ++writes; }
  void UpdateCurrentBook() override { ++updates; }
  void PauseCurrentBook() override { ++pauses; }
  void CurrentBookReadToEnd() override { ++readToEnd; }
  void ApplyHistory(const std::string& name) override { applied.push_back(name); }
  std::string CurrentTableName() override { return "DOS (866)"; }
  int writes = 0, updates = 0, pauses = 0, readToEnd = 0;
  std::vector<std::string> applied;
};

TEST(ReadingSession, StartRefusesWithoutAText) {
  Reading r;
  EXPECT_FALSE(r.core.session().Start());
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
  EXPECT_TRUE(r.core.session().OpenText(name));
  EXPECT_EQ(r.core.session().fileName(), name);
  EXPECT_EQ(r.core.session().labels().FileLabel, "compact_memory");
  EXPECT_FALSE(r.core.session().Start());
  ASSERT_EQ(r.dialogs.messages.size(), 2u);
  EXPECT_EQ(r.dialogs.messages[0].text, "TText::open() - cannot open file");
  EXPECT_EQ(r.dialogs.messages[1], (ScriptedDialogs::Shown{"Orvandelle :: Error",
                                                            "Cannot open specified file"}));
}

TEST(ReadingSession, AFolderIsNoText) {
  Reading r;
  std::filesystem::create_directory(r.dir.file("folder.txt"));
  EXPECT_FALSE(r.core.session().OpenText(r.dir.file("folder.txt")));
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
  EXPECT_EQ(l.TimeLabel, "7 seconds left");  // 14 / ((0 + 1) / (0 + 1) + 1)
  EXPECT_EQ(r.core.session().positionBarMax(), 14);
}

TEST(ReadingSession, OpeningAMissingFileKeepsTheCurrentText) {
  Reading r;
  r.Open("one two ", "first.txt");
  EXPECT_FALSE(r.core.session().OpenText(r.dir.file("nope.txt")));
  EXPECT_FALSE(r.core.session().OpenText(""));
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
  r.core.settings.PrevNext = true;
  r.Open("alpha beta gamma delta ");
  r.ReadAll();
  const ReaderLabels& l = r.core.session().labels();
  EXPECT_EQ(l.MainWord, "delta");
  EXPECT_EQ(l.WordAfter, "<< End of file >>");
  EXPECT_EQ(l.WordBefore, "--------------");  // reopened
  EXPECT_FALSE(r.core.session().running());
  EXPECT_FALSE(r.core.session().statisticTimerEnabled());
  EXPECT_EQ(r.core.session().position(), 0);
}

TEST(ReadingSession, EndOfTextShowsTheStatisticsBox) {
  Reading r;
  HostSpy host(r.dialogs, r.dir.path());
  host.InstallRules();
  host.InstallDefaultDelimitersIfNone();
  ReadingSession& s = host.session();
  ASSERT_TRUE(s.OpenText(r.dir.write("stats.txt", "alpha beta gamma delta ")));
  ASSERT_TRUE(s.Start());
  for (int i = 0; i < 3; ++i) s.StatisticTimerTick();
  while (true) {
    const auto step = s.Advance();
    if (step.kind != ReadingSession::Step::kWord) break;
    s.Display();
  }
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  EXPECT_EQ(r.dialogs.messages[0].caption, "Statistics");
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
  EXPECT_EQ(host.readToEnd, 1);
  EXPECT_EQ(s.readingTime(), 0);
  EXPECT_EQ(host.applied.size(), 2u);  // opened, and reopened at the end

  r.dialogs.messages.clear();
  host.settings.ShowStatistics = false;
  ASSERT_TRUE(s.Start());
  while (s.Advance().kind == ReadingSession::Step::kWord) s.Display();
  EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST(ReadingSession, StatisticsOfTheDocumentedExample) {
  MessageCatalogue m;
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
  ASSERT_TRUE(s.Start());
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(s.Advance().kind, ReadingSession::Step::kWord);
    s.Display();
  }
  EXPECT_EQ(s.labels().MainWord, "two2");
  EXPECT_EQ(s.afterText(), "three3");
  s.Pause();
  EXPECT_EQ(s.labels().StatusLabel, "Paused");
  EXPECT_FALSE(s.running());
  EXPECT_EQ(s.Advance().kind, ReadingSession::Step::kIdle);
  EXPECT_FALSE(s.Start() && s.Start());  // a second Start while reading is ignored
  EXPECT_EQ(s.labels().MainWord, "");
  EXPECT_EQ(s.labels().StatusLabel, "Reading file");
  ASSERT_EQ(s.Advance().kind, ReadingSession::Step::kWord);
  s.Display();
  ASSERT_EQ(s.Advance().kind, ReadingSession::Step::kWord);
  s.Display();
  EXPECT_EQ(s.labels().MainWord, "four4");  // "three3" is not shown again
}

TEST(ReadingSession, WordCountCountsWordsWhoseWaitEnded) {
  Reading r;
  r.Open("aaa bbb ccc ddd ");
  const auto steps = r.ReadAll();
  EXPECT_EQ(steps.size(), 4u);
  EXPECT_EQ(r.core.session().wordCount(), 4);
}

TEST(ReadingSession, TimersShowSpeedProgressAndTimeLeft) {
  Reading r;
  r.Open(std::string(99, 'x'));
  ReadingSession& s = r.core.session();
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "0 word/min");
  EXPECT_EQ(s.labels().ProgressLabel, "0 %");
  EXPECT_EQ(s.labels().TotalLabel, "0 bytes read");
  s.SetPositionBar(50);
  EXPECT_EQ(s.position(), 50);
  r.core.settings.SpeedUnit = 1;
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "50 char/sec");
  EXPECT_EQ(s.labels().ProgressLabel, "50 %");
  EXPECT_EQ(s.labels().TotalLabel, "50 bytes read");
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "0 char/sec");
  s.SetPositionBar(10);  // moving back shows 0, not a negative speed
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "0 char/sec");

  ASSERT_TRUE(s.Start());
  s.StatisticTimerTick();  // time 1, position 10: 89 / (11/2 + 1) = 14
  EXPECT_EQ(s.labels().TimeLabel, "14 seconds left");
  EXPECT_EQ(s.readingTime(), 1);
}

TEST(ReadingSession, RemainingTimeArithmetic) {
  EXPECT_EQ(RemainingSeconds(0, 0, 0), 0);
  EXPECT_EQ(RemainingSeconds(1000, 0, 0), 500);
  EXPECT_EQ(RemainingSeconds(1000, 100, 9), (1000 - 100) / (101 / 10 + 1));
  EXPECT_EQ(RemainingSeconds(10, 60, 100), -50);  // past the end: negative
  EXPECT_EQ(ProgressPercent(50, 99), 50);
  EXPECT_EQ(ProgressPercent(99, 99), 99);
  EXPECT_EQ(ProgressPercent(0, 0), 0);
}

TEST(ReadingSession, AutoSaveEveryPeriodOfStatisticTicks) {
  ScriptedDialogs dialogs;
  test::TempDir dir;
  HostSpy host(dialogs, dir.path());
  host.settings.AutoSave = true;
  host.settings.AutoSavePeriod = 20;
  for (int i = 0; i < 59; ++i) host.session().StatisticTimerTick();
  EXPECT_EQ(host.writes, 2);  // ticks 20 and 40
  EXPECT_EQ(host.updates, 59);
  host.settings.AutoSavePeriod = 0;
  for (int i = 0; i < 40; ++i) host.session().StatisticTimerTick();
  EXPECT_EQ(host.writes, 2);
  host.settings.AutoSavePeriod = 20;
  host.settings.AutoSave = false;
  for (int i = 0; i < 40; ++i) host.session().StatisticTimerTick();
  EXPECT_EQ(host.writes, 2);
}

TEST(ReadingSession, PauseStampsTheBookAndWritesTheSettings) {
  ScriptedDialogs dialogs;
  test::TempDir dir;
  HostSpy host(dialogs, dir.path());
  host.session().Pause();
  EXPECT_EQ(host.pauses, 1);
  EXPECT_EQ(host.writes, 1);
  EXPECT_EQ(host.session().labels().StatusLabel, "");  // was not running: no "Paused"
}

TEST(ReadingSession, PositionBarBeforeAnyTextSnapsBack) {
  Reading r;
  ReadingSession& s = r.core.session();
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
  ASSERT_TRUE(s.Start());
  ASSERT_EQ(s.Advance().kind, ReadingSession::Step::kWord);
  s.Display();
  s.SetPositionBar(13);  // "three"
  ASSERT_EQ(s.Advance().kind, ReadingSession::Step::kWord);
  s.Display();
  EXPECT_EQ(s.afterText(), "three");
}

TEST(ReadingSession, EmptyTextGoesStraightToTheEnd) {
  Reading r;
  r.Open("");
  ASSERT_TRUE(r.core.session().Start());
  EXPECT_EQ(r.core.session().Advance().kind, ReadingSession::Step::kEnd);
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
    text += (i % 7 == 0 ? "a " : "word" + std::to_string(i) + (i % 5 == 0 ? ",\n" : " "));
    if (i == 1500) text += "<p " + std::string(ReadingSession::kSliceBudget + 10, 'x') + ">";
  }
  test::Reading byAdvance;
  byAdvance.Open(text);
  const auto steps = byAdvance.ReadAll();
  ASSERT_GT(steps.size(), 2500u);
  ASSERT_EQ(byAdvance.continues, 1);

  for (const std::int64_t batch : {std::int64_t{1}, std::int64_t{37}, std::int64_t{1} << 20}) {
    test::Reading r;
    r.Open(text);
    ReadingSession& s = r.core.session();
    ASSERT_TRUE(s.Start());
    std::int64_t total = 0;
    int continues = 0;
    for (;;) {
      const auto taken = s.AdvanceUnseen(batch);
      EXPECT_LE(taken.steps, batch);
      total += taken.steps;
      if (taken.last == ReadingSession::Step::kContinue) ++continues;
      if (taken.last == ReadingSession::Step::kWord) {
        EXPECT_EQ(taken.steps, batch);
        // The last word taken is the one Advance would show next.
        s.Display();
        EXPECT_EQ(s.afterText(), steps[static_cast<std::size_t>(total - 1)].after) << batch;
        continue;
      }
      if (taken.last != ReadingSession::Step::kContinue) {
        EXPECT_EQ(taken.last, ReadingSession::Step::kEnd);
        break;
      }
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(steps.size())) << batch;
    EXPECT_EQ(continues, 1) << batch;
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.labels().MainWord, "<< End of file >>");
    EXPECT_EQ(s.AdvanceUnseen(batch).last, ReadingSession::Step::kIdle);
  }
}

}  // namespace
}  // namespace orv
