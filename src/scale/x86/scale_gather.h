// SPDX-License-Identifier: BSD-3-Clause
// The x86 scaling rows that gather column pairs by the taps' columns, for any step, written
// with SSE2 intrinsics: the SSE2 rows, and the AVX2 rows for steps beyond their windows. Each
// object that includes this keeps its own copy (internal linkage), built with its own flags.
//
// Fused rows with steps up to kBlendStep blend the two source rows down first over the columns
// a chunk of outputs reads, then gather across:
//   down[c] = (8 - fy) * top[c] + fy * bottom[c]                 (at most 255 * 8 = 2040)
//   out = ((8 - fx) * down[c] + fx * down[c + 1]) >> 6            (at most 16320)
// Larger steps gather the column pairs of both rows and blend after:
//   out = ((8 - fy) * across(top) + fy * across(bottom)) >> 6
// Both are the four-weight sum regrouped, so the results are the scalar rows' exactly. One
// multiply-add of 16-bit pairs by (8 - fx, fx) gives each across sum.
#ifndef YUV565_SRC_SCALE_X86_SCALE_GATHER_H_
#define YUV565_SRC_SCALE_X86_SCALE_GATHER_H_

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/minmax.h"
#include "common/tail.h"
#include "common/x86/sse2.h"
#include "scale/scale_rows.h"

namespace yuv565 {
namespace scale_gather {
namespace {

using sse2::Load128;
using sse2::MulAddPairsS16;
using sse2::MulLo16;
using sse2::PackS32ToS16;
using sse2::Set16;
using sse2::Store128;
using sse2::WidenHiU8;
using sse2::WidenLoU8;

constexpr int32_t kStep = 16;                     // fused outputs per step
constexpr int32_t kAcrossStep = 8;                // across outputs per step
constexpr int32_t kChunk = 128;                   // fused outputs per blended chunk
constexpr int64_t kBlendStep = int64_t{4} << 18;  // the steps that blend first
constexpr int32_t kSpan = 4 * kChunk;             // a chunk's columns, at most 4 * 127 + 2

YUV565_INLINE uint32_t Load16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
YUV565_INLINE int32_t Load32(const void* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The weight pairs (8 - fx, fx) of outputs i..i + 3 (lo) and i + 4..i + 7 (hi), 16-bit.
struct Pairs {
  __m128i lo;
  __m128i hi;
};
YUV565_INLINE Pairs WeightPairs(const ScaleTaps& t, int32_t i) {
  const __m128i w = Load128(t.weight + 2 * i);
  return {WidenLoU8(w), WidenHiU8(w)};
}

// The byte pairs (s[c], s[c + 1]) of outputs i..i + 7 as 16-bit pairs, c their columns.
YUV565_INLINE Pairs BytePairs(const uint8_t* s, const int32_t* c) {
  __m128i v = _mm_cvtsi32_si128(static_cast<int32_t>(Load16(s + c[0])));
  v = _mm_insert_epi16(v, static_cast<int32_t>(Load16(s + c[1])), 1);
  v = _mm_insert_epi16(v, static_cast<int32_t>(Load16(s + c[2])), 2);
  v = _mm_insert_epi16(v, static_cast<int32_t>(Load16(s + c[3])), 3);
  v = _mm_insert_epi16(v, static_cast<int32_t>(Load16(s + c[4])), 4);
  v = _mm_insert_epi16(v, static_cast<int32_t>(Load16(s + c[5])), 5);
  v = _mm_insert_epi16(v, static_cast<int32_t>(Load16(s + c[6])), 6);
  v = _mm_insert_epi16(v, static_cast<int32_t>(Load16(s + c[7])), 7);
  return {WidenLoU8(v), WidenHiU8(v)};
}

// The 16-bit pairs (s[c], s[c + 1]) of four outputs, c their columns minus `shift`.
YUV565_INLINE __m128i WordPairs(const uint16_t* s, const int32_t* c, int32_t shift) {
  return _mm_setr_epi32(Load32(s + c[0] - shift), Load32(s + c[1] - shift),
                        Load32(s + c[2] - shift), Load32(s + c[3] - shift));
}

// The across sums of eight outputs from their pairs: 8 16-bit lanes.
YUV565_INLINE __m128i Across8(const Pairs& samples, const Pairs& weights) {
  return PackS32ToS16(MulAddPairsS16(samples.lo, weights.lo),
                      MulAddPairsS16(samples.hi, weights.hi));
}

// (8 - fy) * up + fy * down per 16-bit lane.
YUV565_INLINE __m128i Down16(__m128i up, __m128i down, int32_t fy) {
  return _mm_add_epi16(MulLo16(up, Set16(8 - fy)), MulLo16(down, Set16(fy)));
}

// The fields of RGB565 words: red 0..31, green 0..63, blue 0..31, each in its word's lane.
YUV565_INLINE __m128i RedOf(__m128i p) { return _mm_srli_epi16(p, 11); }
YUV565_INLINE __m128i GreenOf(__m128i p) {
  return _mm_and_si128(_mm_srli_epi16(p, 5), Set16(0x3F));
}
YUV565_INLINE __m128i BlueOf(__m128i p) { return _mm_and_si128(p, Set16(0x1F)); }

// Fields of 0..31, 0..63 and 0..31 packed into RGB565 words.
YUV565_INLINE __m128i PackFields(__m128i red, __m128i green, __m128i blue) {
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 5)), blue);
}

// Calls chunk(c0, n) over the run in chunks of up to kChunk outputs, n >= kMin, the last
// chunk ending with the run (it may overlap the one before). width >= kMin.
template <int32_t kMin, typename Chunk>
YUV565_INLINE void ForEachChunk(int32_t width, Chunk chunk) {
  for (int32_t c0 = 0; c0 < width; c0 += kChunk) {
    const int32_t n = Smaller(kChunk, width - c0);
    if (n < kMin) {
      chunk(width - kMin, kMin);
      return;
    }
    chunk(c0, n);
  }
}

// The raw fields of `count` RGB565 columns blended down into three 16-bit runs. Weighted means
// of raw fields equal those of the fields placed in the top bits of a byte: (sum of w * 8 *
// red) >> 9 is (sum of w * red) >> 6.
YUV565_INLINE void BlendDown565(const uint16_t* top, const uint16_t* bottom, int32_t count,
                                int32_t fy, uint16_t (*fields)[kSpan]) {
  ForEachStep<8>(count, [&](int32_t c, bool) {
    const __m128i t = Load128(top + c), b = Load128(bottom + c);
    Store128(fields[0] + c, Down16(RedOf(t), RedOf(b), fy));
    Store128(fields[1] + c, Down16(GreenOf(t), GreenOf(b), fy));
    Store128(fields[2] + c, Down16(BlueOf(t), BlueOf(b), fy));
  });
}

YUV565_INLINE void BlendDown8(const uint8_t* top, const uint8_t* bottom, int32_t count, int32_t fy,
                              uint16_t* down) {
  ForEachStep<16>(count, [&](int32_t c, bool) {
    const __m128i t = Load128(top + c), b = Load128(bottom + c);
    Store128(down + c, Down16(WidenLoU8(t), WidenLoU8(b), fy));
    Store128(down + c + 8, Down16(WidenHiU8(t), WidenHiU8(b), fy));
  });
}

// Eight outputs from i of one blended run, shifted back by 6: down holds columns from `from`.
YUV565_INLINE __m128i MeanOfBlended(const uint16_t* down, const ScaleTaps& t, int32_t i,
                                    int32_t from) {
  const Pairs w = WeightPairs(t, i);
  const __m128i lo = MulAddPairsS16(WordPairs(down, t.column + i, from), w.lo);
  const __m128i hi = MulAddPairsS16(WordPairs(down, t.column + i + 4, from), w.hi);
  return PackS32ToS16(_mm_srli_epi32(lo, 6), _mm_srli_epi32(hi, 6));
}

// The fused rows, for runs of at least kStep (RGB565: 8) outputs. A chunk blends the columns
// it reads, at least one blend step's worth (16 or 8, from the crop's end backwards when it
// reaches it; crops of fewer columns gather instead): at most kSpan, since a chunk of kChunk
// outputs at steps up to four columns reads at most 4 * 127 + 2.
YUV565_INLINE void Plane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst,
                             const ScaleTaps& t, int32_t fy) {
  const uint8_t* up = top + static_cast<ptrdiff_t>(t.base);
  const uint8_t* low = bottom + static_cast<ptrdiff_t>(t.base);
  if (t.stepX <= kBlendStep && t.lastColumn >= 15) {
    alignas(16) uint16_t down[kSpan];
    ForEachChunk<kStep>(t.width, [&](int32_t c0, int32_t n) {
      const int32_t from = t.column[c0];
      const int32_t count = Larger(t.column[c0 + n - 1] + 2 - from, 16);
      // A chunk near the crop's end blends the 16 columns that end at lastColumn instead.
      const int32_t start = Smaller(from, static_cast<int32_t>(t.lastColumn - t.base) + 1 - count);
      BlendDown8(up + start, low + start, count, fy, down);
      ForEachStep<kStep>(n, [&](int32_t x, bool) {
        const int32_t i = c0 + x;
        Store128(dst + i, _mm_packus_epi16(MeanOfBlended(down, t, i, start),
                                           MeanOfBlended(down, t, i + 8, start)));
      });
    });
    return;
  }
  ForEachStep<kStep>(t.width, [&](int32_t i, bool) {
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
      const int32_t at = i + 8 * h;
      const Pairs w = WeightPairs(t, at);
      const __m128i sum = Down16(Across8(BytePairs(up, t.column + at), w),
                                 Across8(BytePairs(low, t.column + at), w), fy);
      half[h] = _mm_srli_epi16(sum, 6);
    }
    Store128(dst + i, _mm_packus_epi16(half[0], half[1]));
  });
}

// The across sums of one field of four RGB565 outputs, from their pixel pairs.
template <typename Field>
YUV565_INLINE __m128i FieldAcross(__m128i p0, __m128i p1, const Pairs& w, Field field) {
  return PackS32ToS16(MulAddPairsS16(field(p0), w.lo), MulAddPairsS16(field(p1), w.hi));
}

// The across sums of eight RGB565 outputs from i, one 16-bit run per field.
struct Fields {
  __m128i red;
  __m128i green;
  __m128i blue;
};
YUV565_INLINE Fields Across565(const uint16_t* s, const ScaleTaps& t, int32_t i) {
  const __m128i p0 = WordPairs(s, t.column + i, 0);
  const __m128i p1 = WordPairs(s, t.column + i + 4, 0);
  const Pairs w = WeightPairs(t, i);
  return {FieldAcross(p0, p1, w, RedOf), FieldAcross(p0, p1, w, GreenOf),
          FieldAcross(p0, p1, w, BlueOf)};
}

YUV565_INLINE void RGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                             const ScaleTaps& t, int32_t fy) {
  const uint16_t* up = top + static_cast<ptrdiff_t>(t.base);
  const uint16_t* low = bottom + static_cast<ptrdiff_t>(t.base);
  if (t.stepX <= kBlendStep && t.lastColumn >= 7) {
    alignas(16) uint16_t fields[3][kSpan];
    ForEachChunk<8>(t.width, [&](int32_t c0, int32_t n) {
      const int32_t from = t.column[c0];
      const int32_t count = Larger(t.column[c0 + n - 1] + 2 - from, 8);
      const int32_t start = Smaller(from, static_cast<int32_t>(t.lastColumn - t.base) + 1 - count);
      BlendDown565(up + start, low + start, count, fy, fields);
      ForEachStep<8>(n, [&](int32_t x, bool) {
        const int32_t i = c0 + x;
        Store128(dst + i, PackFields(MeanOfBlended(fields[0], t, i, start),
                                     MeanOfBlended(fields[1], t, i, start),
                                     MeanOfBlended(fields[2], t, i, start)));
      });
    });
    return;
  }
  ForEachStep<8>(t.width, [&](int32_t i, bool) {
    const Fields a = Across565(up, t, i), b = Across565(low, t, i);
    Store128(dst + i, PackFields(_mm_srli_epi16(Down16(a.red, b.red, fy), 6),
                                 _mm_srli_epi16(Down16(a.green, b.green, fy), 6),
                                 _mm_srli_epi16(Down16(a.blue, b.blue, fy), 6)));
  });
}

YUV565_INLINE void Plane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& t) {
  const uint8_t* s = src + static_cast<ptrdiff_t>(t.base);
  ForEachStep<kAcrossStep>(t.width, [&](int32_t i, bool) {
    Store128(sums + i, Across8(BytePairs(s, t.column + i), WeightPairs(t, i)));
  });
}

YUV565_INLINE void RGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& t) {
  const uint16_t* s = src + static_cast<ptrdiff_t>(t.base);
  ForEachStep<kAcrossStep>(t.width, [&](int32_t i, bool) {
    const Fields f = Across565(s, t, i);
    Store128(sums.red + i, f.red);
    Store128(sums.green + i, f.green);
    Store128(sums.blue + i, f.blue);
  });
}

}  // namespace
}  // namespace scale_gather
}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_X86_SCALE_GATHER_H_
