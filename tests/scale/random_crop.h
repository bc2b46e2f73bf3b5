// SPDX-License-Identifier: BSD-3-Clause
// Random calls of the scalers for the tests that compare them with the models.
#ifndef YUV565_TESTS_SCALE_RANDOM_CROP_H_
#define YUV565_TESTS_SCALE_RANDOM_CROP_H_

#include <cstdint>
#include <random>
#include <string>

namespace yuv565_test {

// A source up to maxSource on each side, a crop partly outside it (negative origins, sizes past
// its edges), a destination up to maxDest, and on every third call whole-ratio sizes that land
// on fraction boundaries: the crop enlarged a whole number of times one way and, the other way
// (across when shrinkAcross), enlarged or shrunk.
struct RandomCrop {
  int32_t sw, sh, cx, cy, cw, ch, dw, dh;

  RandomCrop(std::mt19937& rng, int call, int32_t maxSource, int32_t maxDest, bool shrinkAcross) {
    auto pick = [&rng](int32_t lo, int32_t hi) {
      return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    sw = pick(0, maxSource), sh = pick(0, maxSource);
    cx = pick(-4, sw + 1), cy = pick(-4, sh + 1);
    cw = pick(-2, sw + 6), ch = pick(-2, sh + 6);
    dw = pick(-1, maxDest), dh = pick(-1, maxDest);
    if (call % 3 == 0 && cw > 0 && ch > 0) {
      auto whole = [&](int32_t c) { return c * pick(1, 4); };
      auto either = [&](int32_t c) { return pick(0, 1) ? c * pick(1, 4) : c / pick(1, 3); };
      dw = shrinkAcross ? either(cw) : whole(cw);
      dh = shrinkAcross ? whole(ch) : either(ch);
    }
  }

  std::string Describe() const {
    return std::to_string(sw) + "x" + std::to_string(sh) + " crop " + std::to_string(cx) + "," +
           std::to_string(cy) + "," + std::to_string(cw) + "," + std::to_string(ch) + " to " +
           std::to_string(dw) + "x" + std::to_string(dh);
  }
};

}  // namespace yuv565_test

#endif  // YUV565_TESTS_SCALE_RANDOM_CROP_H_
