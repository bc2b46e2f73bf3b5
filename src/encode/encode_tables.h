// SPDX-License-Identifier: BSD-3-Clause
// The lookup tables of the RGB565-to-YUV converter. A sample's sum is linear in the colour
// fields, field * factor each, the factor in Q14 per unit of the field: the studio-range BT.709
// weight per unit of an 8-bit channel (Y 2980, 10023, 1012; U -1648, -5529, 7168; V 7168,
// -6507, -659 for red, green, blue) times 8 for a 5-bit field and times 4 for the 6-bit
// green, since a field is taken as the top bits of its 8-bit channel. A word's high byte holds
// red and green's top 3 bits, its low byte green's low 3 bits and blue, so each sum is a part
// from the high byte plus a part from the low byte, shifted down by 14: one entry of a high-byte
// table and one of a low-byte table hold a pixel's parts of all three sums, so two lookups, no
// multiplication, per pixel.
#ifndef YUV565_SRC_ENCODE_ENCODE_TABLES_H_
#define YUV565_SRC_ENCODE_ENCODE_TABLES_H_

#include <cstddef>
#include <cstdint>

namespace yuv565 {

// The Q14 factors per unit of a field; a row that multiplies instead of looking up (a SIMD
// row) uses these and gets the same sums.
inline constexpr int32_t kYFromRFactor = 23840;
inline constexpr int32_t kYFromGFactor = 40092;
inline constexpr int32_t kYFromBFactor = 8096;
inline constexpr int32_t kUFromRFactor = -13184;
inline constexpr int32_t kUFromGFactor = -22116;
inline constexpr int32_t kUFromBFactor = 57344;
inline constexpr int32_t kVFromRFactor = 57344;
inline constexpr int32_t kVFromGFactor = -26028;
inline constexpr int32_t kVFromBFactor = -5272;

// The fields of an RGB565 pixel: red 0..31, green 0..63, blue 0..31.
constexpr uint32_t RedOf(uint16_t p) { return static_cast<uint32_t>(p) >> 11; }
constexpr uint32_t GreenOf(uint16_t p) { return (static_cast<uint32_t>(p) >> 5) & 0x3Fu; }
constexpr uint32_t BlueOf(uint16_t p) { return static_cast<uint32_t>(p) & 0x1Fu; }

// Y = (sum >> 14) + 16, U and V = (sum >> 14) + 128, shifts rounding toward minus infinity,
// no rounding term and no clamp: over every pixel value Y stays in 16..230, U in 18..236 and
// V in 17..236, so each fits a byte. The offsets are folded into the high-byte entries as
// offset * 2^14, which changes no shifted sum.
//
// Every factor is a multiple of 4, so sum >> 14 == (sum / 4) >> 12, and each quarter sum of a
// whole pixel lies in 0..2^20 - 1 (Y: 16 * 4096 up to 231 * 4096 - 1). One 64-bit entry per byte
// value holds the byte's three quarter sums as lanes, Y at bit 0, U at bit 20, V at bit 40; the
// lanes of one byte may be negative, but a pixel's two entries added as 64-bit integers give
// each whole lane, in range, at its place. Then Y is bits 12..19 of the low 32 bits (which luma
// alone needs: one 32-bit addition), U the low byte of the high 32 bits, V bits 52..59.
struct ByteLaneTable {
  uint64_t entry[256];
};

constexpr int kULane = 20;
constexpr int kVLane = 40;
constexpr int kLaneShift = 12;

// The lanes of one byte's sums (each a multiple of 4).
constexpr uint64_t Lanes(int32_t y, int32_t u, int32_t v) {
  return static_cast<uint64_t>(int64_t{y / 4} + int64_t{u / 4} * (int64_t{1} << kULane) +
                               int64_t{v / 4} * (int64_t{1} << kVLane));
}

// High byte: red = byte >> 3, green's top bits = byte & 7, and the offsets.
constexpr int32_t HighRed(int32_t i) { return i >> 3; }
constexpr int32_t HighGreen(int32_t i) { return (i & 7) << 3; }
// Low byte: green's low bits = byte >> 5, blue = byte & 31.
constexpr int32_t LowGreen(int32_t i) { return i >> 5; }
constexpr int32_t LowBlue(int32_t i) { return i & 31; }

constexpr int32_t HighY(int32_t i) {
  return HighRed(i) * kYFromRFactor + HighGreen(i) * kYFromGFactor + (16 << 14);
}
constexpr int32_t HighU(int32_t i) {
  return HighRed(i) * kUFromRFactor + HighGreen(i) * kUFromGFactor + (128 << 14);
}
constexpr int32_t HighV(int32_t i) {
  return HighRed(i) * kVFromRFactor + HighGreen(i) * kVFromGFactor + (128 << 14);
}
constexpr int32_t LowY(int32_t i) {
  return LowGreen(i) * kYFromGFactor + LowBlue(i) * kYFromBFactor;
}
constexpr int32_t LowU(int32_t i) {
  return LowGreen(i) * kUFromGFactor + LowBlue(i) * kUFromBFactor;
}
constexpr int32_t LowV(int32_t i) {
  return LowGreen(i) * kVFromGFactor + LowBlue(i) * kVFromBFactor;
}

constexpr ByteLaneTable MakeHighByteLanes() {
  ByteLaneTable t{};
  for (int32_t i = 0; i < 256; ++i) t.entry[i] = Lanes(HighY(i), HighU(i), HighV(i));
  return t;
}
constexpr ByteLaneTable MakeLowByteLanes() {
  ByteLaneTable t{};
  for (int32_t i = 0; i < 256; ++i) t.entry[i] = Lanes(LowY(i), LowU(i), LowV(i));
  return t;
}

// Whether every pixel's quarter sum of one sample, high part plus low part, lies in the lane
// (0..2^20 - 1): the extremes of a sum of independent parts are the sums of their extremes.
constexpr bool LaneHolds(int32_t (*high)(int32_t), int32_t (*low)(int32_t)) {
  int32_t highMin = high(0), highMax = high(0), lowMin = low(0), lowMax = low(0);
  for (int32_t i = 0; i < 256; ++i) {
    highMin = high(i) < highMin ? high(i) : highMin;
    highMax = high(i) > highMax ? high(i) : highMax;
    lowMin = low(i) < lowMin ? low(i) : lowMin;
    lowMax = low(i) > lowMax ? low(i) : lowMax;
    if (high(i) % 4 != 0 || low(i) % 4 != 0) return false;
  }
  return (highMin + lowMin) / 4 >= 0 && (highMax + lowMax) / 4 < (1 << kULane);
}
static_assert(LaneHolds(HighY, LowY) && LaneHolds(HighU, LowU) && LaneHolds(HighV, LowV),
              "every quarter sum fits its lane");

inline constexpr ByteLaneTable kHighByteLanes = MakeHighByteLanes();
inline constexpr ByteLaneTable kLowByteLanes = MakeLowByteLanes();

// Luma from the low 32 bits of two entries; all three samples from the whole entries.
constexpr uint8_t LumaOfLanes(uint64_t high, uint64_t low) {
  return static_cast<uint8_t>((static_cast<uint32_t>(high) + static_cast<uint32_t>(low)) >>
                              kLaneShift);
}
struct Samples {
  uint8_t y, u, v;
};
constexpr Samples SamplesOfLanes(uint64_t high, uint64_t low) {
  const uint64_t x = high + low;
  return {static_cast<uint8_t>(x >> kLaneShift),
          static_cast<uint8_t>(x >> (kULane + kLaneShift)),
          static_cast<uint8_t>(x >> (kVLane + kLaneShift))};
}

// The tables' split changes no sample: the encoder's tests convert every RGB565 word and
// compare it with the field-by-field model.

}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_TABLES_H_
