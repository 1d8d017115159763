#pragma once
// The font configuration loaded on a thread of its own while Qt sets itself
// up: the first text the window measures would otherwise load it (parse
// every configuration file, map every cache) on the window's thread.
#include <thread>

namespace orv::gui {

class FontConfigWarmUp {
 public:
  // Starts loading at once.
  FontConfigWarmUp();
  // Waits for the loading, as wait() does.
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  // Returns once the configuration is loaded; at once after the first call.
  // A font used before it would load a configuration of its own beside it.
  void wait();

 private:
  std::thread thread_;
};

}  // namespace orv::gui
