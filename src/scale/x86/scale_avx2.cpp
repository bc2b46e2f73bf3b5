// SPDX-License-Identifier: BSD-3-Clause
// AVX2 scaling rows. Where the taps plan windows (steps of at most four columns), each step of
// 16 outputs interpolates across first and down after:
//   across(row) = (8 - fx) * row[sx] + fx * row[sx + 1]          (at most 255 * 8 = 2040)
//   out = ((8 - fy) * across(top) + fy * across(bottom)) >> 6     (at most 16320, 16 bits)
// which is the four-weight sum regrouped, so the results are the scalar rows' exactly. Each
// half of a step reads its group's 16-byte window (wide windows, steps over two columns: two
// windows of four outputs each, shuffled alike and blended by dwords), a byte shuffle by the
// taps' pick pairs takes the pairs (row[sx], row[sx + 1]) and one multiply-add of unsigned bytes
// by the weight pairs (8 - fx, fx) gives the across sums. RGB565 rows split the run's columns
// into byte rows of each field first. Point runs (every fx 0, whole steps of 1 to 4 columns,
// and 8 for bytes) are packed down or byte-shuffled; the RGB565 rows of steps past two columns
// without windows load each output's pixel pairs (PairsRGB565Row); other larger steps take the
// gathering rows of scale_gather.h.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/tail.h"
#include "common/x86/avx2.h"
#include "scale/scale_rows.h"
#include "scale/x86/scale_gather.h"

namespace yuv565::avx2 {
namespace {

constexpr int32_t kStep = 16;  // outputs per step

// Step s of the taps in vector form: its first output, its windows' offsets from the row
// pointer (window - shift), the pick pairs and the weight pairs. Groups of eight: window[0]
// and window[1] for the two halves. Wide groups of four (taps.group == kScaleWideGroup):
// window[g] for group g, outputs 0..3 and 8..11 from windows 0 and 2, 4..7 and 12..15 from
// windows 1 and 3.
struct Step {
  int32_t first;
  int32_t window[4];
  __m256i pick;
  __m256i weight;
};

template <bool kWide>
YUV565_INLINE Step StepOf(const ScaleTaps& t, int32_t s, int32_t shift) {
  Step step{t.first[s], {}, Load256(t.pick + 2 * kStep * s), Load256(t.weight + 2 * t.first[s])};
  if constexpr (kWide) {
    for (int32_t g = 0; g < 4; ++g) {
      step.window[g] = t.column[t.first[s] + g * kScaleWideGroup] - shift;
    }
  } else {
    step.window[0] = t.window[2 * s] - shift;
    step.window[1] = t.window[2 * s + 1] - shift;
  }
  return step;
}

// The across sums of the step's 16 outputs from one row. Wide groups: both pairs of windows
// shuffled by the same picks, each output's dwords kept from its own (a byte pair per output:
// outputs 4..7 and 12..15 are dwords 2, 3, 6, 7).
template <bool kWide>
YUV565_INLINE __m256i Across(const uint8_t* row, const Step& step) {
  const int32_t* w = step.window;
  if constexpr (kWide) {
    const __m256i a = ShuffleBytesInHalves(LoadHalvesByBlend(row + w[0], row + w[2]), step.pick);
    const __m256i b = ShuffleBytesInHalves(LoadHalvesByBlend(row + w[1], row + w[3]), step.pick);
    return MulAddPairsU8S8(_mm256_blend_epi32(a, b, 0xCC), step.weight);
  } else {
    const __m256i bytes = LoadHalves(row + w[0], row + w[1]);
    return MulAddPairsU8S8(ShuffleBytesInHalves(bytes, step.pick), step.weight);
  }
}

// The step's sums (8 - fy) * across(top) + fy * across(bottom), in 64ths.
template <bool kWide>
YUV565_INLINE __m256i Blend(const uint8_t* top, const uint8_t* bottom, const Step& step,
                            int32_t fy) {
  const __m256i up = Across<kWide>(top, step);
  if (fy == 0) return _mm256_slli_epi16(up, 3);
  return _mm256_add_epi16(MulLo16(up, Set16(8 - fy)),
                          MulLo16(Across<kWide>(bottom, step), Set16(fy)));
}

// Calls f(std::true_type) for a run of wide windows, f(std::false_type) otherwise.
template <typename F>
YUV565_INLINE void WithGroup(const ScaleTaps& taps, F f) {
  if (taps.group == kScaleWideGroup) {
    f(std::true_type{});
  } else {
    f(std::false_type{});
  }
}

// The fields of `count` RGB565 pixels as byte rows (ScaleFieldBytes).
void SplitFields(const uint16_t* src, int32_t count, ScaleFieldBytes* out) {
  auto split = [&](int32_t k) {
    const __m256i a = Load256(src + k), b = Load256(src + k + 16);
    const __m256i mask6 = Set16(0x3F), mask5 = Set16(0x1F);
    Store256(out->field[0] + k,
             PackU8SaturateInOrder(_mm256_srli_epi16(a, 11), _mm256_srli_epi16(b, 11)));
    Store256(out->field[1] + k,
             PackU8SaturateInOrder(_mm256_and_si256(_mm256_srli_epi16(a, 5), mask6),
                                   _mm256_and_si256(_mm256_srli_epi16(b, 5), mask6)));
    Store256(out->field[2] + k,
             PackU8SaturateInOrder(_mm256_and_si256(a, mask5), _mm256_and_si256(b, mask5)));
  };
  if (count >= 32) {
    ForEachStep<32>(count, [&](int32_t k, bool) { split(k); });
  } else {
    for (int32_t k = 0; k < count; ++k) {
      out->field[0][k] = static_cast<uint8_t>(src[k] >> 11);
      out->field[1][k] = static_cast<uint8_t>((src[k] >> 5) & 0x3F);
      out->field[2][k] = static_cast<uint8_t>(src[k] & 0x1F);
    }
  }
  for (auto& f : out->field) Store256(f + count, _mm256_setzero_si256());
}

// Calls step(s, up, down, from) for every planned step of an RGB565 run over the rows top and
// bottom (bottom null: one row), in chunks of steps within kFieldChunk outputs: up and down hold
// the fields of the columns the chunk reads, from its first window `from` (a window w then
// starts at w - from; a window may start up to kScaleWindow - 1 columns before its first
// output's column, where the plan moved it back inside the crop). A chunk's columns, at most
// 2 * (kFieldChunk - 1) + 2 + kScaleWindow - 1 at steps of up to two columns (the RGB565 rows'
// windows), fit the field rows; the split zeroes the columns after the crop's last.
constexpr int32_t kFieldChunk = 256;
static_assert(2 * (kFieldChunk - 1) + 2 + (kScaleWindow - 1) + 2 * kScaleWindow <=
              ScaleFieldBytes::kBytes);
template <typename StepFn>
YUV565_INLINE void ForEachFieldChunk(const uint16_t* top, const uint16_t* bottom,
                                     const ScaleTaps& taps, StepFn step) {
  const auto base = static_cast<ptrdiff_t>(taps.base);
  ScaleFieldBytes up, down;
  for (int32_t s = 0; s < taps.steps;) {
    int32_t end = s + 1;
    while (end < taps.steps && taps.first[end] + kStep <= taps.first[s] + kFieldChunk) ++end;
    const int32_t from = taps.window[s * (kStep / kScaleGroup)];
    const int32_t count = taps.column[taps.first[end - 1] + kStep - 1] + 2 - from;
    SplitFields(top + base + from, count, &up);
    if (bottom != nullptr) SplitFields(bottom + base + from, count, &down);
    for (; s < end; ++s) step(s, up, down, from);
  }
}

// ((8 - fy) * up + fy * down) >> 6 per 16-bit lane; with fy == 0, up >> 3 and down unread.
YUV565_INLINE __m256i Mean16(const uint16_t* up, const uint16_t* down, int32_t fy) {
  const __m256i u = Load256(up);
  if (fy == 0) return _mm256_srli_epi16(u, 3);
  return _mm256_srli_epi16(
      _mm256_add_epi16(MulLo16(u, Set16(8 - fy)), MulLo16(Load256(down), Set16(fy))), 6);
}

// Fields of 0..31, 0..63 and 0..31 packed into RGB565 words.
YUV565_INLINE __m256i PackFields(__m256i red, __m256i green, __m256i blue) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(red, 11), _mm256_slli_epi16(green, 5)),
                         blue);
}

// Point runs (taps.point): 32 bytes (RGB565: 16 pixels) of every k-th sample, for the steps
// these take: whole vectors packed down (1, 2, 4, 8) or three byte shuffles (3).
template <int32_t k>
YUV565_INLINE __m128i Decimate3x16(const uint8_t* p) {
  // Output j sits at byte 3j: j = 0..5 in the first 16 bytes, 6..10 in the next, 11..15 in the
  // last; each shuffle zeroes the places the others fill.
  const __m128i a = _mm_shuffle_epi8(
      Load128(p), _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
  const __m128i b = _mm_shuffle_epi8(
      Load128(p + 16), _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1));
  const __m128i c = _mm_shuffle_epi8(
      Load128(p + 32), _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13));
  return _mm_or_si128(_mm_or_si128(a, b), c);
}

// Every eighth byte of 128 bytes, 16 outputs: the low byte of each 64-bit lane, packed to
// 32-bit lanes twice (which leaves the halves' pairs apart) and then bytes; the pairs of the
// two halves interleaved put them in order.
YUV565_INLINE __m128i Decimate8x16(const uint8_t* p) {
  const __m256i low = _mm256_set1_epi64x(0xFF);
  auto lanes = [&](int32_t at) { return _mm256_and_si256(Load256(p + at), low); };
  const __m256i ab = _mm256_packus_epi32(lanes(0), lanes(32));
  const __m256i cd = _mm256_packus_epi32(lanes(64), lanes(96));
  const __m256i bytes = PackU8Saturate(_mm256_packus_epi32(ab, cd), _mm256_setzero_si256());
  return _mm_unpacklo_epi16(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
}

// Every third RGB565 pixel of 24, 8 outputs: pixel j at bytes 6j, 6j + 1.
YUV565_INLINE __m128i Decimate3x8(const uint16_t* p) {
  const __m128i a = _mm_shuffle_epi8(
      Load128(p), _mm_setr_epi8(0, 1, 6, 7, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
  const __m128i b = _mm_shuffle_epi8(
      Load128(p + 8), _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 3, 8, 9, 14, 15, -1, -1, -1, -1));
  const __m128i c = _mm_shuffle_epi8(
      Load128(p + 16), _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 4, 5, 10, 11));
  return _mm_or_si128(_mm_or_si128(a, b), c);
}

template <int32_t k>
YUV565_INLINE __m256i Decimate(const uint8_t* p) {
  if constexpr (k == 1) return Load256(p);
  if constexpr (k == 8) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Decimate8x16(p)), Decimate8x16(p + 128),
                                   1);
  }
  if constexpr (k == 2) {
    const __m256i low = Set16(0x00FF);
    return PackU8SaturateInOrder(_mm256_and_si256(Load256(p), low),
                                 _mm256_and_si256(Load256(p + 32), low));
  }
  if constexpr (k == 3) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Decimate3x16<3>(p)),
                                   Decimate3x16<3>(p + 48), 1);
  }
  // 4: the low byte of each 32-bit lane, packed twice; the packs interleave the halves'
  // groups of four, which the permute puts back in order.
  const __m256i low = _mm256_set1_epi32(0xFF);
  auto lanes = [&](int32_t at) { return _mm256_and_si256(Load256(p + at), low); };
  const __m256i ab = _mm256_packus_epi32(lanes(0), lanes(32));
  const __m256i cd = _mm256_packus_epi32(lanes(64), lanes(96));
  return _mm256_permutevar8x32_epi32(PackU8Saturate(ab, cd),
                                     _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

template <int32_t k>
YUV565_INLINE __m256i Decimate(const uint16_t* p) {
  if constexpr (k == 1) return Load256(p);
  if constexpr (k == 3) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Decimate3x8(p)), Decimate3x8(p + 24), 1);
  }
  if constexpr (k == 4) {
    // The first pixel of each 64-bit lane, packed to 32-bit lanes and to 16-bit; the packs
    // interleave the halves' pairs, which the permute puts back in order.
    const __m256i first = _mm256_set1_epi64x(0xFFFF);
    auto lanes = [&](int32_t at) { return _mm256_and_si256(Load256(p + at), first); };
    const __m256i ab = _mm256_packus_epi32(lanes(0), lanes(16));
    const __m256i cd = _mm256_packus_epi32(lanes(32), lanes(48));
    return _mm256_permutevar8x32_epi32(_mm256_packus_epi32(ab, cd),
                                       _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  }
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  return _mm256_permute4x64_epi64(_mm256_packus_epi32(_mm256_and_si256(Load256(p), low),
                                                      _mm256_and_si256(Load256(p + 16), low)),
                                  0xD8);
}

// The fields of 16 RGB565 pixels: red 0..31, green 0..63, blue 0..31.
YUV565_INLINE __m256i RedOf(__m256i p) { return _mm256_srli_epi16(p, 11); }
YUV565_INLINE __m256i GreenOf(__m256i p) {
  return _mm256_and_si256(_mm256_srli_epi16(p, 5), Set16(0x3F));
}
YUV565_INLINE __m256i BlueOf(__m256i p) { return _mm256_and_si256(p, Set16(0x1F)); }

// One vector of each field of the same lanes.
struct FieldLanes {
  __m256i red;
  __m256i green;
  __m256i blue;
};

// ((8 - fy) * a + fy * b) >> 3 per 16-bit lane: a column blended down, in eighths.
YUV565_INLINE __m256i Down3(__m256i a, __m256i b, int32_t fy) {
  return _mm256_srli_epi16(_mm256_add_epi16(MulLo16(a, Set16(8 - fy)), MulLo16(b, Set16(fy))), 3);
}

// Half-column runs (taps.halves): the across sums of 64 outputs from the 33 samples from s:
// output 2k is 8 * s[k], output 2k + 1 is 4 * (s[k] + s[k + 1]), interleaved by unpacks (which
// work within halves) and put in order by the cross-half permutes.
YUV565_INLINE void HalvesAcross64(const uint8_t* s, uint16_t* sums) {
  auto eight = [&](uint16_t* out, const uint8_t* at) {
    const __m256i a = WidenU8(Load128(at)), b = WidenU8(Load128(at + 1));
    const __m256i even = _mm256_slli_epi16(a, 3);
    const __m256i odd = _mm256_slli_epi16(_mm256_add_epi16(a, b), 2);
    const __m256i lo = _mm256_unpacklo_epi16(even, odd), hi = _mm256_unpackhi_epi16(even, odd);
    Store256(out, _mm256_permute2x128_si256(lo, hi, 0x20));
    Store256(out + 16, _mm256_permute2x128_si256(lo, hi, 0x31));
  };
  eight(sums, s);
  eight(sums + 32, s + 16);
}

// Half-column runs (taps.halves) of the fused row: output 2k reads column k alone (fx 0),
// 2k + 1 columns k and k + 1 with fx 4, so over t and b
//   out[2k] = ((8 - fy) * t[k] + fy * b[k]) >> 3
//   out[2k + 1] = ((8 - fy) * (t[k] + t[k + 1]) + fy * (b[k] + b[k + 1])) >> 4
// (the four-weight sum over 64 with the common factors taken out; fy 0 and 4 need no multiply).
// 32 outputs a step from the 17 columns from x / 2 (steps start on even outputs: halves is
// even), each word even | odd << 8 (both under 256), which is the two bytes in order; the
// outputs after halves one by one.
// floor((a + b) / 2) per byte: the rounding-up average less the pairs' odd sums.
YUV565_INLINE __m256i MeanDownU8(__m256i a, __m256i b) {
  return _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), Set8(1)));
}

// Copies n bytes (0..63) from s to d by ordinary stores, two overlapping ones of the largest
// size that fits: reads s[0, n) and writes d[0, n) only.
YUV565_INLINE void CopyShort(const uint8_t* s, uint8_t* d, int32_t n) {
  if (n >= 32) {
    Store256(d, Load256(s));
    Store256(d + n - 32, Load256(s + n - 32));
  } else if (n >= 16) {
    Store128(d, Load128(s));
    Store128(d + n - 16, Load128(s + n - 16));
  } else if (n >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else if (n > 0) {
    d[0] = s[0];
    d[n / 2] = s[n / 2];
    d[n - 1] = s[n - 1];
  }
}

// Writes the `width` bytes of dst that line(x, &lo, &hi) makes 64 at a time (bytes x .. x + 63,
// for any x from 0 to width - 64 that is a multiple of kAlign): the whole 64-byte lines of dst
// by non-temporal stores, the bytes before the first and after the last by ordinary stores of
// exactly those bytes, from the steps at 0 and at width - 64 (an ordinary store into a line
// just streamed waits for it to leave and reads it back). False, nothing written, where no
// whole line starts at such an x with its 64 bytes inside the run.
template <int32_t kAlign, typename Line>
YUV565_INLINE bool StreamRun(uint8_t* dst, int32_t width, Line line) {
  const auto head = static_cast<int32_t>((0 - reinterpret_cast<uintptr_t>(dst)) & 63);
  if (head % kAlign != 0 || head + 64 > width) return false;
  auto part = [&](int32_t x, int32_t from, int32_t to) {
    alignas(32) uint8_t bytes[64];
    __m256i lo, hi;
    line(x, &lo, &hi);
    Store256(bytes, lo);
    Store256(bytes + 32, hi);
    CopyShort(bytes + (from - x), dst + from, to - from);
  };
  if (head > 0) part(0, 0, head);
  int32_t x = head;
  for (; x + 64 <= width; x += 64) {
    __m256i lo, hi;
    line(x, &lo, &hi);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), lo);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x + 32), hi);
  }
  if (x < width) part(width - 64, x, width);
  return true;
}

// Half-column runs of 64 outputs or more with fy 0 and 4 (the rows of a twofold enlargement),
// in bytes: 64 outputs a step from the 33 columns from x / 2 of each row, even outputs and odd
// ones interleaved by unpacks and put in order by the cross-half permutes. With fy 4 the pair
// means h = floor((t + b) / 2) and h1 (the next column's), and their parities p and p1, give
// floor((t + t1 + b + b1) / 4) = floor((h + h1 + (p & p1)) / 2): the rounding-up average of h
// and h1 less 1 where h + h1 is odd and not both parities are.
YUV565_INLINE bool HalvesRowBytes(const uint8_t* up, const uint8_t* low, uint8_t* dst,
                                  const ScaleTaps& taps, int32_t fy) {
  if (taps.halves < 64 || (fy != 0 && fy != 4)) return false;
  auto run = [&](auto pairs) {
    // The 64 outputs from x (even), in order.
    auto step = [&](int32_t x, __m256i* lo, __m256i* hi) {
      __m256i even, odd;
      pairs(x / 2, &even, &odd);
      const __m256i l = _mm256_unpacklo_epi8(even, odd), h = _mm256_unpackhi_epi8(even, odd);
      *lo = _mm256_permute2x128_si256(l, h, 0x20);
      *hi = _mm256_permute2x128_si256(l, h, 0x31);
    };
    // Streamed (taps.stream): steps on dst's lines where they start on even outputs, as every
    // step must (on a column).
    if (taps.stream && StreamRun<2>(dst, taps.halves, step)) return;
    ForEachStep<64>(taps.halves, [&](int32_t x, bool) {
      __m256i lo, hi;
      step(x, &lo, &hi);
      Store256(dst + x, lo);
      Store256(dst + x + 32, hi);
    });
  };
  if (fy == 0) {
    run([&](int32_t k, __m256i* even, __m256i* odd) {
      *even = Load256(up + k);
      *odd = MeanDownU8(*even, Load256(up + k + 1));
    });
  } else {
    const __m256i one = Set8(1);
    run([&](int32_t k, __m256i* even, __m256i* odd) {
      const __m256i t = Load256(up + k), b = Load256(low + k);
      const __m256i t1 = Load256(up + k + 1), b1 = Load256(low + k + 1);
      const __m256i h = MeanDownU8(t, b), h1 = MeanDownU8(t1, b1);
      const __m256i both = _mm256_and_si256(_mm256_xor_si256(t, b), _mm256_xor_si256(t1, b1));
      const __m256i less =
          _mm256_andnot_si256(both, _mm256_and_si256(_mm256_xor_si256(h, h1), one));
      *even = h;
      *odd = _mm256_sub_epi8(_mm256_avg_epu8(h, h1), less);
    });
  }
  ScalePlane8RowFrom(up, low, dst, taps, fy, taps.halves);
  return true;
}

YUV565_INLINE void HalvesRow(const uint8_t* up, const uint8_t* low, uint8_t* dst,
                             const ScaleTaps& taps, int32_t fy) {
  if (HalvesRowBytes(up, low, dst, taps, fy)) return;
  auto run = [&](auto words) {
    ForEachStep<32>(taps.halves, [&](int32_t x, bool) { Store256(dst + x, words(x / 2)); });
  };
  auto join = [](__m256i even, __m256i odd) {
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
  };
  auto at = [](const uint8_t* p) { return WidenU8(Load128(p)); };
  if (fy == 0) {
    run([&](int32_t k) {
      const __m256i a = at(up + k);
      return join(a, _mm256_srli_epi16(_mm256_add_epi16(a, at(up + k + 1)), 1));
    });
  } else if (fy == 4) {
    run([&](int32_t k) {
      const __m256i a = at(up + k), b = at(low + k);
      const __m256i four = _mm256_add_epi16(_mm256_add_epi16(a, at(up + k + 1)),
                                            _mm256_add_epi16(b, at(low + k + 1)));
      return join(_mm256_srli_epi16(_mm256_add_epi16(a, b), 1), _mm256_srli_epi16(four, 2));
    });
  } else {
    const __m256i wUp = Set16(8 - fy), wDown = Set16(fy);
    run([&](int32_t k) {
      const __m256i a = at(up + k), b = at(low + k);
      const __m256i a2 = _mm256_add_epi16(a, at(up + k + 1));
      const __m256i b2 = _mm256_add_epi16(b, at(low + k + 1));
      return join(_mm256_srli_epi16(_mm256_add_epi16(MulLo16(a, wUp), MulLo16(b, wDown)), 3),
                  _mm256_srli_epi16(_mm256_add_epi16(MulLo16(a2, wUp), MulLo16(b2, wDown)), 4));
    });
  }
  ScalePlane8RowFrom(up, low, dst, taps, fy, taps.halves);
}

// Fused RGB565 rows of steps past two columns (no windows), 16 outputs a step: the pixel
// pairs (p[c], p[c + 1]) of each output as one 32-bit lane of each row, their fields blended
// down in 16-bit lanes (at most 8 * 63 << 5 = 16128, green kept in place at bit 5) and across
// by one multiply-add with (8 - fx, fx), the four-weight sum regrouped:
//   blue:  ((8 - fy) * b + fy * b') across, >> 6                        (at most 1984 before)
//   green: ((8 - fy) * (g << 5) + fy * (g' << 5)) across, >> 6 & 0x7E0  (the mean at bit 5)
//   red:   ((8 - fy) * r + fy * r') across, << 5 & 0xF800                (the mean at bit 11)
// Reads only the pairs the taps name. The pairs are eight 32-bit loads: the AVX2 gather
// instruction measured four to five times slower here (EPYC, gScaleRGB565Frame 1/3).
YUV565_INLINE __m256i PixelPairs(const uint16_t* row, const int32_t* columns) {
  auto at = [&](int j) {
    int32_t v;
    std::memcpy(&v, row + columns[j], sizeof v);
    return v;
  };
  return _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
}

YUV565_INLINE __m256i PairsMean8(const uint16_t* up, const uint16_t* low, const ScaleTaps& taps,
                                 int32_t i, int32_t fy) {
  const __m256i w = WidenU8(Load128(taps.weight + 2 * i));
  const __m256i t = PixelPairs(up, taps.column + i);
  const __m256i blueMask = Set16(0x1F), greenMask = Set16(0x7E0);
  __m256i blue, green, red;
  if (fy == 0) {
    blue = _mm256_slli_epi16(_mm256_and_si256(t, blueMask), 3);
    green = _mm256_slli_epi16(_mm256_and_si256(t, greenMask), 3);
    red = _mm256_slli_epi16(_mm256_srli_epi16(t, 11), 3);
  } else {
    const __m256i b = PixelPairs(low, taps.column + i);
    const __m256i wUp = Set16(8 - fy), wDown = Set16(fy);
    auto down = [&](__m256i a, __m256i c) {
      return _mm256_add_epi16(MulLo16(a, wUp), MulLo16(c, wDown));
    };
    blue = down(_mm256_and_si256(t, blueMask), _mm256_and_si256(b, blueMask));
    green = down(_mm256_and_si256(t, greenMask), _mm256_and_si256(b, greenMask));
    red = down(_mm256_srli_epi16(t, 11), _mm256_srli_epi16(b, 11));
  }
  const __m256i sb = MulAddPairsS16(blue, w), sg = MulAddPairsS16(green, w);
  const __m256i sr = MulAddPairsS16(red, w);
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_srli_epi32(sb, 6),
                      _mm256_and_si256(_mm256_srli_epi32(sg, 6), _mm256_set1_epi32(0x7E0))),
      _mm256_and_si256(_mm256_slli_epi32(sr, 5), _mm256_set1_epi32(0xF800)));
}

void PairsRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  const uint16_t* up = top + static_cast<ptrdiff_t>(taps.base);
  const uint16_t* low = bottom + static_cast<ptrdiff_t>(taps.base);
  ForEachStep<kStep>(taps.width, [&](int32_t i, bool) {
    const __m256i lo = PairsMean8(up, low, taps, i, fy);
    const __m256i hi = PairsMean8(up, low, taps, i + 8, fy);
    Store256(dst + i, _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8));
  });
}

// The across sums of RGB565 steps past two columns (no windows), 16 outputs a step: each
// output's pixel pairs, every field's pair (f[c], f[c + 1]) times (8 - fx, fx) by one
// multiply-add (at most 504), packed to 16-bit lanes.
void PairsRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  const uint16_t* row = src + static_cast<ptrdiff_t>(taps.base);
  auto across = [&](int32_t i) {
    const __m256i w = WidenU8(Load128(taps.weight + 2 * i));
    const __m256i p = PixelPairs(row, taps.column + i);
    return FieldLanes{MulAddPairsS16(RedOf(p), w), MulAddPairsS16(GreenOf(p), w),
                  MulAddPairsS16(BlueOf(p), w)};
  };
  auto pack = [](__m256i lo, __m256i hi) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
  };
  ForEachStep<kStep>(taps.width, [&](int32_t i, bool) {
    const FieldLanes lo = across(i), hi = across(i + 8);
    Store256(sums.red + i, pack(lo.red, hi.red));
    Store256(sums.green + i, pack(lo.green, hi.green));
    Store256(sums.blue + i, pack(lo.blue, hi.blue));
  });
}

// The across sums of a run's repeating steps (ScaleTaps::repeat, kRepeat of them a period):
// one period's picks and weights held in registers, its windows moved on by the period's
// columns; returns the step after the last period done.
template <int32_t kRepeat>
YUV565_INLINE int32_t RepeatAcross(const uint8_t* row, uint16_t* sums, const ScaleTaps& taps) {
  // Each step's windows, picks and weights as plain values (a Step each spilled and copied).
  const int32_t from = taps.repeatFrom;
  __m256i pick[kRepeat], weight[kRepeat];
  int32_t low[kRepeat], high[kRepeat];
  for (int32_t r = 0; r < kRepeat; ++r) {
    pick[r] = Load256(taps.pick + 2 * kStep * (from + r));
    weight[r] = Load256(taps.weight + 2 * kStep * (from + r));
    low[r] = taps.window[2 * (from + r)];
    high[r] = taps.window[2 * (from + r) + 1];
  }
  const int32_t periods = (taps.repeatEnd - from) / kRepeat;
  const ptrdiff_t columns = taps.repeatColumns;
  sums += kStep * from;
  for (int32_t p = 0; p < periods; ++p, row += columns, sums += kRepeat * kStep) {
    for (int32_t r = 0; r < kRepeat; ++r) {
      const __m256i bytes = LoadHalves(row + low[r], row + high[r]);
      Store256(sums + r * kStep, MulAddPairsU8S8(ShuffleBytesInHalves(bytes, pick[r]), weight[r]));
    }
  }
  return from + periods * kRepeat;
}

}  // namespace

// Runs shorter than one step take the scalar row; steps without windows gather.
namespace {

// The fused row's half-column runs and its gathered and window steps, each out of line with its
// own frame, and its point runs of 32 outputs or more inline (false for other runs, nothing
// written): the many short runs of a twofold enlargement set up no point pads or window copies,
// a halving's none of the window copies.
YUV565_NOINLINE void Plane8HalvesRow(const uint8_t* up, const uint8_t* low, uint8_t* dst,
                                     const ScaleTaps& taps, int32_t fy) {
  HalvesRow(up, low, dst, taps, fy);
}

YUV565_INLINE bool Plane8PointRow(const uint8_t* top, const uint8_t* bottom, uint8_t* dst,
                                  const ScaleTaps& taps, int32_t fy) {
  const uint8_t* up = top + static_cast<ptrdiff_t>(taps.base);
  const uint8_t* low = bottom + static_cast<ptrdiff_t>(taps.base);
  return taps.width >= 32 &&
         WithPointStep<1, 2, 3, 4, 8>(taps.point, [&](auto k) YUV565_INLINE_LAMBDA {
           alignas(32) uint8_t padUp[32 * 8], padLow[32 * 8];
           if (fy == 0) {
             ForEachStep<32>(taps.width, [&](int32_t x, bool last) {
               Store256(dst + x,
                        Decimate<decltype(k)::value>(PointSource(up, taps, x, 32, k, padUp, last)));
             });
             return;
           }
           ForEachStep<32>(taps.width, [&](int32_t x, bool last) {
             const __m256i a =
                 Decimate<decltype(k)::value>(PointSource(up, taps, x, 32, k, padUp, last));
             const __m256i b =
                 Decimate<decltype(k)::value>(PointSource(low, taps, x, 32, k, padLow, last));
             auto half = [&](int h) {
               auto widen = [&](__m256i v) {
                 return WidenU8(h == 0 ? _mm256_castsi256_si128(v)
                                       : _mm256_extracti128_si256(v, 1));
               };
               return Down3(widen(a), widen(b), fy);
             };
             Store256(dst + x, PackU8SaturateInOrder(half(0), half(1)));
           });
         });
}

YUV565_NOINLINE void Plane8RowSteps(const uint8_t* top, const uint8_t* bottom, uint8_t* dst,
                                    const ScaleTaps& taps, int32_t fy) {
  if (taps.steps == 0) {
    scale_gather::Plane8Row(top, bottom, dst, taps, fy);
    return;
  }
  WithGroup(taps, [&](auto wide) {
    ForEachWindowStep(top, fy != 0 ? bottom : nullptr, taps,
                      [&](int32_t s, const uint8_t* u, const uint8_t* d, int32_t shift) {
                        const Step step = StepOf<decltype(wide)::value>(taps, s, shift);
                        const __m256i sums =
                            _mm256_srli_epi16(Blend<decltype(wide)::value>(u, d, step, fy), 6);
                        // Bytes of outputs 0..7 in quadword 0, 8..15 in quadword 2.
                        const __m256i bytes = _mm256_permute4x64_epi64(
                            PackU8Saturate(sums, _mm256_setzero_si256()), 0x08);
                        Store128(dst + step.first, _mm256_castsi256_si128(bytes));
                      });
  });
}

// Every row but a halving's (below), out of line: its frame (the point pads, the realigned
// stack) is not set up for those.
YUV565_NOINLINE void Plane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst,
                               const ScaleTaps& taps, int32_t fy) {
  if (taps.width < kStep) {
    scalar::ScalePlane8Row(top, bottom, dst, taps, fy);
  } else if (taps.halves >= 32) {
    const auto base = static_cast<ptrdiff_t>(taps.base);
    Plane8HalvesRow(top + base, bottom + base, dst, taps, fy);
  } else if (!Plane8PointRow(top, bottom, dst, taps, fy)) {
    Plane8RowSteps(top, bottom, dst, taps, fy);
  }
}

}  // namespace

void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, const ScaleTaps& taps,
                    int32_t fy) {
  if (fy == 0 && taps.point == 2 && taps.width >= 32) {
    // A halving's rows first, with nothing set up: every other byte from the run's base. The
    // last step reads up to column 2 * width - 1, which the crop has (column[width - 1] is
    // 2 * (width - 1), below its last column), so it needs no pad.
    const uint8_t* up = top + static_cast<ptrdiff_t>(taps.base);
    ForEachStep<32>(taps.width,
                    [&](int32_t x, bool) { Store256(dst + x, Decimate<2>(up + 2 * x)); });
    return;
  }
  Plane8Row(top, bottom, dst, taps, fy);
}

void ScalePlane8Rows(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStride,
                     int32_t count, int32_t outputs, const ScaleTaps& taps) {
  // Point runs of 32 outputs or more along the whole row, packed down as the fused row's: the
  // last step reads up to column outputs * k - 1, which the rows hold, so no pads. A halving's
  // rows one at a time (measured faster than two output rows a pass; prefetches of the rows
  // ahead measured no faster); the copy of the last output from the register (a byte read
  // back from the vector just stored waits for the store).
  const uint8_t* up = src + static_cast<ptrdiff_t>(taps.base);
  if (taps.width >= 32 && WithPointStep<1, 2, 3, 4, 8>(taps.point, [&](auto k) {
        for (int32_t r = 0; r < count; ++r) {
          const uint8_t* row = up + r * srcStep;
          uint8_t* out = dst + r * dstStride;
          ForEachStep<32>(outputs, [&](int32_t x, bool last) {
            const __m256i bytes = Decimate<decltype(k)::value>(row + x * decltype(k)::value);
            Store256(out + x, bytes);
            if (last) out[outputs] = static_cast<uint8_t>(_mm256_extract_epi8(bytes, 31));
          });
        }
      })) {
    return;
  }
  ScalePlane8RowsByRow<ScalePlane8Row>(src, srcStep, dst, dstStride, count, outputs, taps);
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  if (taps.width < kStep) {
    scalar::ScaleRGB565Row(top, bottom, dst, taps, fy);
    return;
  }
  const uint16_t* up = top + static_cast<ptrdiff_t>(taps.base);
  const uint16_t* low = bottom + static_cast<ptrdiff_t>(taps.base);
  if (WithPointStep<1, 2, 3, 4>(taps.point, [&](auto k) {
        alignas(32) uint16_t padUp[16 * 4], padLow[16 * 4];
        ForEachStep<16>(taps.width, [&](int32_t x, bool last) {
          const __m256i a =
              Decimate<decltype(k)::value>(PointSource(up, taps, x, 16, k, padUp, last));
          if (fy == 0) {
            Store256(dst + x, a);
            return;
          }
          const __m256i b =
              Decimate<decltype(k)::value>(PointSource(low, taps, x, 16, k, padLow, last));
          Store256(dst + x,
                   PackFields(Down3(RedOf(a), RedOf(b), fy), Down3(GreenOf(a), GreenOf(b), fy),
                              Down3(BlueOf(a), BlueOf(b), fy)));
        });
      })) {
    return;
  }
  if (taps.steps == 0) {
    if (taps.stepX > kScaleWindowStep) {
      PairsRGB565Row(top, bottom, dst, taps, fy);
    } else {
      scale_gather::RGB565Row(top, bottom, dst, taps, fy);
    }
    return;
  }
  // Windows of groups of eight only (the table plans no wide ones for RGB565 rows: the pixel
  // pairs above measured faster for those steps).
  ForEachFieldChunk(
      top, fy != 0 ? bottom : nullptr, taps,
      [&](int32_t s, const ScaleFieldBytes& u, const ScaleFieldBytes& d, int32_t from) {
        const Step step = StepOf<false>(taps, s, from);
        auto mean = [&](int f) {
          return _mm256_srli_epi16(Blend<false>(u.field[f], d.field[f], step, fy), 6);
        };
        Store256(dst + step.first, PackFields(mean(0), mean(1), mean(2)));
      });
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  const uint8_t* row = src + static_cast<ptrdiff_t>(taps.base);
  if (taps.halves >= 64) {
    // Steps start on even outputs (halves is even): step x reads from column x / 2.
    ForEachStep<64>(taps.halves, [&](int32_t x, bool) { HalvesAcross64(row + x / 2, sums + x); });
    ScalePlane8AcrossFrom(row, sums, taps, taps.halves);
    return;
  }
  if (taps.width >= 32 && WithPointStep<1, 2, 3, 4, 8>(taps.point, [&](auto k) {
        alignas(32) uint8_t pad[32 * 8];
        ForEachStep<32>(taps.width, [&](int32_t x, bool last) {
          const __m256i a =
              Decimate<decltype(k)::value>(PointSource(row, taps, x, 32, k, pad, last));
          Store256(sums + x, _mm256_slli_epi16(WidenU8(_mm256_castsi256_si128(a)), 3));
          Store256(sums + x + 16, _mm256_slli_epi16(WidenU8(_mm256_extracti128_si256(a, 1)), 3));
        });
      })) {
    return;
  }
  if (taps.steps == 0) {
    if (taps.width < scale_gather::kAcrossStep) {
      scalar::ScalePlane8Across(src, sums, taps);
    } else {
      scale_gather::Plane8Across(src, sums, taps);
    }
    return;
  }
  // The steps from `from` by their planned windows (the loop kept apart for from 0, whose
  // counting measured cheaper).
  auto windowSteps = [&](int32_t from) YUV565_INLINE_LAMBDA {
    WithGroup(taps, [&](auto wide) {
      ForEachWindowStep(
          src, static_cast<const uint8_t*>(nullptr), taps,
          [&](int32_t s, const uint8_t* r, const uint8_t*, int32_t shift) {
            const Step step = StepOf<decltype(wide)::value>(taps, s, shift);
            Store256(sums + step.first, Across<decltype(wide)::value>(r, step));
          },
          from);
    });
  };
  if (taps.repeat == 0) {
    windowSteps(0);
    return;
  }
  // Repeating steps (enlargements and 2/3) from registers, after the (direct) steps before.
  for (int32_t s = 0; s < taps.repeatFrom; ++s) {
    const Step step = StepOf<false>(taps, s, 0);
    Store256(sums + step.first, Across<false>(row, step));
  }
  int32_t done = 0;
  if (taps.repeat == 1) done = RepeatAcross<1>(row, sums, taps);
  if (taps.repeat == 2) done = RepeatAcross<2>(row, sums, taps);
  if (taps.repeat == 3) done = RepeatAcross<3>(row, sums, taps);
  windowSteps(done);
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  const uint16_t* row = src + static_cast<ptrdiff_t>(taps.base);
  if (taps.width >= 16 && WithPointStep<1, 2, 3, 4>(taps.point, [&](auto k) {
        alignas(32) uint16_t pad[16 * 4];
        ForEachStep<16>(taps.width, [&](int32_t x, bool last) {
          const __m256i a =
              Decimate<decltype(k)::value>(PointSource(row, taps, x, 16, k, pad, last));
          Store256(sums.red + x, _mm256_slli_epi16(RedOf(a), 3));
          Store256(sums.green + x, _mm256_slli_epi16(GreenOf(a), 3));
          Store256(sums.blue + x, _mm256_slli_epi16(BlueOf(a), 3));
        });
      })) {
    return;
  }
  if (taps.steps == 0) {
    if (taps.width >= kStep && taps.stepX > kScaleWindowStep) {
      PairsRGB565Across(src, sums, taps);
    } else if (taps.width < scale_gather::kAcrossStep) {
      scalar::ScaleRGB565Across(src, sums, taps);
    } else {
      scale_gather::RGB565Across(src, sums, taps);
    }
    return;
  }
  uint16_t* out[3] = {sums.red, sums.green, sums.blue};
  ForEachFieldChunk(
      src, nullptr, taps,
      [&](int32_t s, const ScaleFieldBytes& fields, const ScaleFieldBytes&, int32_t from) {
        const Step step = StepOf<false>(taps, s, from);
        for (int f = 0; f < 3; ++f) {
          Store256(out[f] + step.first, Across<false>(fields.field[f], step));
        }
      });
}

namespace {

// Calls f(bytes) with bytes(i): the down pass's 32 outputs from i as bytes in order, each
// fraction its own loop: fy == 0 reads up alone, fy == 4 (every other row of a twofold
// enlargement) is (up + down) >> 4, the rest multiply.
template <typename F>
YUV565_INLINE void WithDownBytes(const uint16_t* up, const uint16_t* down, int32_t fy, F f) {
  auto bytes = [](auto mean) {
    return [mean](int32_t i) { return PackU8SaturateInOrder(mean(i), mean(i + 16)); };
  };
  if (fy == 0) {
    f(bytes([up](int32_t i) { return _mm256_srli_epi16(Load256(up + i), 3); }));
  } else if (fy == 4) {
    f(bytes([up, down](int32_t i) {
      return _mm256_srli_epi16(_mm256_add_epi16(Load256(up + i), Load256(down + i)), 4);
    }));
  } else {
    f(bytes([up, down, fy](int32_t i) { return Mean16(up + i, down + i, fy); }));
  }
}

}  // namespace

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  if (width < 32) {
    scalar::ScalePlane8Down(up, down, dst, width, fy);
    return;
  }
  WithDownBytes(up, down, fy, [&](auto bytes) {
    ForEachStep<32>(width, [&](int32_t i, bool) { Store256(dst + i, bytes(i)); });
  });
}

void ScaleStreamDown(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  bool streamed = false;
  WithDownBytes(up, down, fy, [&](auto bytes) {
    streamed = StreamRun<1>(dst, width, [&](int32_t x, __m256i* lo, __m256i* hi) {
      *lo = bytes(x);
      *hi = bytes(x + 32);
    });
  });
  if (!streamed) ScalePlane8Down(up, down, dst, width, fy);
}

namespace {

// The down pass's 16 RGB565 pixels from i.
YUV565_INLINE __m256i Down565(FieldSums up, FieldSums down, int32_t i, int32_t fy) {
  return PackFields(Mean16(up.red + i, down.red + i, fy), Mean16(up.green + i, down.green + i, fy),
                    Mean16(up.blue + i, down.blue + i, fy));
}

}  // namespace

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  const bool done = StepThrough<16>(
      width, [&](int32_t i) { Store256(dst + i, Down565(up, down, i, fy)); });
  if (!done) scalar::ScaleRGB565Down(up, down, dst, width, fy);
}

void ScaleStreamDownRGB565(FieldSums up, FieldSums down, uint16_t* dst, int32_t width,
                           int32_t fy) {
  // Lines of 32 pixels; every x is a whole pixel (2 bytes).
  const bool streamed = StreamRun<2>(reinterpret_cast<uint8_t*>(dst), 2 * width,
                                     [&](int32_t x, __m256i* lo, __m256i* hi) {
                                       *lo = Down565(up, down, x / 2, fy);
                                       *hi = Down565(up, down, x / 2 + 16, fy);
                                     });
  if (!streamed) ScaleRGB565Down(up, down, dst, width, fy);
}

void ScaleStream(const uint8_t* src, uint8_t* dst, int32_t count) {
  // The whole 64-byte lines of dst streamed, the bytes before the first and after the last by
  // ordinary stores of exactly those bytes: an ordinary store into a line just streamed waits
  // for the streamed line to leave and then reads it back (3840x2160 doubled into a
  // destination 16 bytes off its lines: 15 ms with stores that overlapped streamed lines, 5 ms
  // with these).
  auto head = static_cast<int32_t>((0 - reinterpret_cast<uintptr_t>(dst)) & 63);
  if (head > count) head = count;
  CopyShort(src, dst, head);
  int32_t i = head;
  for (; i + 64 <= count; i += 64) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), Load256(src + i));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 32), Load256(src + i + 32));
  }
  CopyShort(src + i, dst + i, count - i);
}

void ScaleFence() { _mm_sfence(); }

}  // namespace yuv565::avx2
