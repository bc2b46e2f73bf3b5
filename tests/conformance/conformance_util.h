// SPDX-License-Identifier: BSD-3-Clause
// Shared pieces of the conformance tests: random argument makers and whole-buffer comparison.
#ifndef YUV565_TESTS_CONFORMANCE_CONFORMANCE_UTIL_H_
#define YUV565_TESTS_CONFORMANCE_CONFORMANCE_UTIL_H_

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "support/models.h"

namespace conformance {

using yuv565_test::GuardedBuffer;
// The models of the eight exports (support/models.h).
using yuv565_model::kBt601;
using yuv565_model::kBt709;
using yuv565_model::ModelColorConv;
using yuv565_model::ModelConvertRotate;
using yuv565_model::ModelRgbToYuv;
using yuv565_model::ModelRotate16;
using yuv565_model::ModelScale565;
using yuv565_model::ModelScale565Cropped;
using yuv565_model::ModelScaleCroppedFrame;
using yuv565_model::ModelScaleFrame;
using yuv565_model::ScalePlaneModel;
using yuv565_model::Yuv;
using yuv565_model::YuvOf;

inline int Pick(std::mt19937& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// An image extent: mostly small, a few 0, 1 and 2, some up to 70.
inline int RandSize(std::mt19937& rng) {
  const int k = Pick(rng, 0, 99);
  if (k < 15) return Pick(rng, 0, 2);
  if (k < 75) return Pick(rng, 3, 20);
  return Pick(rng, 21, 70);
}

// A position against an extent: inside, on the edge, past it, negative, far away.
inline int32_t RandPos(std::mt19937& rng, int extent) {
  const int k = Pick(rng, 0, 99);
  if (k < 55) return Pick(rng, 0, extent > 0 ? extent - 1 : 0);
  if (k < 65) return 0;
  if (k < 75) return extent;
  if (k < 83) return extent + Pick(rng, 1, 5);
  if (k < 93) return -Pick(rng, 1, 3);
  if (k < 96) return INT32_MAX;
  if (k < 98) return INT32_MIN;
  return 1 << 30;
}

// A window or crop extent against the room it has: inside, exact, past, negative, huge.
// room is the extent left past a position, which may lie anywhere.
inline int32_t RandExtent(std::mt19937& rng, int64_t roomLeft) {
  const int room = static_cast<int>(roomLeft < -100 ? -100 : roomLeft > 100 ? 100 : roomLeft);
  const int k = Pick(rng, 0, 99);
  if (k < 45) return Pick(rng, 0, room > 0 ? room : 0);
  if (k < 60) return room;
  if (k < 75) return room + Pick(rng, 1, 9);
  if (k < 83) return Pick(rng, 0, 3);
  if (k < 90) return -Pick(rng, 1, 5);
  if (k < 95) return INT32_MAX;
  return INT32_MIN;
}

inline uint32_t RandRotation(std::mt19937& rng) {
  const int k = Pick(rng, 0, 99);
  if (k < 88) return static_cast<uint32_t>(Pick(rng, 0, 3));
  if (k < 92) return 4;
  if (k < 96) return 0xFFFFFFFFu;  // -1
  return 0x80000000u | static_cast<uint32_t>(Pick(rng, 0, 3));
}

// Guarded buffer of `size` random bytes plus its expected content, to be set by a model.
struct Checked {
  Checked(size_t size, GuardedBuffer::Side side, std::mt19937& rng) : buf(size, side) {
    buf.FillRandom(rng);
    want = buf.Copy();
  }
  uint8_t* data() { return buf.data(); }
  uint16_t* words() { return buf.words(); }
  // The model's copy; an empty buffer still gets a valid pointer, as the guarded one does.
  uint8_t* model() { return want.empty() ? empty : want.data(); }
  uint16_t* modelWords() { return reinterpret_cast<uint16_t*>(model()); }
  GuardedBuffer buf;
  std::vector<uint8_t> want;
  alignas(8) uint8_t empty[8] = {};
};

// Compares a whole buffer; reports the first few differing bytes.
inline ::testing::AssertionResult SameBytes(const char*, const char*, const GuardedBuffer& got,
                                            const std::vector<uint8_t>& want) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "size differs";
  std::ostringstream out;
  int shown = 0;
  size_t count = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (got.data()[i] == want[i]) continue;
    ++count;
    if (shown < 6) {
      out << " [byte " << i << ": got " << int{got.data()[i]} << " want " << int{want[i]} << "]";
      ++shown;
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " of " << want.size() << " bytes differ:"
                                       << out.str();
}

#define EXPECT_SAME_BYTES(checked) EXPECT_PRED_FORMAT2(SameBytes, (checked).buf, (checked).want)

constexpr GuardedBuffer::Side kSides[2] = {GuardedBuffer::kAfter, GuardedBuffer::kBefore};

}  // namespace conformance

#endif  // YUV565_TESTS_CONFORMANCE_CONFORMANCE_UTIL_H_
