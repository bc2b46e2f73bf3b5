// SPDX-License-Identifier: BSD-3-Clause
// AVX2 rows of the colour converter: 32 pixels a step, the last step of a run ending with it
// (ForEachStep; the packed pairs into RGB565 take a rest of 16 pixels or fewer of both rows in
// one step, the one-row rows into RGB24 and the planar 4:2:2 rows into RGB565 stream the aligned
// steps of a run as long as a large frame, ForEachRowStep, and the stream row pairs those of
// every run, ForEachStreamedStep); runs shorter than 32 pixels go to the scalar row, so every
// byte equals the scalar row's. The arithmetic and its ranges are in common/x86/yuv_avx2.h.
//
// Packs and unpacks work within each 128-bit half. The planar rows keep 16 pixels in order in
// each half. The packed rows load 32 bytes a vector and end with pixels 0-7 and 16-23 in the
// low half and 8-15 and 24-31 in the high half ("quarters"), which the RGB565 store and the
// RGB24 store of ordinary steps (Quarters24) put back in order; their streamed steps load the
// 16-byte quarters of the source into the halves so that the pixels end in order.
// The planar 4:2:2 rows into RGB565 have pixels 0-7 and 16-23 in the low half of their bytes,
// 8-15 and 24-31 in the high, which unpack into words in order (Convert422To565).
//
// On the AVX2 EPYC (Zen 5) where they were measured, the rows are bound by its four vector
// pipes: every vector operation costs about a quarter cycle, shuffles and blends alike, while
// loads and stores come free (a 32-pixel step into RGB24 of 36 operations took 9 cycles, one
// operation fewer 2-3 % less), and an insert from memory costs more than a blend of two loads. So
// the packed rows are written for the fewest vector operations a step.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/pixel.h"
#include "common/section.h"
#include "common/tail.h"
#include "common/x86/yuv_avx2.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace avx2 {
namespace {

// Pixels converted per step of every row below.
constexpr int32_t kStep = 32;

// How far ahead of its loads a row pair prefetches each source row, in bytes (a hint only: it
// may point past the run). Rows that read two source rows at once lose the hardware
// prefetcher's pace on frames that leave the caches: measured at 3840x2160 on an AVX2 EPYC,
// calls interleaved, YUYV pairs into RGB565 2.3 times and 4:2:0 pairs 1.1 times faster with it,
// 1920x1080 and smaller the same; the streamed steps of the stream row pairs prefetch the
// chroma too (3840x2160 into RGB565 3-10 % faster, into RGB24 2-3 %). The planar 4:2:2 rows
// prefetch their luma in their streamed steps only (a run as long as a large frame):
// 3840x2160 into RGB565 and RGB24 about 5 % faster so, in their ordinary steps (1920x1080) 2-5 %
// slower; their chroma gained nothing.
constexpr int32_t kPrefetchAhead = 1024;

// Where the 32 pixels of an Rgb8 lie.
enum class Lay { kInOrder, kQuarters };

// 32 bytes to d: an ordinary store, or with kStream a non-temporal one, which writes the whole
// line without reading it first (d then 32-byte aligned).
template <bool kStream>
YUV565_INLINE void StoreMaybeStreamed(void* d, __m256i v) {
  if (kStream) {
    _mm256_stream_si256(static_cast<__m256i*>(d), v);
  } else {
    Store256(d, v);
  }
}

// Writes 32 RGB565 words, the high byte first with kSwapBytes.
template <bool kSwapBytes>
struct To565T {
  using Pixel = uint16_t;
  static constexpr int kUnits = 1;
  static constexpr bool kSwap = kSwapBytes;
  template <Lay kLay, bool kStream = false>
  YUV565_INLINE static void Store(uint16_t* d, const Rgb8& p) {
    const Words32 w = PackRGB565x32ByMultiplies<kSwap>(p);
    if (kLay == Lay::kQuarters) {
      StoreMaybeStreamed<kStream>(d, w.lo);
      StoreMaybeStreamed<kStream>(d + 16, w.hi);
    } else {
      StoreMaybeStreamed<kStream>(d, _mm256_permute2x128_si256(w.lo, w.hi, 0x20));
      StoreMaybeStreamed<kStream>(d + 16, _mm256_permute2x128_si256(w.lo, w.hi, 0x31));
    }
  }
  // 32 pixels in quarters as 16 words at each of d0 and d1: pixels 0-15 and 16-31.
  YUV565_INLINE static void StoreSplit(uint16_t* d0, uint16_t* d1, const Rgb8& p) {
    const Words32 w = PackRGB565x32<kSwap>(p);
    Store256(d0, w.lo);
    Store256(d1, w.hi);
  }
  // The 32 pixels of 32 planar luma bytes with the terms of their 16 pairs and the row's dither.
  template <bool kLimited, bool kStream = false>
  YUV565_INLINE static void StorePlanar(uint16_t* d, __m256i luma, const PairTerms& t,
                                        const Dither& dither) {
    Store<Lay::kInOrder, kStream>(d, PlanarPixels<kLimited>(luma, t, dither));
  }
};

// One-row runs into RGB24 and planar 4:2:2 runs into RGB565 whose output is larger than this
// (a whole frame of joined rows) store their steps non-temporally: a frame that size leaves the
// caches anyway, and its lines are then written without being read first. Measured on an AVX2
// EPYC (32 MB L3), calls interleaved: 3840x2160 planar 4:2:2 into RGB24 (25 MB) 1.2 times
// faster, packed 4:2:2 1.1 times (through a buffer on the stack and a streaming copy, as the
// row pairs do, they were slower), planar 4:2:2 into RGB565 (16.6 MB) 1.1 times.
constexpr int64_t kStreamRunBytes = int64_t{12} << 20;

// The first even pixel below kStep whose output starts 32-byte aligned in a row at d of
// kBytes-byte pixels (3: RGB24, 2: RGB565); every step of kStep pixels from it then starts
// aligned too, kStep * kBytes being a multiple of 32. -1 where no even pixel does: an RGB24 row
// at an odd address, an RGB565 row at an address of 2 mod 4.
template <int kBytes>
YUV565_INLINE int32_t FirstAlignedStep(const void* d) {
  static_assert(kBytes == 2 || kBytes == 3, "RGB565 words or RGB24 bytes");
  const auto misalign = static_cast<int32_t>(reinterpret_cast<uintptr_t>(d) & 31);
  if (kBytes == 3) {
    // 3 * 11 = 1 mod 32, so 3 * first = -misalign mod 32.
    return (misalign & 1) != 0 ? -1 : (32 - misalign) * 11 & 31;
  }
  return (misalign & 3) != 0 ? -1 : (32 - misalign) / 2 & 15;
}

// The streamed walk of a row over width pixels (at least kStep) whose first aligned step is
// `first` (FirstAlignedStep): an ordinary step at 0 where first is not 0, streamed steps
// step(x, true_type) from first while one more step fits, and the last step, which ends with
// the run, ordinary; all ordinary where first is -1. Every byte gets the same value whichever
// steps write it. The caller fences the streamed stores.
template <typename Step>
YUV565_INLINE void ForEachStreamedStep(int32_t first, int32_t width, Step step) {
  if (first < 0) {
    return ForEachStep<kStep>(width, [&](int32_t x, bool) { step(x, std::false_type()); });
  }
  if (first != 0) step(0, std::false_type());
  int32_t x = first;
  for (; x + kStep < width; x += kStep) step(x, std::true_type());
  step(width - kStep, std::false_type());
}

// The walk of a one-row row of kBytes-byte pixels at d over width pixels (at least kStep):
// step(x, false_type) with ordinary stores; or, for a run whose output exceeds kStreamRunBytes,
// the streamed walk, followed by a store fence that orders the streamed stores before the row
// returns. ForEachStep24: the walk of an RGB24 row.
template <int kBytes, typename Step>
YUV565_INLINE void ForEachRowStep(void* d, int32_t width, Step step) {
  if (int64_t{width} * kBytes <= kStreamRunBytes) {
    return ForEachStep<kStep>(width, [&](int32_t x, bool) { step(x, std::false_type()); });
  }
  ForEachStreamedStep(FirstAlignedStep<kBytes>(d), width, step);
  _mm_sfence();
}
template <typename Step>
YUV565_INLINE void ForEachStep24(uint8_t* d, int32_t width, Step step) {
  ForEachRowStep<3>(d, width, step);
}

// Byte 3 * p + c of an RGB24 row is channel c of pixel p.
constexpr int kRed = 0, kGreen = 1, kBlue = 2;

// The RGB24 bytes of 16 pixels, 48 bytes, make three blocks of 16. An RGB24 store takes them as
// three vectors ("parts") that each hold in each half 16 of the half's 48 channel bytes: byte j
// of part s is channel L::Channel(s, j) of pixel L::Pixel(s, j), made so that each part's bytes
// land at distinct offsets within their blocks (for a part of one channel c that holds all 16
// pixels, (3 * p + c) % 16 takes every value once, as 3 * 11 = 1 mod 16). One byte shuffle per
// part moves its bytes there for all three blocks (PlaceIndex); block k is then a blend of the
// three placed parts, taking at each offset the part that holds that byte (PartAt).
template <typename L>
constexpr char PlaceIndex(int s, int q) {
  for (int j = 0; j < 16; ++j) {
    if ((3 * L::Pixel(s, j) + L::Channel(s, j)) % 16 == q) return static_cast<char>(j);
  }
  return -128;
}
template <typename L>
constexpr int PartAt(int k, int q) {
  const int c = (16 * k + q) % 3, p = (16 * k + q) / 3;
  for (int s = 0; s < 3; ++s) {
    for (int j = 0; j < 16; ++j) {
      if (L::Channel(s, j) == c && L::Pixel(s, j) == p) return s;
    }
  }
  return -1;
}
template <typename L, int kS, size_t... kI>
YUV565_INLINE __m256i PlaceMask(std::index_sequence<kI...>) {
  return _mm256_setr_epi8(PlaceIndex<L>(kS, kI % 16)...);
}
// Top bit set where block kK takes part kS.
template <typename L, int kK, int kS, size_t... kI>
YUV565_INLINE __m256i PartMask(std::index_sequence<kI...>) {
  return _mm256_setr_epi8((PartAt<L>(kK, kI % 16) == kS ? static_cast<char>(-128) : 0)...);
}

// Parts that are the red, green and blue bytes of the pixels in order.
struct ChannelsInOrder {
  static constexpr int Channel(int s, int /*j*/) { return s; }
  static constexpr int Pixel(int /*s*/, int j) { return j; }
};

// Writes 32 RGB24 pixels in order, 96 bytes, from three parts laid out as L says, each half
// holding 16 pixels: the parts placed, two blends for each of the three blocks of both halves,
// and the six blocks stored as three vectors, two of them joined across halves.
template <typename L, bool kStream = false>
YUV565_INLINE void StoreParts24(uint8_t* d, __m256i part0, __m256i part1, __m256i part2) {
  const auto lanes = std::make_index_sequence<32>();
  const __m256i p0 = _mm256_shuffle_epi8(part0, PlaceMask<L, 0>(lanes));
  const __m256i p1 = _mm256_shuffle_epi8(part1, PlaceMask<L, 1>(lanes));
  const __m256i p2 = _mm256_shuffle_epi8(part2, PlaceMask<L, 2>(lanes));
  const __m256i b0 = _mm256_blendv_epi8(_mm256_blendv_epi8(p0, p1, PartMask<L, 0, 1>(lanes)), p2,
                                        PartMask<L, 0, 2>(lanes));
  const __m256i b1 = _mm256_blendv_epi8(_mm256_blendv_epi8(p0, p1, PartMask<L, 1, 1>(lanes)), p2,
                                        PartMask<L, 1, 2>(lanes));
  const __m256i b2 = _mm256_blendv_epi8(_mm256_blendv_epi8(p0, p1, PartMask<L, 2, 1>(lanes)), p2,
                                        PartMask<L, 2, 2>(lanes));
  StoreMaybeStreamed<kStream>(d, _mm256_permute2x128_si256(b0, b1, 0x20));
  StoreMaybeStreamed<kStream>(d + 32, _mm256_blend_epi32(b2, b0, 0xF0));
  StoreMaybeStreamed<kStream>(d + 64, _mm256_permute2x128_si256(b1, b2, 0x31));
}

// The planar rows' RGB24 parts: red and blue from the even pixels' lumas in the low 8 bytes of
// each half and the odd pixels' in the high 8 (byte j pixel 2 * j, or 2 * (j - 8) + 1), so each
// pair's terms meet its two lumas in the same lane; green in order.
struct PlanarParts {
  static constexpr int Channel(int s, int /*j*/) { return s; }
  static constexpr int Pixel(int s, int j) {
    return s == kGreen ? j : (j < 8 ? 2 * j : 2 * (j - 8) + 1);
  }
};

// Writes 32 RGB24 pixels.
struct To24 {
  using Pixel = uint8_t;
  static constexpr int kUnits = 3;
  // The 32 pixels of 32 planar luma bytes with the terms of their 16 pairs (no dither).
  template <bool kLimited, bool kStream = false>
  YUV565_INLINE static void StorePlanar(uint8_t* d, __m256i luma, const PairTerms& t,
                                        const Dither& /*none*/) {
    const __m256i even = RangeLuma<kLimited>(_mm256_and_si256(luma, Set16(0xFF)));
    const __m256i odd = RangeLuma<kLimited>(_mm256_srli_epi16(luma, 8));
    const __m256i lo = RangeLuma<kLimited>(WidenLoU8(luma));
    const __m256i hi = RangeLuma<kLimited>(WidenHiU8(luma));
    StoreParts24<PlanarParts, kStream>(
        d, PackU8Saturate(_mm256_add_epi16(even, t.r), _mm256_add_epi16(odd, t.r)),
        PackU8Saturate(_mm256_sub_epi16(lo, t.g[0]), _mm256_sub_epi16(hi, t.g[1])),
        PackU8Saturate(_mm256_add_epi16(even, t.b), _mm256_add_epi16(odd, t.b)));
  }
};

// The 16 chroma pairs of the step at pixel x as 16-bit U and V lanes, pair i in lane i: from
// two planes, or from 32 bytes of interleaved pairs (U V, or V U when kVFirst) at u, which v
// then repeats.
struct PlanarChroma {
  YUV565_INLINE static void Load(const uint8_t* u, const uint8_t* v, int32_t x, __m256i* u16,
                                 __m256i* v16) {
    *u16 = WidenU8(Load128(u + x / 2));
    *v16 = WidenU8(Load128(v + x / 2));
  }
};
template <bool kVFirst>
struct PairedChroma {
  YUV565_INLINE static void Load(const uint8_t* uv, const uint8_t* /*same*/, int32_t x,
                                 __m256i* u16, __m256i* v16) {
    const __m256i w = Load256(uv + x);
    const __m256i first = _mm256_and_si256(w, Set16(0xFF));
    const __m256i second = _mm256_srli_epi16(w, 8);
    *u16 = kVFirst ? second : first;
    *v16 = kVFirst ? first : second;
  }
};

// Which rows of a pair a step converts.
template <bool kUpper, bool kLower>
struct RowsOfPair {};

// 4:2:0 row pairs over width pixels, width even and at least kStep. With kStream the whole
// aligned 32-byte blocks of both rows go out non-temporally, both rows in one walk where their
// first aligned steps agree, else each row in a walk of its own (the chroma terms computed
// again), and a store fence ends the pair.
template <typename Out, typename Range, typename Chroma, bool kStream = false>
YUV565_INLINE void Planar420(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                             const uint8_t* v, typename Out::Pixel* d0, typename Out::Pixel* d1,
                             int32_t width, const ConvCoeffs& c, const Dither& upper,
                             const Dither& lower) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  auto step = [&](int32_t x, auto stream, auto rows) {
    constexpr bool kStreamed = decltype(stream)::value;
    auto store = [&](const uint8_t* y, typename Out::Pixel* d, const Dither& dither) {
      Prefetch(y + x + kPrefetchAhead);
      if constexpr (kStreamed) {
        Prefetch(u + x / 2 + kPrefetchAhead);
        Prefetch(v + x / 2 + kPrefetchAhead);
      }
      __m256i u16, v16;
      Chroma::Load(u, v, x, &u16, &v16);
      const PairTerms t = PlanarTermsOf<kLimited>(u16, v16, f);
      Out::template StorePlanar<kLimited, kStreamed>(d + x * Out::kUnits, Load256(y + x), t,
                                                     dither);
      return t;
    };
    if constexpr (std::is_same_v<decltype(rows), RowsOfPair<true, true>>) {
      Prefetch(y1 + x + kPrefetchAhead);
      const PairTerms t = store(y0, d0, upper);
      Out::template StorePlanar<kLimited, kStreamed>(d1 + x * Out::kUnits, Load256(y1 + x), t,
                                                     lower);
    } else if constexpr (std::is_same_v<decltype(rows), RowsOfPair<true, false>>) {
      store(y0, d0, upper);
    } else {
      store(y1, d1, lower);
    }
  };
  if constexpr (!kStream) {
    ForEachStep<kStep>(
        width, [&](int32_t x, bool) { step(x, std::false_type(), RowsOfPair<true, true>()); });
  } else {
    constexpr int kBytes = Out::kUnits * static_cast<int>(sizeof(typename Out::Pixel));
    const int32_t first0 = FirstAlignedStep<kBytes>(d0), first1 = FirstAlignedStep<kBytes>(d1);
    if (first0 == first1) {
      ForEachStreamedStep(first0, width, [&](int32_t x, auto stream) {
        step(x, stream, RowsOfPair<true, true>());
      });
    } else {
      ForEachStreamedStep(first0, width, [&](int32_t x, auto stream) {
        step(x, stream, RowsOfPair<true, false>());
      });
      ForEachStreamedStep(first1, width, [&](int32_t x, auto stream) {
        step(x, stream, RowsOfPair<false, true>());
      });
    }
    _mm_sfence();
  }
}

// The planar 4:2:2 rows into RGB565 have no second row to share their chroma terms with, and
// spend fewer instructions a pixel than the 4:2:0 pairs' StorePlanar: the chroma picked in the
// order that leaves the words in order (no lane crossing), the dither added to the clamped
// bytes, the RGB565 shifts done as multiplies (PackRGB565x32ByMultiplies). The dither is exact
// so: with v a channel before the clamp and d its dither, the clamp of v + d and the clamped v
// plus d, clamped to 255, differ only where v < 0 (0..d-1 against d), and agree after the
// truncation wherever d is below the truncated step, as every offset of Dither1x2 is (red and
// blue below 8, green below 4). Measured on an AVX2 EPYC (Zen 5): 43 vector operations a step
// besides its loads and stores instead of 48, 1920-pixel rows in cache 9-14 % faster, frames
// (calls interleaved with the peers) 2.2 times the fastest peer instead of 2.0. The RGB24 rows
// keep StorePlanar: the same ideas there (green terms one a pair, from multiply-adds or from
// high and low products, times 4 and the lumas by multiply-adds of bytes, 16-byte stores
// instead of the lane-crossing joins) measured slower or no faster.
//
// The 16 chroma pairs of a step as 4 * (c - 128) in 16-bit lanes, pairs [0-3, 8-11 | 4-7,
// 12-15]: repeated over their pixels by unpacks, pairs 0-7 meet pixels [0-7 | 8-15] and pairs
// 8-15 pixels [16-23 | 24-31].
YUV565_INLINE __m256i SplitChromaTimes4(const uint8_t* c) {
  const __m256i split = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1,
                                         4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15,
                                         -1);
  const __m256i c16 = ShuffleBytesInHalves(Load128IntoBothHalves(c), split);
  return ShiftLeft16<2>(Add16(c16, Set16(-128)));
}

constexpr bool DitherBelowSteps(const DitherOffset& d) { return d.r < 8 && d.g < 4 && d.b < 8; }
static_assert(DitherBelowSteps(Dither1x2[0]) && DitherBelowSteps(Dither1x2[1]),
              "the planar 4:2:2 rows add the dither after the clamp");

// 32 RGB565 pixels of a planar 4:2:2 row from its 32 lumas at y and 16 pairs at u and v: lumas
// 0-15 and 16-31 widened in order, so that the packs' bytes [0-7, 16-23 | 8-15, 24-31]
// interleave into the words of pixels 0-15 and 16-31. dither: the bytes of Dither1x2, the left
// pixels' at even bytes. The terms as PlanarTermsOf makes them.
template <bool kLimited, bool kSwap, bool kStream>
YUV565_INLINE void Convert422To565(uint16_t* d, const uint8_t* y, const uint8_t* u,
                                   const uint8_t* v, const Factors& f, const Rgb8& dither) {
  const __m256i du4 = SplitChromaTimes4(u), dv4 = SplitChromaTimes4(v);
  __m256i r = MulHiS16(dv4, f.vToR), b = MulHiS16(du4, f.uToB);
  if (kLimited) {
    r = Add16(r, _mm256_srai_epi16(dv4, 2));
    b = Add16(b, _mm256_srai_epi16(du4, 2));
  }
  const __m256i gLo = RepeatOdd16(MulAddPairsS16(_mm256_unpacklo_epi16(du4, dv4), f.toG));
  const __m256i gHi = RepeatOdd16(MulAddPairsS16(_mm256_unpackhi_epi16(du4, dv4), f.toG));
  const __m256i y0 = RangeLuma<kLimited>(WidenU8(Load128(y)));
  const __m256i y1 = RangeLuma<kLimited>(WidenU8(Load128(y + 16)));
  const Rgb8 p{
      AddU8Saturate(PackU8Saturate(Add16(y0, RepeatLo16(r)), Add16(y1, RepeatHi16(r))),
                    dither.r),
      AddU8Saturate(PackU8Saturate(_mm256_sub_epi16(y0, gLo), _mm256_sub_epi16(y1, gHi)),
                    dither.g),
      AddU8Saturate(PackU8Saturate(Add16(y0, RepeatLo16(b)), Add16(y1, RepeatHi16(b))),
                    dither.b)};
  const Words32 w = PackRGB565x32ByMultiplies<kSwap>(p);
  StoreMaybeStreamed<kStream>(d, w.lo);
  StoreMaybeStreamed<kStream>(d + 16, w.hi);
}

// Planar 4:2:2 rows over width pixels, width even and at least kStep.
template <typename Out, typename Range>
YUV565_INLINE void Planar422(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                             typename Out::Pixel* d, int32_t width, const ConvCoeffs& c,
                             const Dither& dither) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  // The dither's 16-bit lanes (0..6) as bytes, left pixels' at even bytes.
  const Rgb8 ditherBytes{PackU8Saturate(dither.r, dither.r), PackU8Saturate(dither.g, dither.g),
                         PackU8Saturate(dither.b, dither.b)};
  auto step = [&](int32_t x, auto stream) {
    constexpr bool kStreamed = decltype(stream)::value;
    if constexpr (kStreamed) Prefetch(y + x + kPrefetchAhead);
    if constexpr (Out::kUnits == 3) {
      __m256i u16, v16;
      PlanarChroma::Load(u, v, x, &u16, &v16);
      Out::template StorePlanar<kLimited, kStreamed>(d + 3 * x, Load256(y + x),
                                                     PlanarTermsOf<kLimited>(u16, v16, f), dither);
    } else {
      Convert422To565<kLimited, Out::kSwap, kStreamed>(d + x, y + x, u + x / 2, v + x / 2, f,
                                                       ditherBytes);
    }
  };
  constexpr int kBytes = Out::kUnits * static_cast<int>(sizeof(typename Out::Pixel));
  ForEachRowStep<kBytes>(d, width, step);
}

// Each word's own luma (lane j the luma of word j), and the other word's of its pair.
template <const PackedOrder& kOrder>
YUV565_INLINE __m256i OwnLuma(__m256i s) {
  return kOrder.LumaHigh() ? _mm256_srli_epi16(s, 8) : _mm256_and_si256(s, Set16(0xFF));
}
template <const PackedOrder& kOrder>
YUV565_INLINE __m256i OtherLuma(__m256i s) {
  constexpr int32_t h = kOrder.LumaHigh() ? 1 : 0;
  constexpr int32_t w = (2 + h) | (0x80 << 8) | (h << 16) | (0x80 << 24);
  return ShuffleBytes(s, w, w + 0x04040404, w + 0x08080808, w + 0x0C0C0C0C);
}

// The 16 lumas of 32 packed bytes, in pixel order, as 16-bit lanes (where Y1 comes first, each
// word's other luma: one shuffle).
template <const PackedOrder& kOrder>
YUV565_INLINE __m256i PackedLuma(__m256i s) {
  return kOrder.LumaSwapped() ? OtherLuma<kOrder>(s) : OwnLuma<kOrder>(s);
}

// The factors of PackedChromaTerms, laid out once per row: (uToB, vToR) and (uToG, vToG) pairs,
// or (vToR, uToB) and (vToG, uToG) where V comes first.
struct PackedFactors {
  __m256i rb, g;
};
// Limited range keeps vToR and uToB as f - 16384, as the 128-bit rows do.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE PackedFactors PackedFactorsOf(const ConvCoeffs& c) {
  const bool vFirst = kOrder.VFirst();
  const int32_t rb = Range::kLimited ? 16384 : 0;
  PackedFactors f;
  f.rb = vFirst ? _mm256_unpacklo_epi16(Set16(c.vToR - rb), Set16(c.uToB - rb))
                : _mm256_unpacklo_epi16(Set16(c.uToB - rb), Set16(c.vToR - rb));
  f.g = vFirst ? _mm256_unpacklo_epi16(Set16(c.vToG), Set16(c.uToG))
               : _mm256_unpacklo_epi16(Set16(c.uToG), Set16(c.vToG));
  return f;
}

// The chroma terms of the 8 pairs in 32 packed bytes. The chroma words alternate (du, dv) or
// (dv, du), times 4 (4 * chroma, 0..1020, is one multiply-add of the bytes by 4 and 0, less
// 512): one high-half product gives both red and blue terms, each in the word of its
// difference (rb); the multiply-add of the times-4 differences is 4 * (uToG * du + vToG * dv),
// whose high half is the green term, copied into both words (g).
struct PackedChroma {
  __m256i rb, g;
};
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE PackedChroma PackedChromaTerms(__m256i s, const PackedFactors& f) {
  const __m256i times4 = kOrder.LumaHigh() ? Set16(4) : Set16(4 << 8);
  const __m256i dc4 = _mm256_sub_epi16(MulAddPairsU8S8(s, times4), Set16(4 * 128));
  __m256i rb = MulHiS16(dc4, f.rb);
  if (Range::kLimited) rb = _mm256_add_epi16(rb, _mm256_srai_epi16(dc4, 2));
  return PackedChroma{rb, RepeatOdd16(MulAddPairsS16(dc4, f.g))};
}

// The three channels of the 16 pixels of 32 packed bytes, unclamped, in pixel order as 16-bit
// lanes: luma plus the red or blue term of its pair, luma less the green term.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE void PackedChannels(__m256i s, const PackedFactors& f, __m256i* r, __m256i* g,
                                  __m256i* b) {
  const PackedChroma t = PackedChromaTerms<kOrder, Range>(s, f);
  const __m256i y = RangeLuma<Range::kLimited>(PackedLuma<kOrder>(s));
  const bool vFirst = kOrder.VFirst();
  *r = _mm256_add_epi16(y, vFirst ? RepeatEven16(t.rb) : RepeatOdd16(t.rb));
  *g = _mm256_sub_epi16(y, t.g);
  *b = _mm256_add_epi16(y, vFirst ? RepeatOdd16(t.rb) : RepeatEven16(t.rb));
}

// One row's RGB565 dither as bytes in the layout of an Rgb8 (the left pixel of each pair in the
// even bytes), added to the clamped channels with unsigned saturation. That equals the scalar
// rows' min(max(s + dither, 0), 255) >> (8 - bits) for every sum s: each dither is below
// 2^(8 - bits), so a sum below 0, which those rows clamp to at most the dither, truncates to 0
// either way, and sums from 0 up meet the same 255. One saturating add per 32 bytes of a
// channel instead of one add per 16 terms.
struct ByteDither {
  __m256i r, g, b;
};
constexpr bool DitherBelowTruncation(const DitherOffset& d) {
  return d.r >= 0 && d.r < 8 && d.g >= 0 && d.g < 4 && d.b >= 0 && d.b < 8;
}
static_assert(DitherBelowTruncation(Dither2x2[0][0]) && DitherBelowTruncation(Dither2x2[0][1]) &&
                  DitherBelowTruncation(Dither2x2[1][0]) && DitherBelowTruncation(Dither2x2[1][1]),
              "the 2x2 dither stays below the bits RGB565 drops");
YUV565_INLINE ByteDither ByteDitherOf(const DitherOffset& left, const DitherOffset& right) {
  return ByteDither{Set16(left.r | right.r << 8), Set16(left.g | right.g << 8),
                    Set16(left.b | right.b << 8)};
}

// 32 pixels of one packed row from its four 16-byte quarters (8 pixels each), in quarters: a
// holds quarters 0 and 1, b quarters 2 and 3; the row's dither added.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE Rgb8 PackedPixels(__m256i a, __m256i b, const PackedFactors& f,
                                const ByteDither& d) {
  __m256i r[2], g[2], bl[2];
  PackedChannels<kOrder, Range>(a, f, &r[0], &g[0], &bl[0]);
  PackedChannels<kOrder, Range>(b, f, &r[1], &g[1], &bl[1]);
  return Rgb8{_mm256_adds_epu8(PackU8Saturate(r[0], r[1]), d.r),
              _mm256_adds_epu8(PackU8Saturate(g[0], g[1]), d.g),
              _mm256_adds_epu8(PackU8Saturate(bl[0], bl[1]), d.b)};
}

// Packed row pairs into RGB565 over width pixels, width even and at least kStep.
template <const PackedOrder& kOrder, typename Range, typename Out>
YUV565_INLINE void Packed565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                             int32_t width, const ConvCoeffs& c) {
  const ByteDither upper = ByteDitherOf(Dither2x2[0][0], Dither2x2[0][1]);
  const ByteDither lower = ByteDitherOf(Dither2x2[1][0], Dither2x2[1][1]);
  // The half step's bytes 0-7 of each half are the upper row's pixels, bytes 8-15 the lower's.
  const ByteDither both{_mm256_blend_epi32(upper.r, lower.r, 0xCC),
                        _mm256_blend_epi32(upper.g, lower.g, 0xCC),
                        _mm256_blend_epi32(upper.b, lower.b, 0xCC)};
  const PackedFactors f = PackedFactorsOf<kOrder, Range>(c);
  // Whole steps, and a run's rest of 16 pixels or fewer in a half step: 16 pixels of each row
  // from 32 bytes, the upper row's as the first input of PackedPixels and the lower's as the
  // second, so that the first 16 words are the upper row's pixels in order and the last 16 the
  // lower's: both rows' rests in the work of one row's step.
  ForEachDoubleStep<kStep / 2>(
      width,
      [&](ptrdiff_t x) {
        const uint8_t* a = s0 + 2 * x;
        const uint8_t* b = s1 + 2 * x;
        Prefetch(a + kPrefetchAhead);
        Prefetch(b + kPrefetchAhead);
        Out::template Store<Lay::kQuarters>(
            d0 + x, PackedPixels<kOrder, Range>(Load256(a), Load256(a + 32), f, upper));
        Out::template Store<Lay::kQuarters>(
            d1 + x, PackedPixels<kOrder, Range>(Load256(b), Load256(b + 32), f, lower));
      },
      [&](ptrdiff_t x) {
        Out::StoreSplit(d0 + x, d1 + x,
                        PackedPixels<kOrder, Range>(Load256(s0 + 2 * x), Load256(s1 + 2 * x), f,
                                                    both));
      });
}

// The packed rows' RGB24 parts, from 16 pixels of quarters 0 and 2 and 16 of quarters 1 and 3
// (byte j of a half is word j of the 16): each word's own luma plus the red or blue term of its
// own chroma (part 0), the other word's luma plus the same term (part 1), its own luma less
// the green term (part 2). So each pair's two words give both its red and both its blue bytes
// with no copy of a term, and the bytes of parts 0 and 1 land at distinct offsets: red of even
// pixels and blue of odd ones at even and odd offsets, and the reverse.
template <const PackedOrder& kOrder>
struct PackedParts {
  static constexpr int Channel(int s, int j) {
    return s == 2 ? kGreen : ((j % 2 == 0) == kOrder.VFirst() ? kRed : kBlue);
  }
  static constexpr int Pixel(int s, int j) {
    return j ^ (kOrder.LumaSwapped() ? 1 : 0) ^ (s == 1 ? 1 : 0);
  }
};

// The RGB24 store of 32 pixels whose parts hold in quarters, as a packed row gives them from
// two plain loads (no blend): half h holds pixels 8h..8h+7 (bytes 0-7 of a part, the first
// load's) and 16+8h..16+8h+7 (bytes 8-15, the second's). Byte o of the 96 output bytes goes
// to place (o + 8) % 16 of its half where its pixel is in the second load's quarter of the low
// half or the first load's of the high half, else to o % 16, so each part's 16 bytes of a half
// land at distinct places (PlaceIndex's argument: 16 pixels, three of their bytes apart, but
// the second 8 of each half 48 bytes on). Output qword Qk (bytes 8k..8k+7) then lies in one
// half of one half: the low half holds Q0-Q2 and Q6-Q8 (Q0, Q2, Q7 low), the high half Q3-Q5
// and Q9-Q11 (Q3, Q5, Q10 low). Three blends of the placed parts make R = (Q0 Q1 | Q10 Q11),
// P = (Q2 Q8 | Q3 Q9) and M = (Q7 Q6 | Q5 Q4); one qword permute each turns M into bytes
// 32..63 and P into (Q2 Q3 Q8 Q9); five stores, each later one overwriting the wrong bytes of
// earlier ones, write R at 0 and 64, P's permute at 16 and 48 and M's at 32.
template <typename L>
struct Quarters24 {
  static constexpr int Offset(int h, int s, int j) {
    const int q = L::Pixel(s, j);
    return 3 * (q < 8 ? 8 * h + q : 16 + 8 * h + q - 8) + L::Channel(s, j);
  }
  static constexpr int Place(int h, int o) { return (o + ((o >= 48) != (h == 1) ? 8 : 0)) % 16; }
  // The output qword of register r (R, P, M) at half h, place q.
  static constexpr int Qword(int r, int h, int q) {
    constexpr int kQ[3][2][2] = {{{0, 1}, {10, 11}}, {{2, 8}, {3, 9}}, {{7, 6}, {5, 4}}};
    return kQ[r][h][q / 8];
  }
  static constexpr char Index(int s, int h, int q) {
    for (int j = 0; j < 16; ++j) {
      if (Place(h, Offset(h, s, j)) == q) return static_cast<char>(j);
    }
    return -128;
  }
  static constexpr int PartAt(int r, int h, int q) {
    for (int s = 0; s < 3; ++s) {
      for (int j = 0; j < 16; ++j) {
        const int o = Offset(h, s, j);
        if (o / 8 == Qword(r, h, q) && Place(h, o) == q) return s;
      }
    }
    return -1;
  }
  template <int kS, size_t... kI>
  YUV565_INLINE static __m256i PlaceMask(std::index_sequence<kI...>) {
    return _mm256_setr_epi8(Index(kS, kI / 16, kI % 16)...);
  }
  template <int kR, int kS, size_t... kI>
  YUV565_INLINE static __m256i TakeMask(std::index_sequence<kI...>) {
    return _mm256_setr_epi8(
        (PartAt(kR, kI / 16, kI % 16) == kS ? static_cast<char>(-128) : 0)...);
  }
  template <int kR>
  YUV565_INLINE static __m256i Register(__m256i p0, __m256i p1, __m256i p2) {
    const auto lanes = std::make_index_sequence<32>();
    return _mm256_blendv_epi8(_mm256_blendv_epi8(p0, p1, TakeMask<kR, 1>(lanes)), p2,
                              TakeMask<kR, 2>(lanes));
  }
  YUV565_INLINE static void Store(uint8_t* d, __m256i part0, __m256i part1, __m256i part2) {
    const auto lanes = std::make_index_sequence<32>();
    const __m256i p0 = _mm256_shuffle_epi8(part0, PlaceMask<0>(lanes));
    const __m256i p1 = _mm256_shuffle_epi8(part1, PlaceMask<1>(lanes));
    const __m256i p2 = _mm256_shuffle_epi8(part2, PlaceMask<2>(lanes));
    const __m256i r = Register<0>(p0, p1, p2);
    const __m256i q = _mm256_permute4x64_epi64(Register<1>(p0, p1, p2), _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i m = _mm256_permute4x64_epi64(Register<2>(p0, p1, p2), _MM_SHUFFLE(0, 1, 2, 3));
    Store256(d, r);
    Store256(d + 64, r);
    Store256(d + 16, q);
    Store256(d + 48, q);
    Store256(d + 32, m);
  }
};

// Packed rows into RGB24 over width pixels, width even and at least kStep. Ordinary steps load
// their 64 bytes as they lie and store through Quarters24; streamed steps, whose stores are
// whole aligned vectors, load the quarters into the halves by blends and store as the planar
// rows do.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE void Packed24(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  constexpr bool kLimited = Range::kLimited;
  const PackedFactors f = PackedFactorsOf<kOrder, Range>(c);
  ForEachStep24(d, width, [&](int32_t x, auto stream) {
    constexpr bool kStream = decltype(stream)::value;
    const uint8_t* p = s + 2 * x;
    const __m256i in[2] = {kStream ? LoadHalvesByBlend(p, p + 32) : Load256(p),
                           kStream ? LoadHalvesByBlend(p + 16, p + 48) : Load256(p + 32)};
    __m256i part[3][2];
    for (int i = 0; i < 2; ++i) {
      const PackedChroma t = PackedChromaTerms<kOrder, Range>(in[i], f);
      const __m256i own = RangeLuma<kLimited>(OwnLuma<kOrder>(in[i]));
      part[0][i] = _mm256_add_epi16(own, t.rb);
      part[1][i] = _mm256_add_epi16(RangeLuma<kLimited>(OtherLuma<kOrder>(in[i])), t.rb);
      part[2][i] = _mm256_sub_epi16(own, t.g);
    }
    const __m256i p0 = PackU8Saturate(part[0][0], part[0][1]);
    const __m256i p1 = PackU8Saturate(part[1][0], part[1][1]);
    const __m256i p2 = PackU8Saturate(part[2][0], part[2][1]);
    if constexpr (kStream) {
      StoreParts24<PackedParts<kOrder>, true>(d + 3 * x, p0, p1, p2);
    } else {
      Quarters24<PackedParts<kOrder>>::Store(d + 3 * x, p0, p1, p2);
    }
  });
}

}  // namespace

#include "convert/convert_forms.inc"

#if !defined(YUV565_COMPANION_PART)
YUV565_COLOR void YUV420toRGB565StreamRowPair(const uint8_t* y0, const uint8_t* y1,
                                              const uint8_t* u, const uint8_t* v, uint16_t* d0,
                                              uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  if (width < kStep) return rest::YUV420toRGB565RowPair(y0, y1, u, v, d0, d1, width, c);
  Planar420<Out565, Range, PlanarChroma, true>(y0, y1, u, v, d0, d1, width, c,
                                               DitherOf(Dither2x2[0][0], Dither2x2[0][1]),
                                               DitherOf(Dither2x2[1][0], Dither2x2[1][1]));
}

YUV565_COLOR void YUV420toRGB24StreamRowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                             const uint8_t* v, uint8_t* d0, uint8_t* d1,
                                             int32_t width, const ConvCoeffs& c) {
  if (width < kStep) return rest::YUV420toRGB24RowPair(y0, y1, u, v, d0, d1, width, c);
  Planar420<To24, Range, PlanarChroma, true>(y0, y1, u, v, d0, d1, width, c, NoDither(),
                                             NoDither());
}
#endif

}  // namespace avx2
}  // namespace yuv565
