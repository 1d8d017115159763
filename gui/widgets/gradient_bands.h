#pragma once
// The band arithmetic of the two gradient panels, apart from any painting, so
// the rectangles and colours can be checked exactly. Colours are the stored
// 0x00BBGGRR values; only their low three bytes count (a system-colour code is
// painted as the colour its low bytes form). Rounding is to the nearest
// integer with ties to even; band positions are unsigned 16-bit numbers.

#include <cstdint>
#include <vector>

namespace orv::gui {

struct GradientBand {
  int top = 0;          // first row filled
  int bottom = 0;       // first row not filled
  std::uint32_t rgb{};  // 0xRRGGBB
};

// TShader: steps bands from `from` towards `to` across `extent` pixels (the
// height, or the width when the bands run side by side). steps 0 counts as 1.
std::vector<GradientBand> ShaderBands(std::int32_t from, std::int32_t to, std::uint16_t steps,
                                      int extent);

// TWader: `from` at both edges, the last band colour in a solid middle band of
// `middle` pixels, over a panel `height` pixels high: 2 x steps + 1 fills.
std::vector<GradientBand> WaderBands(std::int32_t from, std::int32_t to, std::uint16_t steps,
                                     std::uint16_t middle, int height);

}  // namespace orv::gui
