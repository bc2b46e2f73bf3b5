// NEON scaling rows (ARMv7 and AArch64). Each block of 8 outputs interpolates across first and
// down after:
//   across(row) = (8 - fx) * row[sx] + fx * row[sx + 1]          (at most 255 * 8 = 2040)
//   out = ((8 - fy) * across(top) + fy * across(bottom)) >> 6     (at most 16320, 16 bits)
// which is the four-weight sum regrouped, so the results are the scalar rows' exactly. The 8
// outputs of a block span at most 16 source bytes when the step is at most two columns: one
// 16-byte load per row, two table lookups pick row[sx] and row[sx + 1], and a widening multiply
// and multiply-accumulate give the across sums. Larger steps take the scalar rows.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scale/scale_rows.h"

namespace yuv565::neon {
namespace {

// Own minimum and maximum: an unoptimised build emits std::min and std::max as weak
// functions, and the linker could hand this file's copy (built for this level) to every caller.
int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }
int64_t Smaller(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t Larger(int64_t a, int64_t b) { return a > b ? a : b; }

constexpr int64_t kOne = int64_t{1} << 18;          // one column in Q18
constexpr int64_t kMaxStep = 2 * kOne;               // the largest step one lookup covers
constexpr int32_t kBlock = 8;                         // outputs per block
constexpr int32_t kChunk = 128;                       // RGB565 outputs per field split
constexpr int32_t kFieldBytes = 2 * kChunk + 1 + 31;  // a chunk's span, 16 readable bytes past

// Bytes of a 16-byte table at the indices 0..15.
uint8x8_t LookUp16(uint8x16_t table, uint8x8_t index) {
#if defined(__aarch64__)
  return vqtbl1_u8(table, index);
#else
  uint8x8x2_t halves;
  halves.val[0] = vget_low_u8(table);
  halves.val[1] = vget_high_u8(table);
  return vtbl2_u8(halves, index);
#endif
}

// Where the 8 outputs of a block read, relative to a base column, and how they weigh.
struct BlockTaps {
  int32_t lane;      // first column of the block's 16-byte load
  uint8x8_t left;    // per output sx - lane (0..14)
  uint8x8_t right;   // sx + 1 - lane
  uint8x8_t fx;      // per output fx
  uint8x8_t fxLeft;  // 8 - fx
};

// frac: the block's first position minus the base column, in Q18, under 2^29 (so frac + 15 * step fits 31 bits); clampRel: the
// crop's next-to-last column minus the base, >= 0 (a column past it steps back to it).
BlockTaps MakeBlockTaps(int32x4_t offsetsLow, int32x4_t offsetsHigh, int32_t frac,
                        int32_t clampRel) {
  BlockTaps taps{};
  taps.lane = Smaller(frac >> 18, clampRel);
  const int32x4_t base = vdupq_n_s32(frac);
  const int32x4_t pos0 = vaddq_s32(base, offsetsLow);
  const int32x4_t pos1 = vaddq_s32(base, offsetsHigh);
  const int32x4_t clamp = vdupq_n_s32(clampRel);
  const int32x4_t lane = vdupq_n_s32(taps.lane);
  const int32x4_t sx0 = vsubq_s32(vminq_s32(vshrq_n_s32(pos0, 18), clamp), lane);
  const int32x4_t sx1 = vsubq_s32(vminq_s32(vshrq_n_s32(pos1, 18), clamp), lane);
  const uint16x8_t sx = vreinterpretq_u16_s16(vcombine_s16(vmovn_s32(sx0), vmovn_s32(sx1)));
  taps.left = vmovn_u16(sx);
  taps.right = vadd_u8(taps.left, vdup_n_u8(1));
  const int32x4_t seven = vdupq_n_s32(7);
  const int32x4_t fx0 = vandq_s32(vshrq_n_s32(pos0, 15), seven);
  const int32x4_t fx1 = vandq_s32(vshrq_n_s32(pos1, 15), seven);
  taps.fx = vmovn_u16(vreinterpretq_u16_s16(vcombine_s16(vmovn_s32(fx0), vmovn_s32(fx1))));
  taps.fxLeft = vsub_u8(vdup_n_u8(8), taps.fx);
  return taps;
}

// The across sums of one byte row at the block's taps.
uint16x8_t Across(const uint8_t* row, const BlockTaps& taps) {
  const uint8x16_t table = vld1q_u8(row + taps.lane);
  const uint16x8_t left = vmull_u8(LookUp16(table, taps.left), taps.fxLeft);
  return vmlal_u8(left, LookUp16(table, taps.right), taps.fx);
}

// The block's sums (8 - fy) * across(top) + fy * across(bottom), in 64ths.
uint16x8_t Blend(const uint8_t* top, const uint8_t* bottom, const BlockTaps& taps, int32_t fy) {
  const uint16x8_t up = Across(top, taps);
  if (fy == 0) return vshlq_n_u16(up, 3);
  const uint16x8_t down = Across(bottom, taps);
  return vmlaq_n_u16(vmulq_n_u16(up, static_cast<uint16_t>(8 - fy)), down,
                     static_cast<uint16_t>(fy));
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
  const uint8x8_t mask6 = vdup_n_u8(0x3F);
  const uint8x8_t mask5 = vdup_n_u8(0x1F);
  for (; k + 8 <= count; k += 8) {
    const uint16x8_t p = vld1q_u16(src + k);
    vst1_u8(red + k, vmovn_u16(vshrq_n_u16(p, 11)));
    vst1_u8(green + k, vand_u8(vshrn_n_u16(p, 5), mask6));
    vst1_u8(blue + k, vand_u8(vmovn_u16(p), mask5));
  }
  for (; k < count; ++k) {
    red[k] = static_cast<uint8_t>(src[k] >> 11);
    green[k] = static_cast<uint8_t>((src[k] >> 5) & 0x3F);
    blue[k] = static_cast<uint8_t>(src[k] & 0x1F);
  }
  const uint8x16_t zero = vdupq_n_u8(0);
  vst1q_u8(red + count, zero);
  vst1q_u8(green + count, zero);
  vst1q_u8(blue + count, zero);
}

struct Offsets {
  int32x4_t low;   // outputs 0..3 from the block's first, in Q18
  int32x4_t high;  // outputs 4..7
};

Offsets MakeOffsets(int32_t step) {
  const int32_t low[4] = {0, step, 2 * step, 3 * step};
  const int32_t high[4] = {4 * step, 5 * step, 6 * step, 7 * step};
  return {vld1q_s32(low), vld1q_s32(high)};
}

// Runs block(i, up, down, taps) over the whole blocks of a run of `width` outputs from *pos,
// with up and down the rows the taps index: the rows in place while the 16-byte load stays
// within the crop, then a padded copy of the last columns (at most 15 are left by then). Down
// may be null (one row). Returns the outputs done and advances *pos past them.
template <typename Block>
int32_t Blocks8(const uint8_t* top, const uint8_t* bottom, int32_t width, int64_t* pos,
                int64_t stepX, int64_t lastColumn, Block block) {
  const auto step = static_cast<int32_t>(stepX);
  const Offsets offsets = MakeOffsets(step);
  int32_t i = 0;
  for (; width - i >= kBlock; i += kBlock, *pos += kBlock * stepX) {
    const int64_t column = *pos >> 18;
    if (column + 15 > lastColumn) break;
    const auto frac = static_cast<int32_t>(*pos & (kOne - 1));
    block(i, top + column, bottom != nullptr ? bottom + column : nullptr,
          MakeBlockTaps(offsets.low, offsets.high, frac, ClampRel(lastColumn, column)));
  }
  if (width - i < kBlock) return i;
  const int64_t start = Smaller(*pos >> 18, lastColumn - 1);
  const auto count = static_cast<size_t>(lastColumn - start + 1);
  if (count > 32) return i;
  uint8_t up[48] = {};
  uint8_t down[48] = {};
  std::memcpy(up, top + start, count);
  if (bottom != nullptr) std::memcpy(down, bottom + start, count);
  auto frac = static_cast<int32_t>(*pos - start * kOne);
  const auto clampRel = static_cast<int32_t>(count) - 2;
  for (; width - i >= kBlock; i += kBlock, *pos += kBlock * stepX, frac += kBlock * step) {
    block(i, up, down, MakeBlockTaps(offsets.low, offsets.high, frac, clampRel));
  }
  return i;
}

// The byte rows of one RGB565 row's fields.
struct FieldBytes {
  uint8_t field[3][kFieldBytes];
};

// Runs block(i, up, down, taps) over the whole blocks of a run of RGB565 outputs, up and down
// the field bytes of the two rows (down null for one row): in chunks of up to 128 outputs whose
// source columns are split into fields first. Returns the outputs done and advances *pos.
template <typename Block>
int32_t Blocks565(const uint16_t* top, const uint16_t* bottom, int32_t width, int64_t* pos,
                  int64_t stepX, int64_t lastColumn, Block block) {
  const auto step = static_cast<int32_t>(stepX);
  const Offsets offsets = MakeOffsets(step);
  FieldBytes up, down;
  int32_t i = 0;
  while (width - i >= kBlock) {
    const int32_t n = Smaller(width - i, kChunk) / kBlock * kBlock;
    const int64_t start = Smaller(*pos >> 18, lastColumn - 1);
    const int64_t lastPos = *pos + static_cast<int64_t>(n - 1) * stepX;
    const int64_t end = Smaller(lastPos >> 18, lastColumn - 1) + 1;
    const auto count = static_cast<int32_t>(end - start + 1);  // at most 2 * n + 1
    SplitFields(top + start, count, up.field[0], up.field[1], up.field[2]);
    if (bottom != nullptr) {
      SplitFields(bottom + start, count, down.field[0], down.field[1], down.field[2]);
    }
    auto frac = static_cast<int32_t>(*pos - start * kOne);
    const int32_t clampRel = ClampRel(lastColumn, start);
    for (int32_t b = 0; b < n; b += kBlock, frac += kBlock * step) {
      block(i + b, up, down, MakeBlockTaps(offsets.low, offsets.high, frac, clampRel));
    }
    i += n;
    *pos += static_cast<int64_t>(n) * stepX;
  }
  return i;
}

// ((8 - fy) * up + fy * down) >> 6 per 16-bit lane, computed as (8 * up + fy * (down - up))
// modulo 2^16, exact since the sum lies in 0..16320; with fy == 0, up >> 3 and down unread.
uint16x8_t Mean16(const uint16_t* up, const uint16_t* down, int32_t fy) {
  const uint16x8_t u = vld1q_u16(up);
  if (fy == 0) return vshrq_n_u16(u, 3);
  const uint16x8_t sum =
      vmlaq_n_u16(vshlq_n_u16(u, 3), vsubq_u16(vld1q_u16(down), u), static_cast<uint16_t>(fy));
  return vshrq_n_u16(sum, 6);
}

uint16x8_t PackFields(uint16x8_t red, uint16x8_t green, uint16x8_t blue) {
  return vorrq_u16(vorrq_u16(vshlq_n_u16(red, 11), vshlq_n_u16(green, 5)), blue);
}

// Taps records (layout kBlockTaps): a header, then one record per block of 8 outputs, the
// last one ending the run (it may overlap the one before). Blocks whose load would pass the
// crop's last column come last (columns only grow along the run) and read a zero-padded copy
// of the last 32 columns instead; their load column counts from the copy's first column.
constexpr int32_t kBlockTaps = 3;
constexpr size_t kHeaderBytes = 32;  // TapsHeader
constexpr size_t kRecordBytes = 40;  // left, right, fx, 8 - fx, then out, lane as int32
static_assert(kHeaderBytes + (kScaleStrip / kBlock + 1) * kRecordBytes <= sizeof(ScaleTaps::data),
              "taps records fit");

struct TapsHeader {
  int32_t blocks;
  int32_t direct;     // the first `direct` blocks read the row in place
  int64_t base;       // column the in-place loads count from: min(posX >> 18, lastColumn - 1)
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

int32_t RecordInt(const uint8_t* record, int field) {  // 0: out, 1: load column
  int32_t v;
  std::memcpy(&v, record + 32 + 4 * field, sizeof v);
  return v;
}

// The across sums of 8 outputs from the 16 bytes at row, by a record's lookups and weights.
uint16x8_t AcrossRecord(const uint8_t* row, const uint8_t* record) {
  const uint8x16_t table = vld1q_u8(row);
  const uint16x8_t left = vmull_u8(LookUp16(table, vld1_u8(record)), vld1_u8(record + 24));
  return vmlal_u8(left, LookUp16(table, vld1_u8(record + 8)), vld1_u8(record + 16));
}

}  // namespace

void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  int32_t done = 0;
  int64_t pos = posX;
  if (stepX <= kMaxStep) {
    done = Blocks8(top, fy != 0 ? bottom : nullptr, width, &pos, stepX, lastColumn,
                   [dst, fy](int32_t i, const uint8_t* up, const uint8_t* down,
                             const BlockTaps& taps) {
                     vst1_u8(dst + i, vshrn_n_u16(Blend(up, down, taps, fy), 6));
                   });
  }
  scalar::ScalePlane8Row(top, bottom, dst + done, width - done, pos, stepX, lastColumn, fy);
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  int32_t done = 0;
  int64_t pos = posX;
  if (stepX <= kMaxStep) {
    done = Blocks565(
        top, fy != 0 ? bottom : nullptr, width, &pos, stepX, lastColumn,
        [dst, fy](int32_t i, const FieldBytes& up, const FieldBytes& down, const BlockTaps& taps) {
          auto mean = [&](int f) {
            return vshrq_n_u16(Blend(up.field[f], down.field[f], taps, fy), 6);
          };
          vst1q_u16(dst + i, PackFields(mean(0), mean(1), mean(2)));
        });
  }
  scalar::ScaleRGB565Row(top, bottom, dst + done, width - done, pos, stepX, lastColumn, fy);
}

void ScaleAcrossTaps(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX,
                     int64_t lastColumn) {
  scalar::ScaleAcrossTaps(taps, width, posX, stepX, lastColumn);
  if (stepX > kMaxStep || width < kBlock) return;
  taps->layout = kBlockTaps;
  TapsHeader h{};
  h.base = Smaller(posX >> 18, lastColumn - 1);
  h.copyStart = Larger(lastColumn - 31, int64_t{0});
  h.copyCount = static_cast<int32_t>(lastColumn - h.copyStart + 1);
  const auto step = static_cast<int32_t>(stepX);
  const Offsets offsets = MakeOffsets(step);
  const int32_t clampRel = ClampRel(lastColumn, h.base);
  auto record = [&](int32_t out) {
    const auto frac = static_cast<int32_t>(posX + out * stepX - h.base * kOne);  // under 2^29
    const BlockTaps t = MakeBlockTaps(offsets.low, offsets.high, frac, clampRel);
    int32_t ints[2] = {out, t.lane};
    if (h.base + t.lane + 15 > lastColumn) {
      ints[1] = static_cast<int32_t>(h.base + t.lane - h.copyStart);
    } else {
      h.direct = h.blocks + 1;
    }
    uint8_t* p = taps->data + kHeaderBytes + static_cast<size_t>(h.blocks) * kRecordBytes;
    vst1_u8(p, t.left);
    vst1_u8(p + 8, t.right);
    vst1_u8(p + 16, t.fx);
    vst1_u8(p + 24, t.fxLeft);
    std::memcpy(p + 32, ints, sizeof ints);
    ++h.blocks;
  };
  int32_t i = 0;
  for (; width - i >= kBlock; i += kBlock) record(i);
  if (i < width) record(width - kBlock);
  std::memcpy(taps->data, &h, sizeof h);
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  if (taps.layout != kBlockTaps) {
    scalar::ScalePlane8Across(src, sums, taps);
    return;
  }
  const TapsHeader h = ReadHeader(taps);
  const uint8_t* row = src + h.base;
  int32_t b = 0;
  for (; b < h.direct; ++b) {
    const uint8_t* record = RecordAt(taps, b);
    vst1q_u16(sums + RecordInt(record, 0), AcrossRecord(row + RecordInt(record, 1), record));
  }
  if (b == h.blocks) return;
  uint8_t copy[48] = {};
  std::memcpy(copy, src + h.copyStart, static_cast<size_t>(h.copyCount));
  for (; b < h.blocks; ++b) {
    const uint8_t* record = RecordAt(taps, b);
    vst1q_u16(sums + RecordInt(record, 0), AcrossRecord(copy + RecordInt(record, 1), record));
  }
}

// The fields of the run's source columns are split into padded byte rows first, so every
// block reads them in place (copy blocks shifted back to count from base).
void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  if (taps.layout != kBlockTaps) {
    scalar::ScaleRGB565Across(src, sums, taps);
    return;
  }
  const TapsHeader h = ReadHeader(taps);
  const int64_t lastPos = taps.posX + static_cast<int64_t>(taps.width - 1) * taps.stepX;
  const int64_t end = Smaller(lastPos >> 18, taps.lastColumn - 1) + 1;
  const auto count = static_cast<int32_t>(end - h.base + 1);  // at most 2 * kScaleStrip + 1
  uint8_t fields[3][2 * kScaleStrip + 32];
  SplitFields(src + h.base, count, fields[0], fields[1], fields[2]);
  uint16_t* out[3] = {sums.red, sums.green, sums.blue};
  const auto copyShift = static_cast<ptrdiff_t>(h.copyStart - h.base);
  for (int32_t b = 0; b < h.blocks; ++b) {
    const uint8_t* record = RecordAt(taps, b);
    const ptrdiff_t column = (b < h.direct ? 0 : copyShift) + RecordInt(record, 1);
    const int32_t first = RecordInt(record, 0);
    for (int f = 0; f < 3; ++f) vst1q_u16(out[f] + first, AcrossRecord(fields[f] + column, record));
  }
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  int32_t i = 0;
  for (; width - i >= 16; i += 16) {
    vst1q_u8(dst + i, vcombine_u8(vmovn_u16(Mean16(up + i, down + i, fy)),
                                  vmovn_u16(Mean16(up + i + 8, down + i + 8, fy))));
  }
  scalar::ScalePlane8Down(up + i, down + i, dst + i, width - i, fy);
}

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  int32_t i = 0;
  for (; width - i >= 8; i += 8) {
    vst1q_u16(dst + i, PackFields(Mean16(up.red + i, down.red + i, fy),
                                  Mean16(up.green + i, down.green + i, fy),
                                  Mean16(up.blue + i, down.blue + i, fy)));
  }
  scalar::ScaleRGB565Down({up.red + i, up.green + i, up.blue + i},
                          {down.red + i, down.green + i, down.blue + i}, dst + i, width - i, fy);
}

}  // namespace yuv565::neon
