// AVX2 scaling rows. Each block of 16 outputs interpolates across first and down after:
//   across(row) = (8 - fx) * row[sx] + fx * row[sx + 1]          (at most 255 * 8 = 2040)
//   out = ((8 - fy) * across(top) + fy * across(bottom)) >> 6     (at most 16320, 16 bits)
// which is the four-weight sum regrouped, so the results are the scalar rows' exactly. The
// eight outputs of a 128-bit lane span at most 16 source bytes when the step is at most two
// columns: one 16-byte load per lane and row, a byte shuffle picks the pairs (row[sx],
// row[sx + 1]) and one multiply-add of unsigned bytes by the weight pairs (8 - fx, fx) gives the
// across sums. A run that is not a whole number of blocks ends with the whole block that
// finishes it, rewriting a few outputs with the same values; runs under one block and steps
// over two columns take the scalar and SSE2 rows.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scale/scale_rows.h"

namespace yuv565::avx2 {
namespace {

// Own minimum and maximum: an unoptimised build emits std::min and std::max as weak
// functions, and the linker could hand this file's copy (built for this level) to every caller.
int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }
int64_t Smaller(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t Larger(int64_t a, int64_t b) { return a > b ? a : b; }

constexpr int64_t kOne = int64_t{1} << 18;        // one column in Q18
constexpr int64_t kMaxStep = 2 * kOne;             // the largest step the shuffles cover
constexpr int32_t kBlock = 16;                      // outputs per block
constexpr int32_t kChunk = 128;                     // RGB565 outputs per field extraction
constexpr int32_t kFieldBytes = 2 * kChunk + 3 + 29;  // a chunk's span, 16 readable bytes past

__m256i Load2x128(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Bytes picked within each 128-bit lane by the low four bits of each control byte.
__m256i ShuffleBytesInLanes(__m256i v, __m256i control) { return _mm256_shuffle_epi8(v, control); }

// Per 16-bit lane: unsigned byte 0 times signed byte 0 plus unsigned byte 1 times signed byte 1
// (no saturation at these sizes: at most 255 * 8).
__m256i MulAddPairsU8S8(__m256i u, __m256i s) { return _mm256_maddubs_epi16(u, s); }

// Where the 16 outputs of a block read, relative to a base column, and how they weigh.
struct BlockTaps {
  int32_t laneLow;   // first column of the low lane's 16-byte load (outputs 0..7)
  int32_t laneHigh;  // first column of the high lane's load (outputs 8..15)
  __m256i control;   // per output the byte pair (sx - lane, sx + 1 - lane)
  __m256i weights;   // per output the byte pair (8 - fx, fx)
};

// Offsets of outputs {0..3, 8..11} and {4..7, 12..15} from the block's first, in steps: the
// order in which a lane-wise 32-to-16-bit pack puts outputs 0..7 low and 8..15 high.
struct BlockOffsets {
  __m256i first;
  __m256i second;
};

BlockOffsets MakeBlockOffsets(int64_t stepX) {
  const auto s = static_cast<int32_t>(stepX);
  return {_mm256_setr_epi32(0, s, 2 * s, 3 * s, 8 * s, 9 * s, 10 * s, 11 * s),
          _mm256_setr_epi32(4 * s, 5 * s, 6 * s, 7 * s, 12 * s, 13 * s, 14 * s, 15 * s)};
}

// frac: the block's first position minus the base column, in Q18, under 2^29 (so frac + 15 * step fits 31 bits); clampRel: the
// crop's next-to-last column minus the base, >= 0 (a column past it steps back to it).
BlockTaps MakeBlockTaps(const BlockOffsets& offsets, int32_t frac, int32_t stepX,
                        int32_t clampRel) {
  BlockTaps taps{};
  taps.laneLow = Smaller(frac >> 18, clampRel);
  taps.laneHigh = Smaller((frac + 8 * stepX) >> 18, clampRel);
  const __m256i base = _mm256_set1_epi32(frac);
  const __m256i pos0 = _mm256_add_epi32(base, offsets.first);
  const __m256i pos1 = _mm256_add_epi32(base, offsets.second);
  const __m256i clamp = _mm256_set1_epi32(clampRel);
  const __m256i lanes = _mm256_setr_epi32(taps.laneLow, taps.laneLow, taps.laneLow, taps.laneLow,
                                          taps.laneHigh, taps.laneHigh, taps.laneHigh,
                                          taps.laneHigh);
  const __m256i sx0 = _mm256_sub_epi32(_mm256_min_epi32(_mm256_srai_epi32(pos0, 18), clamp), lanes);
  const __m256i sx1 = _mm256_sub_epi32(_mm256_min_epi32(_mm256_srai_epi32(pos1, 18), clamp), lanes);
  const __m256i left = _mm256_packs_epi32(sx0, sx1);  // 0..14 per output
  taps.control = _mm256_add_epi16(_mm256_or_si256(left, _mm256_slli_epi16(left, 8)),
                                  _mm256_set1_epi16(0x0100));
  const __m256i seven = _mm256_set1_epi32(7);
  const __m256i fx = _mm256_packs_epi32(_mm256_and_si256(_mm256_srai_epi32(pos0, 15), seven),
                                        _mm256_and_si256(_mm256_srai_epi32(pos1, 15), seven));
  // (8 - fx) in the low byte, fx in the high one: fx * 255 + 8.
  taps.weights = _mm256_add_epi16(_mm256_mullo_epi16(fx, _mm256_set1_epi16(255)),
                                  _mm256_set1_epi16(8));
  return taps;
}

// The across sums of one byte row at the block's taps, outputs 0..15 in order.
__m256i Across(const uint8_t* row, const BlockTaps& taps) {
  const __m256i bytes = Load2x128(row + taps.laneLow, row + taps.laneHigh);
  return MulAddPairsU8S8(ShuffleBytesInLanes(bytes, taps.control), taps.weights);
}

// The block's sums (8 - fy) * across(top) + fy * across(bottom), in 64ths.
__m256i Blend(const uint8_t* top, const uint8_t* bottom, const BlockTaps& taps, int32_t fy) {
  const __m256i up = Across(top, taps);
  if (fy == 0) return _mm256_slli_epi16(up, 3);
  const __m256i down = Across(bottom, taps);
  return _mm256_add_epi16(_mm256_mullo_epi16(up, _mm256_set1_epi16(static_cast<int16_t>(8 - fy))),
                          _mm256_mullo_epi16(down, _mm256_set1_epi16(static_cast<int16_t>(fy))));
}

void StoreBlock8(uint8_t* dst, __m256i sums) {
  const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(sums, 6), _mm256_setzero_si256());
  const __m256i ordered = _mm256_permute4x64_epi64(bytes, 0x08);  // qwords 0 and 2 low
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(ordered));
}

int32_t ClampRel(int64_t lastColumn, int64_t base) {
  return static_cast<int32_t>(Smaller(lastColumn - 1 - base, int64_t{1} << 30));
}

// Splits RGB565 pixels into bytes of red (0..31), green (0..63) and blue (0..31), and zeroes
// the 16 bytes after each. Weighted means of the raw fields equal those of the fields placed
// in the top bits of a byte: (sum of w * 8 * red) >> 9 is (sum of w * red) >> 6.
void SplitFields(const uint16_t* src, int32_t count, uint8_t* red, uint8_t* green,
                 uint8_t* blue) {
  int32_t k = 0;
  const __m256i mask6 = _mm256_set1_epi16(0x3F);
  const __m256i mask5 = _mm256_set1_epi16(0x1F);
  for (; k + 32 <= count; k += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k + 16));
    auto store = [k](uint8_t* out, __m256i lo, __m256i hi) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                          _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
    };
    store(red, _mm256_srli_epi16(a, 11), _mm256_srli_epi16(b, 11));
    store(green, _mm256_and_si256(_mm256_srli_epi16(a, 5), mask6),
          _mm256_and_si256(_mm256_srli_epi16(b, 5), mask6));
    store(blue, _mm256_and_si256(a, mask5), _mm256_and_si256(b, mask5));
  }
  for (; k < count; ++k) {
    red[k] = static_cast<uint8_t>(src[k] >> 11);
    green[k] = static_cast<uint8_t>((src[k] >> 5) & 0x3F);
    blue[k] = static_cast<uint8_t>(src[k] & 0x1F);
  }
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(red + count), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(green + count), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(blue + count), zero);
}

// Runs block(i, up, down, taps) over every output of a run of at least 16 from posX, with up
// and down the rows the taps index: the rows in place while both lanes' 16-byte loads stay
// within the crop, then a padded copy of the last columns (fewer than 32 are left by then); a
// last partial block is redone as the whole block that ends the run. Down may be null (one
// row).
template <typename Block>
void Blocks8(const uint8_t* top, const uint8_t* bottom, int32_t width, int64_t posX,
             int64_t stepX, int64_t lastColumn, Block block) {
  const BlockOffsets offsets = MakeBlockOffsets(stepX);
  const auto step = static_cast<int32_t>(stepX);
  alignas(16) uint8_t up[64];
  alignas(16) uint8_t down[64];
  // The block of outputs i..i + 15 at position pos: in place, or from the copied columns
  // start..lastColumn (copied once, when start changes).
  int64_t copied = -1;
  auto run = [&](int32_t i, int64_t pos) {
    const int64_t column = pos >> 18;
    const auto frac = static_cast<int32_t>(pos & (kOne - 1));
    if (column + ((frac + 8 * step) >> 18) + 15 <= lastColumn) {
      block(i, top + column, bottom != nullptr ? bottom + column : nullptr,
            MakeBlockTaps(offsets, frac, step, ClampRel(lastColumn, column)));
      return;
    }
    const int64_t start = Larger(lastColumn - 31, int64_t{0});
    const auto count = static_cast<size_t>(lastColumn - start + 1);
    if (copied != start) {
      std::memset(up, 0, sizeof up);
      std::memcpy(up, top + start, count);
      if (bottom != nullptr) {
        std::memset(down, 0, sizeof down);
        std::memcpy(down, bottom + start, count);
      }
      copied = start;
    }
    block(i, up, down,
          MakeBlockTaps(offsets, static_cast<int32_t>(pos - start * kOne), step,
                        static_cast<int32_t>(count) - 2));
  };
  int32_t i = 0;
  int64_t pos = posX;
  for (; width - i >= kBlock; i += kBlock, pos += kBlock * stepX) run(i, pos);
  if (i < width) run(width - kBlock, posX + static_cast<int64_t>(width - kBlock) * stepX);
}

// The byte rows of one RGB565 row's fields.
struct FieldBytes {
  alignas(32) uint8_t field[3][kFieldBytes];
};

// Runs block(i, up, down, taps) over every output of a run of at least 16 RGB565 outputs, up
// and down the field bytes of the two rows (down null for one row): in chunks of up to 128
// outputs whose source columns are split into fields first; a last partial block is redone
// as the whole block that ends the run.
template <typename Block>
void Blocks565(const uint16_t* top, const uint16_t* bottom, int32_t width, int64_t posX,
               int64_t stepX, int64_t lastColumn, Block block) {
  const BlockOffsets offsets = MakeBlockOffsets(stepX);
  const auto step = static_cast<int32_t>(stepX);
  FieldBytes up, down;
  auto chunk = [&](int32_t i, int64_t pos, int32_t n) {
    const int64_t start = Smaller(pos >> 18, lastColumn - 1);
    const int64_t lastPos = pos + static_cast<int64_t>(n - 1) * stepX;
    const int64_t end = Smaller(lastPos >> 18, lastColumn - 1) + 1;
    const auto count = static_cast<int32_t>(end - start + 1);  // at most 2 * n + 1
    SplitFields(top + start, count, up.field[0], up.field[1], up.field[2]);
    if (bottom != nullptr) {
      SplitFields(bottom + start, count, down.field[0], down.field[1], down.field[2]);
    }
    auto frac = static_cast<int32_t>(pos - start * kOne);
    const int32_t clampRel = ClampRel(lastColumn, start);
    for (int32_t b = 0; b < n; b += kBlock, frac += kBlock * step) {
      block(i + b, up, down, MakeBlockTaps(offsets, frac, step, clampRel));
    }
  };
  int32_t i = 0;
  int64_t pos = posX;
  while (width - i >= kBlock) {
    const int32_t n = Smaller(width - i, kChunk) / kBlock * kBlock;
    chunk(i, pos, n);
    i += n;
    pos += static_cast<int64_t>(n) * stepX;
  }
  if (i < width) chunk(width - kBlock, posX + static_cast<int64_t>(width - kBlock) * stepX, kBlock);
}

__m256i Load256(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
void Store256(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

// ((8 - fy) * up + fy * down) >> 6 per 16-bit lane; with fy == 0, up >> 3 and down unread.
__m256i Down16(const uint16_t* up, const uint16_t* down, int32_t fy) {
  const __m256i u = Load256(up);
  if (fy == 0) return _mm256_srli_epi16(u, 3);
  const __m256i wUp = _mm256_set1_epi16(static_cast<int16_t>(8 - fy));
  const __m256i wDown = _mm256_set1_epi16(static_cast<int16_t>(fy));
  const __m256i sum =
      _mm256_add_epi16(_mm256_mullo_epi16(u, wUp), _mm256_mullo_epi16(Load256(down), wDown));
  return _mm256_srli_epi16(sum, 6);
}

// Fields of 0..31, 0..63 and 0..31 packed into RGB565 words.
__m256i PackFields(__m256i red, __m256i green, __m256i blue) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(red, 11), _mm256_slli_epi16(green, 5)),
                         blue);
}

// Taps records (layout kBlockTaps): a header, then one record per block of 16 outputs, the
// last one ending the run (it may overlap the one before). Blocks whose loads would pass the
// crop's last column come last (columns only grow along the run) and read a zero-padded copy
// of the last 32 columns instead; their lane columns count from the copy's first column.
constexpr int32_t kBlockTaps = 2;
constexpr size_t kHeaderBytes = 32;  // TapsHeader
constexpr size_t kRecordBytes = 96;  // control, weights, then out, low, high as int32
static_assert(kHeaderBytes + (kScaleStrip / kBlock + 1) * kRecordBytes <= sizeof(ScaleTaps::data),
              "taps records fit");

struct TapsHeader {
  int32_t blocks;
  int32_t direct;     // the first `direct` blocks read the row in place
  int64_t base;       // column the in-place lanes count from: min(posX >> 18, lastColumn - 1)
  int64_t copyStart;  // first column of the copy
  int32_t copyCount;  // columns copied, at most 32
};

TapsHeader ReadHeader(const ScaleTaps& taps) {
  TapsHeader h;
  std::memcpy(&h, taps.data, sizeof h);
  return h;
}

const uint8_t* RecordAt(const ScaleTaps& taps, int32_t b) {
  return taps.data + kHeaderBytes + static_cast<size_t>(b) * kRecordBytes;
}

int32_t RecordInt(const uint8_t* record, int field) {  // 0: out, 1: low lane, 2: high lane
  int32_t v;
  std::memcpy(&v, record + 64 + 4 * field, sizeof v);
  return v;
}

__m256i LoadAligned(const uint8_t* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// The across sums of the block a record describes, from a row whose lane columns start at
// `row`.
__m256i AcrossRecord(const uint8_t* row, const uint8_t* record) {
  const __m256i bytes = Load2x128(row + RecordInt(record, 1), row + RecordInt(record, 2));
  return MulAddPairsU8S8(ShuffleBytesInLanes(bytes, LoadAligned(record)),
                         LoadAligned(record + 32));
}

}  // namespace

void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  if (stepX > kMaxStep) {
    sse2::ScalePlane8Row(top, bottom, dst, width, posX, stepX, lastColumn, fy);
    return;
  }
  if (width < kBlock) {
    scalar::ScalePlane8Row(top, bottom, dst, width, posX, stepX, lastColumn, fy);
    return;
  }
  Blocks8(top, fy != 0 ? bottom : nullptr, width, posX, stepX, lastColumn,
          [dst, fy](int32_t i, const uint8_t* up, const uint8_t* down, const BlockTaps& taps) {
            StoreBlock8(dst + i, Blend(up, down, taps, fy));
          });
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  if (stepX > kMaxStep) {
    sse2::ScaleRGB565Row(top, bottom, dst, width, posX, stepX, lastColumn, fy);
    return;
  }
  if (width < kBlock) {
    scalar::ScaleRGB565Row(top, bottom, dst, width, posX, stepX, lastColumn, fy);
    return;
  }
  Blocks565(
      top, fy != 0 ? bottom : nullptr, width, posX, stepX, lastColumn,
      [dst, fy](int32_t i, const FieldBytes& up, const FieldBytes& down, const BlockTaps& taps) {
        auto mean = [&](int f) {
          return _mm256_srli_epi16(Blend(up.field[f], down.field[f], taps, fy), 6);
        };
        Store256(dst + i, PackFields(mean(0), mean(1), mean(2)));
      });
}

void ScaleAcrossTaps(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX,
                     int64_t lastColumn) {
  if (stepX > kMaxStep || width < kBlock) {
    sse2::ScaleAcrossTaps(taps, width, posX, stepX, lastColumn);
    return;
  }
  taps->width = width;
  taps->layout = kBlockTaps;
  taps->posX = posX;
  taps->stepX = stepX;
  taps->lastColumn = lastColumn;
  TapsHeader h{};
  h.base = Smaller(posX >> 18, lastColumn - 1);
  h.copyStart = Larger(lastColumn - 31, int64_t{0});
  h.copyCount = static_cast<int32_t>(lastColumn - h.copyStart + 1);
  const BlockOffsets offsets = MakeBlockOffsets(stepX);
  const auto step = static_cast<int32_t>(stepX);
  const int32_t clampRel = ClampRel(lastColumn, h.base);
  auto record = [&](int32_t out) {
    const auto frac = static_cast<int32_t>(posX + out * stepX - h.base * kOne);  // under 2^29
    const BlockTaps t = MakeBlockTaps(offsets, frac, step, clampRel);
    int32_t ints[3] = {out, t.laneLow, t.laneHigh};
    if (h.base + t.laneHigh + 15 > lastColumn) {
      ints[1] = static_cast<int32_t>(h.base + t.laneLow - h.copyStart);
      ints[2] = static_cast<int32_t>(h.base + t.laneHigh - h.copyStart);
    } else {
      h.direct = h.blocks + 1;
    }
    uint8_t* p = taps->data + kHeaderBytes + static_cast<size_t>(h.blocks) * kRecordBytes;
    _mm256_store_si256(reinterpret_cast<__m256i*>(p), t.control);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 32), t.weights);
    std::memcpy(p + 64, ints, sizeof ints);
    ++h.blocks;
  };
  int32_t i = 0;
  for (; width - i >= kBlock; i += kBlock) record(i);
  if (i < width) record(width - kBlock);
  std::memcpy(taps->data, &h, sizeof h);
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  if (taps.layout != kBlockTaps) {
    sse2::ScalePlane8Across(src, sums, taps);
    return;
  }
  const TapsHeader h = ReadHeader(taps);
  const uint8_t* row = src + h.base;
  int32_t b = 0;
  for (; b < h.direct; ++b) {
    const uint8_t* record = RecordAt(taps, b);
    Store256(sums + RecordInt(record, 0), AcrossRecord(row, record));
  }
  if (b == h.blocks) return;
  alignas(16) uint8_t copy[64] = {};
  std::memcpy(copy, src + h.copyStart, static_cast<size_t>(h.copyCount));
  for (; b < h.blocks; ++b) {
    const uint8_t* record = RecordAt(taps, b);
    Store256(sums + RecordInt(record, 0), AcrossRecord(copy, record));
  }
}

// The fields of the run's source columns are split into padded byte rows first, so every
// block reads them in place (copy blocks shifted back to count from base).
void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  if (taps.layout != kBlockTaps) {
    sse2::ScaleRGB565Across(src, sums, taps);
    return;
  }
  const TapsHeader h = ReadHeader(taps);
  const int64_t lastPos = taps.posX + static_cast<int64_t>(taps.width - 1) * taps.stepX;
  const int64_t end = Smaller(lastPos >> 18, taps.lastColumn - 1) + 1;
  const auto count = static_cast<int32_t>(end - h.base + 1);  // at most 2 * kScaleStrip + 1
  alignas(32) uint8_t fields[3][2 * kScaleStrip + 32];
  SplitFields(src + h.base, count, fields[0], fields[1], fields[2]);
  uint16_t* out[3] = {sums.red, sums.green, sums.blue};
  const auto copyShift = static_cast<ptrdiff_t>(h.copyStart - h.base);
  for (int32_t b = 0; b < h.blocks; ++b) {
    const uint8_t* record = RecordAt(taps, b);
    const ptrdiff_t shift = b < h.direct ? 0 : copyShift;
    const __m256i control = LoadAligned(record);
    const __m256i weights = LoadAligned(record + 32);
    const int32_t first = RecordInt(record, 0);
    const ptrdiff_t low = shift + RecordInt(record, 1);
    const ptrdiff_t high = shift + RecordInt(record, 2);
    for (int f = 0; f < 3; ++f) {
      const __m256i bytes = Load2x128(fields[f] + low, fields[f] + high);
      Store256(out[f] + first, MulAddPairsU8S8(ShuffleBytesInLanes(bytes, control), weights));
    }
  }
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  if (width < 32) {
    scalar::ScalePlane8Down(up, down, dst, width, fy);
    return;
  }
  auto block = [&](int32_t i) {
    const __m256i bytes = _mm256_packus_epi16(Down16(up + i, down + i, fy),
                                              Down16(up + i + 16, down + i + 16, fy));
    Store256(dst + i, _mm256_permute4x64_epi64(bytes, 0xD8));
  };
  int32_t i = 0;
  for (; width - i >= 32; i += 32) block(i);
  if (i < width) block(width - 32);
}

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  if (width < 16) {
    scalar::ScaleRGB565Down(up, down, dst, width, fy);
    return;
  }
  auto block = [&](int32_t i) {
    Store256(dst + i, PackFields(Down16(up.red + i, down.red + i, fy),
                                 Down16(up.green + i, down.green + i, fy),
                                 Down16(up.blue + i, down.blue + i, fy)));
  };
  int32_t i = 0;
  for (; width - i >= 16; i += 16) block(i);
  if (i < width) block(width - 16);
}

}  // namespace yuv565::avx2
