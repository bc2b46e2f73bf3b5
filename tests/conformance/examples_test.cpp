// SPDX-License-Identifier: BSD-3-Clause
// Worked examples with values known by hand: each is checked on the models and on the library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "conformance/conformance_util.h"
#include "support/cases.h"
#include "yuv565.h"

namespace conformance {
namespace {

// ---- single pixels through gColorConv_YUVtoRGB (packed YUYV, both pixels alike) ----
struct PixelCase {
  const char* name;
  int y, u, v;
  uint8_t r, g, b;
};

// GoogleTest finds this overload through the namespace of PixelCase, so it has to stay beside the
// type. A failing case is then reported by name instead of as a dump of its raw bytes.
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class ColorPixel : public ::testing::TestWithParam<PixelCase> {};

// Expected values are checked on the model as well as on the library, so a failure shows whether
// the reference or the export has moved. The null coefficient argument makes the model fall back
// to kBt601.
TEST_P(ColorPixel, Rgb24) {
  const PixelCase& p = GetParam();
  // A 2x2 YUYV frame of one colour.
  uint8_t packed[8];
  // Each pass fills one row of two pixels, Y U Y V. Both lumas are equal and share the chroma
  // pair, so all four output pixels must match.
  for (int i = 0; i < 2; ++i) {
    packed[4 * i] = static_cast<uint8_t>(p.y), packed[4 * i + 1] = static_cast<uint8_t>(p.u);
    packed[4 * i + 2] = static_cast<uint8_t>(p.y), packed[4 * i + 3] = static_cast<uint8_t>(p.v);
  }
  FrameDesc frame{packed, nullptr, nullptr, 2, 2};
  uint8_t got[12], model[12];
  // The return codes use ASSERT because a failed call could leave the arrays unwritten, and the
  // loop below would then compare uninitialised bytes.
  ASSERT_EQ(gColorConv_YUVtoRGB(&frame, got, YUYV_PACKED, RGB24_OUT, nullptr), 0);
  ASSERT_EQ(ModelColorConv(&frame, model, YUYV_PACKED, RGB24_OUT, nullptr), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(model[3 * i], p.r);
    EXPECT_EQ(model[3 * i + 1], p.g);
    EXPECT_EQ(model[3 * i + 2], p.b);
    EXPECT_EQ(got[3 * i], p.r);
    EXPECT_EQ(got[3 * i + 1], p.g);
    EXPECT_EQ(got[3 * i + 2], p.b);
  }
}

// With BT.601 green weights near 0.344 and 0.714, U and V of 129 sum to 1.058, so green drops to
// 99; shifting each product alone would give 0 and leave 100. With U 127 the blue term is about
// -1.772, which floors to -2 and gives 98, where truncation towards zero would give 99.
INSTANTIATE_TEST_SUITE_P(
    Examples, ColorPixel,
    ::testing::Values(PixelCase{"Neutral", 77, 128, 128, 77, 77, 77},
                      PixelCase{"GreenSumShiftedOnce", 100, 129, 129, 101, 99, 101},
                      PixelCase{"ShiftRoundsDown", 100, 127, 128, 100, 101, 98},
                      PixelCase{"Saturated", 128, 0, 255, 255, 82, 0},
                      PixelCase{"UIsBlue", 100, 255, 128, 100, 57, 255},
                      PixelCase{"VIsRed", 100, 128, 255, 255, 10, 100}),
    ::yuv565_test::CaseName());

// ---- whole small pictures, one table for every export: model and library against the words ----
struct PictureCase {
  const char* name;
  // Runs the export (library when lib, else model) and returns the output words or bytes.
  std::vector<int> (*run)(bool lib);
  // Held as int for 16-bit words and 8-bit bytes alike, so one table serves every export and bytes
  // are printed as numbers rather than characters on failure.
  std::vector<int> want;
};

std::vector<int> Words(const uint16_t* w, size_t n) { return std::vector<int>(w, w + n); }
std::vector<int> Bytes(const uint8_t* b, size_t n) { return std::vector<int>(b, b + n); }

// Luma 126, neutral chroma, 4x2 frames of each layout family.
std::vector<int> Dither420(bool lib) {
  // Luma 126 lies just under 128, where the 5-bit and 6-bit fields step, so small dither offsets
  // show. At (0,0) the offsets (2,3,0) give (128,129,126), fields (16,32,15), word 0x840F; at
  // (1,0) the offsets (6,0,4) give 0x83F0.
  uint8_t y[8], u[2] = {128, 128}, v[2] = {128, 128};
  std::memset(y, 126, sizeof y);
  FrameDesc f{y, u, v, 4, 2};
  uint16_t out[8];
  (lib ? gColorConv_YUVtoRGB : ModelColorConv)(&f, out, YUV420_PLANAR, RGB565_OUT, nullptr);
  return Words(out, 8);
}
std::vector<int> Dither422(bool lib) {
  // Width 5, so the last column repeats the fourth.
  uint8_t y[8], u[4], v[4];
  std::memset(y, 126, sizeof y), std::memset(u, 128, sizeof u), std::memset(v, 128, sizeof v);
  // The planes are sized for the even width 4: eight lumas, and two chroma samples for each of two
  // rows. The fifth output column takes the dither of column 3 too, giving 0x83F0; its own even
  // parity would give 0x8410.
  FrameDesc f{y, u, v, 5, 2};
  uint16_t out[10];
  (lib ? gColorConv_YUVtoRGB : ModelColorConv)(&f, out, YUV422_PLANAR, RGB565_OUT, nullptr);
  return Words(out, 10);
}
std::vector<int> DitherPackedOddHeight(bool lib) {
  // 2x3 UYVY: the third row copies the second, lower-row dither included.
  uint8_t p[8] = {128, 126, 128, 126, 128, 126, 128, 126};
  // The height says 3 but the buffer holds only two rows of four bytes, so reading a real third
  // row would run past its end.
  FrameDesc f{p, nullptr, nullptr, 2, 3};
  uint16_t out[6];
  (lib ? gColorConv_YUVtoRGB : ModelColorConv)(&f, out, UYVY_PACKED, RGB565_OUT, nullptr);
  return Words(out, 6);
}
std::vector<int> ByteOrderVY1UY0(bool lib) {
  // Each group is V, Y1, U, Y0, so the left pixel takes the fourth byte, 50, and the right one the
  // second, 200. Neutral chroma makes R, G and B equal to the luma. Only the first output row is
  // returned.
  uint8_t p[8] = {128, 200, 128, 50, 128, 200, 128, 50};
  FrameDesc f{p, nullptr, nullptr, 2, 2};
  uint8_t out[12];
  (lib ? gColorConv_YUVtoRGB : ModelColorConv)(&f, out, VY1UY0_PACKED, RGB24_OUT, nullptr);
  return Bytes(out, 6);
}
std::vector<int> NoDitherPack(bool lib) {
  // Y 128, U 0, V 255 at the upper right of a block adds (6, 0, 4), which every channel loses in
  // the clamp or the truncation: 0xFA80 as without dither.
  uint8_t y[4] = {128, 128, 128, 128}, u[1] = {0}, v[1] = {255};
  // The codes passed below, 257 and 262, are 0x101 and 0x106. Their low bytes 1 and 6 select the
  // planar layout with half-height chroma and the RGB565 output.
  FrameDesc f{y, u, v, 2, 2};
  uint16_t out[4];
  (lib ? gColorConv_YUVtoRGB : ModelColorConv)(&f, out, 257, 262, nullptr);
  return Words(out + 1, 1);
}
std::vector<int> RotateGrey(bool lib) {
  // Y 100 neutral, 2x2 at ROTATE_90: (0,0) and (1,1) hold (13,25,13).
  uint8_t y[4] = {100, 100, 100, 100}, u[1] = {128}, v[1] = {128};
  // In the source, dither makes (0,0) and (1,1) the darker (12,25,12): 100 plus (2,3,0) is
  // (102,103,100). The quarter turn moves them to the upper right and lower left, which proves
  // that dither follows the source pixel and not the output position.
  FrameDesc f{y, u, v, 2, 2};
  uint16_t out[4];
  (lib ? gYUV420toRGB16Rotate : ModelConvertRotate)(&f, out, 2, 2, 0, 0, 0, 0, 2, 2, ROTATE_90);
  return Words(out, 4);
}
// Tells the two coefficient sets apart. Green field 24 needs 93 + 3 = 96 before truncation, while
// BT.601 gives 82 for these inputs, and 82 + 3 = 85 would end as field 21.
std::vector<int> RotateSaturated(bool lib) {
  uint8_t y[4] = {128, 128, 128, 128}, u[1] = {0}, v[1] = {255};
  FrameDesc f{y, u, v, 2, 2};
  uint16_t out[4];
  (lib ? gYUV420toRGB16Rotate : ModelConvertRotate)(&f, out, 2, 2, 0, 0, 0, 0, 2, 2, ROTATE_0);
  return Words(out, 1);
}
std::vector<int> RotateWindowCut(bool lib) {
  // ROTATE_90 into a 20-wide destination at column 15 keeps the window's top 4 rows, the top row
  // in column 18. Row 0 of the output: columns 15..18 hold source rows 3..0 of column 0.
  uint8_t y[40], u[10], v[10];
  for (int i = 0; i < 40; ++i) y[i] = static_cast<uint8_t>(16 * (i / 4));  // luma by row
  std::memset(u, 128, sizeof u), std::memset(v, 128, sizeof v);
  // After the turn the ten source rows run across the output, where 20 - 15 = 5 columns remain.
  // The count is then cut to the even number 4, so column 19 stays unwritten.
  FrameDesc f{y, u, v, 4, 10};
  uint16_t out[20 * 4];
  // The fill makes an untouched word read 0xABAB, so a write outside the turned window is noticed.
  std::memset(out, 0xAB, sizeof out);
  (lib ? gYUV420toRGB16Rotate : ModelConvertRotate)(&f, out, 20, 4, 15, 0, 0, 0, 4, 10,
                                                     ROTATE_90);
  // Six words are returned, the four written ones and one neighbour on each side.
  return Words(out + 14, 6);
}
std::vector<int> Turn16(bool lib, uint32_t rotation) {
  const uint16_t src[6] = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF};
  uint16_t out[6];
  // Odd rotation codes are the quarter turns, which swap the extents: the 3x2 source then needs a
  // 2x3 destination.
  const int dw = rotation & 1 ? 2 : 3, dh = rotation & 1 ? 3 : 2;
  (lib ? gRotateRGB16 : ModelRotate16)(src, out, 3, 2, 0, 0, 3, 2, 0, 0, dw, dh, rotation);
  return Words(out, 6);
}
std::vector<int> Turn16By0(bool lib) { return Turn16(lib, ROTATE_0); }
std::vector<int> Turn16By90(bool lib) { return Turn16(lib, ROTATE_90); }
std::vector<int> Turn16By180(bool lib) { return Turn16(lib, ROTATE_180); }
std::vector<int> Turn16By270(bool lib) { return Turn16(lib, ROTATE_270); }
// At column 2 of a 3-wide destination there is room for one turned source row. Only A, B, C are
// kept, running down the last column.
std::vector<int> Turn16LastColumn(bool lib) {
  const uint16_t src[6] = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF};
  uint16_t out[9];
  // The expected list includes pixels outside the turned window, so they need a known value before
  // the call.
  for (uint16_t& w : out) w = 0;
  (lib ? gRotateRGB16 : ModelRotate16)(src, out, 3, 2, 0, 0, 3, 2, 2, 0, 3, 3, ROTATE_90);
  return Words(out, 9);
}
// Luma scaling through gScaleFrame with the chroma planes left out (null).
std::vector<int> ScaleLuma(bool lib, const uint8_t* in, int sw, int sh, int dw, int dh) {
  std::vector<uint8_t> out(static_cast<size_t>(dw * dh));
  // The cast is needed because the descriptor's plane pointer is not const, while the inputs are
  // const arrays. Null chroma planes are skipped one by one, so luma scales alone.
  FrameDesc s{const_cast<uint8_t*>(in), nullptr, nullptr, static_cast<uint16_t>(sw),
              static_cast<uint16_t>(sh)};
  FrameDesc d{out.data(), nullptr, nullptr, static_cast<uint16_t>(dw), static_cast<uint16_t>(dh)};
  (lib ? gScaleFrame : ModelScaleFrame)(&s, &d);
  return Bytes(out.data(), out.size());
}
// Doubling 3 rows gives a step of half a row, so output row 4 lands exactly on source row 2. That
// row has none below it, so sampling steps back to row 1 with its fraction of 0 kept: 50, 60, 70
// instead of 90, 100, 110.
std::vector<int> ScaleStepBackRows(bool lib) {
  const uint8_t in[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  return ScaleLuma(lib, in, 4, 3, 4, 6);
}
// The same step back across columns: the fifth sample of the first row is 50, from column 1, and
// not 90. The input is the row case's picture transposed.
std::vector<int> ScaleStepBackColumns(bool lib) {
  const uint8_t in[12] = {10, 50, 90, 20, 60, 100, 30, 70, 110, 40, 80, 120};
  return ScaleLuma(lib, in, 3, 4, 6, 4);
}
// Sample positions across are 0, 1.6, 3.2 and 4.8, cut down to eighths. At 1.6 the fraction
// becomes 4/8, so 8 and 16 blend to 12. The second row has fraction 5/8, and 62.5 truncates to 62.
std::vector<int> ScaleShrink(bool lib) {
  const uint8_t in[16] = {0,   8,   16,  24,  32,  40,  48,  56,
                          100, 108, 116, 124, 132, 140, 148, 156};
  return ScaleLuma(lib, in, 8, 2, 5, 3);
}
std::vector<int> Scale565(bool lib, const uint16_t* in, int sw, int sh, int dw, int dh) {
  std::vector<uint16_t> out(static_cast<size_t>(dw * dh));
  (lib ? gScaleRGB565Frame : ModelScale565)(in, out.data(), sw, sh, dw, dh);
  return Words(out.data(), out.size());
}
// The middle sample sits at 2/3, cut to 5/8, so white weighs 3/8. Its fields become 11, 23 and 11,
// which is 0x5AEB; the last column copies it.
std::vector<int> Scale565WhiteBlack(bool lib) {
  const uint16_t in[4] = {0xFFFF, 0x0000, 0xFFFF, 0x0000};
  return Scale565(lib, in, 2, 2, 3, 2);
}
// Pure red, blue and green neighbours expose any leak between fields. Halfway from red to blue
// gives 15 and 15, 0x780F; at 7/8 blue and 1/8 green the fields are 27 and 7, 0x00FB.
std::vector<int> Scale565Fields(bool lib) {
  const uint16_t in[6] = {0xF800, 0x001F, 0x07E0, 0xF800, 0x001F, 0x07E0};
  return Scale565(lib, in, 3, 2, 5, 2);
}
// White, black and white rows test the vertical weights: white at 4/8, 1/8 and 6/8 gives 0x7BEF,
// 0x18E3 and 0xBDF7. Both columns are alike, so one is returned.
std::vector<int> Scale565Rows(bool lib) {
  const uint16_t in[6] = {0xFFFF, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF};
  std::vector<int> all = Scale565(lib, in, 2, 3, 2, 5);
  std::vector<int> column;
  for (size_t i = 0; i < all.size(); i += 2) column.push_back(all[i]);
  return column;
}
std::vector<int> Scale565WideCrop(bool lib) {
  // A crop 65538 wide clips to the 4-pixel source, it is not cut to 16 bits first.
  uint16_t in[16];
  // Multiplication comes before the shift, so the red field is 0, 8, 16 or 24 and the largest
  // word, 24 << 11 = 49152, still fits in 16 bits.
  for (int i = 0; i < 16; ++i) in[i] = static_cast<uint16_t>((i % 4) * 8 << 11);
  uint16_t out[6];
  (lib ? gScaleRGB565CroppedFrame : ModelScale565Cropped)(in, out, 4, 4, 3, 2, 0, 0, 65536 + 2,
                                                          4);
  return Words(out, 3);
}
// The output is eight lumas, two U and two V. Chroma comes from the upper left pixel of each 2x2
// block, here red and blue, so U is 103, 236 and V is 236, 118.
std::vector<int> ToYuv4x2(bool lib) {
  const uint16_t in[8] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410, 0xFFFF, 0x001F};
  uint8_t out[12];
  (lib ? gRGB565toYUV420 : ModelRgbToYuv)(in, out, 4, 2);
  return Bytes(out, 12);
}
std::vector<int> ToYuv4x4Chroma(bool lib) {
  uint16_t in[16] = {};
  // Only the upper left pixel of each 2x2 block is coloured. Averaging the block, or taking the
  // wrong row for the second chroma line, would change the result.
  in[0] = 0xF800, in[2] = 0x07E0, in[8] = 0x001F, in[10] = 0xFFFF;
  uint8_t out[24];
  (lib ? gRGB565toYUV420 : ModelRgbToYuv)(in, out, 4, 4);
  return Bytes(out + 16, 8);
}

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class Picture : public ::testing::TestWithParam<PictureCase> {};

// Kept apart from the library test, so a wrong table entry fails both while a library fault fails
// only the other.
TEST_P(Picture, ModelMatchesKnownValues) { EXPECT_EQ(GetParam().run(false), GetParam().want); }
TEST_P(Picture, LibraryMatchesKnownValues) { EXPECT_EQ(GetParam().run(true), GetParam().want); }

const int kA = 0xA, kB = 0xB, kC = 0xC, kD = 0xD, kE = 0xE, kF = 0xF;

INSTANTIATE_TEST_SUITE_P(
    Examples, Picture,
    ::testing::Values(
        PictureCase{"Dither2x2",
                    Dither420,
                    {0x840F, 0x83F0, 0x840F, 0x83F0, 0x83F0, 0x7C10, 0x83F0, 0x7C10}},
        PictureCase{
            "Dither1x2OddWidth",
            Dither422,
            {0x8410, 0x83F0, 0x8410, 0x83F0, 0x83F0, 0x8410, 0x83F0, 0x8410, 0x83F0, 0x83F0}},
        PictureCase{"PackedOddHeightCopiesLowerRow",
                    DitherPackedOddHeight,
                    {0x840F, 0x83F0, 0x83F0, 0x7C10, 0x83F0, 0x7C10}},
        PictureCase{"VY1UY0ByteOrder", ByteOrderVY1UY0, {50, 50, 50, 200, 200, 200}},
        PictureCase{"HighBitsOfCodesIgnored", NoDitherPack, {0xFA80}},
        // (R5,G6,B5) (13,25,13) = 0x6B2D and (12,25,12) = 0x632C.
        PictureCase{"RotateGreyDitherTurns", RotateGrey, {0x6B2D, 0x632C, 0x632C, 0x6B2D}},
        // (31, 24, 0)
        PictureCase{"RotateFixedFactors", RotateSaturated, {0xFB00}},
        // Output row 0, columns 14..19: 14 and 19 untouched, then rows 3, 2, 1, 0 of column 0
        // (luma 48, 32, 16, 0 with the dither of column 0 in rows 3..0).
        PictureCase{"RotateCutAgainstSwappedExtent",
                    RotateWindowCut,
                    {0xABAB, 0x3186, 0x2104, 0x1082, 0x0000, 0xABAB}},
        PictureCase{"Turn0", Turn16By0, {kA, kB, kC, kD, kE, kF}},
        PictureCase{"Turn90", Turn16By90, {kD, kA, kE, kB, kF, kC}},
        PictureCase{"Turn180", Turn16By180, {kF, kE, kD, kC, kB, kA}},
        PictureCase{"Turn270", Turn16By270, {kC, kF, kB, kE, kA, kD}},
        PictureCase{"Turn90OneColumnLeft", Turn16LastColumn, {0, 0, kA, 0, 0, kB, 0, 0, kC}},
        PictureCase{"ScaleStepBackRows", ScaleStepBackRows, {10, 20, 30, 30, 30, 40, 50, 50,
                                                             50, 60, 70, 70, 70, 80, 90, 90,
                                                             50, 60, 70, 70, 50, 60, 70, 70}},
        PictureCase{"ScaleStepBackColumns", ScaleStepBackColumns, {10, 30, 50, 70, 50, 50, 20, 40,
                                                                   60, 80, 60, 60, 30, 50, 70, 90,
                                                                   70, 70, 30, 50, 70, 90, 70, 70}},
        PictureCase{"ScaleShrink",
                    ScaleShrink,
                    {0, 12, 25, 38, 38, 62, 74, 87, 100, 100, 62, 74, 87, 100, 100}},
        PictureCase{"Scale565WhiteBlack",
                    Scale565WhiteBlack,
                    {0xFFFF, 0x5AEB, 0x5AEB, 0xFFFF, 0x5AEB, 0x5AEB}},
        PictureCase{
            "Scale565Fields",
            Scale565Fields,
            {0xF800, 0x780F, 0x00FB, 0x05E7, 0x05E7, 0xF800, 0x780F, 0x00FB, 0x05E7, 0x05E7}},
        PictureCase{"Scale565Rows", Scale565Rows, {0xFFFF, 0x7BEF, 0x18E3, 0xBDF7, 0xBDF7}},
        // Red fields 0, 8, 16, 24 across, 3 columns out: the second is 6/8 of 8 and 2/8 of 16,
        // red 10 (a crop cut to 2 wide would give red 5).
        PictureCase{"Scale565CropKeeps32Bits", Scale565WideCrop, {0x0000, 0x5000, 0x5000}},
        PictureCase{"ToYuv4x2", ToYuv4x2, {61, 170, 31, 230, 16, 125, 230, 31, 103, 236, 236, 118}},
        PictureCase{
            "ToYuvSecondChromaRow", ToYuv4x4Chroma, {103, 42, 236, 126, 236, 27, 118, 126}}),
    ::yuv565_test::CaseName());

// Single colours of the RGB565 to YUV tables.
TEST(ToYuvColours, KnownValues) {
  struct {
    uint16_t p;
    int y, u, v;
  } const cases[] = {{0x0000, 16, 128, 128}, {0xFFFF, 230, 126, 126}, {0xF800, 61, 103, 236},
                     {0x07E0, 170, 42, 27},  {0x001F, 31, 236, 118},  {0x8410, 125, 127, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    const Yuv m = YuvOf(c.p);
    EXPECT_EQ(m.y, c.y);
    EXPECT_EQ(m.u, c.u);
    EXPECT_EQ(m.v, c.v);
    // Four equal pixels make one 2x2 picture: bytes 0 to 3 are luma, byte 4 is U and byte 5 is V.
    const uint16_t src[4] = {c.p, c.p, c.p, c.p};
    uint8_t out[6];
    gRGB565toYUV420(src, out, 2, 2);
    EXPECT_EQ(out[0], c.y);
    EXPECT_EQ(out[4], c.u);
    EXPECT_EQ(out[5], c.v);
  }
}

}  // namespace
}  // namespace conformance
