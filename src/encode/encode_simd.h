// SPDX-License-Identifier: BSD-3-Clause
// The table sums of the RGB565-to-YUV converter rewritten for vector multiplies, exactly.
//
// Every factor is a multiple of 4, so with S the table sum, S >> 14 == (S / 4) >> 12.
//
// Luma in 16-bit lanes. S / 4 = 5960 R + 10023 G + 2024 B = 4096 * 2G + 8 (745 R + 253 B) +
// 1831 G, and floor((8a + b) / 4096) == floor((a + floor(b / 8)) / 512) for integers, so
//   Y - 16 = 2G + ((745 R + 253 B + floor(1831 G / 8)) >> 9),
// where the inner sum is at most 30938 + 14419 = 45357 and fits an unsigned 16-bit lane.
// floor(1831 G / 8) is the high half of 256G * 58592 (58592 = 1831 * 32), or equally
// 228 G + ((32G * 7) >> 8); 253 B is the high half of 2048B * 8096.
//
// Chroma in 32-bit lanes, from 16-bit multiply-add pairs: with the quarter factors below
// (each fits a signed 16-bit lane), U - 128 = (uR R + uG G + uB B) >> 12, likewise V,
// arithmetic shift: U - 128 in -110..108, V - 128 in -111..108.
#ifndef YUV565_SRC_ENCODE_ENCODE_SIMD_H_
#define YUV565_SRC_ENCODE_ENCODE_SIMD_H_

#include <cstdint>

#include "encode/encode_tables.h"

namespace yuv565 {
namespace encode_simd {

inline constexpr int32_t kYInnerR = 745;
inline constexpr int32_t kYInnerB = 253;
inline constexpr int32_t kYInnerBHigh = kYInnerB * 32;
inline constexpr int32_t kYInnerGEighths = 1831;  // G's share of the inner sum, in eighths
inline constexpr int32_t kYInnerGHigh = kYInnerGEighths * 32;
inline constexpr int32_t kYInnerGWhole = kYInnerGEighths / 8;
inline constexpr int32_t kYInnerGFraction = kYInnerGEighths % 8;
inline constexpr int kYInnerShift = 9;
static_assert(kYFromRFactor == 4 * 8 * kYInnerR, "luma red split");
static_assert(kYFromBFactor == 4 * 8 * kYInnerB, "luma blue split");
static_assert(kYFromGFactor == 4 * (2 * 4096 + kYInnerGEighths), "luma green split");
static_assert(kYInnerGHigh <= 0xFFFF, "an unsigned 16-bit multiplier");
static_assert(31 * kYInnerR + 31 * kYInnerB + 63 * kYInnerGEighths / 8 <= 0xFFFF,
              "the inner luma sum fits 16 bits");

constexpr int16_t Quarter(int32_t factor) { return static_cast<int16_t>(factor / 4); }
inline constexpr int16_t kUQuarterR = Quarter(kUFromRFactor);
inline constexpr int16_t kUQuarterG = Quarter(kUFromGFactor);
inline constexpr int16_t kUQuarterB = Quarter(kUFromBFactor);
inline constexpr int16_t kVQuarterR = Quarter(kVFromRFactor);
inline constexpr int16_t kVQuarterG = Quarter(kVFromGFactor);
inline constexpr int16_t kVQuarterB = Quarter(kVFromBFactor);
inline constexpr int kQuarterShift = 12;
static_assert(kUFromRFactor % 4 == 0 && kUFromGFactor % 4 == 0 && kUFromBFactor % 4 == 0 &&
                  kVFromRFactor % 4 == 0 && kVFromGFactor % 4 == 0 && kVFromBFactor % 4 == 0,
              "chroma factors are multiples of 4");
static_assert(kUFromBFactor / 4 <= 32767 && kVFromRFactor / 4 <= 32767,
              "quarter factors fit a signed 16-bit lane");

}  // namespace encode_simd
}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_SIMD_H_
