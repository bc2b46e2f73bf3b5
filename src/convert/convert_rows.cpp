// Scalar rows of the colour converter: the reference every SIMD row must match byte for byte,
// the path of CPUs without SIMD, and the path of runs shorter than a SIMD row's step. One
// template per source shape, instantiated once per form (range, byte order) and factor width.
#include "convert/convert_rows.h"

#include <cstddef>

#include "common/pixel.h"
#include "common/section.h"

namespace yuv565 {
namespace {

using TermsFn = ChromaTerms (*)(int32_t u, int32_t v, const ConvCoeffs& f);

// The dither of each place, named so the loops below index nothing.
constexpr DitherOffset kUpperLeft = Dither2x2[0][0];
constexpr DitherOffset kUpperRight = Dither2x2[0][1];
constexpr DitherOffset kLowerLeft = Dither2x2[1][0];
constexpr DitherOffset kLowerRight = Dither2x2[1][1];
constexpr DitherOffset kPairLeft = Dither1x2[0];
constexpr DitherOffset kPairRight = Dither1x2[1];

// 4:2:0 row pairs; chroma sample i of U and V at u[i * kChromaStep] and v[i * kChromaStep]
// (1: planes, 2: interleaved pairs).
template <TermsFn Terms, typename Range, typename Words, ptrdiff_t kChromaStep>
YUV565_INLINE void Planar420To565(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                  const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,
                                  const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(u[i * kChromaStep], v[i * kChromaStep], c);
    d0[0] = Words::Word(ToRGB565(Range::Luma(y0[0]), t, kUpperLeft));
    d0[1] = Words::Word(ToRGB565(Range::Luma(y0[1]), t, kUpperRight));
    d1[0] = Words::Word(ToRGB565(Range::Luma(y1[0]), t, kLowerLeft));
    d1[1] = Words::Word(ToRGB565(Range::Luma(y1[1]), t, kLowerRight));
    y0 += 2, y1 += 2, d0 += 2, d1 += 2;
  }
}

template <TermsFn Terms, typename Range, ptrdiff_t kChromaStep>
YUV565_INLINE void Planar420To24(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                 const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                                 const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(u[i * kChromaStep], v[i * kChromaStep], c);
    ToRGB24(Range::Luma(y0[0]), t, d0);
    ToRGB24(Range::Luma(y0[1]), t, d0 + 3);
    ToRGB24(Range::Luma(y1[0]), t, d1);
    ToRGB24(Range::Luma(y1[1]), t, d1 + 3);
    y0 += 2, y1 += 2, d0 += 6, d1 += 6;
  }
}

template <TermsFn Terms, typename Range, typename Words>
YUV565_INLINE void Planar422To565(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint16_t* d,
                                  int32_t width, const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(u[i], v[i], c);
    d[0] = Words::Word(ToRGB565(Range::Luma(y[0]), t, kPairLeft));
    d[1] = Words::Word(ToRGB565(Range::Luma(y[1]), t, kPairRight));
    y += 2, d += 2;
  }
}

template <TermsFn Terms, typename Range>
YUV565_INLINE void Planar422To24(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                                 int32_t width, const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(u[i], v[i], c);
    ToRGB24(Range::Luma(y[0]), t, d);
    ToRGB24(Range::Luma(y[1]), t, d + 3);
    y += 2, d += 6;
  }
}

template <TermsFn Terms, typename Range, typename Words, const PackedOrder& kOrder>
YUV565_INLINE void PackedTo565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                               int32_t width, const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t0 = Terms(s0[kOrder.u], s0[kOrder.v], c);
    const ChromaTerms t1 = Terms(s1[kOrder.u], s1[kOrder.v], c);
    d0[0] = Words::Word(ToRGB565(Range::Luma(s0[kOrder.y0]), t0, kUpperLeft));
    d0[1] = Words::Word(ToRGB565(Range::Luma(s0[kOrder.y1]), t0, kUpperRight));
    d1[0] = Words::Word(ToRGB565(Range::Luma(s1[kOrder.y0]), t1, kLowerLeft));
    d1[1] = Words::Word(ToRGB565(Range::Luma(s1[kOrder.y1]), t1, kLowerRight));
    s0 += 4, s1 += 4, d0 += 2, d1 += 2;
  }
}

template <TermsFn Terms, typename Range, const PackedOrder& kOrder>
YUV565_INLINE void PackedTo24(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(s[kOrder.u], s[kOrder.v], c);
    ToRGB24(Range::Luma(s[kOrder.y0]), t, d);
    ToRGB24(Range::Luma(s[kOrder.y1]), t, d + 3);
    s += 4, d += 6;
  }
}

}  // namespace

// The rows of one form (convert_rows.h), over the templates above: the exports' layouts (OLD)
// and the companion's (NEW), each with its list's contract.
#define YUV565_SCALAR_OLD_565_ROWS(Terms, Range, Words)                                         \
  YUV565_COLOR void YUV420toRGB565RowPair(const uint8_t* y0, const uint8_t* y1,                 \
                                          const uint8_t* u, const uint8_t* v, uint16_t* d0,     \
                                          uint16_t* d1, int32_t width, const ConvCoeffs& c) {   \
    Planar420To565<Terms, Range, Words, 1>(y0, y1, u, v, d0, d1, width, c);                     \
  }                                                                                             \
  YUV565_COLOR void YUV422toRGB565Row(const uint8_t* y, const uint8_t* u, const uint8_t* v,     \
                                      uint16_t* d, int32_t width, const ConvCoeffs& c) {        \
    Planar422To565<Terms, Range, Words>(y, u, v, d, width, c);                                  \
  }                                                                                             \
  YUV565_SCALAR_PACKED_565(YUYVtoRGB565RowPair, Terms, Range, Words, kYUYV)                     \
  YUV565_SCALAR_PACKED_565(UYVYtoRGB565RowPair, Terms, Range, Words, kUYVY)                     \
  YUV565_SCALAR_PACKED_565(VY1UY0toRGB565RowPair, Terms, Range, Words, kVY1UY0)

#define YUV565_SCALAR_NEW_565_ROWS(Terms, Range, Words)                                         \
  YUV565_COLOR void NV12toRGB565RowPair(const uint8_t* y0, const uint8_t* y1,                   \
                                        const uint8_t* uv, uint16_t* d0, uint16_t* d1,          \
                                        int32_t width, const ConvCoeffs& c) {                   \
    Planar420To565<Terms, Range, Words, 2>(y0, y1, uv, uv + 1, d0, d1, width, c);               \
  }                                                                                             \
  YUV565_COLOR void NV21toRGB565RowPair(const uint8_t* y0, const uint8_t* y1,                   \
                                        const uint8_t* vu, uint16_t* d0, uint16_t* d1,          \
                                        int32_t width, const ConvCoeffs& c) {                   \
    Planar420To565<Terms, Range, Words, 2>(y0, y1, vu + 1, vu, d0, d1, width, c);               \
  }                                                                                             \
  YUV565_SCALAR_PACKED_565(YVYUtoRGB565RowPair, Terms, Range, Words, kYVYU)                     \
  YUV565_SCALAR_PACKED_565(VYUYtoRGB565RowPair, Terms, Range, Words, kVYUY)

#define YUV565_SCALAR_PACKED_565(name, Terms, Range, Words, kOrder)                             \
  YUV565_COLOR void name(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,      \
                         int32_t width, const ConvCoeffs& c) {                                  \
    PackedTo565<Terms, Range, Words, kOrder>(s0, s1, d0, d1, width, c);                         \
  }

#define YUV565_SCALAR_OLD_24_ROWS(Terms, Range)                                                 \
  YUV565_COLOR void YUV420toRGB24RowPair(const uint8_t* y0, const uint8_t* y1,                  \
                                         const uint8_t* u, const uint8_t* v, uint8_t* d0,       \
                                         uint8_t* d1, int32_t width, const ConvCoeffs& c) {     \
    Planar420To24<Terms, Range, 1>(y0, y1, u, v, d0, d1, width, c);                             \
  }                                                                                             \
  YUV565_COLOR void YUV422toRGB24Row(const uint8_t* y, const uint8_t* u, const uint8_t* v,      \
                                     uint8_t* d, int32_t width, const ConvCoeffs& c) {          \
    Planar422To24<Terms, Range>(y, u, v, d, width, c);                                          \
  }                                                                                             \
  YUV565_SCALAR_PACKED_24(YUYVtoRGB24Row, Terms, Range, kYUYV)                                  \
  YUV565_SCALAR_PACKED_24(UYVYtoRGB24Row, Terms, Range, kUYVY)                                  \
  YUV565_SCALAR_PACKED_24(VY1UY0toRGB24Row, Terms, Range, kVY1UY0)

#define YUV565_SCALAR_NEW_24_ROWS(Terms, Range)                                                 \
  YUV565_COLOR void NV12toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, \
                                       uint8_t* d0, uint8_t* d1, int32_t width,                 \
                                       const ConvCoeffs& c) {                                   \
    Planar420To24<Terms, Range, 2>(y0, y1, uv, uv + 1, d0, d1, width, c);                       \
  }                                                                                             \
  YUV565_COLOR void NV21toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, \
                                       uint8_t* d0, uint8_t* d1, int32_t width,                 \
                                       const ConvCoeffs& c) {                                   \
    Planar420To24<Terms, Range, 2>(y0, y1, vu + 1, vu, d0, d1, width, c);                       \
  }                                                                                             \
  YUV565_SCALAR_PACKED_24(YVYUtoRGB24Row, Terms, Range, kYVYU)                                  \
  YUV565_SCALAR_PACKED_24(VYUYtoRGB24Row, Terms, Range, kVYUY)

#define YUV565_SCALAR_PACKED_24(name, Terms, Range, kOrder)                                     \
  YUV565_COLOR void name(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {    \
    PackedTo24<Terms, Range, kOrder>(s, d, width, c);                                           \
  }

namespace scalar {

#if !defined(YUV565_COMPANION_PART)

YUV565_SCALAR_OLD_565_ROWS(ComputeChromaTerms, FullRange, MachineWords)
YUV565_SCALAR_OLD_24_ROWS(ComputeChromaTerms, FullRange)
namespace wide {
YUV565_SCALAR_OLD_565_ROWS(ComputeChromaTermsWide, FullRange, MachineWords)
YUV565_SCALAR_OLD_24_ROWS(ComputeChromaTermsWide, FullRange)
}  // namespace wide

ConvertRows NarrowRows() {
  ConvertRows table{};
  ConvertRows* rows = &table;
  YUV565_CONVERT_EXPORT_ROWS(YUV565_ROW_SET, scalar)
  return table;
}

ConvertRows WideRows() {
  ConvertRows table{};
  ConvertRows* rows = &table;
  YUV565_CONVERT_EXPORT_ROWS(YUV565_ROW_SET, scalar::wide)
  return table;
}

#else  // the companion's part: the new layouts in full range, every row of the other forms

YUV565_SCALAR_NEW_565_ROWS(ComputeChromaTerms, FullRange, MachineWords)
YUV565_SCALAR_NEW_24_ROWS(ComputeChromaTerms, FullRange)
namespace wide {
YUV565_SCALAR_NEW_565_ROWS(ComputeChromaTermsWide, FullRange, MachineWords)
YUV565_SCALAR_NEW_24_ROWS(ComputeChromaTermsWide, FullRange)
}  // namespace wide
namespace wide_swapped {
YUV565_SCALAR_OLD_565_ROWS(ComputeChromaTermsWide, FullRange, SwappedWords)
YUV565_SCALAR_NEW_565_ROWS(ComputeChromaTermsWide, FullRange, SwappedWords)
}  // namespace wide_swapped
namespace swapped {
YUV565_SCALAR_OLD_565_ROWS(ComputeChromaTerms, FullRange, SwappedWords)
YUV565_SCALAR_NEW_565_ROWS(ComputeChromaTerms, FullRange, SwappedWords)
}  // namespace swapped
namespace limited {
YUV565_SCALAR_OLD_565_ROWS(ComputeChromaTerms, LimitedRange, MachineWords)
YUV565_SCALAR_NEW_565_ROWS(ComputeChromaTerms, LimitedRange, MachineWords)
YUV565_SCALAR_OLD_24_ROWS(ComputeChromaTerms, LimitedRange)
YUV565_SCALAR_NEW_24_ROWS(ComputeChromaTerms, LimitedRange)
}  // namespace limited
namespace limited_swapped {
YUV565_SCALAR_OLD_565_ROWS(ComputeChromaTerms, LimitedRange, SwappedWords)
YUV565_SCALAR_NEW_565_ROWS(ComputeChromaTerms, LimitedRange, SwappedWords)
}  // namespace limited_swapped

ConvertRows NarrowRows(ConvertForm form) {
  ConvertRows table{};
  ConvertRows* rows = &table;
  YUV565_CONVERT_FILL_FORM(scalar, form);
  return table;
}

ConvertRows WideRows(bool swapped) {
  ConvertRows table{};
  ConvertRows* rows = &table;
  YUV565_CONVERT_24_ROWS(YUV565_ROW_SET, scalar::wide)
  if (swapped) {
    YUV565_CONVERT_565_ROWS(YUV565_ROW_SET, scalar::wide_swapped)
  } else {
    YUV565_CONVERT_565_ROWS(YUV565_ROW_SET, scalar::wide)
  }
  return table;
}

#endif

}  // namespace scalar
}  // namespace yuv565
