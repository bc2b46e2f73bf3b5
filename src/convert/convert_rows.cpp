// Scalar rows of the colour converter: the reference every SIMD row must match byte for byte,
// the path of CPUs without SIMD, and the path of runs shorter than a SIMD row's step.
#include "convert/convert_rows.h"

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

template <TermsFn Terms>
YUV565_INLINE void Planar420To565(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                  const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,
                                  const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(u[i], v[i], c);
    d0[0] = ToRGB565(y0[0], t, kUpperLeft);
    d0[1] = ToRGB565(y0[1], t, kUpperRight);
    d1[0] = ToRGB565(y1[0], t, kLowerLeft);
    d1[1] = ToRGB565(y1[1], t, kLowerRight);
    y0 += 2, y1 += 2, d0 += 2, d1 += 2;
  }
}

template <TermsFn Terms>
YUV565_INLINE void Planar420To24(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                 const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                                 const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(u[i], v[i], c);
    ToRGB24(y0[0], t, d0);
    ToRGB24(y0[1], t, d0 + 3);
    ToRGB24(y1[0], t, d1);
    ToRGB24(y1[1], t, d1 + 3);
    y0 += 2, y1 += 2, d0 += 6, d1 += 6;
  }
}

template <TermsFn Terms>
YUV565_INLINE void Planar422To565(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint16_t* d,
                                  int32_t width, const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(u[i], v[i], c);
    d[0] = ToRGB565(y[0], t, kPairLeft);
    d[1] = ToRGB565(y[1], t, kPairRight);
    y += 2, d += 2;
  }
}

template <TermsFn Terms>
YUV565_INLINE void Planar422To24(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                                 int32_t width, const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(u[i], v[i], c);
    ToRGB24(y[0], t, d);
    ToRGB24(y[1], t, d + 3);
    y += 2, d += 6;
  }
}

template <TermsFn Terms, const PackedOrder& kOrder>
YUV565_INLINE void PackedTo565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                               int32_t width, const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t0 = Terms(s0[kOrder.u], s0[kOrder.v], c);
    const ChromaTerms t1 = Terms(s1[kOrder.u], s1[kOrder.v], c);
    d0[0] = ToRGB565(s0[kOrder.y0], t0, kUpperLeft);
    d0[1] = ToRGB565(s0[kOrder.y1], t0, kUpperRight);
    d1[0] = ToRGB565(s1[kOrder.y0], t1, kLowerLeft);
    d1[1] = ToRGB565(s1[kOrder.y1], t1, kLowerRight);
    s0 += 4, s1 += 4, d0 += 2, d1 += 2;
  }
}

template <TermsFn Terms, const PackedOrder& kOrder>
YUV565_INLINE void PackedTo24(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  for (int32_t i = 0, pairs = width >> 1; i < pairs; ++i) {
    const ChromaTerms t = Terms(s[kOrder.u], s[kOrder.v], c);
    ToRGB24(s[kOrder.y0], t, d);
    ToRGB24(s[kOrder.y1], t, d + 3);
    s += 4, d += 6;
  }
}

// The wide rows: same loops, terms exact for any factors.
YUV565_COLOR void YUV420toRGB565RowPairWide(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                            const uint8_t* v, uint16_t* d0, uint16_t* d1,
                                            int32_t width, const ConvCoeffs& c) {
  Planar420To565<ComputeChromaTermsWide>(y0, y1, u, v, d0, d1, width, c);
}
YUV565_COLOR void YUV420toRGB24RowPairWide(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                           const uint8_t* v, uint8_t* d0, uint8_t* d1,
                                           int32_t width, const ConvCoeffs& c) {
  Planar420To24<ComputeChromaTermsWide>(y0, y1, u, v, d0, d1, width, c);
}
YUV565_COLOR void YUV422toRGB565RowWide(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                        uint16_t* d, int32_t width, const ConvCoeffs& c) {
  Planar422To565<ComputeChromaTermsWide>(y, u, v, d, width, c);
}
YUV565_COLOR void YUV422toRGB24RowWide(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                       uint8_t* d, int32_t width, const ConvCoeffs& c) {
  Planar422To24<ComputeChromaTermsWide>(y, u, v, d, width, c);
}
YUV565_COLOR void YUYVtoRGB565RowPairWide(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                          uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  PackedTo565<ComputeChromaTermsWide, kYUYV>(s0, s1, d0, d1, width, c);
}
YUV565_COLOR void UYVYtoRGB565RowPairWide(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                          uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  PackedTo565<ComputeChromaTermsWide, kUYVY>(s0, s1, d0, d1, width, c);
}
YUV565_COLOR void VY1UY0toRGB565RowPairWide(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                            uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  PackedTo565<ComputeChromaTermsWide, kVY1UY0>(s0, s1, d0, d1, width, c);
}
YUV565_COLOR void YUYVtoRGB24RowWide(const uint8_t* s, uint8_t* d, int32_t width,
                                     const ConvCoeffs& c) {
  PackedTo24<ComputeChromaTermsWide, kYUYV>(s, d, width, c);
}
YUV565_COLOR void UYVYtoRGB24RowWide(const uint8_t* s, uint8_t* d, int32_t width,
                                     const ConvCoeffs& c) {
  PackedTo24<ComputeChromaTermsWide, kUYVY>(s, d, width, c);
}
YUV565_COLOR void VY1UY0toRGB24RowWide(const uint8_t* s, uint8_t* d, int32_t width,
                                       const ConvCoeffs& c) {
  PackedTo24<ComputeChromaTermsWide, kVY1UY0>(s, d, width, c);
}

}  // namespace

namespace scalar {

// One row pair of 4:2:0 into RGB565 with the 2x2 dither. Reads width luma of each row and
// width / 2 of U and V; writes exactly width words of each output row; width even.
YUV565_COLOR void YUV420toRGB565RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                        const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,
                                        const ConvCoeffs& c) {
  Planar420To565<ComputeChromaTerms>(y0, y1, u, v, d0, d1, width, c);
}

// One row pair of 4:2:0 into RGB24. Reads width luma of each row and width / 2 of U and V;
// writes exactly 3 * width bytes of each output row; width even.
YUV565_COLOR void YUV420toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                       const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                                       const ConvCoeffs& c) {
  Planar420To24<ComputeChromaTerms>(y0, y1, u, v, d0, d1, width, c);
}

// One row of planar 4:2:2 into RGB565 with the 1x2 dither. Reads width luma and width / 2 of
// U and V; writes exactly width words; width even.
YUV565_COLOR void YUV422toRGB565Row(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                    uint16_t* d, int32_t width, const ConvCoeffs& c) {
  Planar422To565<ComputeChromaTerms>(y, u, v, d, width, c);
}

// One row of planar 4:2:2 into RGB24. Reads width luma and width / 2 of U and V; writes
// exactly 3 * width bytes; width even.
YUV565_COLOR void YUV422toRGB24Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                                   int32_t width, const ConvCoeffs& c) {
  Planar422To24<ComputeChromaTerms>(y, u, v, d, width, c);
}

// One row pair of packed 4:2:2 (bytes Y0 U Y1 V) into RGB565 with the 2x2 dither, each row
// with its own chroma. Reads 2 * width bytes of each source row; writes exactly width words of
// each output row; width even.
YUV565_COLOR void YUYVtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                      uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  PackedTo565<ComputeChromaTerms, kYUYV>(s0, s1, d0, d1, width, c);
}

// As YUYVtoRGB565RowPair for bytes U Y0 V Y1.
YUV565_COLOR void UYVYtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                      uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  PackedTo565<ComputeChromaTerms, kUYVY>(s0, s1, d0, d1, width, c);
}

// As YUYVtoRGB565RowPair for bytes V Y1 U Y0.
YUV565_COLOR void VY1UY0toRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                        uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  PackedTo565<ComputeChromaTerms, kVY1UY0>(s0, s1, d0, d1, width, c);
}

// One row of packed 4:2:2 (bytes Y0 U Y1 V) into RGB24. Reads 2 * width bytes; writes exactly
// 3 * width bytes; width even.
YUV565_COLOR void YUYVtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  PackedTo24<ComputeChromaTerms, kYUYV>(s, d, width, c);
}

// As YUYVtoRGB24Row for bytes U Y0 V Y1.
YUV565_COLOR void UYVYtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  PackedTo24<ComputeChromaTerms, kUYVY>(s, d, width, c);
}

// As YUYVtoRGB24Row for bytes V Y1 U Y0.
YUV565_COLOR void VY1UY0toRGB24Row(const uint8_t* s, uint8_t* d, int32_t width,
                                   const ConvCoeffs& c) {
  PackedTo24<ComputeChromaTerms, kVY1UY0>(s, d, width, c);
}

ConvertRows NarrowRows() {
  ConvertRows table{};
  ConvertRows* rows = &table;
  YUV565_CONVERT_ROWS(YUV565_ROW_SET, scalar)
  return table;
}

// Sets member `name` to the wide twin of the scalar row.
#define YUV565_ROW_SET_WIDE(arg, Type, name) rows->name = name##Wide;

ConvertRows WideRows() {
  ConvertRows table{};
  ConvertRows* rows = &table;
  YUV565_CONVERT_ROWS(YUV565_ROW_SET_WIDE, )
  return table;
}

#undef YUV565_ROW_SET_WIDE

}  // namespace scalar
}  // namespace yuv565
