// SPDX-License-Identifier: BSD-3-Clause
// SSE2 helpers shared by every module's SSE2 rows: loads, stores, splats, multiply-adds, packs,
// widening and lane moves, each named by its exact semantics. Include only in files built for
// SSE2 (any x86-64 file).
// Internal linkage, forced inline (common/section.h).
#ifndef YUV565_SRC_COMMON_X86_SSE2_H_
#define YUV565_SRC_COMMON_X86_SSE2_H_

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/section.h"

namespace yuv565 {
namespace sse2 {
namespace {

// Unaligned loads and stores of 16 bytes, a load of 8 bytes into the low half, and stores of
// the low or the high 8 bytes.
YUV565_INLINE __m128i Load128(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
YUV565_INLINE __m128i Load64(const void* p) {
  return _mm_loadl_epi64(static_cast<const __m128i*>(p));
}
YUV565_INLINE void Store128(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// Asks for the cache line at p to be brought into L1 ahead of its loads: a hint, which reads
// nothing the program can see and never faults, wherever p points.
YUV565_INLINE void Prefetch(const void* p) {
  _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
}
YUV565_INLINE void StoreLo64(void* p, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }
YUV565_INLINE void StoreHi64(void* p, __m128i v) {
  _mm_storel_epi64(static_cast<__m128i*>(p), _mm_unpackhi_epi64(v, v));
}
// Copies n bytes from s to d, the whole 64-byte lines of d by non-temporal stores (written
// to memory without reading the line first or keeping it in the caches), the bytes before the
// first whole line and after the last by ordinary stores. Reads s[0, n) and writes d[0, n)
// only; the stores are ordered for other cores by a store fence (_mm_sfence) only.
YUV565_INLINE void StreamCopy(void* d, const void* s, size_t n) {
  uint8_t* to = static_cast<uint8_t*>(d);
  const uint8_t* from = static_cast<const uint8_t*>(s);
  size_t head = static_cast<size_t>(-reinterpret_cast<uintptr_t>(to) & 63);
  if (head > n) head = n;
  std::memcpy(to, from, head);
  size_t i = head;
  for (; i + 64 <= n; i += 64) {
    __m128i* line = reinterpret_cast<__m128i*>(to + i);
    _mm_stream_si128(line, Load128(from + i));
    _mm_stream_si128(line + 1, Load128(from + i + 16));
    _mm_stream_si128(line + 2, Load128(from + i + 32));
    _mm_stream_si128(line + 3, Load128(from + i + 48));
  }
  std::memcpy(to + i, from + i, n - i);
}
// The level's vector and its whole loads and stores, named alike at every x86 level for code
// written once over them (16 bytes here).
using Vec = __m128i;
YUV565_INLINE Vec LoadVec(const void* p) { return Load128(p); }
YUV565_INLINE void StoreVec(void* p, Vec v) { Store128(p, v); }
// Bitwise and and or; lane-wise wrapping sums of 8-, 16- and 32-bit lanes.
YUV565_INLINE __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
YUV565_INLINE __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
YUV565_INLINE __m128i Add8(__m128i a, __m128i b) { return _mm_add_epi8(a, b); }
YUV565_INLINE __m128i Add16(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
YUV565_INLINE __m128i Add32(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
// Each 16- or 32-bit lane shifted by n: left, right with zeros, right with copies of the sign.
template <int n>
YUV565_INLINE __m128i ShiftLeft16(__m128i v) { return _mm_slli_epi16(v, n); }
template <int n>
YUV565_INLINE __m128i ShiftRightLogical16(__m128i v) { return _mm_srli_epi16(v, n); }
template <int n>
YUV565_INLINE __m128i ShiftLeft32(__m128i v) { return _mm_slli_epi32(v, n); }
template <int n>
YUV565_INLINE __m128i ShiftRightArith32(__m128i v) { return _mm_srai_epi32(v, n); }
YUV565_INLINE __m128i Set16(int32_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
YUV565_INLINE __m128i Set8(int32_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
YUV565_INLINE __m128i Set32(int32_t v) { return _mm_set1_epi32(v); }
// (lo, hi) in the two 16-bit halves of every 32-bit lane, the operand layout of MulAddPairsS16.
YUV565_INLINE __m128i SetPairs16(int32_t lo, int32_t hi) {
  return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) |
                                             (static_cast<uint32_t>(lo) & 0xFFFFu)));
}
// The low 16 bits of each 16x16-bit product (the same for signed and unsigned lanes).
YUV565_INLINE __m128i MulLo16(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
// The high 16 bits of each signed 16x16-bit product.
YUV565_INLINE __m128i MulHiS16(__m128i a, __m128i b) { return _mm_mulhi_epi16(a, b); }
// The high 16 bits of each unsigned 16x16-bit product.
YUV565_INLINE __m128i MulHiU16(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
// Each 32-bit lane: a.lo * b.lo + a.hi * b.hi of its two signed 16-bit halves.
YUV565_INLINE __m128i MulAddPairsS16(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }
// Signed 16-bit lanes to bytes, each clamped to 0..255; lo fills bytes 0-7, hi bytes 8-15.
YUV565_INLINE __m128i PackU8Saturate(__m128i lo, __m128i hi) { return _mm_packus_epi16(lo, hi); }
// The same: at this width the pack is already in order (the name AVX2 code needs).
YUV565_INLINE __m128i PackU8SaturateInOrder(__m128i lo, __m128i hi) {
  return PackU8Saturate(lo, hi);
}
// Signed 32-bit lanes to 16 bits; every value here fits, so nothing saturates.
YUV565_INLINE __m128i PackS32ToS16(__m128i lo, __m128i hi) { return _mm_packs_epi32(lo, hi); }
// Bytes 0-7 or 8-15 zero-extended to 16-bit lanes.
YUV565_INLINE __m128i WidenLoU8(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
YUV565_INLINE __m128i WidenHiU8(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
// 16-bit lanes 0-3 or 4-7, each repeated into two neighbouring lanes.
YUV565_INLINE __m128i RepeatLo16(__m128i v) { return _mm_unpacklo_epi16(v, v); }
YUV565_INLINE __m128i RepeatHi16(__m128i v) { return _mm_unpackhi_epi16(v, v); }
// Each 32-bit lane's low (even) or high (odd) 16-bit half copied into both halves.
YUV565_INLINE __m128i RepeatEven16(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 2, 0, 0)),
                             _MM_SHUFFLE(2, 2, 0, 0));
}
YUV565_INLINE __m128i RepeatOdd16(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 1, 1)),
                             _MM_SHUFFLE(3, 3, 1, 1));
}
// Each 32-bit lane's two 16-bit halves swapped.
YUV565_INLINE __m128i SwapHalves16(__m128i v) {
  constexpr int kSwap = _MM_SHUFFLE(2, 3, 0, 1);
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kSwap), kSwap);
}
// The eight 16-bit lanes in reverse order.
YUV565_INLINE __m128i ReverseWords(__m128i v) {
  constexpr int kReverse = _MM_SHUFFLE(0, 1, 2, 3);
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kReverse), kReverse);
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Transposes eight vectors of eight 16-bit lanes in place: afterwards lane j of v[i] is what
// lane i of v[j] was.
YUV565_INLINE void TransposeWords8x8(__m128i v[8]) {
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  v[0] = _mm_unpacklo_epi64(b0, b4);
  v[1] = _mm_unpackhi_epi64(b0, b4);
  v[2] = _mm_unpacklo_epi64(b1, b5);
  v[3] = _mm_unpackhi_epi64(b1, b5);
  v[4] = _mm_unpacklo_epi64(b2, b6);
  v[5] = _mm_unpackhi_epi64(b2, b6);
  v[6] = _mm_unpacklo_epi64(b3, b7);
  v[7] = _mm_unpackhi_epi64(b3, b7);
}

// Stores eight vectors of words turned: lane x of v[i] goes to d[x * step + i]. Leaves v
// transposed.
YUV565_INLINE void StoreTurned(__m128i v[8], uint16_t* d, ptrdiff_t step) {
  TransposeWords8x8(v);
  for (int x = 0; x < 8; ++x) Store128(d + x * step, v[x]);
}

}  // namespace
}  // namespace sse2
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_X86_SSE2_H_
