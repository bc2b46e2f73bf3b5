// Plain per-pixel reference models of the eight exports, written independently of the library.
// Each model has the export's own argument list and writes through the same pointers, so a test
// runs the library on one buffer and the model on a copy and compares the two byte for byte.
// Everything here is computed in 64 bits, so any argument the exports accept is modelled exactly.
#ifndef YUV565_TESTS_CONFORMANCE_MODELS_H_
#define YUV565_TESTS_CONFORMANCE_MODELS_H_

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "yuv565.h"

namespace conformance {

// Floor division by 2^n, the arithmetic shift of a signed value.
inline int64_t FloorShift(int64_t v, int n) {
  // Division truncates towards zero, so negative values are negated and rounded up to get the
  // floor. For v = -1 and n = 14 this is -((1 + 16383) / 16384) = -1, where plain division would
  // give 0.
  const int64_t d = int64_t{1} << n;
  return v >= 0 ? v / d : -((-v + d - 1) / d);
}

inline int Clamp255(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

// The chroma share of a pixel, in whole 8-bit steps. PixelOf adds r and b but subtracts g, so g is
// stored with the opposite sign.
struct Terms {
  int64_t r, g, b;
};

inline Terms TermsOf(int u, int v, const ConvCoeffs& c) {
  // Chroma is centred on 128, so neutral samples give zero terms. The two green products are added
  // before the single shift; flooring each alone could lose one step.
  const int64_t du = u - 128, dv = v - 128;
  return {FloorShift(c.vToR * dv, 14), FloorShift(c.uToG * du + c.vToG * dv, 14),
          FloorShift(c.uToB * du, 14)};
}

struct Rgb {
  int r, g, b;
};

// One pixel: offsets before the clamp.
inline Rgb PixelOf(int y, const Terms& t, const int* d) {
  // Clamping comes last so that dither cannot carry a bright channel past 255 and wrap it: 255 + 6
  // stays 255.
  return {Clamp255(y + t.r + d[0]), Clamp255(y - t.g + d[1]), Clamp255(y + t.b + d[2])};
}

// Needs channels already in 0..255, since there is no mask to keep an overflow out of the next
// field. The low bits are dropped without rounding: (128,129,126) becomes fields (16,32,15),
// 0x840F.
inline uint16_t Pack(const Rgb& p) {
  return static_cast<uint16_t>((p.b >> 3) | ((p.g >> 2) << 5) | ((p.r >> 3) << 11));
}

// [row parity][column parity][red, green, blue]
constexpr int kDither2x2[2][2][3] = {{{2, 3, 0}, {6, 0, 4}}, {{4, 1, 6}, {0, 2, 2}}};
// [column parity][red, green, blue]
constexpr int kDither1x2[2][3] = {{4, 3, 2}, {2, 1, 6}};
// Lets the 24-bit output use PixelOf unchanged.
constexpr int kNoDither[3] = {0, 0, 0};

constexpr ConvCoeffs kBt601 = YUV565_COEFFS_BT601_FULL;
// ModelConvertRotate uses this set for every call, as it takes no coefficient argument.
constexpr ConvCoeffs kBt709 = YUV565_COEFFS_BT709_FULL;

// ---- gColorConv_YUVtoRGB ----
inline int32_t ModelColorConv(const FrameDesc* frame, void* dst, uint32_t layout, uint32_t output,
                              const ConvCoeffs* coeffs) {
  // Null checks come before the code checks, so a planar layout lacking a chroma plane returns -2
  // even if the output code is unknown too.
  if (frame == nullptr || frame->plane0 == nullptr || dst == nullptr) return -2;
  // Only the low byte counts, so 257 acts as layout 1.
  const uint32_t lay = layout & 0xFF, out = output & 0xFF;
  const bool planar = lay == 1 || lay == 2 || lay == 3;
  if (planar && (frame->plane1 == nullptr || frame->plane2 == nullptr)) return -2;
  const ConvCoeffs c = coeffs != nullptr ? *coeffs : kBt601;
  if (!(planar || lay == 9 || lay == 10 || lay == 11)) return -1;
  if (out != 6 && out != 7) return -1;

  const int64_t width = frame->width, height = frame->height;
  // The even width is also the luma stride of the source, and half the width is the chroma stride.
  // A 5-wide frame has rows of 4 lumas and 2 chroma samples.
  const int64_t we = width & ~int64_t{1}, wh = width / 2, he = height & ~int64_t{1};
  const bool is422 = lay == 2 || lay == 3;
  if (we == 0) return 0;                    // no column pair at all
  if (!is422 && he == 0) return 0;          // no row pair at all
  for (int64_t r = 0; r < height; ++r) {
    const int64_t sr = is422 ? r : std::min(r, he - 1);  // odd last row repeats the one above
    for (int64_t col = 0; col < width; ++col) {
      const int64_t sc = std::min(col, we - 1);  // odd last column repeats its neighbour
      int y, u, v;
      if (planar) {
        // Source rows advance by the even width, while the output index below advances by the full
        // width. Mixing up the two skews odd-width pictures.
        y = frame->plane0[sr * we + sc];
        // Layout 1 has one chroma row for two luma rows; layouts 2 and 3 have one for each. Layout
        // 3 also swaps the roles of plane1 and plane2.
        const int64_t ci = (lay == 1 ? sr / 2 : sr) * wh + sc / 2;
        const uint8_t* uPlane = lay == 3 ? frame->plane2 : frame->plane1;
        const uint8_t* vPlane = lay == 3 ? frame->plane1 : frame->plane2;
        u = uPlane[ci];
        v = vPlane[ci];
      } else {
        // Four bytes hold two pixels, so a row takes 2 * we bytes and sc / 2 picks the group. The
        // layout then decides which bytes are the left luma, the right luma, U and V.
        const uint8_t* g = frame->plane0 + sr * 2 * we + (sc / 2) * 4;
        const bool right = (sc & 1) != 0;
        if (lay == 9) {
          y = right ? g[2] : g[0], u = g[1], v = g[3];
        } else if (lay == 10) {
          y = right ? g[3] : g[1], u = g[0], v = g[2];
        } else {
          y = right ? g[1] : g[3], u = g[2], v = g[0];
        }
      }
      const Terms t = TermsOf(u, v, c);
      const int64_t at = r * width + col;
      if (out == 7) {
        const Rgb p = PixelOf(y, t, kNoDither);
        uint8_t* d = static_cast<uint8_t*>(dst) + 3 * at;
        d[0] = static_cast<uint8_t>(p.r), d[1] = static_cast<uint8_t>(p.g),
        d[2] = static_cast<uint8_t>(p.b);
      } else {
        // Dither parity comes from the clamped source position, not the output position, so a
        // repeated last row or column is an exact copy of its neighbour.
        const int* dither = is422 ? kDither1x2[sc & 1] : kDither2x2[sr & 1][sc & 1];
        const uint16_t w = Pack(PixelOf(y, t, dither));
        // The destination comes in as an untyped pointer, so the word is copied bytewise and needs
        // no 2-byte alignment.
        std::memcpy(static_cast<uint8_t*>(dst) + 2 * at, &w, 2);
      }
    }
  }
  return 0;
}

// Where a window pixel (x, y) of a W x H window lands, relative to the output's top-left corner.
inline void TurnedPlace(uint32_t rotation, int64_t x, int64_t y, int64_t w, int64_t h,
                        int64_t* col, int64_t* row) {
  // Codes 1, 2 and 3 turn clockwise by 90, 180 and 270 degrees. With w = 3, h = 2 and code 1,
  // pixel (0,1) lands at column 0, row 0. Callers reject codes above 3, so the default branch
  // stands for 3 alone.
  switch (rotation) {
    case 0: *col = x, *row = y; break;
    case 1: *col = h - 1 - y, *row = x; break;
    case 2: *col = w - 1 - x, *row = h - 1 - y; break;
    default: *col = y, *row = w - 1 - x; break;
  }
}

// The 64-bit index keeps large offsets from overflowing, and the byte copy works for any
// alignment.
inline void Store16(uint16_t* base, int64_t index, uint16_t w) {
  std::memcpy(reinterpret_cast<uint8_t*>(base) + 2 * index, &w, 2);
}
inline uint16_t Load16(const uint16_t* base, int64_t index) {
  uint16_t w;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(base) + 2 * index, 2);
  return w;
}

// ---- gYUV420toRGB16Rotate ----
inline int32_t ModelConvertRotate(const FrameDesc* frame, uint16_t* dst, int32_t dstWidth,
                                  int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t srcX,
                                  int32_t srcY, int32_t winWidth, int32_t winHeight,
                                  uint32_t rotation) {
  if (frame == nullptr || dst == nullptr || frame->plane0 == nullptr ||
      frame->plane1 == nullptr || frame->plane2 == nullptr)
    return -1;
  if (rotation > 3) return -1;
  if (srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0) return -1;
  const int64_t width = frame->width, height = frame->height;
  // The window is cut to what the source holds beyond the offset. An offset past the edge, or a
  // negative window size, ends below 2 and is caught further down.
  int64_t w = std::min<int64_t>(width - srcX, winWidth);
  int64_t h = std::min<int64_t>(height - srcY, winHeight);
  const bool turned = rotation == 1 || rotation == 3;
  // After a quarter turn the window's width runs down the destination and its height runs across,
  // so each is limited by the other extent.
  w = std::min<int64_t>(w, turned ? int64_t{dstHeight} - dstY : int64_t{dstWidth} - dstX);
  h = std::min<int64_t>(h, turned ? int64_t{dstWidth} - dstX : int64_t{dstHeight} - dstY);
  // Too small a window is not an error: it returns 1, the same as a finished conversion, with
  // nothing written.
  if (w < 2 || h < 2) return 1;
  w &= ~int64_t{1};
  // This must come before TurnedPlace, which mirrors about h - 1. With h cut from 5 to 4, source
  // row 0 lands at relative column 3 instead of 4.
  h &= ~int64_t{1};
  const int64_t wh = width / 2;
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      const int lum = frame->plane0[(srcY + y) * width + srcX + x];
      // The offset and the window position are halved separately, so each 2x2 block of the window
      // shares one chroma sample even at an odd offset. For srcY = 1 and y = 1 this gives chroma
      // row 0, where (1 + 1) / 2 would give 1.
      const int64_t ci = (srcY / 2 + y / 2) * wh + srcX / 2 + x / 2;
      const Terms t = TermsOf(frame->plane1[ci], frame->plane2[ci], kBt709);
      int64_t col, row;
      TurnedPlace(rotation, x, y, w, h, &col, &row);
      Store16(dst, (dstY + row) * int64_t{dstWidth} + dstX + col,
              Pack(PixelOf(lum, t, kDither2x2[y & 1][x & 1])));
    }
  }
  return 1;
}

// ---- gRotateRGB16 ----
inline int32_t ModelRotate16(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                             int32_t srcHeight, int32_t srcX, int32_t srcY, int32_t winWidth,
                             int32_t winHeight, int32_t dstX, int32_t dstY, int32_t dstWidth,
                             int32_t dstHeight, uint32_t rotation) {
  if (src == nullptr || dst == nullptr || rotation > 3) return -1;
  if (srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0) return -1;
  // Offsets beyond an edge are pulled back to it, which leaves a size of zero or less, and the
  // call returns 0 without writing.
  const int64_t sx = std::min(srcX, srcWidth), sy = std::min(srcY, srcHeight);
  const int64_t dx = std::min(dstX, dstWidth), dy = std::min(dstY, dstHeight);
  // Held in 64 bits so that adding an offset to a window size near the int32_t limit cannot
  // overflow.
  int64_t w = winWidth, h = winHeight;
  if (sx + w > srcWidth) w = srcWidth - sx;
  if (sy + h > srcHeight) h = srcHeight - sy;
  const bool turned = rotation == 1 || rotation == 3;
  if (!turned) {
    if (dx + w > dstWidth) w = dstWidth - dx;
    if (dy + h > dstHeight) h = dstHeight - dy;
  } else {
    if (dx + h > dstWidth) h = dstWidth - dx;
    if (dy + w > dstHeight) w = dstHeight - dy;
  }
  // Unlike ModelConvertRotate, odd sizes down to a single pixel are kept, as there is no shared
  // chroma to respect.
  if (w <= 0 || h <= 0) return 0;
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      int64_t col, row;
      TurnedPlace(rotation, x, y, w, h, &col, &row);
      Store16(dst, (dy + row) * dstWidth + dx + col, Load16(src, (sy + y) * srcWidth + sx + x));
    }
  }
  return 0;
}

// ---- the bilinear walk shared by both scalers ----
// Scales the crop (cx, cy, cw, ch), already clipped and at least 2 x 2, onto the whole dw x dh
// destination (at least 2 x 2). blend(tl, tr, bl, br, fx, fy) makes one output sample.
template <typename T, typename Blend>
void BilinearModel(const T* src, T* dst, int64_t srcWidth, int64_t dw, int64_t dh, int64_t cx,
                   int64_t cy, int64_t cw, int64_t ch, Blend blend) {
  // Positions are fixed point with 18 fraction bits, and the step is rounded down. Both
  // destination extents must be nonzero, which the callers ensure by rejecting sizes under 2.
  const int64_t stepX = (cw << 18) / dw, stepY = (ch << 18) / dh;
  // The start of 1 makes up for the rounded-down step. Scaling 3 to 9 gives a step of 87381, and
  // three steps reach 262143, one short of sample 1; with the extra 1 they land on it.
  int64_t posY = 1;
  for (int64_t j = 0; j + 1 < dh; ++j, posY += stepY) {
    int64_t sy = posY >> 18;
    // The blend also reads the next row, so the last one cannot be the upper row. Only the index
    // steps back and the fraction stays as it was, so the result may jump back towards the
    // previous row.
    if (sy == ch - 1) sy = ch - 2;
    // The top three fraction bits give the weight in eighths, 0 to 7; the rest is dropped.
    const int fy = static_cast<int>((posY >> 15) & 7);
    const T* top = src + (cy + sy) * srcWidth + cx;
    const T* bottom = top + srcWidth;
    int64_t posX = 1;
    for (int64_t i = 0; i + 1 < dw; ++i, posX += stepX) {
      int64_t sx = posX >> 18;
      if (sx == cw - 1) sx = cw - 2;
      const int fx = static_cast<int>((posX >> 15) & 7);
      dst[j * dw + i] = blend(top[sx], top[sx + 1], bottom[sx], bottom[sx + 1], fx, fy);
    }
    dst[j * dw + dw - 1] = dst[j * dw + dw - 2];
  }
  // The last row was not sampled, so it copies the one above. This has to follow the loop, which
  // fills that row, including its own repeated last column.
  for (int64_t i = 0; i < dw; ++i) dst[(dh - 1) * dw + i] = dst[(dh - 2) * dw + i];
}

inline uint8_t Blend8(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br, int fx, int fy) {
  // The four weights sum to 64, so the sum is at most 64 * 255 and the shift by 6 brings it back
  // to 0..255, rounding down.
  const int sum = (8 - fy) * (8 - fx) * tl + (8 - fy) * fx * tr + fy * (8 - fx) * bl + fy * fx * br;
  return static_cast<uint8_t>(sum >> 6);
}

inline uint16_t Blend565(uint16_t tl, uint16_t tr, uint16_t bl, uint16_t br, int fx, int fy) {
  const int wts[4] = {(8 - fy) * (8 - fx), (8 - fy) * fx, fy * (8 - fx), fy * fx};
  const uint16_t px[4] = {tl, tr, bl, br};
  int r = 0, g = 0, b = 0;
  for (int k = 0; k < 4; ++k) {
    // Each field is moved to the top of an 8-bit value with its low bits zero. After weighting by
    // 64ths, a shift of 9 yields 5 bits for red and blue, and a shift of 8 yields 6 bits for
    // green.
    r += wts[k] * ((px[k] >> 8) & 0xF8);
    g += wts[k] * ((px[k] >> 3) & 0xFC);
    b += wts[k] * ((px[k] << 3) & 0xFF);
  }
  return static_cast<uint16_t>((((r >> 9) << 6 | (g >> 8)) << 5) | (b >> 9));
}

// One plane of the frame scalers: crop clipped at the right and bottom; anything under 2 skips.
inline void ScalePlaneModel(const uint8_t* src, uint8_t* dst, int64_t sw, int64_t sh, int64_t dw,
                            int64_t dh, int64_t cx, int64_t cy, int64_t cw, int64_t ch) {
  // Each plane is judged alone, so a null or too small chroma plane does not stop the luma from
  // being scaled.
  if (src == nullptr || dst == nullptr) return;
  if (dw < 2 || dh < 2 || sw < 2 || sh < 2) return;
  if (cx >= sw || cy >= sh) return;
  cw = std::min(cw, sw - cx);
  ch = std::min(ch, sh - cy);
  if (cw < 2 || ch < 2) return;
  BilinearModel(src, dst, sw, dw, dh, cx, cy, cw, ch, Blend8);
}

// ---- gScaleFrame, gScaleCroppedFrame ----
inline void ModelScaleCroppedFrame(const FrameDesc* s, const FrameDesc* d, uint32_t cropX,
                                   uint32_t cropY, uint32_t cropWidth, uint32_t cropHeight) {
  if (s == nullptr || d == nullptr) return;
  // Crop values are cut to 16 bits before clipping, so a width of 65538 counts as 2.
  // ModelScale565Cropped keeps the full value instead.
  const int64_t x = cropX & 0xFFFF, y = cropY & 0xFFFF, w = cropWidth & 0xFFFF,
                h = cropHeight & 0xFFFF;
  ScalePlaneModel(s->plane0, d->plane0, s->width, s->height, d->width, d->height, x, y, w, h);
  // Chroma extents and crop are halved with rounding down: a crop at x = 3 starts at chroma column
  // 1.
  ScalePlaneModel(s->plane1, d->plane1, s->width >> 1, s->height >> 1, d->width >> 1,
                  d->height >> 1, x >> 1, y >> 1, w >> 1, h >> 1);
  ScalePlaneModel(s->plane2, d->plane2, s->width >> 1, s->height >> 1, d->width >> 1,
                  d->height >> 1, x >> 1, y >> 1, w >> 1, h >> 1);
}

inline void ModelScaleFrame(const FrameDesc* s, const FrameDesc* d) {
  if (s == nullptr || d == nullptr) return;
  ModelScaleCroppedFrame(s, d, 0, 0, s->width, s->height);
}

// ---- gScaleRGB565Frame, gScaleRGB565CroppedFrame ----
inline void ModelScale565Cropped(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                                 int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                                 int32_t cropX, int32_t cropY, int32_t cropWidth,
                                 int32_t cropHeight) {
  if (src == nullptr || dst == nullptr) return;
  if (dstWidth < 2 || dstHeight < 2 || srcWidth < 2 || srcHeight < 2) return;
  int64_t cx = cropX, cy = cropY, cw = cropWidth, ch = cropHeight;
  // A negative origin takes the part outside the source off the size before it is set to 0: origin
  // -2 with width 6 becomes origin 0 with width 4.
  if (cx < 0) cw += cx, cx = 0;
  if (cy < 0) ch += cy, cy = 0;
  cw = std::min<int64_t>(cw, srcWidth - cx);
  ch = std::min<int64_t>(ch, srcHeight - cy);
  if (cw < 2 || ch < 2) return;
  BilinearModel(src, dst, srcWidth, dstWidth, dstHeight, cx, cy, cw, ch, Blend565);
}

inline void ModelScale565(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                          int32_t srcHeight, int32_t dstWidth, int32_t dstHeight) {
  ModelScale565Cropped(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, 0, 0, srcWidth,
                       srcHeight);
}

// ---- gRGB565toYUV420 ----
struct Yuv {
  int y, u, v;
};

inline Yuv YuvOf(uint16_t p) {
  // The raw 5-bit and 6-bit fields are used, so the factors below already include the scaling to 8
  // bits. For 0xF800, r is 31: 23840 * 31 floors to 45 and y is 61, while -13184 * 31 floors to
  // -25 and u is 103.
  const int64_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return {static_cast<int>(FloorShift(23840 * r + 40092 * g + 8096 * b, 14) + 16),
          static_cast<int>(FloorShift(-13184 * r - 22116 * g + 57344 * b, 14) + 128),
          static_cast<int>(FloorShift(57344 * r - 26028 * g - 5272 * b, 14) + 128)};
}

inline void ModelRgbToYuv(const uint16_t* src, uint8_t* dst, int32_t width, int32_t height) {
  if (src == nullptr || dst == nullptr || width <= 0 || height <= 0) return;
  // Chroma sizes round down, so an odd last row or column gets luma but no chroma sample. U
  // follows the w * h lumas directly, and V follows U.
  const int64_t w = width, h = height, cw = w / 2, ch = h / 2;
  uint8_t* uPlane = dst + w * h;
  uint8_t* vPlane = uPlane + cw * ch;
  for (int64_t r = 0; r < h; ++r)
    for (int64_t c = 0; c < w; ++c) dst[r * w + c] = static_cast<uint8_t>(YuvOf(src[r * w + c]).y);
  for (int64_t k = 0; k < ch; ++k)
    for (int64_t m = 0; m < cw; ++m) {
      // Chroma is taken from the upper left pixel of each 2x2 block without averaging; the other
      // three affect luma only.
      const Yuv p = YuvOf(src[2 * k * w + 2 * m]);
      uPlane[k * cw + m] = static_cast<uint8_t>(p.u);
      vPlane[k * cw + m] = static_cast<uint8_t>(p.v);
    }
}

}  // namespace conformance

#endif  // YUV565_TESTS_CONFORMANCE_MODELS_H_
