// AVX2 rows of the colour converter: 32 pixels a step; the SSE2 and then the scalar rows finish
// the rest of a run with the dither of its place, so every byte equals the scalar row's. The
// arithmetic and its ranges are in common/x86/yuv_avx2.h.
//
// Packs and unpacks work within each 128-bit half. The planar rows keep 16 pixels in order in
// each half; the packed rows end with pixels 0-7 and 16-23 in the low half and 8-15 and 24-31
// in the high half ("quarters"); each store puts the pixels back in order.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/pixel.h"
#include "common/section.h"
#include "common/x86/yuv_avx2.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace avx2 {
namespace {

// Pixels converted per step of every row below.
constexpr int32_t kStep = 32;

// Each 32-bit lane's low (even) 16-bit half copied into both halves, or its two halves swapped.
YUV565_INLINE __m256i RepeatEven16(__m256i v) {
  return ShuffleBytes(v, 0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C);
}
YUV565_INLINE __m256i SwapHalves16(__m256i v) {
  return ShuffleBytes(v, 0x01000302, 0x05040706, 0x09080B0A, 0x0D0C0F0E);
}
// 64-bit quarters 0, 2, 1, 3: quarters order to pixel order.
YUV565_INLINE __m256i QuartersInOrder(__m256i v) {
  return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0));
}

// Where the 32 pixels of an Rgb8 lie.
enum class Lay { kInOrder, kQuarters };

// Writes 32 RGB565 words.
struct To565 {
  using Pixel = uint16_t;
  static constexpr int kUnits = 1;
  template <Lay kLay>
  YUV565_INLINE static void Store(uint16_t* d, const Rgb8& p) {
    const Words32 w = PackRGB565x32(p);
    if (kLay == Lay::kQuarters) {
      Store256(d, w.lo);
      Store256(d + 16, w.hi);
    } else {
      Store256(d, _mm256_permute2x128_si256(w.lo, w.hi, 0x20));
      Store256(d + 16, _mm256_permute2x128_si256(w.lo, w.hi, 0x31));
    }
  }
};

// Byte i of block kBlock (0..2) of 16 interleaved pixels, 48 bytes, is channel p % 3 of pixel
// p / 3, p = 16 * kBlock + i. Red and green come from a vector of (R, G) byte pairs that starts
// at pixel kFirst, blue from the blue bytes; the shuffle writes zero where the other one gives.
constexpr char PickRedGreen(int block, int first, int i) {
  return (16 * block + i) % 3 < 2
             ? static_cast<char>(2 * ((16 * block + i) / 3 - first) + (16 * block + i) % 3)
             : static_cast<char>(-128);
}
constexpr char PickBlue(int block, int i) {
  return (16 * block + i) % 3 == 2 ? static_cast<char>((16 * block + i) / 3)
                                   : static_cast<char>(-128);
}
template <int kBlock, int kFirst, size_t... kI>
YUV565_INLINE __m256i RedGreenMask(std::index_sequence<kI...>) {
  return _mm256_setr_epi8(PickRedGreen(kBlock, kFirst, kI % 16)...);
}
template <int kBlock, size_t... kI>
YUV565_INLINE __m256i BlueMask(std::index_sequence<kI...>) {
  return _mm256_setr_epi8(PickBlue(kBlock, kI % 16)...);
}
template <int kBlock, int kFirst>
YUV565_INLINE __m256i InterleaveBlock(__m256i redGreen, __m256i blue) {
  const auto lanes = std::make_index_sequence<32>();
  return _mm256_or_si256(_mm256_shuffle_epi8(redGreen, RedGreenMask<kBlock, kFirst>(lanes)),
                         _mm256_shuffle_epi8(blue, BlueMask<kBlock>(lanes)));
}

// Writes 32 RGB24 pixels, 96 bytes: each half interleaves its 16 pixels into three blocks of
// 16 bytes (pixels 0-5, 5-10 and 10-15, from (R, G) pairs of pixels 0-7, 5-12 and 8-15), and
// the blocks are stored in order.
struct To24 {
  using Pixel = uint8_t;
  static constexpr int kUnits = 3;
  template <Lay kLay>
  YUV565_INLINE static void Store(uint8_t* d, const Rgb8& q) {
    const Rgb8 p = kLay == Lay::kInOrder
                       ? q
                       : Rgb8{QuartersInOrder(q.r), QuartersInOrder(q.g), QuartersInOrder(q.b)};
    const __m256i rgLo = _mm256_unpacklo_epi8(p.r, p.g);
    const __m256i rgHi = _mm256_unpackhi_epi8(p.r, p.g);
    const __m256i rgMid = _mm256_alignr_epi8(rgHi, rgLo, 10);
    const __m256i x0 = InterleaveBlock<0, 0>(rgLo, p.b);
    const __m256i x1 = InterleaveBlock<1, 5>(rgMid, p.b);
    const __m256i x2 = InterleaveBlock<2, 8>(rgHi, p.b);
    Store256(d, _mm256_permute2x128_si256(x0, x1, 0x20));
    Store256(d + 32, _mm256_permute2x128_si256(x2, x0, 0x30));
    Store256(d + 64, _mm256_permute2x128_si256(x1, x2, 0x31));
  }
};

// Planar 4:2:0 row pairs over n pixels, n a multiple of kStep.
template <typename Out>
YUV565_INLINE void Planar420(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                             const uint8_t* v, typename Out::Pixel* d0, typename Out::Pixel* d1,
                             int32_t n, const ConvCoeffs& c, const Dither& upper,
                             const Dither& lower) {
  const Factors f = LoadFactors(c);
  for (int32_t x = 0; x < n; x += kStep) {
    const PairTerms t = PlanarTerms(Load128(u + x / 2), Load128(v + x / 2), f);
    const __m256i a = Load256(y0 + x);
    const __m256i b = Load256(y1 + x);
    Out::template Store<Lay::kInOrder>(d0 + x * Out::kUnits, PlanarPixels(a, t, upper));
    Out::template Store<Lay::kInOrder>(d1 + x * Out::kUnits, PlanarPixels(b, t, lower));
  }
}

// Planar 4:2:2 rows over n pixels, n a multiple of kStep.
template <typename Out>
YUV565_INLINE void Planar422(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                             typename Out::Pixel* d, int32_t n, const ConvCoeffs& c,
                             const Dither& dither) {
  const Factors f = LoadFactors(c);
  for (int32_t x = 0; x < n; x += kStep) {
    const PairTerms t = PlanarTerms(Load128(u + x / 2), Load128(v + x / 2), f);
    const __m256i a = Load256(y + x);
    Out::template Store<Lay::kInOrder>(d + x * Out::kUnits, PlanarPixels(a, t, dither));
  }
}

// Where the samples of a packed pair lie, seen as two 16-bit words: luma in the low or high
// byte of each word (Y1 first when swapped), chroma in the other byte, U first or V first.
struct PackedYUYV {
  static constexpr bool kLumaHigh = false, kLumaSwapped = false, kVFirst = false;
};
struct PackedUYVY {
  static constexpr bool kLumaHigh = true, kLumaSwapped = false, kVFirst = false;
};
struct PackedVY1UY0 {
  static constexpr bool kLumaHigh = true, kLumaSwapped = true, kVFirst = true;
};

// The 16 lumas of 32 packed bytes, in pixel order, as 16-bit lanes.
template <typename Order>
YUV565_INLINE __m256i PackedLuma(__m256i s) {
  const __m256i y = Order::kLumaHigh ? _mm256_srli_epi16(s, 8) : _mm256_and_si256(s, Set16(0xFF));
  return Order::kLumaSwapped ? SwapHalves16(y) : y;
}

// The terms of the 8 pairs in 32 packed bytes, spread over their 16 pixels, dither added.
// The chroma words alternate (du, dv) or (dv, du), times 4: one high-half product gives both
// red and blue terms, each in the half of its difference; the multiply-add of the times-4
// differences is 4 * (uToG * du + vToG * dv), whose high half is the green term.
template <typename Order>
YUV565_INLINE void PackedTerms(__m256i s, const ConvCoeffs& c, const Dither& d, __m256i* r,
                               __m256i* g, __m256i* b) {
  const __m256i chroma =
      Order::kLumaHigh ? _mm256_and_si256(s, Set16(0xFF)) : _mm256_srli_epi16(s, 8);
  const __m256i dc4 = _mm256_slli_epi16(_mm256_sub_epi16(chroma, Set16(128)), 2);
  const bool vFirst = Order::kVFirst;
  const __m256i rbFactors = vFirst ? _mm256_unpacklo_epi16(Set16(c.vToR), Set16(c.uToB))
                                   : _mm256_unpacklo_epi16(Set16(c.uToB), Set16(c.vToR));
  const __m256i gFactors = vFirst ? _mm256_unpacklo_epi16(Set16(c.vToG), Set16(c.uToG))
                                  : _mm256_unpacklo_epi16(Set16(c.uToG), Set16(c.vToG));
  const __m256i rb = MulHiS16(dc4, rbFactors);
  const __m256i gTerm = RepeatOdd16(MulAddPairsS16(dc4, gFactors));
  *r = _mm256_add_epi16(vFirst ? RepeatEven16(rb) : RepeatOdd16(rb), d.r);
  *g = _mm256_sub_epi16(d.g, gTerm);
  *b = _mm256_add_epi16(vFirst ? RepeatOdd16(rb) : RepeatEven16(rb), d.b);
}

// 32 pixels of one packed row, 64 bytes at s, in quarters.
template <typename Order>
YUV565_INLINE Rgb8 PackedPixels(const uint8_t* s, const ConvCoeffs& c, const Dither& d) {
  const __m256i a = Load256(s);
  const __m256i b = Load256(s + 32);
  PixelTerms t;
  PackedTerms<Order>(a, c, d, &t.r[0], &t.g[0], &t.b[0]);
  PackedTerms<Order>(b, c, d, &t.r[1], &t.g[1], &t.b[1]);
  return Pixels(PackedLuma<Order>(a), PackedLuma<Order>(b), t);
}

// Packed row pairs into RGB565 over n pixels, n a multiple of kStep.
template <typename Order>
YUV565_INLINE void Packed565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                             int32_t n, const ConvCoeffs& c) {
  const Dither upper = DitherOf(Dither2x2[0][0], Dither2x2[0][1]);
  const Dither lower = DitherOf(Dither2x2[1][0], Dither2x2[1][1]);
  for (int32_t x = 0; x < n; x += kStep) {
    To565::Store<Lay::kQuarters>(d0 + x, PackedPixels<Order>(s0 + 2 * x, c, upper));
    To565::Store<Lay::kQuarters>(d1 + x, PackedPixels<Order>(s1 + 2 * x, c, lower));
  }
}

// Packed rows into RGB24 over n pixels, n a multiple of kStep.
template <typename Order>
YUV565_INLINE void Packed24(const uint8_t* s, uint8_t* d, int32_t n, const ConvCoeffs& c) {
  const Dither none = NoDither();
  for (int32_t x = 0; x < n; x += kStep) {
    To24::Store<Lay::kQuarters>(d + 3 * x, PackedPixels<Order>(s + 2 * x, c, none));
  }
}

}  // namespace

// Each row converts the largest multiple of 32 pixels of its run and hands the rest, from the
// next whole pair on, to the SSE2 row, which converts 16 more where it can and leaves the last
// pairs to the scalar row; reads and writes stay inside the run.
#if defined(YUV565_HAVE_SSE2)
namespace rest = ::yuv565::sse2;
#else
namespace rest = ::yuv565::scalar;
#endif

YUV565_COLOR void YUV420toRGB565RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                        const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,
                                        const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Planar420<To565>(y0, y1, u, v, d0, d1, n, c, DitherOf(Dither2x2[0][0], Dither2x2[0][1]),
                   DitherOf(Dither2x2[1][0], Dither2x2[1][1]));
  rest::YUV420toRGB565RowPair(y0 + n, y1 + n, u + n / 2, v + n / 2, d0 + n, d1 + n, width - n, c);
}

YUV565_COLOR void YUV420toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                       const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                                       const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Planar420<To24>(y0, y1, u, v, d0, d1, n, c, NoDither(), NoDither());
  rest::YUV420toRGB24RowPair(y0 + n, y1 + n, u + n / 2, v + n / 2, d0 + 3 * n, d1 + 3 * n,
                             width - n, c);
}

YUV565_COLOR void YUV422toRGB565Row(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                    uint16_t* d, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Planar422<To565>(y, u, v, d, n, c, DitherOf(Dither1x2[0], Dither1x2[1]));
  rest::YUV422toRGB565Row(y + n, u + n / 2, v + n / 2, d + n, width - n, c);
}

YUV565_COLOR void YUV422toRGB24Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                                   int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Planar422<To24>(y, u, v, d, n, c, NoDither());
  rest::YUV422toRGB24Row(y + n, u + n / 2, v + n / 2, d + 3 * n, width - n, c);
}

YUV565_COLOR void YUYVtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                      uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed565<PackedYUYV>(s0, s1, d0, d1, n, c);
  rest::YUYVtoRGB565RowPair(s0 + 2 * n, s1 + 2 * n, d0 + n, d1 + n, width - n, c);
}

YUV565_COLOR void UYVYtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                      uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed565<PackedUYVY>(s0, s1, d0, d1, n, c);
  rest::UYVYtoRGB565RowPair(s0 + 2 * n, s1 + 2 * n, d0 + n, d1 + n, width - n, c);
}

YUV565_COLOR void VY1UY0toRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                        uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed565<PackedVY1UY0>(s0, s1, d0, d1, n, c);
  rest::VY1UY0toRGB565RowPair(s0 + 2 * n, s1 + 2 * n, d0 + n, d1 + n, width - n, c);
}

YUV565_COLOR void YUYVtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed24<PackedYUYV>(s, d, n, c);
  rest::YUYVtoRGB24Row(s + 2 * n, d + 3 * n, width - n, c);
}

YUV565_COLOR void UYVYtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed24<PackedUYVY>(s, d, n, c);
  rest::UYVYtoRGB24Row(s + 2 * n, d + 3 * n, width - n, c);
}

YUV565_COLOR void VY1UY0toRGB24Row(const uint8_t* s, uint8_t* d, int32_t width,
                                   const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed24<PackedVY1UY0>(s, d, n, c);
  rest::VY1UY0toRGB24Row(s + 2 * n, d + 3 * n, width - n, c);
}

}  // namespace avx2
}  // namespace yuv565
