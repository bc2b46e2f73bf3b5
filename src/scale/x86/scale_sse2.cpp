// SSE2 scaling rows. Chunks of up to 128 outputs blend down first and across after:
//   down[c] = (8 - fy) * top[c] + fy * bottom[c]                 (at most 255 * 8 = 2040)
//   out = ((8 - fx) * down[sx] + fx * down[sx + 1]) >> 6          (at most 16320)
// which is the four-weight sum regrouped, so the results are the scalar rows' exactly. The
// down blend of the chunk's source columns runs 16 at a time into a stack buffer; the pairs
// (down[sx], down[sx + 1]) are gathered with one 32-bit load per output, and one multiply-add
// of 16-bit pairs by (8 - fx, fx) per output finishes across. Steps over four columns (a
// quarter of the blended columns used at most) take the scalar rows.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scale/scale_rows.h"

namespace yuv565::sse2 {
namespace {

// Own minimum: an unoptimised build emits std::min as a weak function, and the linker could
// hand this file's copy (built for this level) to every caller.
int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }
int64_t Smaller(int64_t a, int64_t b) { return a < b ? a : b; }

constexpr int64_t kOne = int64_t{1} << 18;  // one column in Q18
constexpr int64_t kMaxStep = 4 * kOne;
constexpr int32_t kBlock = 16;               // outputs per store
constexpr int32_t kChunk = 128;              // outputs per blended span
constexpr int32_t kSpan = 4 * kChunk;        // columns a chunk reads, at most 4 * 128 - 2

// Per 32-bit lane: 16-bit lane 0 times lane 0 plus lane 1 times lane 1, signed.
__m128i MulAddPairsS16(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }

__m128i Load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void Store128(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// (8 - fy) * up + fy * down per 16-bit lane.
__m128i Down16(__m128i up, __m128i down, __m128i wUp, __m128i wDown) {
  return _mm_add_epi16(_mm_mullo_epi16(up, wUp), _mm_mullo_epi16(down, wDown));
}

void BlendDown8(const uint8_t* top, const uint8_t* bottom, int32_t count, int32_t fy,
                uint16_t* out) {
  const __m128i wUp = _mm_set1_epi16(static_cast<int16_t>(8 - fy));
  const __m128i wDown = _mm_set1_epi16(static_cast<int16_t>(fy));
  const __m128i zero = _mm_setzero_si128();
  int32_t c = 0;
  for (; c + 16 <= count; c += 16) {
    const __m128i t = Load128(top + c);
    const __m128i b = Load128(bottom + c);
    Store128(out + c, Down16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), wUp, wDown));
    Store128(out + c + 8,
             Down16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), wUp, wDown));
  }
  for (; c < count; ++c) out[c] = static_cast<uint16_t>((8 - fy) * top[c] + fy * bottom[c]);
}

// The raw fields, red (0..31), green (0..63) and blue (0..31), blended down. Weighted means of
// raw fields equal those of the fields placed in the top bits of a byte: (sum of w * 8 * red)
// >> 9 is (sum of w * red) >> 6.
void BlendDown565(const uint16_t* top, const uint16_t* bottom, int32_t count, int32_t fy,
                  uint16_t* red, uint16_t* green, uint16_t* blue) {
  const __m128i wUp = _mm_set1_epi16(static_cast<int16_t>(8 - fy));
  const __m128i wDown = _mm_set1_epi16(static_cast<int16_t>(fy));
  const __m128i mask6 = _mm_set1_epi16(0x3F);
  const __m128i mask5 = _mm_set1_epi16(0x1F);
  int32_t c = 0;
  for (; c + 8 <= count; c += 8) {
    const __m128i t = Load128(top + c);
    const __m128i b = Load128(bottom + c);
    Store128(red + c, Down16(_mm_srli_epi16(t, 11), _mm_srli_epi16(b, 11), wUp, wDown));
    Store128(green + c, Down16(_mm_and_si128(_mm_srli_epi16(t, 5), mask6),
                               _mm_and_si128(_mm_srli_epi16(b, 5), mask6), wUp, wDown));
    Store128(blue + c, Down16(_mm_and_si128(t, mask5), _mm_and_si128(b, mask5), wUp, wDown));
  }
  for (; c < count; ++c) {
    const int32_t t = top[c], b = bottom[c];
    red[c] = static_cast<uint16_t>((8 - fy) * (t >> 11) + fy * (b >> 11));
    green[c] = static_cast<uint16_t>((8 - fy) * ((t >> 5) & 0x3F) + fy * ((b >> 5) & 0x3F));
    blue[c] = static_cast<uint16_t>((8 - fy) * (t & 0x1F) + fy * (b & 0x1F));
  }
}

// The weight pairs (8 - fx, fx) of four outputs at positions r, as fx * 65535 + 8.
__m128i WeightPairs(__m128i r) {
  const __m128i fx = _mm_and_si128(_mm_srai_epi32(r, 15), _mm_set1_epi32(7));
  return _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(fx, 16), fx), _mm_set1_epi32(8));
}

// Sixteen outputs of one field: (8 - fx) * down[sx] + fx * down[sx + 1], shifted back by 6,
// as 16-bit lanes in two registers; r holds the positions of outputs 0..3 and advances by 16.
struct Sixteen {
  __m128i low;
  __m128i high;
};

Sixteen Across(const uint32_t* pairs, __m128i r, __m128i step4) {
  __m128i sums[4];
  for (int q = 0; q < 4; ++q) {
    sums[q] = _mm_srli_epi32(MulAddPairsS16(Load128(pairs + 4 * q), WeightPairs(r)), 6);
    r = _mm_add_epi32(r, step4);
  }
  return {_mm_packs_epi32(sums[0], sums[1]), _mm_packs_epi32(sums[2], sums[3])};
}

int32_t ClampRel(int64_t lastColumn, int64_t base) {
  return static_cast<int32_t>(Smaller(lastColumn - 1 - base, int64_t{1} << 30));
}

// The chunk of n outputs from pos: its first column read, its column count and frac.
struct Chunk {
  int64_t start;
  int32_t count;
  int32_t frac;
};

Chunk MakeChunk(int64_t pos, int32_t n, int64_t stepX, int64_t lastColumn) {
  const int64_t start = Smaller(pos >> 18, lastColumn - 1);
  const int64_t lastPos = pos + static_cast<int64_t>(n - 1) * stepX;
  const int64_t end = Smaller(lastPos >> 18, lastColumn - 1) + 1;
  return {start, static_cast<int32_t>(end - start + 1), static_cast<int32_t>(pos - start * kOne)};
}

// Across sums take one gathered pair per output and need no blended span: any step whose
// chunk of positions fits 31 bits (32 columns).
constexpr int64_t kMaxAcrossStep = 32 * kOne;

// Per output k of a chunk the pair of columns (sx, sx + 1) of src, sx = min((frac + k * step)
// >> 18, clampRel), as one unaligned load of the pair's type.
template <typename Pair, typename Sample>
void GatherColumnPairs(const Sample* src, int32_t n, int32_t frac, int32_t step,
                       int32_t clampRel, Pair* pairs) {
  int32_t r = frac;
  for (int32_t k = 0; k < n; ++k, r += step) {
    std::memcpy(pairs + k, src + Smaller(r >> 18, clampRel), sizeof(Pair));
  }
}

// (8 - fy) * up + fy * down, >> 6, per 16-bit lane; with fy == 0, up >> 3 and down unread.
__m128i Mean16(const uint16_t* up, const uint16_t* down, int32_t fy) {
  const __m128i u = Load128(up);
  if (fy == 0) return _mm_srli_epi16(u, 3);
  const __m128i sum = Down16(u, Load128(down), _mm_set1_epi16(static_cast<int16_t>(8 - fy)),
                             _mm_set1_epi16(static_cast<int16_t>(fy)));
  return _mm_srli_epi16(sum, 6);
}

__m128i PackFields(__m128i red, __m128i green, __m128i blue) {
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 5)), blue);
}

}  // namespace

void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  int32_t i = 0;
  int64_t pos = posX;
  if (stepX <= kMaxStep) {
    const auto step = static_cast<int32_t>(stepX);
    const __m128i lanes = _mm_setr_epi32(0, step, 2 * step, 3 * step);
    const __m128i step4 = _mm_set1_epi32(4 * step);
    alignas(16) uint16_t down[kSpan];
    alignas(16) uint32_t pairs[kChunk];
    while (width - i >= kBlock) {
      const int32_t n = Smaller(width - i, kChunk) / kBlock * kBlock;
      const Chunk c = MakeChunk(pos, n, stepX, lastColumn);
      BlendDown8(top + c.start, bottom + c.start, c.count, fy, down);
      GatherColumnPairs<uint32_t, uint16_t>(down, n, c.frac, step, ClampRel(lastColumn, c.start),
                                            pairs);
      __m128i r = _mm_add_epi32(_mm_set1_epi32(c.frac), lanes);
      for (int32_t b = 0; b < n; b += kBlock) {
        const Sixteen s = Across(pairs + b, r, step4);
        Store128(dst + i + b, _mm_packus_epi16(s.low, s.high));
        r = _mm_add_epi32(r, _mm_set1_epi32(kBlock * step));
      }
      i += n;
      pos += static_cast<int64_t>(n) * stepX;
    }
  }
  scalar::ScalePlane8Row(top, bottom, dst + i, width - i, pos, stepX, lastColumn, fy);
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  int32_t i = 0;
  int64_t pos = posX;
  if (stepX <= kMaxStep) {
    const auto step = static_cast<int32_t>(stepX);
    const __m128i lanes = _mm_setr_epi32(0, step, 2 * step, 3 * step);
    const __m128i step4 = _mm_set1_epi32(4 * step);
    alignas(16) uint16_t down[3][kSpan];
    alignas(16) uint32_t pairs[3][kChunk];
    while (width - i >= kBlock) {
      const int32_t n = Smaller(width - i, kChunk) / kBlock * kBlock;
      const Chunk c = MakeChunk(pos, n, stepX, lastColumn);
      BlendDown565(top + c.start, bottom + c.start, c.count, fy, down[0], down[1], down[2]);
      const int32_t clampRel = ClampRel(lastColumn, c.start);
      for (int f = 0; f < 3; ++f) {
        GatherColumnPairs<uint32_t, uint16_t>(down[f], n, c.frac, step, clampRel, pairs[f]);
      }
      __m128i r = _mm_add_epi32(_mm_set1_epi32(c.frac), lanes);
      for (int32_t b = 0; b < n; b += kBlock) {
        const Sixteen red = Across(pairs[0] + b, r, step4);
        const Sixteen green = Across(pairs[1] + b, r, step4);
        const Sixteen blue = Across(pairs[2] + b, r, step4);
        Store128(dst + i + b, PackFields(red.low, green.low, blue.low));
        Store128(dst + i + b + 8, PackFields(red.high, green.high, blue.high));
        r = _mm_add_epi32(r, _mm_set1_epi32(kBlock * step));
      }
      i += n;
      pos += static_cast<int64_t>(n) * stepX;
    }
  }
  scalar::ScaleRGB565Row(top, bottom, dst + i, width - i, pos, stepX, lastColumn, fy);
}

// The across rows gather per output and need no records.
void ScaleAcrossTaps(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX,
                     int64_t lastColumn) {
  scalar::ScaleAcrossTaps(taps, width, posX, stepX, lastColumn);
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  const int32_t width = taps.width;
  const int64_t posX = taps.posX, stepX = taps.stepX, lastColumn = taps.lastColumn;
  int32_t i = 0;
  int64_t pos = posX;
  if (stepX <= kMaxAcrossStep) {
    const auto step = static_cast<int32_t>(stepX);
    const __m128i lanes = _mm_setr_epi32(0, step, 2 * step, 3 * step);
    const __m128i step4 = _mm_set1_epi32(4 * step);
    const __m128i zero = _mm_setzero_si128();
    alignas(16) uint16_t pairs[kChunk];
    while (width - i >= 8) {
      const int32_t n = Smaller(width - i, kChunk) / 8 * 8;
      const int64_t start = Smaller(pos >> 18, lastColumn - 1);
      const auto frac = static_cast<int32_t>(pos - start * kOne);
      GatherColumnPairs(src + start, n, frac, step, ClampRel(lastColumn, start), pairs);
      __m128i r = _mm_add_epi32(_mm_set1_epi32(frac), lanes);
      for (int32_t b = 0; b < n; b += 8) {
        const __m128i bytes = Load128(pairs + b);  // (src[sx], src[sx + 1]) per output
        const __m128i low = MulAddPairsS16(_mm_unpacklo_epi8(bytes, zero), WeightPairs(r));
        r = _mm_add_epi32(r, step4);
        const __m128i high = MulAddPairsS16(_mm_unpackhi_epi8(bytes, zero), WeightPairs(r));
        r = _mm_add_epi32(r, step4);
        Store128(sums + i + b, _mm_packs_epi32(low, high));
      }
      i += n;
      pos += static_cast<int64_t>(n) * stepX;
    }
  }
  ScaleTaps rest;
  scalar::ScaleAcrossTaps(&rest, width - i, pos, stepX, lastColumn);
  scalar::ScalePlane8Across(src, sums + i, rest);
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  const int32_t width = taps.width;
  const int64_t posX = taps.posX, stepX = taps.stepX, lastColumn = taps.lastColumn;
  int32_t i = 0;
  int64_t pos = posX;
  if (stepX <= kMaxAcrossStep) {
    const auto step = static_cast<int32_t>(stepX);
    const __m128i lanes = _mm_setr_epi32(0, step, 2 * step, 3 * step);
    const __m128i step4 = _mm_set1_epi32(4 * step);
    const __m128i mask6 = _mm_set1_epi16(0x3F);
    const __m128i mask5 = _mm_set1_epi16(0x1F);
    alignas(16) uint32_t pairs[kChunk];
    while (width - i >= 8) {
      const int32_t n = Smaller(width - i, kChunk) / 8 * 8;
      const int64_t start = Smaller(pos >> 18, lastColumn - 1);
      const auto frac = static_cast<int32_t>(pos - start * kOne);
      GatherColumnPairs(src + start, n, frac, step, ClampRel(lastColumn, start), pairs);
      __m128i r = _mm_add_epi32(_mm_set1_epi32(frac), lanes);
      for (int32_t b = 0; b < n; b += 8) {
        // Four pixel pairs per load, each field in the same 16-bit lanes as its pixel.
        const __m128i p0 = Load128(pairs + b);
        const __m128i p1 = Load128(pairs + b + 4);
        const __m128i w0 = WeightPairs(r);
        const __m128i w1 = WeightPairs(_mm_add_epi32(r, step4));
        r = _mm_add_epi32(r, _mm_add_epi32(step4, step4));
        auto across = [&](__m128i f0, __m128i f1) {
          return _mm_packs_epi32(MulAddPairsS16(f0, w0), MulAddPairsS16(f1, w1));
        };
        Store128(sums.red + i + b, across(_mm_srli_epi16(p0, 11), _mm_srli_epi16(p1, 11)));
        Store128(sums.green + i + b, across(_mm_and_si128(_mm_srli_epi16(p0, 5), mask6),
                                            _mm_and_si128(_mm_srli_epi16(p1, 5), mask6)));
        Store128(sums.blue + i + b,
                 across(_mm_and_si128(p0, mask5), _mm_and_si128(p1, mask5)));
      }
      i += n;
      pos += static_cast<int64_t>(n) * stepX;
    }
  }
  ScaleTaps rest;
  scalar::ScaleAcrossTaps(&rest, width - i, pos, stepX, lastColumn);
  scalar::ScaleRGB565Across(src, {sums.red + i, sums.green + i, sums.blue + i}, rest);
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  int32_t i = 0;
  for (; width - i >= 16; i += 16) {
    Store128(dst + i, _mm_packus_epi16(Mean16(up + i, down + i, fy),
                                       Mean16(up + i + 8, down + i + 8, fy)));
  }
  scalar::ScalePlane8Down(up + i, down + i, dst + i, width - i, fy);
}

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  int32_t i = 0;
  for (; width - i >= 8; i += 8) {
    Store128(dst + i, PackFields(Mean16(up.red + i, down.red + i, fy),
                                 Mean16(up.green + i, down.green + i, fy),
                                 Mean16(up.blue + i, down.blue + i, fy)));
  }
  scalar::ScaleRGB565Down({up.red + i, up.green + i, up.blue + i},
                          {down.red + i, down.green + i, down.blue + i}, dst + i, width - i, fy);
}

}  // namespace yuv565::sse2
