#include "platform/bounded_read.h"

#include <mutex>
#include <thread>
#include <utility>

namespace orv::gui {

// What the reading thread and the window share: the thread posts its answer
// only while the window's side still stands.
struct BoundedSampleRead::Shared {
  std::mutex mutex;
  bool abandoned = false;
};

BoundedSampleRead::BoundedSampleRead(const Reader& read, const std::string& path,
                                     TextSampleSize size, int timeoutMs,
                                     std::function<void(std::optional<TextSample>)> done,
                                     std::function<void()> late, QObject* parent)
    : QObject(parent),
      shared_(std::make_shared<Shared>()),
      done_(std::move(done)),
      late_(std::move(late)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!pending_) return;
    pending_ = false;
    if (late_) late_();
  });
  timer_.start(timeoutMs);
  std::thread([shared = shared_, read, path, size, self = this] {
    std::optional<TextSample> sample = read(path, size);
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
