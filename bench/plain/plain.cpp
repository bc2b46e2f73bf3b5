// SPDX-License-Identifier: BSD-3-Clause
#include "plain/plain.h"

namespace yuv565::plain {
namespace {

// Converts, turns, scales and encodes pictures one pixel at a time in scalar code. The converters
// read a pixel's luma and chroma through Sample, turn them into clamped RGB in Pixel, and store
// bytes or a word from Pack; layout and output are template parameters, so those choices are
// constants inside the loops. Both scalers share Bilinear and differ only in the blend function
// they pass. Rows are taken as tightly packed, sizes are not checked, and no state is kept between
// calls.
int Clamp(int v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  return v;
}

// [row parity][column parity][red, green, blue], and [column parity][red, green, blue].
const int kDither2x2[2][2][3] = {{{2, 3, 0}, {6, 0, 4}}, {{4, 1, 6}, {0, 2, 2}}};
// Planar 4:2:2 dithers by column alone, so its pattern is the same on every row.
const int kDither1x2[2][3] = {{4, 3, 2}, {2, 1, 6}};
// RGB24 keeps all eight bits of a channel, so nothing is added before clamping.
const int kNoDither[3] = {0, 0, 0};

// One pixel from its luma and chroma; the shifts of negative terms are arithmetic.
void Pixel(int y, int u, int v, const ConvCoeffs& c, const int* dither, int* r, int* g, int* b) {
  *r = Clamp(y + ((c.vToR * (v - 128)) >> 14) + dither[0]);
  *g = Clamp(y - ((c.uToG * (u - 128) + c.vToG * (v - 128)) >> 14) + dither[1]);
  *b = Clamp(y + ((c.uToB * (u - 128)) >> 14) + dither[2]);
}

// Inputs must already lie in 0..255: a green of 256 would give 64 << 5 and set red's lowest bit.
// For example (255, 128, 0) packs to 31 << 11 | 32 << 5 = 0xFC00.
uint16_t Pack(int r, int g, int b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Luma and chroma of pixel (x, y) of a frame in one of the converter's layouts.
template <uint32_t kLayout>
void Sample(const FrameDesc& f, int x, int y, int* luma, int* u, int* v) {
  // The width doubles as the luma stride. In a 4:2:0 frame 8 wide, pixel (5, 3) reads luma 3 * 8 +
  // 5 = 29 and chroma 1 * 4 + 2 = 6.
  const int w = f.width;
  if (kLayout == YUV420_PLANAR) {
    *luma = f.plane0[y * w + x];
    *u = f.plane1[(y / 2) * (w / 2) + x / 2];
    *v = f.plane2[(y / 2) * (w / 2) + x / 2];
  } else if (kLayout == YUV422_PLANAR) {
    *luma = f.plane0[y * w + x];
    *u = f.plane1[y * (w / 2) + x / 2];
    *v = f.plane2[y * (w / 2) + x / 2];
  } else if (kLayout == YVU422_PLANAR) {
    *luma = f.plane0[y * w + x];
    *u = f.plane2[y * (w / 2) + x / 2];
    *v = f.plane1[y * (w / 2) + x / 2];
  } else {
    // Four bytes hold two pixels that share one U and one V. With w = 8, pixel (5, 1) is the right
    // half of the group at byte 16 + 8 = 24.
    const uint8_t* g = f.plane0 + y * 2 * w + (x / 2) * 4;
    const int right = x & 1;
    if (kLayout == YUYV_PACKED) {
      *luma = g[right ? 2 : 0], *u = g[1], *v = g[3];
    } else if (kLayout == UYVY_PACKED) {
      *luma = g[right ? 3 : 1], *u = g[0], *v = g[2];
    } else {
      *luma = g[right ? 1 : 3], *u = g[2], *v = g[0];
    }
  }
}

// Every pixel of the frame, one at a time.
template <uint32_t kLayout, uint32_t kOutput>
void Convert(const FrameDesc& frame, void* dst) {
  // These converters use the BT.601 set while YUV420toRGB16Rotate uses BT.709, so the two paths
  // give different colours for the same frame.
  const ConvCoeffs c = YUV565_COEFFS_BT601_FULL;
  const bool planar422 = kLayout == YUV422_PLANAR || kLayout == YVU422_PLANAR;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      int luma, u, v, r, g, b;
      Sample<kLayout>(frame, x, y, &luma, &u, &v);
      const int at = y * frame.width + x;
      if (kOutput == RGB24_OUT) {
        Pixel(luma, u, v, c, kNoDither, &r, &g, &b);
        uint8_t* d = static_cast<uint8_t*>(dst) + 3 * at;
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
      } else {
        // The packed layouts take the 2x2 pattern, like 4:2:0, although their chroma is 4:2:2;
        // only the planar 4:2:2 layouts use the 1x2 one.
        const int* dither = planar422 ? kDither1x2[x & 1] : kDither2x2[y & 1][x & 1];
        Pixel(luma, u, v, c, dither, &r, &g, &b);
        static_cast<uint16_t*>(dst)[at] = Pack(r, g, b);
      }
    }
  }
}

// Turns the run-time layout into a template argument. A value not listed is read as V Y1 U Y0.
template <uint32_t kOutput>
void ConvertTo(const FrameDesc& frame, void* dst, uint32_t layout) {
  switch (layout) {
    case YUV420_PLANAR: return Convert<YUV420_PLANAR, kOutput>(frame, dst);
    case YUV422_PLANAR: return Convert<YUV422_PLANAR, kOutput>(frame, dst);
    case YVU422_PLANAR: return Convert<YVU422_PLANAR, kOutput>(frame, dst);
    case YUYV_PACKED: return Convert<YUYV_PACKED, kOutput>(frame, dst);
    case UYVY_PACKED: return Convert<UYVY_PACKED, kOutput>(frame, dst);
    default: return Convert<VY1UY0_PACKED, kOutput>(frame, dst);
  }
}

// The bilinear walk of both scalers: positions in Q18 starting at 1, weights in eighths, the
// last column and row repeating their neighbours.
template <typename T, typename Blend>
void Bilinear(const T* src, int srcWidth, T* dst, int dw, int dh, int cx, int cy, int cw, int ch,
              Blend blend) {
  // Shifting by 18 fits 32 unsigned bits only for sizes under 16384. A crop of 1920 onto 1280
  // gives 503316480 / 1280 = 393216, or 1.5 source pixels per output.
  const uint32_t stepX = (static_cast<uint32_t>(cw) << 18) / static_cast<uint32_t>(dw);
  const uint32_t stepY = (static_cast<uint32_t>(ch) << 18) / static_cast<uint32_t>(dh);
  for (int j = 0; j + 1 < dh; ++j) {
    const uint32_t posY = 1 + static_cast<uint32_t>(j) * stepY;
    int sy = static_cast<int>(posY >> 18);
    // Keeps the row below inside the crop, so ch must be at least 2. The fraction is left as it
    // was: with ch = 4 and dh = 8, j = 6 lands on row 3 and is pulled back to 2 with fy = 0.
    if (sy > ch - 2) sy = ch - 2;
    // The top three fraction bits are the weight in eighths: at a step of 1.5, j = 1 gives 393217
    // >> 15 = 12, and 12 & 7 = 4, one half.
    const int fy = static_cast<int>(posY >> 15) & 7;
    for (int i = 0; i + 1 < dw; ++i) {
      const uint32_t posX = 1 + static_cast<uint32_t>(i) * stepX;
      int sx = static_cast<int>(posX >> 18);
      if (sx > cw - 2) sx = cw - 2;
      const int fx = static_cast<int>(posX >> 15) & 7;
      const T* top = src + (cy + sy) * srcWidth + cx + sx;
      const T* bottom = top + srcWidth;
      dst[j * dw + i] = blend(top[0], top[1], bottom[0], bottom[1], fx, fy);
    }
    // Copies the column just written, so dw must be at least 2; for chroma that means a
    // destination at least 4 wide.
    dst[j * dw + dw - 1] = dst[j * dw + dw - 2];
  }
  // Must follow the loop, since it copies the finished row above, repeated last column included.
  for (int i = 0; i < dw; ++i) dst[(dh - 1) * dw + i] = dst[(dh - 2) * dw + i];
}

// Where source pixel (x, y) of a w x h picture lands in the turned picture.
int Turned(uint32_t rotation, int x, int y, int w, int h) {
  // Quarter turns make rows h long. In a 3x2 picture, pixel (0, 0) goes to index 1, the top right
  // corner, at 90 degrees and to index 4, the bottom left, at 270.
  if (rotation == ROTATE_90) return x * h + (h - 1 - y);
  if (rotation == ROTATE_180) return (h - 1 - y) * w + (w - 1 - x);
  if (rotation == ROTATE_270) return (w - 1 - x) * h + y;
  return y * w + x;
}

// The weights add up to 64, so the shift by 6 yields a truncated average that cannot exceed the
// largest input. With 10, 20, 30, 40, fx = 4 and fy = 2: (240 + 480 + 240 + 320) >> 6 = 20.
int Mix(int tl, int tr, int bl, int br, int fx, int fy) {
  return ((8 - fy) * (8 - fx) * tl + (8 - fy) * fx * tr + fy * (8 - fx) * bl + fy * fx * br) >> 6;
}

uint8_t Blend8(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br, int fx, int fy) {
  return static_cast<uint8_t>(Mix(tl, tr, bl, br, fx, fy));
}

// Fields are blended apart so that no carry crosses between them, and each result stays within its
// field, so repacking needs no clamp.
uint16_t Blend565(uint16_t tl, uint16_t tr, uint16_t bl, uint16_t br, int fx, int fy) {
  const int r = Mix(tl >> 11, tr >> 11, bl >> 11, br >> 11, fx, fy);
  const int g = Mix((tl >> 5) & 63, (tr >> 5) & 63, (bl >> 5) & 63, (br >> 5) & 63, fx, fy);
  const int b = Mix(tl & 31, tr & 31, bl & 31, br & 31, fx, fy);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

}  // namespace

void ColorConv(const FrameDesc& frame, void* dst, uint32_t layout, uint32_t output) {
  if (output == RGB24_OUT) {
    ConvertTo<RGB24_OUT>(frame, dst, layout);
  } else {
    ConvertTo<RGB565_OUT>(frame, dst, layout);
  }
}

void YUV420toRGB16Rotate(const FrameDesc& frame, uint16_t* dst, uint32_t rotation) {
  const ConvCoeffs c = YUV565_COEFFS_BT709_FULL;
  const int w = frame.width, h = frame.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int luma, u, v, r, g, b;
      Sample<YUV420_PLANAR>(frame, x, y, &luma, &u, &v);
      // The dither cell follows the source position, so the pattern turns along with the picture.
      Pixel(luma, u, v, c, kDither2x2[y & 1][x & 1], &r, &g, &b);
      dst[Turned(rotation, x, y, w, h)] = Pack(r, g, b);
    }
  }
}

void RotateRGB16(const uint16_t* src, uint16_t* dst, int width, int height, uint32_t rotation) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The source and destination must not overlap, or pixels would be overwritten before they
      // are read.
      dst[Turned(rotation, x, y, width, height)] = src[y * width + x];
    }
  }
}

void ScaleFrame(const FrameDesc& from, const FrameDesc& to, int cx, int cy, int cw, int ch) {
  Bilinear(from.plane0, from.width, to.plane0, to.width, to.height, cx, cy, cw, ch, Blend8);
  // Chroma gets halved sizes and crop offsets, with odd values rounding down; each plane then runs
  // through the same walk as luma.
  const int cwSrc = from.width / 2, cwDst = to.width / 2, chDst = to.height / 2;
  Bilinear(from.plane1, cwSrc, to.plane1, cwDst, chDst, cx / 2, cy / 2, cw / 2, ch / 2, Blend8);
  Bilinear(from.plane2, cwSrc, to.plane2, cwDst, chDst, cx / 2, cy / 2, cw / 2, ch / 2, Blend8);
}

void ScaleRGB565(const uint16_t* src, uint16_t* dst, int srcWidth, int dstWidth, int dstHeight,
                 int cx, int cy, int cw, int ch) {
  Bilinear(src, srcWidth, dst, dstWidth, dstHeight, cx, cy, cw, ch, Blend565);
}

void RGB565toYUV420(const uint16_t* src, uint8_t* dst, int width, int height) {
  uint8_t* uPlane = dst + width * height;
  uint8_t* vPlane = uPlane + (width / 2) * (height / 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int p = src[y * width + x];
      const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      // Works on the raw 5 and 6-bit fields, with the widening folded into the factors. White (31,
      // 63, 31) sums to 3515812, >> 14 = 214, plus 16 = 230; black gives 16, so no clamp is
      // needed.
      dst[y * width + x] = static_cast<uint8_t>(((23840 * r + 40092 * g + 8096 * b) >> 14) + 16);
      // Chroma comes from the top left pixel of each 2x2 block alone; the other three are not
      // averaged in.
      if ((x & 1) == 0 && (y & 1) == 0) {
        const int at = (y / 2) * (width / 2) + x / 2;
        // The sum may be negative and the shift rounds it down before 128 is added. U runs from 18
        // (red and green full) to 236 (blue full), so it fits a byte.
        uPlane[at] = static_cast<uint8_t>(((-13184 * r - 22116 * g + 57344 * b) >> 14) + 128);
        vPlane[at] = static_cast<uint8_t>(((57344 * r - 26028 * g - 5272 * b) >> 14) + 128);
      }
    }
  }
}

}  // namespace yuv565::plain
