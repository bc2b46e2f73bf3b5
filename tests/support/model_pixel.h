// SPDX-License-Identifier: BSD-3-Clause
// The per-pixel arithmetic the models share, written from the header's formulas in 64 bits and
// independently of the library: floor shifts, clamps, the chroma terms, the dither offsets,
// RGB565 packing, the RGB565-to-YUV sums and where a turned pixel lands.
#ifndef YUV565_TESTS_SUPPORT_MODEL_PIXEL_H_
#define YUV565_TESTS_SUPPORT_MODEL_PIXEL_H_

#include <cstdint>
#include <cstring>

#include "yuv565.h"

namespace yuv565_model {

// Floor division by 2^n, the arithmetic shift of a signed value.
inline int64_t FloorShift(int64_t v, int n) {
  const int64_t d = int64_t{1} << n;
  return v >= 0 ? v / d : -((-v + d - 1) / d);
}

inline int Clamp255(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

struct Yuv {
  int y, u, v;
};

struct Terms {
  int64_t r, g, b;
};

// The three chroma terms, exact for any 32-bit factors.
inline Terms TermsOf(int u, int v, const ConvCoeffs& c) {
  const int64_t du = u - 128, dv = v - 128;
  return {FloorShift(c.vToR * dv, 14), FloorShift(c.uToG * du + c.vToG * dv, 14),
          FloorShift(c.uToB * du, 14)};
}

struct Rgb {
  int r, g, b;
};

// One pixel: the dither offsets d (red, green, blue) are added before the clamp.
inline Rgb PixelOf(int y, const Terms& t, const int* d) {
  return {Clamp255(y + t.r + d[0]), Clamp255(y - t.g + d[1]), Clamp255(y + t.b + d[2])};
}

inline uint16_t Pack565(const Rgb& p) {
  return static_cast<uint16_t>((p.b >> 3) | ((p.g >> 2) << 5) | ((p.r >> 3) << 11));
}

// [row parity][column parity][red, green, blue]
constexpr int kDither2x2[2][2][3] = {{{2, 3, 0}, {6, 0, 4}}, {{4, 1, 6}, {0, 2, 2}}};
// [column parity][red, green, blue]
constexpr int kDither1x2[2][3] = {{4, 3, 2}, {2, 1, 6}};
constexpr int kNoDither[3] = {0, 0, 0};

constexpr ConvCoeffs kBt601 = YUV565_COEFFS_BT601_FULL;
constexpr ConvCoeffs kBt709 = YUV565_COEFFS_BT709_FULL;

// Studio-range BT.709 of one RGB565 pixel, from its 5-, 6- and 5-bit fields.
inline Yuv YuvOf(uint16_t p) {
  const int64_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return {static_cast<int>(FloorShift(23840 * r + 40092 * g + 8096 * b, 14) + 16),
          static_cast<int>(FloorShift(-13184 * r - 22116 * g + 57344 * b, 14) + 128),
          static_cast<int>(FloorShift(57344 * r - 26028 * g - 5272 * b, 14) + 128)};
}

// Where pixel (x, y) of a w x h window lands, turned clockwise by `rotation` quarter turns,
// relative to the output's top-left corner.
inline void TurnedPlace(uint32_t rotation, int64_t x, int64_t y, int64_t w, int64_t h, int64_t* col,
                        int64_t* row) {
  switch (rotation) {
    case ROTATE_0:
      *col = x, *row = y;
      break;
    case ROTATE_90:
      *col = h - 1 - y, *row = x;
      break;
    case ROTATE_180:
      *col = w - 1 - x, *row = h - 1 - y;
      break;
    default:
      *col = y, *row = w - 1 - x;
      break;
  }
}

// 16-bit words at an element index, through memcpy: no alignment or aliasing assumed.
inline void Store16(uint16_t* base, int64_t index, uint16_t w) {
  std::memcpy(reinterpret_cast<uint8_t*>(base) + 2 * index, &w, 2);
}
inline uint16_t Load16(const uint16_t* base, int64_t index) {
  uint16_t w;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(base) + 2 * index, 2);
  return w;
}

}  // namespace yuv565_model

#endif  // YUV565_TESTS_SUPPORT_MODEL_PIXEL_H_
