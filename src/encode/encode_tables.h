// The lookup tables of the RGB565-to-YUV converter. Each is indexed by one colour field and
// holds field * factor, the factor in Q14 per unit of the field: the studio-range BT.709
// weight per unit of an 8-bit channel (Y 2980, 10023, 1012; U -1648, -5529, 7168; V 7168,
// -6507, -659 for red, green, blue) times 8 for a 5-bit field and times 4 for the 6-bit
// green, since a field is taken as the top bits of its 8-bit channel. Three lookups summed
// and shifted down by 14 give one sample, with no multiplication per pixel.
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

// Red and blue fields are 5 bits (32 entries), green 6 bits (64 entries).
template <size_t kEntries>
struct FieldTable {
  int32_t entry[kEntries];
  constexpr int32_t operator[](uint32_t field) const { return entry[field]; }
};

template <size_t kEntries>
constexpr FieldTable<kEntries> MakeFieldTable(int32_t factor) {
  FieldTable<kEntries> table{};
  for (size_t i = 0; i < kEntries; ++i) table.entry[i] = static_cast<int32_t>(i) * factor;
  return table;
}

inline constexpr FieldTable<32> YFromR = MakeFieldTable<32>(kYFromRFactor);
inline constexpr FieldTable<64> YFromG = MakeFieldTable<64>(kYFromGFactor);
inline constexpr FieldTable<32> YFromB = MakeFieldTable<32>(kYFromBFactor);
inline constexpr FieldTable<32> UFromR = MakeFieldTable<32>(kUFromRFactor);
inline constexpr FieldTable<64> UFromG = MakeFieldTable<64>(kUFromGFactor);
inline constexpr FieldTable<32> UFromB = MakeFieldTable<32>(kUFromBFactor);
// Red weighs in V exactly as blue does in U, so the two share one table.
static_assert(kVFromRFactor == kUFromBFactor, "VFromR is stored as UFromB");
inline constexpr const FieldTable<32>& VFromR = UFromB;
inline constexpr FieldTable<64> VFromG = MakeFieldTable<64>(kVFromGFactor);
inline constexpr FieldTable<32> VFromB = MakeFieldTable<32>(kVFromBFactor);

// The fields of an RGB565 pixel: red 0..31, green 0..63, blue 0..31.
constexpr uint32_t RedOf(uint16_t p) { return static_cast<uint32_t>(p) >> 11; }
constexpr uint32_t GreenOf(uint16_t p) { return (static_cast<uint32_t>(p) >> 5) & 0x3Fu; }
constexpr uint32_t BlueOf(uint16_t p) { return static_cast<uint32_t>(p) & 0x1Fu; }

// Y = (sum >> 14) + 16, U and V = (sum >> 14) + 128, shifts rounding toward minus infinity,
// no rounding term and no clamp: over every pixel value Y stays in 16..230, U in 18..236 and
// V in 17..236, so each fits a byte. The largest sum magnitude is under 2^21.
constexpr uint8_t YOf(uint16_t p) {
  return static_cast<uint8_t>(((YFromR[RedOf(p)] + YFromG[GreenOf(p)] + YFromB[BlueOf(p)]) >> 14) +
                              16);
}
constexpr uint8_t UOf(uint16_t p) {
  return static_cast<uint8_t>(((UFromR[RedOf(p)] + UFromG[GreenOf(p)] + UFromB[BlueOf(p)]) >> 14) +
                              128);
}
constexpr uint8_t VOf(uint16_t p) {
  return static_cast<uint8_t>(((VFromR[RedOf(p)] + VFromG[GreenOf(p)] + VFromB[BlueOf(p)]) >> 14) +
                              128);
}

}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_TABLES_H_
