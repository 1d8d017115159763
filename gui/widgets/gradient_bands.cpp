/*
 * Splits a gradient into coloured bands listed in painting order. Each colour channel is
 * interpolated on its own from the band's index, so rounding errors do not build up. Neighbouring
 * bands overlap, and a later one is meant to cover the edge of the one before.
 */
#include "widgets/gradient_bands.h"

#include <algorithm>
#include <cmath>

namespace orv::gui {

namespace {

int red(std::int32_t c) {
  return c & 0xFF;
}
int green(std::int32_t c) {
  return (c >> 8) & 0xFF;
}
int blue(std::int32_t c) {
  return (c >> 16) & 0xFF;
}

// Nearest integer, ties to even (the default rounding mode).
long roundEven(double x) {
  return std::lrint(x);
}

// A band position, held in 16 unsigned bits as the panels keep it.
int position16(double x) {
  // Positions wrap modulo 65536, so 65540 becomes 4.
  return static_cast<std::uint16_t>(static_cast<long>(roundEven(x)));
}

// Swaps the byte order: stored colours keep red in the low byte, the result has it in the high
// one.
std::uint32_t rgb(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

struct Deltas {
  double r, g, b;
};

// The divisor must not be zero; both callers raise a step count of 0 to 1 first.
Deltas deltas(std::int32_t from, std::int32_t to, int steps) {
  return {static_cast<double>(red(to) - red(from)) / steps,
          static_cast<double>(green(to) - green(from)) / steps,
          static_cast<double>(blue(to) - blue(from)) / steps};
}

}  // namespace

std::vector<GradientBand> ShaderBands(std::int32_t from, std::int32_t to, std::uint16_t steps,
                                      int extent) {
  if (steps == 0) steps = 1;
  const Deltas d = deltas(from, to, steps);
  const double s = static_cast<double>(extent) / steps;
  const int size = static_cast<int>(roundEven(s));
  std::vector<GradientBand> bands;
  bands.reserve(steps);
  for (int i = 0; i < steps; ++i) {
    const int p = position16(i * s);
    // With extent 100 and 8 steps, s is 12.5 and size 12, so band 1 runs from 10 to 25 and band 2
    // from 23 to 38. The last index is steps - 1, so the final colour stops one step short of the
    // target.
    bands.push_back({p - 2, p + size + 1,
                     rgb(red(from) + static_cast<int>(roundEven(i * d.r)),
                         green(from) + static_cast<int>(roundEven(i * d.g)),
                         blue(from) + static_cast<int>(roundEven(i * d.b)))});
  }
  return bands;
}

std::vector<GradientBand> WaderBands(std::int32_t from, std::int32_t to, std::uint16_t steps,
                                     std::uint16_t middle, int height) {
  if (steps == 0) steps = 1;
  const int a = static_cast<int>(roundEven(static_cast<double>(height - middle) / 2.0));
  const double s = static_cast<double>(a) / steps;
  const int size = static_cast<int>(roundEven(s));
  const Deltas d = deltas(from, to, steps);
  std::vector<GradientBand> bands;
  bands.reserve(2u * steps + 1u);
  int r = red(from), g = green(from), b = blue(from);
  for (int i = 0; i < steps; ++i) {
    r = red(from) + static_cast<int>(roundEven(i * d.r));
    g = green(from) + static_cast<int>(roundEven(i * d.g));
    b = blue(from) + static_cast<int>(roundEven(i * d.b));
    const int p = position16(i * s);
    bands.push_back({p - 2, p + size + 1, rgb(r, g, b)});
  }
  // The loop ran at least once, so r, g and b hold its last colour, which the lower half then
  // steps back from.
  bands.push_back({a, a + middle + 1, rgb(r, g, b)});
  for (int j = 0; j < steps; ++j) {
    // Height 100, middle 20 and 4 steps give a = 40, so the lower bands start from 60, 70, 80 and
    // 90.
    const int t = position16(a + middle + roundEven(j * s));
    bands.push_back(
        {t - 2, t + size + 1,
         rgb(r - static_cast<int>(roundEven(j * d.r)), g - static_cast<int>(roundEven(j * d.g)),
             b - static_cast<int>(roundEven(j * d.b)))});
  }
  return bands;
}

}  // namespace orv::gui
