// SPDX-License-Identifier: BSD-3-Clause
// The model of gColorConv_YUVtoRGB: every output pixel worked out on its own from where its
// samples lie. The core reads planes through row strides and writes a region of a picture with
// its own stride; the export-shaped model on top derives the strides the header fixes.
#ifndef YUV565_TESTS_SUPPORT_MODEL_CONVERT_H_
#define YUV565_TESTS_SUPPORT_MODEL_CONVERT_H_

#include <cstdint>
#include <cstring>

#include "support/model_pixel.h"
#include "yuv565.h"

namespace yuv565_model {

// A YUV source in one of the YUVLayout codes: up to three planes, each with the distance in
// bytes from one of its rows to the next. plane[1] and plane[2] are as FrameDesc has them
// (V first for YVU422_PLANAR); packed layouts use plane[0] only.
struct YuvSource {
  uint32_t layout;
  const uint8_t* plane[3];
  int64_t stride[3];
};

inline bool IsPlanar422(uint32_t layout) {
  return layout == YUV422_PLANAR || layout == YVU422_PLANAR;
}

// The samples of source pixel (col, row).
inline Yuv SampleAt(const YuvSource& s, int64_t col, int64_t row) {
  if (s.layout == YUV420_PLANAR || IsPlanar422(s.layout)) {
    const int64_t chromaRow = s.layout == YUV420_PLANAR ? row / 2 : row;
    const int first = s.plane[1][chromaRow * s.stride[1] + col / 2];
    const int second = s.plane[2][chromaRow * s.stride[2] + col / 2];
    const int y = s.plane[0][row * s.stride[0] + col];
    return s.layout == YVU422_PLANAR ? Yuv{y, second, first} : Yuv{y, first, second};
  }
  const uint8_t* g = s.plane[0] + row * s.stride[0] + col / 2 * 4;
  const bool right = (col & 1) != 0;
  if (s.layout == YUYV_PACKED) return {right ? g[2] : g[0], g[1], g[3]};  // Y0 U Y1 V
  if (s.layout == UYVY_PACKED) return {right ? g[3] : g[1], g[0], g[2]};  // U Y0 V Y1
  return {right ? g[1] : g[3], g[2], g[0]};                               // V Y1 U Y0
}

// An RGB picture: the first pixel of the region, the distance in bytes between rows, and the
// format (RGB565_OUT: native-order words, RGB24_OUT: red, green, blue bytes).
struct RgbDest {
  uint8_t* at;
  int64_t stride;
  uint32_t output;
};

// Converts the w x h region whose top-left is source pixel (x, y). Only an even number of
// columns is taken from the source, and of rows where rows go in pairs (4:2:0, packed): an odd
// last one repeats the finished pixel before it, dither included. The dither belongs to the
// place in the region: 2x2, or 1x2 for planar 4:2:2. w >= 2; h >= 2 where rows go in pairs.
inline void ConvertRegion(const YuvSource& s, int64_t x, int64_t y, int64_t w, int64_t h,
                          const ConvCoeffs& c, const RgbDest& d) {
  const bool planar422 = IsPlanar422(s.layout);
  const int64_t bpp = d.output == RGB565_OUT ? 2 : 3;
  const int64_t ew = w & ~int64_t{1}, eh = h & ~int64_t{1};
  for (int64_t i = 0; i < h; ++i) {
    const int64_t si = !planar422 && i >= eh ? i - 1 : i;
    for (int64_t j = 0; j < w; ++j) {
      const int64_t sj = j >= ew ? j - 1 : j;
      const Yuv p = SampleAt(s, x + sj, y + si);
      const Terms t = TermsOf(p.u, p.v, c);
      uint8_t* out = d.at + i * d.stride + j * bpp;
      if (d.output == RGB565_OUT) {
        const int* dither = planar422 ? kDither1x2[sj & 1] : kDither2x2[si & 1][sj & 1];
        const uint16_t word = Pack565(PixelOf(p.y, t, dither));
        std::memcpy(out, &word, 2);
      } else {
        const Rgb q = PixelOf(p.y, t, kNoDither);
        out[0] = static_cast<uint8_t>(q.r);
        out[1] = static_cast<uint8_t>(q.g);
        out[2] = static_cast<uint8_t>(q.b);
      }
    }
  }
}

// The source as gColorConv_YUVtoRGB reads `frame` in `layout` (low byte): luma rows of width
// rounded down to even, chroma rows of width / 2, packed rows of twice the even width.
inline YuvSource ExportSource(const FrameDesc& frame, uint32_t layout) {
  const int64_t we = frame.width & ~1, wh = frame.width / 2;
  const bool packed = !(layout == YUV420_PLANAR || IsPlanar422(layout));
  return {layout, {frame.plane0, frame.plane1, frame.plane2}, {packed ? 2 * we : we, wh, wh}};
}

// The bytes of each plane gColorConv_YUVtoRGB reads for `layout`.
struct PlaneBytes {
  size_t plane[3];
};
inline PlaneBytes ExportPlaneBytes(uint32_t layout, size_t width, size_t height) {
  const size_t we = width & ~size_t{1}, wh = width / 2, he = height & ~size_t{1};
  if (layout == YUV420_PLANAR) return {{we * he, wh * (height / 2), wh * (height / 2)}};
  if (IsPlanar422(layout)) return {{we * height, wh * height, wh * height}};
  return {{2 * we * he, 0, 0}};
}

// ---- gColorConv_YUVtoRGB ----
inline int32_t ModelColorConv(const FrameDesc* frame, void* dst, uint32_t layout, uint32_t output,
                              const ConvCoeffs* coeffs) {
  if (frame == nullptr || frame->plane0 == nullptr || dst == nullptr) return -2;
  const uint32_t lay = layout & 0xFF, out = output & 0xFF;
  const bool planar = lay == YUV420_PLANAR || IsPlanar422(lay);
  if (planar && (frame->plane1 == nullptr || frame->plane2 == nullptr)) return -2;
  const ConvCoeffs c = coeffs != nullptr ? *coeffs : kBt601;
  if (!(planar || lay == YUYV_PACKED || lay == UYVY_PACKED || lay == VY1UY0_PACKED)) return -1;
  if (out != RGB565_OUT && out != RGB24_OUT) return -1;

  const int64_t width = frame->width, height = frame->height;
  if (width < 2) return 0;                        // no column pair at all
  if (!IsPlanar422(lay) && height < 2) return 0;  // no row pair at all
  const int64_t bpp = out == RGB565_OUT ? 2 : 3;
  ConvertRegion(ExportSource(*frame, lay), 0, 0, width, height, c,
                {static_cast<uint8_t*>(dst), width * bpp, out});
  return 0;
}

}  // namespace yuv565_model

#endif  // YUV565_TESTS_SUPPORT_MODEL_CONVERT_H_
