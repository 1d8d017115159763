#include "platform/bounded_read.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace orv::gui {

// What the reading thread and the window share: the thread posts its answer
// only while the window's side still stands.
struct BoundedSampleRead::Shared {
  std::mutex mutex;
  bool abandoned = false;
  // When the read last made progress, in milliseconds of the steady clock.
  std::atomic<std::int64_t> progressMs{0};
};

namespace {
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

BoundedSampleRead::BoundedSampleRead(const Reader& read, const std::string& path,
                                     TextSampleSize size, int timeoutMs,
                                     std::function<void(std::optional<TextSample>)> done,
                                     std::function<void()> late, QObject* parent)
    : QObject(parent),
      shared_(std::make_shared<Shared>()),
      timeoutMs_(timeoutMs),
      done_(std::move(done)),
      late_(std::move(late)) {
  shared_->progressMs = nowMs();
  // Looked at a few times within the bound: a read that stopped moving is
  // given up at most a quarter of the bound late.
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!pending_ || nowMs() - shared_->progressMs < timeoutMs_) return;
    pending_ = false;
    timer_.stop();
    if (late_) late_();
  });
  timer_.start(std::max(1, timeoutMs / 4));
  std::thread([shared = shared_, read, path, size, self = this] {
    const std::function<void()> progress = [&shared] { shared->progressMs = nowMs(); };
    std::optional<TextSample> sample = read(path, size, progress);
    const std::lock_guard lock(shared->mutex);
    if (shared->abandoned) return;
    // Posted to the window's thread; it goes with the object should the
    // object go first.
    QMetaObject::invokeMethod(
        self, [self, sample = std::move(sample)]() mutable { self->finish(std::move(sample)); },
        Qt::QueuedConnection);
  }).detach();
}

BoundedSampleRead::~BoundedSampleRead() {
  const std::lock_guard lock(shared_->mutex);
  shared_->abandoned = true;
}

void BoundedSampleRead::finish(std::optional<TextSample> sample) {
  if (!pending_) return;  // too late: the window has given up on it
  pending_ = false;
  timer_.stop();
  if (done_) done_(std::move(sample));
}

}  // namespace orv::gui
