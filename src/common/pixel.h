// SPDX-License-Identifier: BSD-3-Clause
// YUV-to-RGB sample arithmetic and the RGB565 dither tables, shared by every YUV-to-RGB row.
#ifndef YUV565_SRC_COMMON_PIXEL_H_
#define YUV565_SRC_COMMON_PIXEL_H_

#include <cstdint>

#include "yuv565.h"

namespace yuv565 {

// The three terms one chroma pair adds to each pixel that shares it.
struct ChromaTerms {
  int32_t rTerm;  // added to Y for red
  int32_t gTerm;  // subtracted from Y for green
  int32_t bTerm;  // added to Y for blue
};

// Factors below this magnitude keep every product and the green sum inside 32 bits:
// 2 * 128 * (2^23 - 1) < 2^31.
constexpr int32_t kNarrowFactorLimit = (1 << 23) - 1;

// Whether every factor lies in lo..hi.
inline bool FactorsWithin(const ConvCoeffs& f, int32_t lo, int32_t hi) {
  auto fits = [lo, hi](int32_t v) { return v >= lo && v <= hi; };
  return fits(f.vToR) && fits(f.uToG) && fits(f.vToG) && fits(f.uToB);
}

inline bool FactorsAreNarrow(const ConvCoeffs& f) {
  return FactorsWithin(f, -kNarrowFactorLimit, kNarrowFactorLimit);
}

// Four products, three arithmetic shifts; the green products are summed before the one shift.
// Requires FactorsAreNarrow(f).
inline ChromaTerms ComputeChromaTerms(int32_t u, int32_t v, const ConvCoeffs& f) {
  const int32_t du = u - 128;
  const int32_t dv = v - 128;
  return ChromaTerms{(f.vToR * dv) >> 14, (f.uToG * du + f.vToG * dv) >> 14,
                     (f.uToB * du) >> 14};
}

// The same terms for any 32-bit factors. Each factor splits as hi * 2^14 + lo with lo in
// 0..16383, so floor(f * d / 2^14) = hi * d + ((lo * d) >> 14) exactly; every product stays
// below 2^25 in magnitude.
inline ChromaTerms ComputeChromaTermsWide(int32_t u, int32_t v, const ConvCoeffs& f) {
  const int32_t du = u - 128;
  const int32_t dv = v - 128;
  auto hi = [](int32_t c) { return c >> 14; };
  auto lo = [](int32_t c) { return c & 0x3FFF; };
  return ChromaTerms{
      hi(f.vToR) * dv + ((lo(f.vToR) * dv) >> 14),
      hi(f.uToG) * du + hi(f.vToG) * dv + ((lo(f.uToG) * du + lo(f.vToG) * dv) >> 14),
      hi(f.uToB) * du + ((lo(f.uToB) * du) >> 14)};
}

// Offsets added to red, green and blue before the clamp.
struct DitherOffset {
  int32_t r;
  int32_t g;
  int32_t b;
};

// [row][column] of a 2x2 block: the upper row is the first of the two rows converted
// together, the left column the first of the two sharing one chroma pair. Each channel holds
// the four steps of a 2x2 ordered dither: 0, 2, 4, 6 for the 5-bit channels, 0..3 for green.
inline constexpr DitherOffset Dither2x2[2][2] = {{{2, 3, 0}, {6, 0, 4}}, {{4, 1, 6}, {0, 2, 2}}};

// [column] of a pixel pair, the same in every row (planar 4:2:2).
inline constexpr DitherOffset Dither1x2[2] = {{4, 3, 2}, {2, 1, 6}};

// Limited-range luma: 255/219 in Q14, rounded. Y' = ((Y - 16) * kLimitedLuma + 8192) >> 14
// maps 16 to 0 and 235 to 255; over 0..255 it gives -19..278, which the channels' clamp
// bounds after the terms are added.
constexpr int32_t kLimitedLuma = 19077;

// The luma the arithmetic adds terms to: full range takes the sample as it is, limited range
// expands it once, before any term.
struct FullRange {
  static constexpr bool kLimited = false;
  static constexpr int32_t Luma(int32_t y) { return y; }
};
struct LimitedRange {
  static constexpr bool kLimited = true;
  static constexpr int32_t Luma(int32_t y) { return ((y - 16) * kLimitedLuma + 8192) >> 14; }
};

// Stores of RGB565 words: in the machine's byte order, or with the two bytes swapped. Word(w)
// takes a word (0..0xFFFF) in 32 bits and gives what to store, of which the low 16 bits count.
struct MachineWords {
  static constexpr uint32_t Word(uint32_t w) { return w; }
};
struct SwappedWords {
  static constexpr uint32_t Word(uint32_t w) { return (w >> 8) | (w << 8); }
};

}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_PIXEL_H_
