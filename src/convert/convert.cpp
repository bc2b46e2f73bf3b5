// SPDX-License-Identifier: BSD-3-Clause
// gColorConv_YUVtoRGB and its kernels. The entry tests pointers and codes, settles the factors,
// describes the frame with the strides its layout fixes and picks one row table; the kernels
// hold all geometry (clipping, start offsets, edge copies) once for every instruction-set level
// and every stride.
#include "convert/convert.h"

#include <cstddef>
#include <cstring>

#include "common/cpu.h"
#include "common/pixel.h"
#include "common/section.h"

namespace yuv565 {
namespace {

constexpr ConvCoeffs DefaultConvCoeffs = YUV565_COEFFS_BT601_FULL;

// A pixel is kUnits elements of T: one RGB565 word, or three RGB24 bytes.
template <typename T>
constexpr int kUnits = sizeof(T) == 1 ? 3 : 1;

// What a window kernel converts once clipped: a w x h rectangle (both >= 2), starting at frame
// column srcX and row srcY and at destination element dstFirst. Everything that may exceed 32
// bits is pointer-width.
struct Placement {
  int32_t w, h;
  ptrdiff_t srcX, srcY;
  ptrdiff_t dstFirst;
};

// Clips the window to the frame and the destination. An odd sx (and with evenRow an odd sy)
// is taken as the even value below it, so the walk starts on a whole pair and chroma row.
// False when fewer than 2 columns or rows remain: the edge copies would then have no
// neighbour inside the window.
template <typename T>
YUV565_INLINE bool Place(const SourceFrame& src, const ConvWindow& srcWin, const ConvWindow& dstWin,
                         bool evenRow, const Plane<T>& dst, Placement* p) {
  const int64_t sx = srcWin.x & ~1;
  const int64_t sy = evenRow ? (srcWin.y & ~1) : srcWin.y;
  int64_t w = srcWin.width;
  if (int64_t{src.width} - sx < w) w = int64_t{src.width} - sx;
  if (int64_t{dstWin.width} - dstWin.x < w) w = int64_t{dstWin.width} - dstWin.x;
  int64_t h = srcWin.height;
  if (int64_t{src.height} - sy < h) h = int64_t{src.height} - sy;
  if (int64_t{dstWin.height} - dstWin.y < h) h = int64_t{dstWin.height} - dstWin.y;
  if (w < 2 || h < 2) return false;
  p->w = static_cast<int32_t>(w);
  p->h = static_cast<int32_t>(h);
  p->srcX = static_cast<ptrdiff_t>(sx);
  p->srcY = static_cast<ptrdiff_t>(sy);
  p->dstFirst = static_cast<ptrdiff_t>(dstWin.y) * dst.Step() +
                static_cast<ptrdiff_t>(dstWin.x) * kUnits<T>;
  return true;
}

// Pixel ew of a row becomes a copy of pixel ew - 1.
template <typename T>
YUV565_INLINE void RepeatLastColumn(T* row, int32_t ew) {
  std::memcpy(row + static_cast<ptrdiff_t>(ew) * kUnits<T>,
              row + static_cast<ptrdiff_t>(ew - 1) * kUnits<T>, sizeof(T) * kUnits<T>);
}

// Rows that lie end to end in the source planes and in the destination, with an even width,
// are one run to a row whose pixels depend only on their own pair and the parity of their
// column (every RGB24 row, and the 4:2:2 rows into RGB565 with their one-row dither): the same
// bytes with no per-row set-up and no overlapping last step per row. JoinRows(w, h, convert)
// calls convert(r, n) for runs of n whole rows from row r, each run at most 2^24 pixels, which
// keeps every offset the rows compute (up to 3 bytes a pixel) far inside int32.
constexpr int64_t kMaxJoinedRun = int64_t{1} << 24;
template <typename Convert>
YUV565_INLINE void JoinRows(int32_t w, int32_t h, Convert convert) {
  int32_t rows = 1;
  while (rows < h && int64_t{w} * rows * 2 <= kMaxJoinedRun) rows *= 2;
  for (int32_t r = 0; r < h; r += rows) convert(r, h - r < rows ? h - r : rows);
}

// A streamed walk converts runs of each row into a buffer on the stack (in L1) and streams them
// out: kChunk pixels a run, the last run of a row taking the rest when that is at most
// kChunkMax, so no run is shorter than kChunkMax - kChunk (two AVX2 steps).
constexpr int32_t kChunk = 1024;
constexpr int32_t kChunkMax = kChunk + 64;

// Whether w x h output pixels of T are more bytes than the table's streaming stores take.
template <typename T>
YUV565_INLINE bool StreamsOutput(const StreamStores& stream, int32_t w, int32_t h) {
  return int64_t{w} * h * kUnits<T> * static_cast<int64_t>(sizeof(T)) > stream.above;
}

// Converts the even width ew of kRows rows through the stack buffer and streams them to the
// rows from d on, step elements apart; with `odd`, pixel ew of each row repeats pixel ew - 1.
// convert(x, n, buf, bufStep) converts n pixels from column x into kRows rows of buf.
template <typename T, int kRows, typename Convert>
YUV565_INLINE void StreamRows(T* d, ptrdiff_t step, int32_t ew, bool odd, StreamRowFn* stream,
                              Convert convert) {
  constexpr ptrdiff_t kBufStep = (kChunkMax + 1) * kUnits<T>;
  alignas(64) T buf[kRows * kBufStep];
  for (int32_t x = 0; x < ew;) {
    const int32_t n = ew - x <= kChunkMax ? ew - x : kChunk;
    convert(x, n, buf, kBufStep);
    const bool last = x + n == ew;
    const size_t bytes = sizeof(T) * kUnits<T> * static_cast<size_t>(n + (last && odd ? 1 : 0));
    for (int k = 0; k < kRows; ++k) {
      if (last && odd) RepeatLastColumn(buf + k * kBufStep, n);
      stream(d + k * step + static_cast<ptrdiff_t>(x) * kUnits<T>, buf + k * kBufStep, bytes);
    }
    x += n;
  }
}

// What a window kernel is asked: the source, the destination, the two windows (clipped by
// Place), the factors and the streaming stores its walk may use.
template <typename T, typename Terms = ConvCoeffs>
struct WindowJob {
  const SourceFrame& src;
  const Plane<T>& dst;
  const ConvWindow& srcWin;
  const ConvWindow& dstWin;
  const Terms& c;  // what the rows take for their terms: the factors, or a chroma table
  StreamStores stream;
};

// Places the window (kEvenRow: on an even source row) and walks it kRows rows at a time:
// convert(sy, sx, n, d, dStep) converts n pixels from column sx of source rows sy onwards into
// rows from d on, dStep elements apart (the whole even width in place, or a run of it through
// StreamRows when `stream` takes this output); an odd last column repeats the pixel before it,
// an odd last row the row before it.
// With kRows 1, sourceJoins(w) says whether source rows of the window's width w lie end to end;
// rows that do, into destination rows that do too, go to convert as joined runs (JoinRows).
template <int kRows, bool kEvenRow, typename T, typename Terms, typename Convert, typename Joins>
YUV565_INLINE void WalkWindow(const WindowJob<T, Terms>& job, Convert convert, Joins sourceJoins) {
  Placement p;
  if (!Place(job.src, job.srcWin, job.dstWin, kEvenRow, job.dst, &p)) return;
  const Plane<T>& dst = job.dst;
  const ptrdiff_t step = dst.Step();
  const int32_t ew = p.w & ~1;
  const int32_t eh = p.h & ~1;
  const bool streamed = job.stream.row != nullptr && StreamsOutput<T>(job.stream, p.w, p.h);
  const bool joined = kRows == 1 && !streamed && ew == p.w &&
                      step == ptrdiff_t{p.w} * kUnits<T> && sourceJoins(p.w);
  if (joined) {
    JoinRows(ew, eh, [&](int32_t r, int32_t n) {
      convert(p.srcY + r, p.srcX, ew * n, dst.data + p.dstFirst + r * step, step);
    });
  }
  for (int32_t r = joined ? eh : 0; r < eh; r += kRows) {
    T* d = dst.data + p.dstFirst + r * step;
    const ptrdiff_t sy = p.srcY + r;
    if (streamed) {
      StreamRows<T, kRows>(d, step, ew, (p.w & 1) != 0, job.stream.row,
                           [&](int32_t x, int32_t n, T* b, ptrdiff_t bStep) {
                             convert(sy, p.srcX + x, n, b, bStep);
                           });
      continue;
    }
    convert(sy, p.srcX, ew, d, step);
    if (p.w & 1) {
      for (int k = 0; k < kRows; ++k) RepeatLastColumn(d + k * step, ew);
    }
  }
  if (streamed) job.stream.fence();
  if (p.h & 1) {
    T* row = dst.data + p.dstFirst + eh * step;
    std::memcpy(row, row - step, sizeof(T) * kUnits<T> * static_cast<size_t>(p.w));
  }
}

// Row pairs are never joined: the next pair's rows do not follow the last one's.
YUV565_INLINE bool NeverJoins(int32_t) { return false; }

// The window walks, one per row shape: planar and semi-planar 4:2:0 and packed 4:2:2 in row
// pairs, packed 4:2:2 row by row. plane[i].data + r * stride + column is the sample of row r; a
// 4:2:0 chroma row serves luma rows 2 * r and 2 * r + 1 (semi-planar: plane[1] holds one row of
// chroma pairs, 2 bytes a pair), a packed pixel is 2 bytes.
template <typename T, typename Terms>
YUV565_INLINE void Window(const WindowJob<T, Terms>& job,
                          void row(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*,
                                   T*, T*, int32_t, const Terms&)) {
  const Plane<const uint8_t>& y = job.src.plane[0];
  const Plane<const uint8_t>& u = job.src.plane[1];
  const Plane<const uint8_t>& v = job.src.plane[2];
  WalkWindow<2, true>(job, [&](ptrdiff_t sy, ptrdiff_t sx, int32_t n, T* d, ptrdiff_t dStep) {
    const uint8_t* y0 = y.data + sy * y.stride + sx;
    const ptrdiff_t cy = sy / 2, cx = sx / 2;
    row(y0, y0 + y.stride, u.data + cy * u.stride + cx, v.data + cy * v.stride + cx, d, d + dStep,
        n, job.c);
  }, NeverJoins);
}
template <typename T>
YUV565_INLINE void Window(const WindowJob<T>& job,
                          void row(const uint8_t*, const uint8_t*, const uint8_t*, T*, T*, int32_t,
                                   const ConvCoeffs&)) {
  const Plane<const uint8_t>& y = job.src.plane[0];
  const Plane<const uint8_t>& uv = job.src.plane[1];
  WalkWindow<2, true>(job, [&](ptrdiff_t sy, ptrdiff_t sx, int32_t n, T* d, ptrdiff_t dStep) {
    const uint8_t* y0 = y.data + sy * y.stride + sx;
    row(y0, y0 + y.stride, uv.data + sy / 2 * uv.stride + sx, d, d + dStep, n, job.c);
  }, NeverJoins);
}
template <typename T, typename Terms>
YUV565_INLINE void Window(const WindowJob<T, Terms>& job,
                          void row(const uint8_t*, const uint8_t*, T*, T*, int32_t,
                                   const Terms&)) {
  const Plane<const uint8_t>& s = job.src.plane[0];
  WalkWindow<2, false>(job, [&](ptrdiff_t sy, ptrdiff_t sx, int32_t n, T* d, ptrdiff_t dStep) {
    const uint8_t* s0 = s.data + sy * s.stride + 2 * sx;
    row(s0, s0 + s.stride, d, d + dStep, n, job.c);
  }, NeverJoins);
}
template <typename T, typename Terms>
YUV565_INLINE void Window(const WindowJob<T, Terms>& job,
                          void row(const uint8_t*, T*, int32_t, const Terms&)) {
  const Plane<const uint8_t>& s = job.src.plane[0];
  WalkWindow<1, false>(
      job,
      [&](ptrdiff_t sy, ptrdiff_t sx, int32_t n, T* d, ptrdiff_t) {
        row(s.data + sy * s.stride + 2 * sx, d, n, job.c);
      },
      [&](int32_t w) { return s.stride == 2 * ptrdiff_t{w}; });
}

// Walks the rows of the frame; row(y, u, v, d, width, terms) converts one, terms the factors or
// the chroma table the row reads.
template <typename T, typename Terms, typename Row>
YUV565_INLINE void Planar422Walk(const SourceFrame& src, const Plane<T>& dst, const Terms& terms,
                                 Row* row) {
  const int32_t we = src.width & ~1;
  const bool odd = (src.width & 1) != 0;
  // The rows' pointers and steps in locals: the row call may write any memory, so fields read
  // through src and dst would be read again for every row.
  const uint8_t* y = src.plane[0].data;
  const uint8_t* u = src.plane[1].data;
  const uint8_t* v = src.plane[2].data;
  const ptrdiff_t yStep = src.plane[0].stride, uStep = src.plane[1].stride;
  const ptrdiff_t vStep = src.plane[2].stride, dStep = dst.Step();
  T* d = dst.data;
  if (!odd && yStep == we && uStep == we / 2 && vStep == we / 2 && dStep == we * kUnits<T>) {
    return JoinRows(we, src.height, [&](int32_t r, int32_t n) {
      row(y + r * yStep, u + r * uStep, v + r * vStep, d + r * dStep, we * n, terms);
    });
  }
  for (int32_t r = src.height; r > 0; --r, y += yStep, u += uStep, v += vStep, d += dStep) {
    row(y, u, v, d, we, terms);
    if (odd) RepeatLastColumn(d, we);
  }
}

// Converts with tableRow where the table has one (ConvertRows), its chroma table filled once
// for the frame by fill; otherwise with row.
template <typename T, typename Row, typename TableRow>
YUV565_INLINE void Planar422Frame(const SourceFrame& src, const Plane<T>& dst, const ConvCoeffs& c,
                                  Row* row, TableRow* tableRow,
                                  void fill(const ConvCoeffs&, ChromaTable*)) {
  if (src.width < 2) return;
  if (tableRow != nullptr) {
    ChromaTable table;
    fill(c, &table);
    Planar422Walk(src, dst, table, tableRow);
  } else {
    Planar422Walk(src, dst, c, row);
  }
}

// The kernels of one output, as the entry picks them by layout.
template <typename Pixel>
struct OutputKernels {
  WindowKernel<Pixel>* planar420;
  FrameKernel<Pixel>* planar422;
  WindowKernel<Pixel>* yuyv;
  WindowKernel<Pixel>* uyvy;
  WindowKernel<Pixel>* vy1uy0;
};

// The whole frame of a valid layout into a picture of its own size, rows width pixels long.
template <typename Pixel>
YUV565_INLINE void ConvertWhole(const FrameDesc& frame, uint32_t layout, void* dst,
                                const ConvCoeffs& factors, const ConvertRows& rows,
                                const OutputKernels<Pixel>& k) {
  const SourceFrame src = LayoutSource(frame, layout);
  const Plane<Pixel> out{static_cast<Pixel*>(dst),
                         static_cast<ptrdiff_t>(frame.width) * kUnits<Pixel> *
                             static_cast<ptrdiff_t>(sizeof(Pixel))};
  const ConvWindow whole{0, 0, frame.width, frame.height};
  switch (layout) {
    case YUV420_PLANAR:
      return k.planar420(src, out, &whole, &whole, &factors, rows);
    case YUV422_PLANAR:
    case YVU422_PLANAR:
      return k.planar422(src, out, &factors, rows);
    case YUYV_PACKED:
      return k.yuyv(src, out, &whole, &whole, &factors, rows);
    case UYVY_PACKED:
      return k.uyvy(src, out, &whole, &whole, &factors, rows);
    default:  // VY1UY0_PACKED
      return k.vy1uy0(src, out, &whole, &whole, &factors, rows);
  }
}

}  // namespace

SourceFrame LayoutSource(const FrameDesc& frame, uint32_t layout) {
  const ptrdiff_t we = frame.width & ~1;
  const bool packed = layout == YUYV_PACKED || layout == UYVY_PACKED || layout == VY1UY0_PACKED;
  const bool swapped = layout == YVU422_PLANAR;
  return SourceFrame{frame.width,
                     frame.height,
                     {{frame.plane0, packed ? 2 * we : we},
                      {swapped ? frame.plane2 : frame.plane1, we / 2},
                      {swapped ? frame.plane1 : frame.plane2, we / 2}}};
}

// The window kernels, each the walk of its row's shape over one row of the table; `streamed`
// says whether the walk may stream a large output through the stream buffer
// (kStreamOutputBytes, convert_rows.h, says where that was measured faster).
#define YUV565_WINDOW_KERNEL(name, Pixel, row, streamed)                                        \
  YUV565_COLOR void name(const SourceFrame& src, const Plane<Pixel>& dst,                      \
                         const ConvWindow* srcWin, const ConvWindow* dstWin,                   \
                         const ConvCoeffs* coeffs, const ConvertRows& rows) {                  \
    Window(WindowJob<Pixel>{src, dst, *srcWin, *dstWin, *coeffs,                               \
                            streamed ? rows.stream : StreamStores{}},                          \
           rows.row);                                                                          \
  }
// The walks of a planar 4:2:0 or packed window, each in a frame of its own: with the factors
// (and a stream buffer where the kernel streams), or with a table row, its chroma table filled
// once by fill. The table rows are the scalar level's, which has no streaming stores: that walk
// writes in place, its frame holding the table and no stream buffer.
template <bool kStreamed, typename T, typename Row>
YUV565_NOINLINE void FactorsWindow(const SourceFrame& src, const Plane<T>& dst,
                                   const ConvWindow& srcWin, const ConvWindow& dstWin,
                                   const ConvCoeffs& c, StreamStores stream, Row* row) {
  Window(WindowJob<T>{src, dst, srcWin, dstWin, c, kStreamed ? stream : StreamStores{}}, row);
}
template <typename T, typename Row>
YUV565_NOINLINE void TableWindow(const SourceFrame& src, const Plane<T>& dst,
                                 const ConvWindow& srcWin, const ConvWindow& dstWin,
                                 const ConvCoeffs& c, Row* row,
                                 void fill(const ConvCoeffs&, ChromaTable*)) {
  ChromaTable table;
  fill(c, &table);
  Window(WindowJob<T, ChromaTable>{src, dst, srcWin, dstWin, table, StreamStores{}}, row);
}

// Whether the window's output, once placed, is more bytes than the streaming stores take.
template <typename T>
YUV565_INLINE bool WindowStreams(const SourceFrame& src, const ConvWindow& srcWin,
                                 const ConvWindow& dstWin, const Plane<T>& dst,
                                 const StreamStores& stream) {
  Placement p;
  return Place(src, srcWin, dstWin, true, dst, &p) && StreamsOutput<T>(stream, p.w, p.h);
}

// The planar 4:2:0 kernels: with the table row where the table has one; for a large output
// with the table's stream row pair in place where it has one, else (`streamed`) through the
// stream buffer where the level has streaming stores.
#define YUV565_PLANAR420_KERNEL(name, Pixel, row, fill, streamed)                               \
  YUV565_COLOR void name(const SourceFrame& src, const Plane<Pixel>& dst,                       \
                         const ConvWindow* srcWin, const ConvWindow* dstWin,                    \
                         const ConvCoeffs* coeffs, const ConvertRows& rows) {                   \
    if (rows.row##Table##RowPair != nullptr) {                                                  \
      TableWindow(src, dst, *srcWin, *dstWin, *coeffs, rows.row##Table##RowPair, scalar::fill); \
    } else if (rows.row##Stream##RowPair != nullptr &&                                          \
               WindowStreams(src, *srcWin, *dstWin, dst, rows.stream)) {                        \
      FactorsWindow<false>(src, dst, *srcWin, *dstWin, *coeffs, rows.stream,                    \
                           rows.row##Stream##RowPair);                                          \
    } else {                                                                                    \
      FactorsWindow<streamed>(src, dst, *srcWin, *dstWin, *coeffs, rows.stream,                 \
                              rows.row##RowPair);                                               \
    }                                                                                           \
  }
YUV565_PLANAR420_KERNEL(YUV420toRGB565, uint16_t, YUV420toRGB565, FillChromaTable2x2, false)
YUV565_PLANAR420_KERNEL(YUV420toRGB24, uint8_t, YUV420toRGB24, FillChromaTable24, true)
#undef YUV565_PLANAR420_KERNEL

// The kernels of the exports' packed layouts: with the table row where the table has one.
// `shape` is the rows' suffix (RowPair, Row).
#define YUV565_TABLE_KERNEL(name, Pixel, shape, fill, streamed)                                \
  YUV565_COLOR void name(const SourceFrame& src, const Plane<Pixel>& dst,                      \
                         const ConvWindow* srcWin, const ConvWindow* dstWin,                   \
                         const ConvCoeffs* coeffs, const ConvertRows& rows) {                  \
    if (rows.name##Table##shape != nullptr) {                                                  \
      TableWindow(src, dst, *srcWin, *dstWin, *coeffs, rows.name##Table##shape, scalar::fill); \
    } else {                                                                                   \
      FactorsWindow<streamed>(src, dst, *srcWin, *dstWin, *coeffs, rows.stream,               \
                              rows.name##shape);                                               \
    }                                                                                          \
  }
YUV565_TABLE_KERNEL(YUYVtoRGB565, uint16_t, RowPair, FillChromaTable2x2, false)
YUV565_TABLE_KERNEL(UYVYtoRGB565, uint16_t, RowPair, FillChromaTable2x2, false)
YUV565_TABLE_KERNEL(VY1UY0toRGB565, uint16_t, RowPair, FillChromaTable2x2, false)
YUV565_TABLE_KERNEL(YUYVtoRGB24, uint8_t, Row, FillChromaTable24, false)
YUV565_TABLE_KERNEL(UYVYtoRGB24, uint8_t, Row, FillChromaTable24, false)
YUV565_TABLE_KERNEL(VY1UY0toRGB24, uint8_t, Row, FillChromaTable24, false)
#undef YUV565_TABLE_KERNEL
YUV565_WINDOW_KERNEL(NV12toRGB565, uint16_t, NV12toRGB565RowPair, false)
YUV565_WINDOW_KERNEL(NV12toRGB24, uint8_t, NV12toRGB24RowPair, true)
YUV565_WINDOW_KERNEL(NV21toRGB565, uint16_t, NV21toRGB565RowPair, false)
YUV565_WINDOW_KERNEL(NV21toRGB24, uint8_t, NV21toRGB24RowPair, true)
YUV565_WINDOW_KERNEL(YVYUtoRGB565, uint16_t, YVYUtoRGB565RowPair, false)
YUV565_WINDOW_KERNEL(VYUYtoRGB565, uint16_t, VYUYtoRGB565RowPair, false)
YUV565_WINDOW_KERNEL(YVYUtoRGB24, uint8_t, YVYUtoRGB24Row, false)
YUV565_WINDOW_KERNEL(VYUYtoRGB24, uint8_t, VYUYtoRGB24Row, false)
#undef YUV565_WINDOW_KERNEL

YUV565_COLOR void YUV422toRGB565(const SourceFrame& src, const Plane<uint16_t>& dst,
                                 const ConvCoeffs* coeffs, const ConvertRows& rows) {
  Planar422Frame(src, dst, *coeffs, rows.YUV422toRGB565Row, rows.YUV422toRGB565TableRow,
                 scalar::FillChromaTable1x2);
}

YUV565_COLOR void YUV422toRGB24(const SourceFrame& src, const Plane<uint8_t>& dst,
                                const ConvCoeffs* coeffs, const ConvertRows& rows) {
  Planar422Frame(src, dst, *coeffs, rows.YUV422toRGB24Row, rows.YUV422toRGB24TableRow,
                 scalar::FillChromaTable24);
}

}  // namespace yuv565

// Tests every pointer before any code, copies the factors once, then converts the whole frame
// into a picture of its own size through one kernel.
extern "C" YUV565_API int32_t gColorConv_YUVtoRGB(const FrameDesc* frame, void* dst,
                                                  uint32_t layout, uint32_t output,
                                                  const ConvCoeffs* coeffs) {
  using namespace yuv565;
  if (frame == nullptr || frame->plane0 == nullptr || dst == nullptr) return -2;
  const uint32_t layoutCode = layout & 0xFFu;
  const uint32_t outputCode = output & 0xFFu;
  const bool planar =
      layoutCode == YUV420_PLANAR || layoutCode == YUV422_PLANAR || layoutCode == YVU422_PLANAR;
  if (planar && (frame->plane1 == nullptr || frame->plane2 == nullptr)) return -2;

  const ConvCoeffs factors = coeffs != nullptr ? *coeffs : DefaultConvCoeffs;

  const bool packed =
      layoutCode == YUYV_PACKED || layoutCode == UYVY_PACKED || layoutCode == VY1UY0_PACKED;
  if (!planar && !packed) return -1;
  if (outputCode != RGB565_OUT && outputCode != RGB24_OUT) return -1;

  const ConvertRows rows = ConvertRowsFor(CpuLevel(), factors);
  if (outputCode == RGB565_OUT) {
    ConvertWhole<uint16_t>(*frame, layoutCode, dst, factors, rows,
                           {YUV420toRGB565, YUV422toRGB565, YUYVtoRGB565, UYVYtoRGB565,
                            VY1UY0toRGB565});
  } else {
    ConvertWhole<uint8_t>(*frame, layoutCode, dst, factors, rows,
                          {YUV420toRGB24, YUV422toRGB24, YUYVtoRGB24, UYVYtoRGB24, VY1UY0toRGB24});
  }
  return 0;
}
