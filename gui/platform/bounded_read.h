#pragma once
// A read of a text's start on a thread of its own, with a bound on how long
// the window waits for it: a file on a folder that does not answer (a
// network share that went away, a stuck FUSE mount) costs that file, and
// the window goes on answering, its signals and its exit included. A read
// that never returns leaves its thread blocked in the kernel; it is never
// joined, and its answer, should one come, is dropped.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/text_sample.h"

namespace orv::gui {

class BoundedSampleRead : public QObject {
 public:
  // Reads the sample, calling the progress function after each step.
  using Reader = std::function<std::optional<TextSample>(const std::string&, TextSampleSize,
                                                         const std::function<void()>&)>;

  // Starts reading path. done gets the sample (none when the file cannot be
  // read) from the event loop; when the read makes no progress for
  // timeoutMs (a step that does not return), late is called instead and
  // done never is. A slow file that keeps answering is waited for.
  BoundedSampleRead(const Reader& read, const std::string& path, TextSampleSize size, int timeoutMs,
                    std::function<void(std::optional<TextSample>)> done, std::function<void()> late,
                    QObject* parent = nullptr);
  ~BoundedSampleRead() override;

  // Neither done nor late has been called yet.
  bool pending() const { return pending_; }

 private:
  struct Shared;
  void finish(std::optional<TextSample> sample);

  std::shared_ptr<Shared> shared_;
  QTimer timer_;
  int timeoutMs_;
  bool pending_ = true;
  std::function<void(std::optional<TextSample>)> done_;
  std::function<void()> late_;
};

}  // namespace orv::gui
