// gColorConv_YUVtoRGB and its kernels. The entry tests pointers and codes, settles the factors
// and picks one row table; the kernels hold all geometry (clipping, start offsets, edge copies)
// once for every instruction-set level.
#include "convert/convert.h"

#include <cstddef>
#include <cstring>

#include "common/cpu.h"
#include "common/pixel.h"
#include "common/section.h"

namespace yuv565 {
namespace {

constexpr ConvCoeffs DefaultConvCoeffs = YUV565_COEFFS_BT601_FULL;

template <typename T>
using PlanarPairRow = void (*)(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, T* d0, T* d1, int32_t width, const ConvCoeffs& c);
template <typename T>
using PlanarRow = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v, T* d,
                           int32_t width, const ConvCoeffs& c);
template <typename T>
using PackedPairRow = void (*)(const uint8_t* s0, const uint8_t* s1, T* d0, T* d1, int32_t width,
                               const ConvCoeffs& c);
template <typename T>
using PackedRow = void (*)(const uint8_t* s, T* d, int32_t width, const ConvCoeffs& c);

// What a window kernel converts once clipped: a w x h rectangle (both >= 2), starting at frame
// column srcX and row srcY and at destination pixel dstFirst, destination rows dstStride
// pixels apart. Everything that may exceed 32 bits is pointer-width.
struct Placement {
  int32_t w, h;
  ptrdiff_t srcX, srcY;
  ptrdiff_t dstFirst, dstStride;
};

// Clips the window to the frame and the destination. An odd sx (and with evenRow an odd sy)
// is taken as the even value below it, so the walk starts on a whole pair and chroma row.
// False when fewer than 2 columns or rows remain: the edge copies would then have no
// neighbour inside the window.
YUV565_INLINE bool Place(const FrameDesc& frame, const ConvWindow& srcWin, const ConvWindow& dstWin,
                         bool evenRow, Placement* p) {
  const int64_t sx = srcWin.x & ~1;
  const int64_t sy = evenRow ? (srcWin.y & ~1) : srcWin.y;
  const int64_t frameW = frame.width;
  const int64_t frameH = frame.height;
  int64_t w = srcWin.width;
  if (frameW - sx < w) w = frameW - sx;
  if (int64_t{dstWin.width} - dstWin.x < w) w = int64_t{dstWin.width} - dstWin.x;
  int64_t h = srcWin.height;
  if (frameH - sy < h) h = frameH - sy;
  if (int64_t{dstWin.height} - dstWin.y < h) h = int64_t{dstWin.height} - dstWin.y;
  if (w < 2 || h < 2) return false;
  p->w = static_cast<int32_t>(w);
  p->h = static_cast<int32_t>(h);
  p->srcX = static_cast<ptrdiff_t>(sx);
  p->srcY = static_cast<ptrdiff_t>(sy);
  p->dstStride = dstWin.width;
  p->dstFirst = static_cast<ptrdiff_t>(dstWin.y) * p->dstStride + dstWin.x;
  return true;
}

// A pixel is kUnits elements of T: one uint16_t word, or three RGB24 bytes.
template <typename T, int kUnits>
YUV565_INLINE void RepeatLastColumn(T* row, int32_t ew) {
  std::memcpy(row + static_cast<ptrdiff_t>(ew) * kUnits,
              row + static_cast<ptrdiff_t>(ew - 1) * kUnits, sizeof(T) * kUnits);
}

// Row eh of the rectangle becomes a copy of row eh - 1, odd column included.
template <typename T, int kUnits>
YUV565_INLINE void RepeatLastRow(T* dst, const Placement& p, int32_t eh) {
  T* row = dst + (p.dstFirst + eh * p.dstStride) * kUnits;
  std::memcpy(row, row - p.dstStride * kUnits, sizeof(T) * kUnits * static_cast<size_t>(p.w));
}

template <typename T, int kUnits>
YUV565_INLINE void Planar420Window(const FrameDesc* frame, T* dst, const ConvWindow* srcWin,
                                   const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                                   PlanarPairRow<T> row) {
  Placement p;
  if (!Place(*frame, *srcWin, *dstWin, true, &p)) return;
  const ptrdiff_t lumaStride = frame->width & ~1;
  const ptrdiff_t chromaStride = lumaStride / 2;
  const int32_t ew = p.w & ~1;
  const int32_t eh = p.h & ~1;
  for (int32_t r = 0; r < eh; r += 2) {
    const uint8_t* y0 = frame->plane0 + (p.srcY + r) * lumaStride + p.srcX;
    const ptrdiff_t chroma = (p.srcY + r) / 2 * chromaStride + p.srcX / 2;
    T* d0 = dst + (p.dstFirst + r * p.dstStride) * kUnits;
    T* d1 = d0 + p.dstStride * kUnits;
    row(y0, y0 + lumaStride, frame->plane1 + chroma, frame->plane2 + chroma, d0, d1, ew, *coeffs);
    if (p.w & 1) {
      RepeatLastColumn<T, kUnits>(d0, ew);
      RepeatLastColumn<T, kUnits>(d1, ew);
    }
  }
  if (p.h & 1) RepeatLastRow<T, kUnits>(dst, p, eh);
}

template <typename T, int kUnits>
YUV565_INLINE void PackedPairWindow(const FrameDesc* frame, T* dst, const ConvWindow* srcWin,
                                    const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                                    PackedPairRow<T> row) {
  Placement p;
  if (!Place(*frame, *srcWin, *dstWin, false, &p)) return;
  const ptrdiff_t stride = 2 * static_cast<ptrdiff_t>(frame->width & ~1);
  const int32_t ew = p.w & ~1;
  const int32_t eh = p.h & ~1;
  for (int32_t r = 0; r < eh; r += 2) {
    const uint8_t* s0 = frame->plane0 + (p.srcY + r) * stride + 2 * p.srcX;
    T* d0 = dst + (p.dstFirst + r * p.dstStride) * kUnits;
    T* d1 = d0 + p.dstStride * kUnits;
    row(s0, s0 + stride, d0, d1, ew, *coeffs);
    if (p.w & 1) {
      RepeatLastColumn<T, kUnits>(d0, ew);
      RepeatLastColumn<T, kUnits>(d1, ew);
    }
  }
  if (p.h & 1) RepeatLastRow<T, kUnits>(dst, p, eh);
}

template <typename T, int kUnits>
YUV565_INLINE void PackedRowWindow(const FrameDesc* frame, T* dst, const ConvWindow* srcWin,
                                   const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                                   PackedRow<T> row) {
  Placement p;
  if (!Place(*frame, *srcWin, *dstWin, false, &p)) return;
  const ptrdiff_t stride = 2 * static_cast<ptrdiff_t>(frame->width & ~1);
  const int32_t ew = p.w & ~1;
  const int32_t eh = p.h & ~1;
  for (int32_t r = 0; r < eh; ++r) {
    T* d = dst + (p.dstFirst + r * p.dstStride) * kUnits;
    row(frame->plane0 + (p.srcY + r) * stride + 2 * p.srcX, d, ew, *coeffs);
    if (p.w & 1) RepeatLastColumn<T, kUnits>(d, ew);
  }
  if (p.h & 1) RepeatLastRow<T, kUnits>(dst, p, eh);
}

template <typename T, int kUnits>
YUV565_INLINE void Planar422Frame(const uint8_t* yPlane, const uint8_t* uPlane,
                                  const uint8_t* vPlane, T* dst, int32_t width, int32_t height,
                                  const ConvCoeffs* coeffs, PlanarRow<T> row) {
  if (width < 2) return;
  const int32_t we = width & ~1;
  const ptrdiff_t lumaStride = we;
  const ptrdiff_t chromaStride = we / 2;
  const ptrdiff_t dstStride = static_cast<ptrdiff_t>(width) * kUnits;
  for (int32_t r = 0; r < height; ++r) {
    T* d = dst + r * dstStride;
    row(yPlane + r * lumaStride, uPlane + r * chromaStride, vPlane + r * chromaStride, d, we,
        *coeffs);
    if (width & 1) RepeatLastColumn<T, kUnits>(d, we);
  }
}

}  // namespace

YUV565_COLOR void YUV420toRGB565(const FrameDesc* frame, uint16_t* dst, const ConvWindow* srcWin,
                                 const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                                 const ConvertRows& rows) {
  Planar420Window<uint16_t, 1>(frame, dst, srcWin, dstWin, coeffs, rows.YUV420toRGB565RowPair);
}

YUV565_COLOR void YUV420toRGB24(const FrameDesc* frame, uint8_t* dst, const ConvWindow* srcWin,
                                const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                                const ConvertRows& rows) {
  Planar420Window<uint8_t, 3>(frame, dst, srcWin, dstWin, coeffs, rows.YUV420toRGB24RowPair);
}

YUV565_COLOR void YUYVtoRGB565(const FrameDesc* frame, uint16_t* dst, const ConvWindow* srcWin,
                               const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                               const ConvertRows& rows) {
  PackedPairWindow<uint16_t, 1>(frame, dst, srcWin, dstWin, coeffs, rows.YUYVtoRGB565RowPair);
}

YUV565_COLOR void YUYVtoRGB24(const FrameDesc* frame, uint8_t* dst, const ConvWindow* srcWin,
                              const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                              const ConvertRows& rows) {
  PackedRowWindow<uint8_t, 3>(frame, dst, srcWin, dstWin, coeffs, rows.YUYVtoRGB24Row);
}

YUV565_COLOR void UYVYtoRGB565(const FrameDesc* frame, uint16_t* dst, const ConvWindow* srcWin,
                               const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                               const ConvertRows& rows) {
  PackedPairWindow<uint16_t, 1>(frame, dst, srcWin, dstWin, coeffs, rows.UYVYtoRGB565RowPair);
}

YUV565_COLOR void UYVYtoRGB24(const FrameDesc* frame, uint8_t* dst, const ConvWindow* srcWin,
                              const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                              const ConvertRows& rows) {
  PackedRowWindow<uint8_t, 3>(frame, dst, srcWin, dstWin, coeffs, rows.UYVYtoRGB24Row);
}

YUV565_COLOR void VY1UY0toRGB565(const FrameDesc* frame, uint16_t* dst, const ConvWindow* srcWin,
                                 const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                                 const ConvertRows& rows) {
  PackedPairWindow<uint16_t, 1>(frame, dst, srcWin, dstWin, coeffs, rows.VY1UY0toRGB565RowPair);
}

YUV565_COLOR void VY1UY0toRGB24(const FrameDesc* frame, uint8_t* dst, const ConvWindow* srcWin,
                                const ConvWindow* dstWin, const ConvCoeffs* coeffs,
                                const ConvertRows& rows) {
  PackedRowWindow<uint8_t, 3>(frame, dst, srcWin, dstWin, coeffs, rows.VY1UY0toRGB24Row);
}

YUV565_COLOR void YUV422toRGB565(const uint8_t* yPlane, const uint8_t* uPlane,
                                 const uint8_t* vPlane, uint16_t* dst, int32_t width,
                                 int32_t height, const ConvCoeffs* coeffs,
                                 const ConvertRows& rows) {
  Planar422Frame<uint16_t, 1>(yPlane, uPlane, vPlane, dst, width, height, coeffs,
                              rows.YUV422toRGB565Row);
}

YUV565_COLOR void YUV422toRGB24(const uint8_t* yPlane, const uint8_t* uPlane, const uint8_t* vPlane,
                                uint8_t* dst, int32_t width, int32_t height,
                                const ConvCoeffs* coeffs, const ConvertRows& rows) {
  Planar422Frame<uint8_t, 3>(yPlane, uPlane, vPlane, dst, width, height, coeffs,
                             rows.YUV422toRGB24Row);
}

}  // namespace yuv565

using yuv565::ConvWindow;

// Tests every pointer before any code, copies the factors once, then converts the whole frame
// into a picture of its own size through one kernel.
extern "C" YUV565_API int32_t gColorConv_YUVtoRGB(const FrameDesc* frame, void* dst,
                                                  uint32_t layout, uint32_t output,
                                                  const ConvCoeffs* coeffs) {
  if (frame == nullptr || frame->plane0 == nullptr || dst == nullptr) return -2;
  const uint32_t layoutCode = layout & 0xFFu;
  const uint32_t outputCode = output & 0xFFu;
  const bool planar =
      layoutCode == YUV420_PLANAR || layoutCode == YUV422_PLANAR || layoutCode == YVU422_PLANAR;
  if (planar && (frame->plane1 == nullptr || frame->plane2 == nullptr)) return -2;

  const ConvCoeffs factors = coeffs != nullptr ? *coeffs : yuv565::DefaultConvCoeffs;
  const ConvWindow whole{0, 0, frame->width, frame->height};

  const bool packed =
      layoutCode == YUYV_PACKED || layoutCode == UYVY_PACKED || layoutCode == VY1UY0_PACKED;
  if (!planar && !packed) return -1;
  if (outputCode != RGB565_OUT && outputCode != RGB24_OUT) return -1;

  const yuv565::ConvertRows rows = yuv565::ConvertRowsFor(yuv565::CpuLevel(), factors);
  const bool to565 = outputCode == RGB565_OUT;
  uint16_t* words = static_cast<uint16_t*>(dst);
  uint8_t* bytes = static_cast<uint8_t*>(dst);
  switch (layoutCode) {
    case YUV420_PLANAR:
      if (to565) {
        yuv565::YUV420toRGB565(frame, words, &whole, &whole, &factors, rows);
      } else {
        yuv565::YUV420toRGB24(frame, bytes, &whole, &whole, &factors, rows);
      }
      break;
    case YUV422_PLANAR:
    case YVU422_PLANAR: {
      const bool swapped = layoutCode == YVU422_PLANAR;
      const uint8_t* u = swapped ? frame->plane2 : frame->plane1;
      const uint8_t* v = swapped ? frame->plane1 : frame->plane2;
      if (to565) {
        yuv565::YUV422toRGB565(frame->plane0, u, v, words, frame->width, frame->height, &factors,
                               rows);
      } else {
        yuv565::YUV422toRGB24(frame->plane0, u, v, bytes, frame->width, frame->height, &factors,
                              rows);
      }
      break;
    }
    case YUYV_PACKED:
      if (to565) {
        yuv565::YUYVtoRGB565(frame, words, &whole, &whole, &factors, rows);
      } else {
        yuv565::YUYVtoRGB24(frame, bytes, &whole, &whole, &factors, rows);
      }
      break;
    case UYVY_PACKED:
      if (to565) {
        yuv565::UYVYtoRGB565(frame, words, &whole, &whole, &factors, rows);
      } else {
        yuv565::UYVYtoRGB24(frame, bytes, &whole, &whole, &factors, rows);
      }
      break;
    default:  // VY1UY0_PACKED
      if (to565) {
        yuv565::VY1UY0toRGB565(frame, words, &whole, &whole, &factors, rows);
      } else {
        yuv565::VY1UY0toRGB24(frame, bytes, &whole, &whole, &factors, rows);
      }
      break;
  }
  return 0;
}
