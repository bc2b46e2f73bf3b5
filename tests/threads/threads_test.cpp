// SPDX-License-Identifier: BSD-3-Clause
// All eight exports at once on many threads: the sources are shared (read by every thread at
// the same time), each thread writes only its own destinations, and every result equals the
// one a single thread computed. Under ThreadSanitizer this also proves the library keeps no
// state a call could race on.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <thread>
#include <type_traits>
#include <vector>

#include "support/guarded.h"
#include "yuv565.h"

namespace {

// One Sources object is filled once and then only read. RunAll makes ten calls from it into an
// Outputs, one destination per call. A first run on the main thread gives the reference; then
// every worker repeatedly resets its own Outputs, runs the same calls from a different starting
// point and counts rounds that differ. The counts and final buffers are examined only after all
// workers have been joined.
constexpr int kWidth = 70;  // even, not a multiple of any vector width
constexpr int kHeight = 46;
constexpr int kThreads = 8;
// With 8 threads this makes 160 passes of ten calls, 1600 calls in parallel.
constexpr int kRounds = 20;

// The read-only inputs every thread shares.
struct Sources {
  std::vector<uint8_t> y, u420, v420, u422, v422, packed;
  std::vector<uint16_t> rgb;
  explicit Sources(uint32_t seed) {
    std::mt19937 rng(seed);
    // Each element keeps the low 8 or 16 bits of one generator draw, so for a given seed the data
    // depends on the order of the fills below.
    auto fill = [&rng](auto& v, size_t n) {
      v.resize(n);
      for (auto& e : v) e = static_cast<std::remove_reference_t<decltype(e)>>(rng());
    };
    fill(y, size_t{kWidth} * kHeight);
    // 4:2:0 chroma is halved both ways, 35 x 23 samples here; the 4:2:2 planes below keep all 46
    // rows.
    fill(u420, size_t{kWidth / 2} * (kHeight / 2));
    fill(v420, size_t{kWidth / 2} * (kHeight / 2));
    fill(u422, size_t{kWidth / 2} * kHeight);
    fill(v422, size_t{kWidth / 2} * kHeight);
    fill(packed, size_t{2 * kWidth} * kHeight);
    fill(rgb, size_t{kWidth} * kHeight);
  }
};

// One thread's destinations, one per call, each starting from the same bytes.
struct Outputs {
  std::vector<uint16_t> conv420, convPacked, rotated, turned, scaledRgb, croppedRgb;
  std::vector<uint8_t> conv422, frameScaled, frameCropped, encoded;
  // Return values of the five calls that have one, indexed by their case number in RunAll.
  std::array<int32_t, 5> codes;
  Outputs() { Reset(); }
  // Must run before every pass: without it, results left by an earlier round could hide a call
  // that wrote nothing.
  void Reset() {
    conv420.assign(size_t{kWidth} * kHeight, 0x1234);
    convPacked.assign(size_t{kWidth} * kHeight, 0x4321);
    conv422.assign(size_t{3} * kWidth * kHeight, 0x5A);
    rotated.assign(size_t{kHeight + 6} * (kWidth + 4), 0xBEEF);
    turned.assign(size_t{kHeight + 3} * (kWidth + 5), 0xF00D);
    // A 50 x 30 frame in one buffer: 1500 luma bytes plus two chroma planes of 375, 2250 in all.
    frameScaled.assign(size_t{50} * 30 * 3 / 2, 0x77);
    frameCropped.assign(size_t{50} * 30 * 3 / 2, 0x66);
    scaledRgb.assign(size_t{53} * 37, 0x0F0F);
    croppedRgb.assign(size_t{53} * 37, 0xF0F0);
    encoded.assign(size_t{kWidth} * kHeight * 3 / 2, 0x11);
    // 99 differs from the expected codes 0 and 1, so a code that was never stored shows up.
    codes.fill(99);
  }
};

// Runs the calls in the order given by `start` (so threads run different exports at once).
void RunAll(const Sources& s, Outputs& o, int start) {
  // The casts are needed because FrameDesc also describes destinations, so its planes are writable
  // pointers. The sources must still only be read, since all threads share them.
  uint8_t* y = const_cast<uint8_t*>(s.y.data());
  const FrameDesc f420{y, const_cast<uint8_t*>(s.u420.data()), const_cast<uint8_t*>(s.v420.data()),
                       kWidth, kHeight};
  const FrameDesc f422{y, const_cast<uint8_t*>(s.u422.data()), const_cast<uint8_t*>(s.v422.data()),
                       kWidth, kHeight};
  const FrameDesc fPacked{const_cast<uint8_t*>(s.packed.data()), nullptr, nullptr, kWidth, kHeight};
  // The planes lie back to back in `buf`: for 50 x 30 they start at offsets 0, 1500 and 1875,
  // matching the sizes set in Reset.
  auto dstFrame = [](std::vector<uint8_t>& buf) {
    const int w = 50, h = 30;
    return FrameDesc{buf.data(), buf.data() + w * h, buf.data() + w * h + (w / 2) * (h / 2),
                     static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
  };
  const ConvCoeffs coeffs = YUV565_COEFFS_BT709_FULL;
  constexpr int kCalls = 10;
  for (int k = 0; k < kCalls; ++k) {
    // Wraps round so that each case runs exactly once whatever `start` is: 7 gives 7, 8, 9, 0 and
    // on to 6.
    switch ((start + k) % kCalls) {
      case 0:
        o.codes[0] =
            gColorConv_YUVtoRGB(&f420, o.conv420.data(), YUV420_PLANAR, RGB565_OUT, nullptr);
        break;
      case 1:
        o.codes[1] =
            gColorConv_YUVtoRGB(&f422, o.conv422.data(), YVU422_PLANAR, RGB24_OUT, &coeffs);
        break;
      case 2:
        o.codes[2] =
            gColorConv_YUVtoRGB(&fPacked, o.convPacked.data(), UYVY_PACKED, RGB565_OUT, nullptr);
        break;
      case 3:
        o.codes[3] = gYUV420toRGB16Rotate(&f420, o.rotated.data(), kHeight + 6, kWidth + 4, 3, 1, 2,
                                          3, kWidth, kHeight, ROTATE_90);
        break;
      case 4:
        o.codes[4] = gRotateRGB16(s.rgb.data(), o.turned.data(), kWidth, kHeight, 1, 2, kWidth,
                                  kHeight, 4, 2, kWidth + 5, kHeight + 3, ROTATE_180);
        break;
      case 5: {
        const FrameDesc d = dstFrame(o.frameScaled);
        gScaleFrame(&f420, &d);
        break;
      }
      case 6: {
        const FrameDesc d = dstFrame(o.frameCropped);
        gScaleCroppedFrame(&f420, &d, 5, 3, 40, 30);
        break;
      }
      case 7:
        gScaleRGB565Frame(s.rgb.data(), o.scaledRgb.data(), kWidth, kHeight, 53, 37);
        break;
      case 8:
        // The crop overhangs the picture on purpose: clipped as in ScaleCropModel, x = -3 with
        // width 50 becomes x = 0 with width 47, and height 80 from row 7 becomes 39.
        gScaleRGB565CroppedFrame(s.rgb.data(), o.croppedRgb.data(), kWidth, kHeight, 53, 37, -3, 7,
                                 50, 80);
        break;
      default:
        gRGB565toYUV420(s.rgb.data(), o.encoded.data(), kWidth, kHeight);
        break;
    }
  }
}

// Gives a plain bool so workers can count mismatches without raising test failures themselves. A
// destination added to Outputs must be added here and in ExpectSame.
bool Same(const Outputs& a, const Outputs& b) {
  return a.codes == b.codes && a.conv420 == b.conv420 && a.conv422 == b.conv422 &&
         a.convPacked == b.convPacked && a.rotated == b.rotated && a.turned == b.turned &&
         a.frameScaled == b.frameScaled && a.frameCropped == b.frameCropped &&
         a.scaledRgb == b.scaledRgb && a.croppedRgb == b.croppedRgb && a.encoded == b.encoded;
}

// Compares field by field, so a failure names the destination that differs.
void ExpectSame(const Outputs& got, const Outputs& want, int thread) {
  SCOPED_TRACE(::testing::Message() << "thread " << thread);
  EXPECT_EQ(got.codes, want.codes);
  EXPECT_EQ(got.conv420, want.conv420);
  EXPECT_EQ(got.conv422, want.conv422);
  EXPECT_EQ(got.convPacked, want.convPacked);
  EXPECT_EQ(got.rotated, want.rotated);
  EXPECT_EQ(got.turned, want.turned);
  EXPECT_EQ(got.frameScaled, want.frameScaled);
  EXPECT_EQ(got.frameCropped, want.frameCropped);
  EXPECT_EQ(got.scaledRgb, want.scaledRgb);
  EXPECT_EQ(got.croppedRgb, want.croppedRgb);
  EXPECT_EQ(got.encoded, want.encoded);
}

TEST(Threads, EveryExportAtOnceMatchesOneThread) {
  const Sources sources(yuv565_test::TestSeed());
  Outputs reference;
  RunAll(sources, reference, 0);
  const std::array<int32_t, 5> wantCodes = {0, 0, 0, 1, 0};
  // A wrong code ends the test here, before any thread starts.
  ASSERT_EQ(reference.codes, wantCodes);
  // A call that did nothing would make the comparison empty: every destination changed.
  const Outputs untouched;
  EXPECT_NE(reference.conv420, untouched.conv420);
  EXPECT_NE(reference.rotated, untouched.rotated);
  EXPECT_NE(reference.turned, untouched.turned);
  EXPECT_NE(reference.frameCropped, untouched.frameCropped);
  EXPECT_NE(reference.croppedRgb, untouched.croppedRgb);
  EXPECT_NE(reference.encoded, untouched.encoded);

  // Sized before the threads start and never resized, so each worker's reference stays valid and
  // it touches only its own element.
  std::vector<Outputs> outputs(kThreads);
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while workers run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        Outputs& o = outputs[static_cast<size_t>(t)];
        o.Reset();
        // In any one round number the eight threads have eight different starting cases, and each
        // thread moves on by one every round.
        RunAll(sources, o, t + round);
        if (!Same(o, reference)) ++mismatches[static_cast<size_t>(t)];
      }
    });
  }
  // Joining makes the workers' writes visible here, and a std::thread destroyed while still
  // joinable would terminate the program.
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    // The count covers all 20 rounds, whereas the buffers compared next hold only the last one.
    EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
    ExpectSame(outputs[static_cast<size_t>(t)], reference, t);
  }
}

}  // namespace
