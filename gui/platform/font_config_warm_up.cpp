#include "platform/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace orv::gui {

// FcInit makes the process's current configuration, the one Qt's font
// database takes later: loaded by two threads at once, one of the two is
// dropped, so a use before wait() costs time, never fonts.
FontConfigWarmUp::FontConfigWarmUp() : thread_([] { (void)FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
  wait();
}

void FontConfigWarmUp::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace orv::gui
