// AVX2 rows of the colour converter: 32 pixels a step; the SSE2 and then the scalar rows finish
// the rest of a run with the dither of its place, so every byte equals the scalar row's.
//
// The arithmetic is the SSE2 rows' in 256-bit registers: with every factor f in -32768..32767
// and d = U - 128 or V - 128 in -128..127, (f * d) >> 14 is exactly the high half of the
// 16x16-bit product (d * 4) * f; the green sum is one multiply-add of (du, dv) pairs into
// 32 bits (|sum| <= 2^23), shifted by 14. Terms lie in -512..512, so luma plus a term plus a
// dither fits 16 bits, and the unsigned saturating pack to bytes is the clamp.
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
#include "convert/convert_rows.h"

namespace yuv565 {
namespace avx2 {
namespace {

// Pixels converted per step of every row below.
constexpr int32_t kStep = 32;

YUV565_COLOR_INLINE __m256i Load256(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
YUV565_COLOR_INLINE __m128i Load128(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
YUV565_COLOR_INLINE void Store256(void* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
YUV565_COLOR_INLINE __m256i Set16(int32_t v) {
  return _mm256_set1_epi16(static_cast<int16_t>(v));
}
YUV565_COLOR_INLINE __m256i Set8(int32_t v) { return _mm256_set1_epi8(static_cast<char>(v)); }
// The high 16 bits of each signed 16x16-bit product.
YUV565_COLOR_INLINE __m256i MulHiS16(__m256i a, __m256i b) { return _mm256_mulhi_epi16(a, b); }
// Each 32-bit lane: a.lo * b.lo + a.hi * b.hi of its two signed 16-bit halves.
YUV565_COLOR_INLINE __m256i MulAddPairsS16(__m256i a, __m256i b) {
  return _mm256_madd_epi16(a, b);
}
// Signed 16-bit lanes to bytes clamped to 0..255, within each half: lo's lanes, then hi's.
YUV565_COLOR_INLINE __m256i PackU8Saturate(__m256i lo, __m256i hi) {
  return _mm256_packus_epi16(lo, hi);
}
// Bytes 0-7 (lo) or 8-15 (hi) of each half zero-extended to 16-bit lanes.
YUV565_COLOR_INLINE __m256i WidenLoU8(__m256i v) {
  return _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
}
YUV565_COLOR_INLINE __m256i WidenHiU8(__m256i v) {
  return _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}
// 16-bit lanes 0-3 (lo) or 4-7 (hi) of each half, each repeated into two neighbouring lanes.
YUV565_COLOR_INLINE __m256i RepeatLo16(__m256i v) { return _mm256_unpacklo_epi16(v, v); }
YUV565_COLOR_INLINE __m256i RepeatHi16(__m256i v) { return _mm256_unpackhi_epi16(v, v); }
// A byte shuffle with the same four 32-bit mask words in both halves.
YUV565_COLOR_INLINE __m256i ShuffleBytes(__m256i v, int32_t w0, int32_t w1, int32_t w2,
                                         int32_t w3) {
  return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(_mm_setr_epi32(w0, w1, w2, w3)));
}
// Each 32-bit lane's low (even) or high (odd) 16-bit half copied into both halves, or its two
// halves swapped.
YUV565_COLOR_INLINE __m256i RepeatEven16(__m256i v) {
  return ShuffleBytes(v, 0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C);
}
YUV565_COLOR_INLINE __m256i RepeatOdd16(__m256i v) {
  return ShuffleBytes(v, 0x03020302, 0x07060706, 0x0B0A0B0A, 0x0F0E0F0E);
}
YUV565_COLOR_INLINE __m256i SwapHalves16(__m256i v) {
  return ShuffleBytes(v, 0x01000302, 0x05040706, 0x09080B0A, 0x0D0C0F0E);
}
// 64-bit quarters 0, 2, 1, 3: quarters order to pixel order.
YUV565_COLOR_INLINE __m256i QuartersInOrder(__m256i v) {
  return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0));
}

// The factors broadcast: vToR and uToB in every 16-bit lane, (uToG, vToG) in every 32-bit lane.
struct Factors {
  __m256i vToR, uToB, toG;
};
YUV565_COLOR_INLINE Factors LoadFactors(const ConvCoeffs& c) {
  return Factors{Set16(c.vToR), Set16(c.uToB),
                 _mm256_unpacklo_epi16(Set16(c.uToG), Set16(c.vToG))};
}

// One channel's dither for 16 pixels of a row: left pixel of each pair in the even lanes.
struct Dither {
  __m256i r, g, b;
};
YUV565_COLOR_INLINE Dither DitherOf(const DitherOffset& left, const DitherOffset& right) {
  return Dither{_mm256_unpacklo_epi16(Set16(left.r), Set16(right.r)),
                _mm256_unpacklo_epi16(Set16(left.g), Set16(right.g)),
                _mm256_unpacklo_epi16(Set16(left.b), Set16(right.b))};
}
// RGB24 output has no dither.
YUV565_COLOR_INLINE Dither NoDither() {
  return Dither{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
}

// What each of 32 pixels adds to its luma, dither included, in the lanes of WidenLoU8 ([0])
// and WidenHiU8 ([1]) of the pixels' luma: pixels 0-7 and 16-23, and 8-15 and 24-31. Green
// holds dither - gTerm.
struct PixelTerms {
  __m256i r[2], g[2], b[2];
};

// The terms of 16 chroma pairs: red and blue one pair a lane, in order; green already spread
// over the pairs' pixels as PixelTerms holds them.
struct PairTerms {
  __m256i r, b, g[2];
};

// The terms of 16 pairs from 16 U and 16 V bytes. The multiply-add of the times-4 differences
// is 4 * (uToG * du + vToG * dv), whose high half is the green term.
YUV565_COLOR_INLINE PairTerms PlanarTerms(__m128i u8, __m128i v8, const Factors& f) {
  const __m256i k128 = Set16(128);
  const __m256i du4 = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(u8), k128), 2);
  const __m256i dv4 = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(v8), k128), 2);
  PairTerms t;
  t.r = MulHiS16(dv4, f.vToR);
  t.b = MulHiS16(du4, f.uToB);
  t.g[0] = RepeatOdd16(MulAddPairsS16(_mm256_unpacklo_epi16(du4, dv4), f.toG));
  t.g[1] = RepeatOdd16(MulAddPairsS16(_mm256_unpackhi_epi16(du4, dv4), f.toG));
  return t;
}

// Spreads the terms of 16 pairs over their 32 pixels and adds the dither.
YUV565_COLOR_INLINE PixelTerms SpreadTerms(const PairTerms& t, const Dither& d) {
  PixelTerms p;
  p.r[0] = _mm256_add_epi16(RepeatLo16(t.r), d.r);
  p.r[1] = _mm256_add_epi16(RepeatHi16(t.r), d.r);
  p.g[0] = _mm256_sub_epi16(d.g, t.g[0]);
  p.g[1] = _mm256_sub_epi16(d.g, t.g[1]);
  p.b[0] = _mm256_add_epi16(RepeatLo16(t.b), d.b);
  p.b[1] = _mm256_add_epi16(RepeatHi16(t.b), d.b);
  return p;
}

// 32 pixels as three vectors of clamped channel bytes.
struct Rgb8 {
  __m256i r, g, b;
};
YUV565_COLOR_INLINE Rgb8 Pixels(__m256i yLo, __m256i yHi, const PixelTerms& t) {
  return Rgb8{PackU8Saturate(_mm256_add_epi16(yLo, t.r[0]), _mm256_add_epi16(yHi, t.r[1])),
              PackU8Saturate(_mm256_add_epi16(yLo, t.g[0]), _mm256_add_epi16(yHi, t.g[1])),
              PackU8Saturate(_mm256_add_epi16(yLo, t.b[0]), _mm256_add_epi16(yHi, t.b[1]))};
}

// Where the 32 pixels of an Rgb8 lie.
enum class Lay { kInOrder, kQuarters };

// Writes 32 RGB565 words. The high byte of a word is R & 0xF8 | G >> 5, the low byte
// (G << 3) & 0xE0 | B >> 3; the 16-bit shifts spill bits into the neighbouring byte, which the
// masks drop.
struct To565 {
  using Pixel = uint16_t;
  static constexpr int kUnits = 1;
  template <Lay kLay>
  YUV565_COLOR_INLINE static void Store(uint16_t* d, const Rgb8& p) {
    const __m256i hi = _mm256_or_si256(_mm256_and_si256(p.r, Set8(0xF8)),
                                       _mm256_and_si256(_mm256_srli_epi16(p.g, 5), Set8(7)));
    const __m256i lo =
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(p.g, 3), Set8(0xE0)),
                        _mm256_and_si256(_mm256_srli_epi16(p.b, 3), Set8(0x1F)));
    const __m256i w0 = _mm256_unpacklo_epi8(lo, hi);
    const __m256i w1 = _mm256_unpackhi_epi8(lo, hi);
    if (kLay == Lay::kQuarters) {
      Store256(d, w0);
      Store256(d + 16, w1);
    } else {
      Store256(d, _mm256_permute2x128_si256(w0, w1, 0x20));
      Store256(d + 16, _mm256_permute2x128_si256(w0, w1, 0x31));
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
YUV565_COLOR_INLINE __m256i RedGreenMask(std::index_sequence<kI...>) {
  return _mm256_setr_epi8(PickRedGreen(kBlock, kFirst, kI % 16)...);
}
template <int kBlock, size_t... kI>
YUV565_COLOR_INLINE __m256i BlueMask(std::index_sequence<kI...>) {
  return _mm256_setr_epi8(PickBlue(kBlock, kI % 16)...);
}
template <int kBlock, int kFirst>
YUV565_COLOR_INLINE __m256i InterleaveBlock(__m256i redGreen, __m256i blue) {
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
  YUV565_COLOR_INLINE static void Store(uint8_t* d, const Rgb8& q) {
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
YUV565_COLOR_INLINE void Planar420(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                   const uint8_t* v, typename Out::Pixel* d0,
                                   typename Out::Pixel* d1, int32_t n, const ConvCoeffs& c,
                                   const Dither& upper, const Dither& lower) {
  const Factors f = LoadFactors(c);
  for (int32_t x = 0; x < n; x += kStep) {
    const PairTerms t = PlanarTerms(Load128(u + x / 2), Load128(v + x / 2), f);
    const __m256i a = Load256(y0 + x);
    const __m256i b = Load256(y1 + x);
    Out::template Store<Lay::kInOrder>(d0 + x * Out::kUnits,
                                       Pixels(WidenLoU8(a), WidenHiU8(a), SpreadTerms(t, upper)));
    Out::template Store<Lay::kInOrder>(d1 + x * Out::kUnits,
                                       Pixels(WidenLoU8(b), WidenHiU8(b), SpreadTerms(t, lower)));
  }
}

// Planar 4:2:2 rows over n pixels, n a multiple of kStep.
template <typename Out>
YUV565_COLOR_INLINE void Planar422(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                   typename Out::Pixel* d, int32_t n, const ConvCoeffs& c,
                                   const Dither& dither) {
  const Factors f = LoadFactors(c);
  for (int32_t x = 0; x < n; x += kStep) {
    const PairTerms t = PlanarTerms(Load128(u + x / 2), Load128(v + x / 2), f);
    const __m256i a = Load256(y + x);
    Out::template Store<Lay::kInOrder>(d + x * Out::kUnits,
                                       Pixels(WidenLoU8(a), WidenHiU8(a), SpreadTerms(t, dither)));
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
YUV565_COLOR_INLINE __m256i PackedLuma(__m256i s) {
  const __m256i y = Order::kLumaHigh ? _mm256_srli_epi16(s, 8) : _mm256_and_si256(s, Set16(0xFF));
  return Order::kLumaSwapped ? SwapHalves16(y) : y;
}

// The terms of the 8 pairs in 32 packed bytes, spread over their 16 pixels, dither added.
// The chroma words alternate (du, dv) or (dv, du), times 4: one high-half product gives both
// red and blue terms, each in the half of its difference; the multiply-add of the times-4
// differences is 4 * (uToG * du + vToG * dv), whose high half is the green term.
template <typename Order>
YUV565_COLOR_INLINE void PackedTerms(__m256i s, const ConvCoeffs& c, const Dither& d,
                                     __m256i* r, __m256i* g, __m256i* b) {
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
YUV565_COLOR_INLINE Rgb8 PackedPixels(const uint8_t* s, const ConvCoeffs& c, const Dither& d) {
  const __m256i a = Load256(s);
  const __m256i b = Load256(s + 32);
  PixelTerms t;
  PackedTerms<Order>(a, c, d, &t.r[0], &t.g[0], &t.b[0]);
  PackedTerms<Order>(b, c, d, &t.r[1], &t.g[1], &t.b[1]);
  return Pixels(PackedLuma<Order>(a), PackedLuma<Order>(b), t);
}

// Packed row pairs into RGB565 over n pixels, n a multiple of kStep.
template <typename Order>
YUV565_COLOR_INLINE void Packed565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                   uint16_t* d1, int32_t n, const ConvCoeffs& c) {
  const Dither upper = DitherOf(Dither2x2[0][0], Dither2x2[0][1]);
  const Dither lower = DitherOf(Dither2x2[1][0], Dither2x2[1][1]);
  for (int32_t x = 0; x < n; x += kStep) {
    To565::Store<Lay::kQuarters>(d0 + x, PackedPixels<Order>(s0 + 2 * x, c, upper));
    To565::Store<Lay::kQuarters>(d1 + x, PackedPixels<Order>(s1 + 2 * x, c, lower));
  }
}

// Packed rows into RGB24 over n pixels, n a multiple of kStep.
template <typename Order>
YUV565_COLOR_INLINE void Packed24(const uint8_t* s, uint8_t* d, int32_t n, const ConvCoeffs& c) {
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
