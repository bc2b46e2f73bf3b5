// SPDX-License-Identifier: BSD-3-Clause
// Random frames, sizes, codes, factors, windows and crops: every export against its model, with
// every buffer exactly as large as documented and guarded after (then before) its last byte, and
// every destination byte compared, written or not.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>

#include "conformance/conformance_util.h"
#include "support/models.h"
#include "yuv565.h"

namespace conformance {
namespace {

// Draws random arguments for an export, runs a model and the export on the same arguments, and
// compares what the two wrote. ForCases drives the tests: it turns the common test seed and a
// per-test salt into case seeds, and runs a test body once per guard side for each. A body draws
// sizes, codes and nulls from the generator it is given, builds its source buffers, and holds the
// destination in a Checked object with one area for the export and one for the model. Source
// planes are shared between the two calls, while a destination pointer that is made null is made
// null for both.
constexpr int kCases = 300;

// The salt keeps the tests from replaying one another's random sequence, while the whole run still
// depends on a single seed: the same TestSeed and salt give the same generator.
std::mt19937 Rng(uint32_t salt) { return std::mt19937(yuv565_test::TestSeed() ^ salt); }

// Runs `body(rng, side)` for each case on both guard sides with the same arguments.
template <typename Body>
void ForCases(uint32_t salt, Body body) {
  std::mt19937 master = Rng(salt);
  for (int i = 0; i < kCases; ++i) {
    // One draw from the master per case makes cases independent of how many numbers a body
    // consumes. Adding a draw to a body changes the arguments inside its cases but not the seeds
    // of later cases.
    const uint32_t caseSeed = master();
    for (GuardedBuffer::Side side : kSides) {
      // The generator is rebuilt inside the side loop, so both sides see identical draws. That
      // holds as long as a body does not let `side` decide how much it draws.
      std::mt19937 rng(caseSeed);
      SCOPED_TRACE(::testing::Message() << "case " << i << " seed " << caseSeed
                                        << (side == GuardedBuffer::kAfter ? " guard after"
                                                                          : " guard before"));
      body(rng, side);
      // HasFailure covers the whole current test, so the first failing case ends the loop and its
      // trace is not buried under hundreds of others.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A factor set: the defaults, a preset, random small values, or huge values and extremes.
ConvCoeffs RandFactors(std::mt19937& rng) {
  // The thresholds split 0 to 99 into bands of 20 and 20 for the two presets, 5 for all zeros, 30
  // for moderate values and the last 25 for the extremes below.
  const int k = Pick(rng, 0, 99);
  if (k < 20) return kBt601;
  if (k < 40) return kBt709;
  if (k < 45) return ConvCoeffs{0, 0, 0, 0};
  if (k < 75) {
    return {Pick(rng, -40000, 40000), Pick(rng, -40000, 40000), Pick(rng, -40000, 40000),
            Pick(rng, -40000, 40000)};
  }
  // The values near 1 << 23 sit at the edge of 32-bit arithmetic: times a chroma offset of -128
  // they give a product of about 2^30 in size, so the sum of two, as green needs, can reach 2^31.
  const int32_t pool[] = {INT32_MAX, INT32_MIN, 1 << 23, -(1 << 23), (1 << 23) - 1, 1 << 30};
  ConvCoeffs c{};
  int32_t* f[4] = {&c.vToR, &c.uToG, &c.vToG, &c.uToB};
  // Each factor chooses separately between the pool and 32 random bits, so one set can mix an
  // extreme with an ordinary value. The index range 0 to 5 must follow the pool's length.
  for (int32_t* p : f) *p = Pick(rng, 0, 1) ? pool[Pick(rng, 0, 5)] : static_cast<int32_t>(rng());
  return c;
}

TEST(ConformanceRandom, ColorConv) {
  ForCases(0x1001, [](std::mt19937& rng, GuardedBuffer::Side side) {
    const int width = RandSize(rng), height = RandSize(rng);
    const uint32_t layouts[] = {1, 2, 3, 9, 10, 11};
    uint32_t layout = layouts[Pick(rng, 0, 5)];
    // One time in ten the code is replaced by an arbitrary byte, which brings in unsupported
    // layouts. The next step may set bits above the low byte, and the sizes below ignore those:
    // 0x102 is sized as layout 2.
    if (Pick(rng, 0, 9) == 0) layout = static_cast<uint32_t>(Pick(rng, 0, 255));
    if (Pick(rng, 0, 5) == 0) layout |= static_cast<uint32_t>(Pick(rng, 1, 0xFFFFFF)) << 8;
    uint32_t output = Pick(rng, 0, 1) ? 6 : 7;
    if (Pick(rng, 0, 12) == 0) output = static_cast<uint32_t>(Pick(rng, 0, 255));
    if (Pick(rng, 0, 5) == 0) output |= static_cast<uint32_t>(Pick(rng, 1, 0xFFFFFF)) << 8;
    const ConvCoeffs factors = RandFactors(rng);
    const ConvCoeffs* use = Pick(rng, 0, 3) != 0 ? &factors : nullptr;  // null: the defaults

    // Source sizes leave out an odd last column, so reading it would run past the buffer. For 5x3,
    // layout 1 gets 4*2 = 8 luma and 2*2/2 = 2 chroma bytes, layouts 2 and 3 get 4*3 = 12 and 2*3
    // = 6, and the packed ones get 2*4*2 = 16 and no chroma.
    const size_t we = static_cast<size_t>(width & ~1), wh = static_cast<size_t>(width / 2);
    const size_t he = static_cast<size_t>(height & ~1), h = static_cast<size_t>(height);
    size_t ySize = we * he, cSize = wh * he / 2;
    const uint32_t lay = layout & 0xFF;
    if (lay == 2 || lay == 3) ySize = we * h, cSize = wh * h;
    if (lay == 9 || lay == 10 || lay == 11) ySize = 2 * we * he, cSize = 0;
    GuardedBuffer y(ySize, side), u(cSize, side), v(cSize, side);
    y.FillRandom(rng), u.FillRandom(rng), v.FillRandom(rng);
    // Only 1 to 6 stand for a null somewhere, so 14 of the 20 values leave the pointers alone and
    // most cases get as far as the codes.
    const int nulls = Pick(rng, 0, 19);
    FrameDesc frame{y.data(), u.data(), v.data(), static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height)};
    if (nulls == 1) frame.plane0 = nullptr;
    if (nulls == 2) frame.plane1 = nullptr;
    if (nulls == 3) frame.plane2 = nullptr;
    if (nulls == 4) frame.plane1 = frame.plane2 = nullptr;
    const size_t px = static_cast<size_t>(width) * h;
    // Unlike the source, the destination counts the full width and height, odd column and row
    // included. An unknown output code gets the larger size of 3 bytes per pixel.
    Checked dst((output & 0xFF) == 6 ? 2 * px : 3 * px, side, rng);
    const FrameDesc* f = nulls == 5 ? nullptr : &frame;
    void* got = nulls == 6 ? nullptr : dst.data();
    void* want = nulls == 6 ? nullptr : dst.model();
    SCOPED_TRACE(::testing::Message() << "frame " << width << "x" << height << " layout " << layout
                                      << " output " << output << " nulls " << nulls);
    const int32_t expect = ModelColorConv(f, want, layout, output, use);
    EXPECT_EQ(gColorConv_YUVtoRGB(f, got, layout, output, use), expect);
    // The bytes are compared whatever the return code was, so a refused call that still wrote
    // something the model did not write fails here.
    EXPECT_SAME_BYTES(dst);
  });
}

TEST(ConformanceRandom, ConvertRotate) {
  ForCases(0x1002, [](std::mt19937& rng, GuardedBuffer::Side side) {
    const int width = RandSize(rng), height = RandSize(rng);
    const int dstWidth = RandSize(rng), dstHeight = RandSize(rng);
    const int32_t srcX = RandPos(rng, width), srcY = RandPos(rng, height);
    const int32_t dstX = RandPos(rng, dstWidth), dstY = RandPos(rng, dstHeight);
    // The subtraction is done in 64 bits because the position may be far outside the frame: 10 -
    // INT32_MIN, for instance, does not fit in 32 bits.
    const int32_t winWidth = RandExtent(rng, int64_t{width} - srcX);
    const int32_t winHeight = RandExtent(rng, int64_t{height} - srcY);
    const uint32_t rotation = RandRotation(rng);
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // Here luma is the full w * h, unlike in the ColorConv test, and chroma rounds each dimension
    // down: 5x3 gives 15 luma bytes and 2 bytes in each chroma plane.
    GuardedBuffer y(w * h, side), u((w / 2) * (h / 2), side), v((w / 2) * (h / 2), side);
    y.FillRandom(rng), u.FillRandom(rng), v.FillRandom(rng);
    FrameDesc frame{y.data(), u.data(), v.data(), static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height)};
    const int nulls = Pick(rng, 0, 29);
    if (nulls == 1) frame.plane0 = nullptr;
    if (nulls == 2) frame.plane1 = nullptr;
    if (nulls == 3) frame.plane2 = nullptr;
    // The size comes from the destination's own dimensions, not from the window, so a window that
    // is not clipped to the destination would write beyond the buffer.
    Checked dst(static_cast<size_t>(dstWidth) * static_cast<size_t>(dstHeight) * 2, side, rng);
    const FrameDesc* f = nulls == 4 ? nullptr : &frame;
    uint16_t* got = nulls == 5 ? nullptr : dst.words();
    uint16_t* want = nulls == 5 ? nullptr : dst.modelWords();
    SCOPED_TRACE(::testing::Message()
                 << "frame " << width << "x" << height << " dst " << dstWidth << "x" << dstHeight
                 << " at " << dstX << "," << dstY << " window " << srcX << "," << srcY << " "
                 << winWidth << "x" << winHeight << " rotation " << rotation << " nulls "
                 << nulls);
    const int32_t expect = ModelConvertRotate(f, want, dstWidth, dstHeight, dstX, dstY, srcX,
                                              srcY, winWidth, winHeight, rotation);
    EXPECT_EQ(gYUV420toRGB16Rotate(f, got, dstWidth, dstHeight, dstX, dstY, srcX, srcY, winWidth,
                                   winHeight, rotation),
              expect);
    EXPECT_SAME_BYTES(dst);
  });
}

TEST(ConformanceRandom, Rotate16) {
  ForCases(0x1003, [](std::mt19937& rng, GuardedBuffer::Side side) {
    const int srcWidth = RandSize(rng), srcHeight = RandSize(rng);
    const int dstWidth = RandSize(rng), dstHeight = RandSize(rng);
    const int32_t srcX = RandPos(rng, srcWidth), srcY = RandPos(rng, srcHeight);
    const int32_t dstX = RandPos(rng, dstWidth), dstY = RandPos(rng, dstHeight);
    const int32_t winWidth = RandExtent(rng, int64_t{srcWidth} - srcX);
    const int32_t winHeight = RandExtent(rng, int64_t{srcHeight} - srcY);
    const uint32_t rotation = RandRotation(rng);
    GuardedBuffer src(static_cast<size_t>(srcWidth) * static_cast<size_t>(srcHeight) * 2, side);
    src.FillRandom(rng);
    Checked dst(static_cast<size_t>(dstWidth) * static_cast<size_t>(dstHeight) * 2, side, rng);
    const int nulls = Pick(rng, 0, 29);
    const uint16_t* s = nulls == 1 ? nullptr : src.words();
    uint16_t* got = nulls == 2 ? nullptr : dst.words();
    uint16_t* want = nulls == 2 ? nullptr : dst.modelWords();
    SCOPED_TRACE(::testing::Message()
                 << "src " << srcWidth << "x" << srcHeight << " window " << srcX << "," << srcY
                 << " " << winWidth << "x" << winHeight << " dst " << dstWidth << "x"
                 << dstHeight << " at " << dstX << "," << dstY << " rotation " << rotation
                 << " nulls " << nulls);
    const int32_t expect = ModelRotate16(s, want, srcWidth, srcHeight, srcX, srcY, winWidth,
                                         winHeight, dstX, dstY, dstWidth, dstHeight, rotation);
    // The source position and window come before the destination position here, while
    // gYUV420toRGB16Rotate takes the destination first. These are all plain integers, so the
    // compiler would not notice a swap.
    EXPECT_EQ(gRotateRGB16(s, got, srcWidth, srcHeight, srcX, srcY, winWidth, winHeight, dstX,
                           dstY, dstWidth, dstHeight, rotation),
              expect);
    EXPECT_SAME_BYTES(dst);
  });
}

// A 16-bit crop value: inside, past the edge, or with bits above the low 16 set.
uint32_t RandCrop16(std::mt19937& rng, int extent, bool origin) {
  const int k = Pick(rng, 0, 99);
  uint32_t v = static_cast<uint32_t>(origin ? RandPos(rng, extent) : RandExtent(rng, extent));
  // The low half is kept and a nonzero high half is added: 7 with a high half of 1 becomes 65543.
  // A callee that uses the low 16 bits must treat it as 7, and the model decides the expected
  // result.
  if (k < 15) v = (static_cast<uint32_t>(Pick(rng, 1, 0xFFFF)) << 16) | (v & 0xFFFF);
  if (k >= 15 && k < 20) v = 0xFFFFFFFFu;
  if (k >= 20 && k < 25) v = 65535;
  return v;
}

// Serves both frame-scaling tests. The crop is drawn even when `cropped` is false, and is then
// left unused apart from the trace.
void ScaleFrameCase(std::mt19937& rng, GuardedBuffer::Side side, bool cropped) {
  const int sw = RandSize(rng), sh = RandSize(rng), dw = RandSize(rng), dh = RandSize(rng);
  const size_t sY = static_cast<size_t>(sw) * static_cast<size_t>(sh);
  const size_t sC = static_cast<size_t>(sw / 2) * static_cast<size_t>(sh / 2);
  const size_t dY = static_cast<size_t>(dw) * static_cast<size_t>(dh);
  // Each chroma dimension is halved before multiplying, so a frame one pixel wide or high has
  // empty chroma planes, and touching them would hit the guard.
  const size_t dC = static_cast<size_t>(dw / 2) * static_cast<size_t>(dh / 2);
  GuardedBuffer y(sY, side), u(sC, side), v(sC, side);
  y.FillRandom(rng), u.FillRandom(rng), v.FillRandom(rng);
  Checked oy(dY, side, rng), ou(dC, side, rng), ov(dC, side, rng);
  FrameDesc src{y.data(), u.data(), v.data(), static_cast<uint16_t>(sw), static_cast<uint16_t>(sh)};
  FrameDesc got{oy.data(), ou.data(), ov.data(), static_cast<uint16_t>(dw),
                static_cast<uint16_t>(dh)};
  FrameDesc want{oy.model(), ou.model(), ov.model(), static_cast<uint16_t>(dw),
                 static_cast<uint16_t>(dh)};
  const int nulls = Pick(rng, 0, 15);
  if (nulls == 1) src.plane0 = nullptr;
  if (nulls == 2) src.plane1 = nullptr;
  // A destination plane is dropped from both descriptions at once; otherwise the model would write
  // a plane that the export could not, and the comparison would fail for no reason.
  if (nulls == 3) got.plane2 = want.plane2 = nullptr;
  if (nulls == 4) got.plane0 = want.plane0 = nullptr;
  const uint32_t cx = RandCrop16(rng, sw, true), cy = RandCrop16(rng, sh, true);
  // The extent is measured from the low 16 bits of the origin: cx = 0x10003 in a frame 10 wide
  // leaves 7. An origin of 65535 makes the remaining extent negative, which is passed on as it is.
  const uint32_t cw = RandCrop16(rng, sw - static_cast<int>(cx & 0xFFFF), false);
  const uint32_t ch = RandCrop16(rng, sh - static_cast<int>(cy & 0xFFFF), false);
  SCOPED_TRACE(::testing::Message() << "src " << sw << "x" << sh << " dst " << dw << "x" << dh
                                    << " crop " << cx << "," << cy << " " << cw << "x" << ch
                                    << " nulls " << nulls);
  if (cropped) {
    ModelScaleCroppedFrame(&src, &want, cx, cy, cw, ch);
    gScaleCroppedFrame(&src, &got, cx, cy, cw, ch);
  } else {
    ModelScaleFrame(&src, &want);
    gScaleFrame(&src, &got);
  }
  // The scalers return nothing, so the three planes are the whole evidence, also in the cases with
  // a null plane.
  EXPECT_SAME_BYTES(oy);
  EXPECT_SAME_BYTES(ou);
  EXPECT_SAME_BYTES(ov);
}

TEST(ConformanceRandom, ScaleFrame) {
  ForCases(0x1004, [](std::mt19937& rng, GuardedBuffer::Side side) {
    ScaleFrameCase(rng, side, false);
  });
}

TEST(ConformanceRandom, ScaleCroppedFrame) {
  ForCases(0x1005, [](std::mt19937& rng, GuardedBuffer::Side side) {
    ScaleFrameCase(rng, side, true);
  });
}

void Scale565Case(std::mt19937& rng, GuardedBuffer::Side side, bool cropped) {
  const int sw = RandSize(rng), sh = RandSize(rng), dw = RandSize(rng), dh = RandSize(rng);
  GuardedBuffer src(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 2, side);
  src.FillRandom(rng);
  Checked dst(static_cast<size_t>(dw) * static_cast<size_t>(dh) * 2, side, rng);
  const int32_t cx = RandPos(rng, sw), cy = RandPos(rng, sh);
  int32_t cw = RandExtent(rng, int64_t{sw} - cx), ch = RandExtent(rng, int64_t{sh} - cy);
  // The crop width is a 32-bit value here. Cut to 16 bits, 65536 to 65539 would look like 0 to 3,
  // so such a cut shows up as a difference from the model.
  if (Pick(rng, 0, 9) == 0) cw = 65536 + Pick(rng, 0, 3);
  const int nulls = Pick(rng, 0, 19);
  const uint16_t* s = nulls == 1 ? nullptr : src.words();
  uint16_t* got = nulls == 2 ? nullptr : dst.words();
  uint16_t* want = nulls == 2 ? nullptr : dst.modelWords();
  SCOPED_TRACE(::testing::Message() << "src " << sw << "x" << sh << " dst " << dw << "x" << dh
                                    << " crop " << cx << "," << cy << " " << cw << "x" << ch
                                    << " nulls " << nulls);
  if (cropped) {
    ModelScale565Cropped(s, want, sw, sh, dw, dh, cx, cy, cw, ch);
    gScaleRGB565CroppedFrame(s, got, sw, sh, dw, dh, cx, cy, cw, ch);
  } else {
    ModelScale565(s, want, sw, sh, dw, dh);
    gScaleRGB565Frame(s, got, sw, sh, dw, dh);
  }
  EXPECT_SAME_BYTES(dst);
}

TEST(ConformanceRandom, ScaleRGB565Frame) {
  ForCases(0x1006, [](std::mt19937& rng, GuardedBuffer::Side side) {
    Scale565Case(rng, side, false);
  });
}

TEST(ConformanceRandom, ScaleRGB565CroppedFrame) {
  ForCases(0x1007, [](std::mt19937& rng, GuardedBuffer::Side side) {
    Scale565Case(rng, side, true);
  });
}

TEST(ConformanceRandom, RGB565toYUV420) {
  ForCases(0x1008, [](std::mt19937& rng, GuardedBuffer::Side side) {
    int width = RandSize(rng), height = RandSize(rng);
    if (Pick(rng, 0, 9) == 0) width = -Pick(rng, 1, 3);
    if (Pick(rng, 0, 9) == 0) height = -Pick(rng, 1, 3);
    // Negative sizes become 0 before the buffer sizes are worked out, since a cast to size_t would
    // turn them into huge numbers. For 5x3 the destination holds 15 luma bytes plus two chroma
    // blocks of 2*1, 19 bytes in all.
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t h = height > 0 ? static_cast<size_t>(height) : 0;
    GuardedBuffer src(w * h * 2, side);
    src.FillRandom(rng);
    // Nothing is to be written for a size under 1; a few spare bytes show that.
    Checked dst(w > 0 && h > 0 ? w * h + 2 * (w / 2) * (h / 2) : 16, side, rng);
    const int nulls = Pick(rng, 0, 19);
    const uint16_t* s = nulls == 1 ? nullptr : src.words();
    uint8_t* got = nulls == 2 ? nullptr : dst.data();
    uint8_t* want = nulls == 2 ? nullptr : dst.model();
    SCOPED_TRACE(::testing::Message() << "image " << width << "x" << height << " nulls " << nulls);
    // The model and the export get the signed sizes, not the clamped ones, so the refusal of
    // negative values is tested as well.
    ModelRgbToYuv(s, want, width, height);
    gRGB565toYUV420(s, got, width, height);
    EXPECT_SAME_BYTES(dst);
  });
}

}  // namespace
}  // namespace conformance
