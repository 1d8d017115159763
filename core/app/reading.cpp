// The reading commands as the program runs them: the session's steps with
// what the window, the history record and the settings file add around them,
// the schedule that paces them, and the end of the text.
#include <chrono>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "settings/reading_history.h"
#include "sound/music.h"

namespace orv {

namespace {

// The schedule's timer until the program gives its own: nothing is armed.
class UnarmedTimer : public StepTimer {
 public:
  void Arm(std::int64_t /*delayNs*/) override {}
  void Cancel() override {}
};

std::int64_t SteadyClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void ReaderCore::UseStepTimer(StepTimer* timer, ReadingDriver::Clock stepClock) {
  if (driver_) driver_->Stop();
  if (!noTimer_) noTimer_ = std::make_unique<UnarmedTimer>();
  if (!stepClock) stepClock = &SteadyClockNs;
  driver_ =
      std::make_unique<ReadingDriver>(*this, timer ? *timer : *noTimer_, std::move(stepClock));
}

bool ReaderCore::StartReading() {
  return driver_->Start();
}

bool ReaderCore::statisticTimerRuns() const {
  return session_->statisticTimerEnabled() && !driver_->held();
}

bool ReaderCore::Start() {
  if (session_->running()) return false;
  window_->HideOptionsWindow();
  // A start after a pause goes back the words the user asked for, so the
  // sentence read last is picked up again.
  if (settings_.RewindWords > 0) session_->StepWords(-settings_.RewindWords);
  if (!session_->Start()) return false;
  beginLogSession();
  window_->HideLibraryPanel();
  // "Autostart": the music begins with the reading; a pause of the reading
  // leaves it playing.
  if (settings_.EnableSound && !music_->MusicStarted()) music_->PlayMusic();
  window_->StartReadingExtras();
  window_->SetSlowDownTimer(settings_.SlowDown);
  return true;
}

ReadingSession::Step ReaderCore::Advance() {
  const ReadingSession::Step step = session_->Advance();
  if (step.kind == ReadingSession::Step::kEnd) endOfText();
  FollowChapter();
  return step;
}

ReadingSession::Unseen ReaderCore::AdvanceUnseen(std::int64_t maxSteps) {
  const ReadingSession::Unseen taken = session_->AdvanceUnseen(maxSteps);
  if (taken.last == ReadingSession::Step::kEnd) endOfText();
  FollowChapter();
  return taken;
}

void ReaderCore::Pause() {
  // The step that was due is not taken.
  driver_->Stop();
  window_->HideOptionsWindow();
  session_->Pause();
  endLogSession(false);
  history_->PauseCurrentBook(progress(), clock());
  window_->SetSlowDownTimer(false);
  // WriteSettingsFile tells the user of a failure itself.
  (void)WriteSettingsFile();
}

void ReaderCore::StatisticTimerTick() {
  session_->StatisticTimerTick();
  if (logSession_.open && session_->running()) ++logSession_.seconds;
  history_->UpdateCurrentBook(progress());
  if (settings_.AutoSave && settings_.AutoSavePeriod > 0 &&
      session_->tickCounter() % settings_.AutoSavePeriod == 0) {
    // WriteSettingsFile tells the user of a failure itself.
    (void)WriteSettingsFile();
  }
}

void ReaderCore::endOfText() {
  // The end of the text ends the schedule, whichever step reached it.
  driver_->Stop();
  const std::string lastAfter = session_->labels().WordAfter;
  const std::int32_t readingTime = session_->readingTime();
  endLogSession(true);
  // The text opens again at its start, through the history like any opening,
  // and its record counts as read.
  OpenText(session_->fileName());
  session_->SetPositionBar(0);
  history_->CurrentBookReadToEnd();
  session_->ShowEndOfText(lastAfter);
  if (settings_.ShowStatistics) {
    dialogs_.ShowMessage(messages_.Text(Msg::Statistics),
                         session_->StatisticsText(readingTime, CurrentTableName()));
  }
  history_->ClearCurrentBookReadTime();
  session_->setReadingTime(0);
}

}  // namespace orv
