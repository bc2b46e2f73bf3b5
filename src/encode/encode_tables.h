// SPDX-License-Identifier: BSD-3-Clause
// The lookup tables of the RGB565-to-YUV converter. A sample's sum is linear in the colour
// fields, field * factor each, the factor in Q14 per unit of the field: the studio-range BT.709
// weight per unit of an 8-bit channel (Y 2980, 10023, 1012; U -1648, -5529, 7168; V 7168,
// -6507, -659 for red, green, blue) times 8 for a 5-bit field and times 4 for the 6-bit
// green, since a field is taken as the top bits of its 8-bit channel. A word's high byte holds
// red and green's top 3 bits, its low byte green's low 3 bits and blue, so the sum is one entry
// of a high-byte table plus one of a low-byte table, shifted down by 14: two lookups and no
// multiplication per sample.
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
// V in 17..236, so each fits a byte. The largest sum magnitude is under 2^21. The offsets are
// folded into the high-byte entries as offset * 2^14, which changes no shifted sum.
// Padded to 16 bytes: an entry's address is the table's plus the byte shifted left by 4.
struct ByteSums {
  int32_t y;
  int32_t u;
  int32_t v;
  int32_t unused;
};
// Two tables of 256 entries, one per byte, kept apart so that a row holds each in a register.
struct ByteSumTable {
  ByteSums entry[256];
};

// High byte: red = byte >> 3, green's top bits = byte & 7, and the offsets.
constexpr ByteSumTable MakeHighByteSums() {
  ByteSumTable t{};
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t red = i >> 3, green = (i & 7) << 3;
    t.entry[i] = {red * kYFromRFactor + green * kYFromGFactor + (16 << 14),
                  red * kUFromRFactor + green * kUFromGFactor + (128 << 14),
                  red * kVFromRFactor + green * kVFromGFactor + (128 << 14), 0};
  }
  return t;
}
// Low byte: green's low bits = byte >> 5, blue = byte & 31.
constexpr ByteSumTable MakeLowByteSums() {
  ByteSumTable t{};
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t green = i >> 5, blue = i & 31;
    t.entry[i] = {green * kYFromGFactor + blue * kYFromBFactor,
                  green * kUFromGFactor + blue * kUFromBFactor,
                  green * kVFromGFactor + blue * kVFromBFactor, 0};
  }
  return t;
}

inline constexpr ByteSumTable kHighByteSums = MakeHighByteSums();
inline constexpr ByteSumTable kLowByteSums = MakeLowByteSums();

constexpr uint8_t YOf(uint32_t high, uint32_t low) {
  return static_cast<uint8_t>((kHighByteSums.entry[high].y + kLowByteSums.entry[low].y) >> 14);
}
constexpr uint8_t UOf(uint32_t high, uint32_t low) {
  return static_cast<uint8_t>((kHighByteSums.entry[high].u + kLowByteSums.entry[low].u) >> 14);
}
constexpr uint8_t VOf(uint32_t high, uint32_t low) {
  return static_cast<uint8_t>((kHighByteSums.entry[high].v + kLowByteSums.entry[low].v) >> 14);
}

// The tables' split changes no sample: the encoder's tests convert every RGB565 word and
// compare it with the field-by-field model.

}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_TABLES_H_
