// AVX2 scaling rows. Where the taps plan windows (steps of at most two columns), each step of
// 16 outputs interpolates across first and down after:
//   across(row) = (8 - fx) * row[sx] + fx * row[sx + 1]          (at most 255 * 8 = 2040)
//   out = ((8 - fy) * across(top) + fy * across(bottom)) >> 6     (at most 16320, 16 bits)
// which is the four-weight sum regrouped, so the results are the scalar rows' exactly. Each
// half of a step reads its group's 16-byte window, a byte shuffle by the taps' pick pairs takes
// the pairs (row[sx], row[sx + 1]) and one multiply-add of unsigned bytes by the weight pairs
// (8 - fx, fx) gives the across sums. RGB565 rows split the run's columns into byte rows of
// each field first. Larger steps take the gathering rows of scale_gather.h.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/tail.h"
#include "common/x86/avx2.h"
#include "scale/scale_rows.h"
#include "scale/x86/scale_gather.h"

namespace yuv565::avx2 {
namespace {

constexpr int32_t kStep = 16;  // outputs per step

// Step s of the taps in vector form: its first output, its windows' offsets from the row
// pointer (window - shift), the pick pairs and the weight pairs.
struct Step {
  int32_t first;
  int32_t low;
  int32_t high;
  __m256i pick;
  __m256i weight;
};

Step StepOf(const ScaleTaps& t, int32_t s, int32_t shift) {
  return {t.first[s], t.window[2 * s] - shift, t.window[2 * s + 1] - shift,
          Load256(t.pick + 2 * kStep * s), Load256(t.weight + 2 * t.first[s])};
}

// The across sums of the step's 16 outputs from one row.
__m256i Across(const uint8_t* row, const Step& step) {
  const __m256i bytes = LoadHalves(row + step.low, row + step.high);
  return MulAddPairsU8S8(ShuffleBytesInHalves(bytes, step.pick), step.weight);
}

// The step's sums (8 - fy) * across(top) + fy * across(bottom), in 64ths.
__m256i Blend(const uint8_t* top, const uint8_t* bottom, const Step& step, int32_t fy) {
  const __m256i up = Across(top, step);
  if (fy == 0) return _mm256_slli_epi16(up, 3);
  return _mm256_add_epi16(MulLo16(up, Set16(8 - fy)), MulLo16(Across(bottom, step), Set16(fy)));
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

// ((8 - fy) * up + fy * down) >> 6 per 16-bit lane; with fy == 0, up >> 3 and down unread.
__m256i Mean16(const uint16_t* up, const uint16_t* down, int32_t fy) {
  const __m256i u = Load256(up);
  if (fy == 0) return _mm256_srli_epi16(u, 3);
  return _mm256_srli_epi16(
      _mm256_add_epi16(MulLo16(u, Set16(8 - fy)), MulLo16(Load256(down), Set16(fy))), 6);
}

// Fields of 0..31, 0..63 and 0..31 packed into RGB565 words.
__m256i PackFields(__m256i red, __m256i green, __m256i blue) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(red, 11), _mm256_slli_epi16(green, 5)),
                         blue);
}

}  // namespace

// Runs shorter than one step take the scalar row; steps without windows gather.
void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, const ScaleTaps& taps,
                    int32_t fy) {
  if (taps.width < kStep) {
    scalar::ScalePlane8Row(top, bottom, dst, taps, fy);
    return;
  }
  if (taps.steps == 0) {
    scale_gather::Plane8Row(top, bottom, dst, taps, fy);
    return;
  }
  ForEachWindowStep(top, fy != 0 ? bottom : nullptr, taps,
                    [&](int32_t s, const uint8_t* up, const uint8_t* down, int32_t shift) {
                      const Step step = StepOf(taps, s, shift);
                      const __m256i sums = _mm256_srli_epi16(Blend(up, down, step, fy), 6);
                      // Bytes of outputs 0..7 in quadword 0, 8..15 in quadword 2.
                      const __m256i bytes = _mm256_permute4x64_epi64(
                          PackU8Saturate(sums, _mm256_setzero_si256()), 0x08);
                      Store128(dst + step.first, _mm256_castsi256_si128(bytes));
                    });
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  if (taps.width < kStep) {
    scalar::ScaleRGB565Row(top, bottom, dst, taps, fy);
    return;
  }
  if (taps.steps == 0) {
    scale_gather::RGB565Row(top, bottom, dst, taps, fy);
    return;
  }
  ForEachFieldStep(top, fy != 0 ? bottom : nullptr, taps, SplitFields,
                   [&](int32_t s, const ScaleFieldBytes& up, const ScaleFieldBytes& down) {
                     const Step step = StepOf(taps, s, 0);
                     auto mean = [&](int f) {
                       return _mm256_srli_epi16(Blend(up.field[f], down.field[f], step, fy), 6);
                     };
                     Store256(dst + step.first, PackFields(mean(0), mean(1), mean(2)));
                   });
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  if (taps.steps == 0) {
    if (taps.width < scale_gather::kAcrossStep) {
      scalar::ScalePlane8Across(src, sums, taps);
    } else {
      scale_gather::Plane8Across(src, sums, taps);
    }
    return;
  }
  ForEachWindowStep(src, static_cast<const uint8_t*>(nullptr), taps,
                    [&](int32_t s, const uint8_t* row, const uint8_t*, int32_t shift) {
                      const Step step = StepOf(taps, s, shift);
                      Store256(sums + step.first, Across(row, step));
                    });
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  if (taps.steps == 0) {
    if (taps.width < scale_gather::kAcrossStep) {
      scalar::ScaleRGB565Across(src, sums, taps);
    } else {
      scale_gather::RGB565Across(src, sums, taps);
    }
    return;
  }
  uint16_t* out[3] = {sums.red, sums.green, sums.blue};
  ForEachFieldStep(src, nullptr, taps, SplitFields,
                   [&](int32_t s, const ScaleFieldBytes& fields, const ScaleFieldBytes&) {
                     const Step step = StepOf(taps, s, 0);
                     for (int f = 0; f < 3; ++f) {
                       Store256(out[f] + step.first, Across(fields.field[f], step));
                     }
                   });
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  const bool done = StepThrough<32>(width, [&](int32_t i) {
    Store256(dst + i, PackU8SaturateInOrder(Mean16(up + i, down + i, fy),
                                            Mean16(up + i + 16, down + i + 16, fy)));
  });
  if (!done) scalar::ScalePlane8Down(up, down, dst, width, fy);
}

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  const bool done = StepThrough<16>(width, [&](int32_t i) {
    Store256(dst + i, PackFields(Mean16(up.red + i, down.red + i, fy),
                                 Mean16(up.green + i, down.green + i, fy),
                                 Mean16(up.blue + i, down.blue + i, fy)));
  });
  if (!done) scalar::ScaleRGB565Down(up, down, dst, width, fy);
}

}  // namespace yuv565::avx2
