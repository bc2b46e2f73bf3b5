// SPDX-License-Identifier: BSD-3-Clause
// AVX2 helpers shared by every module's AVX2 rows: loads, stores, splats, multiply-adds, packs,
// widening and lane moves, each named by its exact semantics. Packs and unpacks work within
// each 128-bit half. Include only in files built with -mavx2.
// Internal linkage, forced inline (common/section.h).
#ifndef YUV565_SRC_COMMON_X86_AVX2_H_
#define YUV565_SRC_COMMON_X86_AVX2_H_

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/section.h"

namespace yuv565 {
namespace avx2 {
namespace {

// Unaligned loads and stores of 32 and 16 bytes.
YUV565_INLINE __m256i Load256(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
YUV565_INLINE __m128i Load128(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
YUV565_INLINE void Store256(void* p, __m256i v) {
  _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}
YUV565_INLINE void Store128(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// 16 bytes at lo into the low half, 16 bytes at hi into the high half.
YUV565_INLINE __m256i LoadHalves(const void* lo, const void* hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(lo)), Load128(hi), 1);
}
// The same by a load, a broadcast load and a dword blend: no lane-crossing insert, so on cores
// where inserts share the two shuffle pipes (AMD Zen) it leaves those pipes to the shuffles.
YUV565_INLINE __m256i LoadHalvesByBlend(const void* lo, const void* hi) {
  const __m256i h = _mm256_broadcastsi128_si256(Load128(hi));
  return _mm256_blend_epi32(_mm256_castsi128_si256(Load128(lo)), h, 0xF0);
}
// 16 bytes at p into both halves (a load alone: no shuffle).
YUV565_INLINE __m256i Load128IntoBothHalves(const void* p) {
  return _mm256_broadcastsi128_si256(Load128(p));
}
// The low and the high 128-bit half.
YUV565_INLINE __m128i LowHalf(__m256i v) { return _mm256_castsi256_si128(v); }
YUV565_INLINE __m128i HighHalf(__m256i v) { return _mm256_extracti128_si256(v, 1); }
// The low half of v to lo, the high half to hi, 16 bytes each: stores with no shuffle.
YUV565_INLINE void StoreHalves(void* lo, void* hi, __m256i v) {
  Store128(lo, LowHalf(v));
  Store128(hi, HighHalf(v));
}
// Asks for the cache line at p to be brought into L1 ahead of its loads: a hint, which reads
// nothing the program can see and never faults, wherever p points.
YUV565_INLINE void Prefetch(const void* p) {
  _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
}
// The level's vector and its whole loads and stores, named alike at every x86 level for code
// written once over them (32 bytes here).
using Vec = __m256i;
YUV565_INLINE Vec LoadVec(const void* p) { return Load256(p); }
YUV565_INLINE void StoreVec(void* p, Vec v) { Store256(p, v); }
// Bitwise and and or; lane-wise wrapping sums of 8-, 16- and 32-bit lanes.
YUV565_INLINE __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
YUV565_INLINE __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
YUV565_INLINE __m256i Add8(__m256i a, __m256i b) { return _mm256_add_epi8(a, b); }
YUV565_INLINE __m256i Add16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
YUV565_INLINE __m256i Add32(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
// Each 16- or 32-bit lane shifted by n: left, right with zeros, right with copies of the sign.
template <int n>
YUV565_INLINE __m256i ShiftLeft16(__m256i v) { return _mm256_slli_epi16(v, n); }
template <int n>
YUV565_INLINE __m256i ShiftRightLogical16(__m256i v) { return _mm256_srli_epi16(v, n); }
template <int n>
YUV565_INLINE __m256i ShiftLeft32(__m256i v) { return _mm256_slli_epi32(v, n); }
template <int n>
YUV565_INLINE __m256i ShiftRightArith32(__m256i v) { return _mm256_srai_epi32(v, n); }
YUV565_INLINE __m256i Set16(int32_t v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
YUV565_INLINE __m256i Set8(int32_t v) { return _mm256_set1_epi8(static_cast<char>(v)); }
YUV565_INLINE __m256i Set32(int32_t v) { return _mm256_set1_epi32(v); }
// (lo, hi) in the two 16-bit halves of every 32-bit lane, the operand layout of MulAddPairsS16.
YUV565_INLINE __m256i SetPairs16(int32_t lo, int32_t hi) {
  return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) |
                                                (static_cast<uint32_t>(lo) & 0xFFFFu)));
}
// The low 16 bits of each 16x16-bit product (the same for signed and unsigned lanes).
YUV565_INLINE __m256i MulLo16(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
// The high 16 bits of each unsigned 16x16-bit product.
YUV565_INLINE __m256i MulHiU16(__m256i a, __m256i b) { return _mm256_mulhi_epu16(a, b); }
// The high 16 bits of each signed 16x16-bit product.
YUV565_INLINE __m256i MulHiS16(__m256i a, __m256i b) { return _mm256_mulhi_epi16(a, b); }
// Each 32-bit lane: a.lo * b.lo + a.hi * b.hi of its two signed 16-bit halves.
YUV565_INLINE __m256i MulAddPairsS16(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
// Each 16-bit lane: unsigned byte 0 of u times signed byte 0 of s plus the same of bytes 1,
// saturated to signed 16 bits.
YUV565_INLINE __m256i MulAddPairsU8S8(__m256i u, __m256i s) { return _mm256_maddubs_epi16(u, s); }
// Signed 16-bit lanes to bytes clamped to 0..255, within each half: lo's lanes, then hi's.
YUV565_INLINE __m256i PackU8Saturate(__m256i lo, __m256i hi) { return _mm256_packus_epi16(lo, hi); }
// Bytewise sums clamped to 255.
YUV565_INLINE __m256i AddU8Saturate(__m256i a, __m256i b) { return _mm256_adds_epu8(a, b); }
// The same 32 bytes in order: lo's 16 lanes, then hi's.
YUV565_INLINE __m256i PackU8SaturateInOrder(__m256i lo, __m256i hi) {
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
}
// Bytes 0-7 (lo) or 8-15 (hi) of each half zero-extended to 16-bit lanes.
YUV565_INLINE __m256i WidenLoU8(__m256i v) {
  return _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
}
YUV565_INLINE __m256i WidenHiU8(__m256i v) {
  return _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}
// 16 bytes zero-extended to 16 16-bit lanes, in order.
YUV565_INLINE __m256i WidenU8(__m128i v) { return _mm256_cvtepu8_epi16(v); }
// 16-bit lanes 0-3 (lo) or 4-7 (hi) of each half, each repeated into two neighbouring lanes.
YUV565_INLINE __m256i RepeatLo16(__m256i v) { return _mm256_unpacklo_epi16(v, v); }
YUV565_INLINE __m256i RepeatHi16(__m256i v) { return _mm256_unpackhi_epi16(v, v); }
// Bytes picked within each half by the low four bits of each control byte (0 where its top
// bit is set).
YUV565_INLINE __m256i ShuffleBytesInHalves(__m256i v, __m256i control) {
  return _mm256_shuffle_epi8(v, control);
}
// A byte shuffle with the same four 32-bit mask words in both halves.
YUV565_INLINE __m256i ShuffleBytes(__m256i v, int32_t w0, int32_t w1, int32_t w2, int32_t w3) {
  return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(_mm_setr_epi32(w0, w1, w2, w3)));
}
// Each 32-bit lane's low (even) or high (odd) 16-bit half copied into both halves.
YUV565_INLINE __m256i RepeatEven16(__m256i v) {
  return ShuffleBytes(v, 0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C);
}
YUV565_INLINE __m256i RepeatOdd16(__m256i v) {
  return ShuffleBytes(v, 0x03020302, 0x07060706, 0x0B0A0B0A, 0x0F0E0F0E);
}
// Each 32-bit lane's two 16-bit halves swapped.
YUV565_INLINE __m256i SwapHalves16(__m256i v) {
  return ShuffleBytes(v, 0x01000302, 0x05040706, 0x09080B0A, 0x0D0C0F0E);
}
// The sixteen 16-bit lanes in reverse order.
YUV565_INLINE __m256i ReverseWords(__m256i v) {
  const __m256i inHalf = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14,
                                          15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, inHalf), _MM_SHUFFLE(1, 0, 3, 2));
}

// Transposes each half of eight vectors as an 8x8 matrix of 16-bit lanes, in place: afterwards
// lane j of half h of v[i] is what lane i of half h of v[j] was.
YUV565_INLINE void TransposeHalves8x8(__m256i v[8]) {
  const __m256i a0 = _mm256_unpacklo_epi16(v[0], v[1]), a1 = _mm256_unpackhi_epi16(v[0], v[1]);
  const __m256i a2 = _mm256_unpacklo_epi16(v[2], v[3]), a3 = _mm256_unpackhi_epi16(v[2], v[3]);
  const __m256i a4 = _mm256_unpacklo_epi16(v[4], v[5]), a5 = _mm256_unpackhi_epi16(v[4], v[5]);
  const __m256i a6 = _mm256_unpacklo_epi16(v[6], v[7]), a7 = _mm256_unpackhi_epi16(v[6], v[7]);
  const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
  v[0] = _mm256_unpacklo_epi64(b0, b4);
  v[1] = _mm256_unpackhi_epi64(b0, b4);
  v[2] = _mm256_unpacklo_epi64(b1, b5);
  v[3] = _mm256_unpackhi_epi64(b1, b5);
  v[4] = _mm256_unpacklo_epi64(b2, b6);
  v[5] = _mm256_unpackhi_epi64(b2, b6);
  v[6] = _mm256_unpacklo_epi64(b3, b7);
  v[7] = _mm256_unpackhi_epi64(b3, b7);
}

// Stores eight vectors of words turned: lane x of v[i] goes to d[x * step + i]. Leaves v
// with each half transposed.
YUV565_INLINE void StoreTurned(__m256i v[8], uint16_t* d, ptrdiff_t step) {
  TransposeHalves8x8(v);
  for (int x = 0; x < 8; ++x) {
    Store128(d + x * step, LowHalf(v[x]));
    Store128(d + (8 + x) * step, HighHalf(v[x]));
  }
}

}  // namespace
}  // namespace avx2
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_X86_AVX2_H_
