// SPDX-License-Identifier: BSD-3-Clause
// The cells of the benchmark matrix, and the contenders every build has: ours, the plain
// implementation and memcpy.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench_util.h"
#include "plain/plain.h"

namespace yuv565::bench {

// Turns one source size into a list of jobs and supplies the contenders that carry them out. Cells
// fills in the layout, picture size, crop and byte count of each job, and a contender's make
// function later reads those from a Target, builds its frame descriptors and returns a callable
// that does the work. The callables keep a reference to the Target or raw pointers into its
// buffers and the Scene's, so the Target, its Scene and its Cell must outlive them. Chroma buffers
// hold half a byte per pixel each, enough for 4:2:2, and 4:2:0 jobs read only their first half.
Scene::Scene(Size s) : size(s) {
  const size_t pixels = static_cast<size_t>(s.w) * static_cast<size_t>(s.h);
  y = Buffer(pixels, 1);
  u = Buffer(pixels / 2, 2);
  v = Buffer(pixels / 2, 3);
  packed = Buffer(2 * pixels, 4);
  rgb565 = Buffer(2 * pixels, 5);
}

std::vector<Size> ParseSizes(const char* text) {
  std::vector<Size> sizes;
  while (*text) {
    int w = 0, h = 0, n = 0;
    // The %n conversion stores how many characters were consumed and is not counted in sscanf's
    // result, so two is full success. One bad entry or a side below 2 discards the sizes already
    // read as well.
    if (std::sscanf(text, "%dx%d%n", &w, &h, &n) != 2 || w < 2 || h < 2) return {};
    sizes.push_back({w, h});
    text += n;
    // Stepping over the comma here means a trailing one is accepted: "640x480," yields a single
    // size.
    if (*text == ',') ++text;
  }
  return sizes;
}

// An empty variant leaves out its slash too, giving "I420toRGB565/176x144" beside
// "gRotateRGB16/90/176x144".
std::string Cell::Id() const {
  return name + "/" + (variant.empty() ? "" : variant + "/") + std::to_string(src.w) + "x" +
         std::to_string(src.h);
}

namespace {

size_t Px(Size s) { return static_cast<size_t>(s.w) * static_cast<size_t>(s.h); }
// Chroma sides round down, as the planes are laid out in ScaledFrame: 176x144 gives 25344 + 2 *
// 6336 = 38016 bytes.
size_t I420Bytes(Size s) { return Px(s) + 2 * Px({s.w / 2, s.h / 2}); }

// Each side times its ratio, rounded down to even, at least 2.
Size ScaledSize(Size s, int numX, int denX, int numY, int denY) {
  // Multiplication and division bind tighter than &, so the low bit is cleared from the finished
  // quotient: 640 at 1/3 is 213, then 212. Multiplying first keeps the fraction from being lost
  // early.
  auto side = [](int v, int num, int den) { return std::max(2, v * num / den & ~1); };
  return {side(s.w, numX, denX), side(s.h, numY, denY)};
}

// The cropped scalers read the middle three quarters, on even positions, onto half the size.
Crop MiddleCrop(Size s) { return {s.w / 8 & ~1, s.h / 8 & ~1, s.w * 3 / 4 & ~1, s.h * 3 / 4 & ~1}; }

struct LayoutName {
  const char* name;
  uint32_t code;
};
constexpr LayoutName kLayouts[] = {{"I420", YUV420_PLANAR}, {"I422", YUV422_PLANAR},
                                   {"YV16", YVU422_PLANAR}, {"YUYV", YUYV_PACKED},
                                   {"UYVY", UYVY_PACKED},   {"VY1UY0", VY1UY0_PACKED}};
struct TurnName {
  const char* degrees;
  uint32_t code;
};
constexpr TurnName kTurns[] = {{"90", ROTATE_90}, {"180", ROTATE_180}, {"270", ROTATE_270}};

bool Quarter(uint32_t rotation) { return rotation == ROTATE_90 || rotation == ROTATE_270; }

// Both sides must fit in 16 bits, since the descriptor's fields are filled through that cast.
FrameDesc Frame(uint8_t* p0, uint8_t* p1, uint8_t* p2, Size s) {
  FrameDesc f;
  f.plane0 = p0;
  f.plane1 = p1;
  f.plane2 = p2;
  f.width = static_cast<uint16_t>(s.w);
  f.height = static_cast<uint16_t>(s.h);
  return f;
}

// The source frame a cell reads, as the exports take it.
FrameDesc Source(const Target& t) {
  const bool packed = t.c.layout == YUYV_PACKED || t.c.layout == UYVY_PACKED ||
                      t.c.layout == VY1UY0_PACKED;
  if (packed) return Frame(t.s.packed.data(), nullptr, nullptr, t.s.size);
  return Frame(t.s.y.data(), t.s.u.data(), t.s.v.data(), t.s.size);
}

// The scaled 4:2:0 frame in the output buffer, planes back to back.
FrameDesc ScaledFrame(const Target& t) {
  // U starts right after the luma and V a quarter of the luma size later. For a 320x240 output
  // that is byte 76800 and byte 96000, ending at 115200, which equals the I420Bytes value stored
  // in outBytes.
  uint8_t* u = t.dst.data() + Px(t.c.dst);
  return Frame(t.dst.data(), u, u + Px({t.c.dst.w / 2, t.c.dst.h / 2}), t.c.dst);
}

}  // namespace

std::vector<Cell> Cells(Size src, int64_t maxScaledPixels) {
  std::vector<Cell> cells;
  auto add = [&](Cell c) {
    c.src = src;
    cells.push_back(std::move(c));
  };
  for (const uint32_t output : {uint32_t{RGB565_OUT}, uint32_t{RGB24_OUT}}) {
    for (const LayoutName& l : kLayouts) {
      Cell c{Kind::kConvert, "gColorConv_YUVtoRGB", "", "gColorConv_YUVtoRGB", ""};
      c.name = std::string(l.name) + (output == RGB565_OUT ? "toRGB565" : "toRGB24");
      c.layout = l.code;
      c.output = output;
      c.dst = src;
      c.outBytes = Px(src) * (output == RGB565_OUT ? 2 : 3);
      add(c);
    }
  }
  for (const Kind kind : {Kind::kConvertRotate, Kind::kRotate}) {
    for (const TurnName& turn : kTurns) {
      const char* symbol = kind == Kind::kRotate ? "gRotateRGB16" : "gYUV420toRGB16Rotate";
      Cell c{kind, "rotate", symbol, symbol, turn.degrees};
      c.layout = YUV420_PLANAR;
      c.rotation = turn.code;
      // A quarter turn swaps the sides, so 640x480 becomes 480x640, while the pixel count and
      // therefore outBytes stay the same.
      c.dst = Quarter(turn.code) ? Size{src.h, src.w} : src;
      c.outBytes = 2 * Px(src);
      add(c);
    }
  }
  for (const bool rgb : {false, true}) {
    const char* table = rgb ? "gScaleRGB565Frame" : "gScaleFrame";
    for (const Ratio& r : kRatios) {
      Cell c{rgb ? Kind::kScale565 : Kind::kScale, table, table, table, r.name};
      c.layout = YUV420_PLANAR;
      c.dst = ScaledSize(src, r.numX, r.denX, r.numY, r.denY);
      // The limit is tested on the scaled picture before the cell is added: 1920x1080 at ratio 8
      // is 15360x8640, or 132710400 pixels. The cropped cell below skips this test because it
      // halves the frame.
      if (static_cast<int64_t>(Px(c.dst)) > maxScaledPixels) continue;
      // Whole-frame scales carry a crop covering the full source, which lets PlainImpl serve them
      // and the cropped scales with the same call.
      c.crop = {0, 0, src.w, src.h};
      c.outBytes = rgb ? 2 * Px(c.dst) : I420Bytes(c.dst);
      add(c);
    }
    const char* cropped = rgb ? "gScaleRGB565CroppedFrame" : "gScaleCroppedFrame";
    Cell c{rgb ? Kind::kScale565Cropped : Kind::kScaleCropped, table, cropped, cropped,
           "3/4 crop to 1/2"};
    c.layout = YUV420_PLANAR;
    c.dst = ScaledSize(src, 1, 2, 1, 2);
    c.crop = MiddleCrop(src);
    c.outBytes = rgb ? 2 * Px(c.dst) : I420Bytes(c.dst);
    add(c);
  }
  Cell c{Kind::kEncode, "gRGB565toYUV420", "gRGB565toYUV420", "gRGB565toYUV420", ""};
  c.dst = src;
  c.outBytes = I420Bytes(src);
  add(c);
  return cells;
}

// Four bytes a pixel covers the largest output, RGB24 at three, and leaves room for a 32-bit
// intermediate. The scene and cell are bound by reference and must stay alive as long as the
// Target.
Target::Target(Scene& scene, const Cell& cell)
    : s(scene),
      c(cell),
      dst(4 * std::max(Px(cell.src), Px(cell.dst)), 6),
      tmp(4 * std::max(Px(cell.src), Px(cell.dst)), 7),
      tmp2(4 * std::max(Px(cell.src), Px(cell.dst)), 8) {}

// Cleanups run in the order they were added, and before the buffers are released, because members
// are destroyed after the destructor's body.
Target::~Target() {
  for (auto& f : cleanups) f();
}

// The cell argument is unused: the kind is read from the Target inside make. That keeps the switch
// in the set-up, so the returned callable goes straight to one export.
Impl OursImpl(const Cell&) {
  return {"yuv565", [](Target& t) -> Run {
            const Cell& c = t.c;
            const FrameDesc in = Source(t);
            switch (c.kind) {
              case Kind::kConvert:
                // The descriptor is a local of make and has to be captured by value; a reference
                // would dangle once make returns.
                return [&t, in] {
                  gColorConv_YUVtoRGB(&in, t.dst.data(), t.c.layout, t.c.output, nullptr);
                };
              case Kind::kConvertRotate:
                return [&t, in] {
                  gYUV420toRGB16Rotate(&in, t.dst.words(), t.c.dst.w, t.c.dst.h, 0, 0, 0, 0,
                                       t.c.src.w, t.c.src.h, t.c.rotation);
                };
              case Kind::kRotate:
                return [&t] {
                  gRotateRGB16(t.s.rgb565.words(), t.dst.words(), t.c.src.w, t.c.src.h, 0, 0,
                               t.c.src.w, t.c.src.h, 0, 0, t.c.dst.w, t.c.dst.h, t.c.rotation);
                };
              case Kind::kScale: {
                const FrameDesc out = ScaledFrame(t);
                return [in, out] { gScaleFrame(&in, &out); };
              }
              case Kind::kScaleCropped: {
                const FrameDesc out = ScaledFrame(t);
                const Crop k = c.crop;
                return [in, out, k] {
                  gScaleCroppedFrame(&in, &out, static_cast<uint32_t>(k.x),
                                     static_cast<uint32_t>(k.y), static_cast<uint32_t>(k.w),
                                     static_cast<uint32_t>(k.h));
                };
              }
              case Kind::kScale565:
                return [&t] {
                  gScaleRGB565Frame(t.s.rgb565.words(), t.dst.words(), t.c.src.w, t.c.src.h,
                                    t.c.dst.w, t.c.dst.h);
                };
              case Kind::kScale565Cropped:
                return [&t] {
                  const Crop k = t.c.crop;
                  gScaleRGB565CroppedFrame(t.s.rgb565.words(), t.dst.words(), t.c.src.w,
                                           t.c.src.h, t.c.dst.w, t.c.dst.h, k.x, k.y, k.w, k.h);
                };
              case Kind::kEncode:
                return [&t] {
                  gRGB565toYUV420(t.s.rgb565.words(), t.dst.data(), t.c.src.w, t.c.src.h);
                };
            }
            // The switch returns for each listed Kind. An empty Run from here would throw
            // std::bad_function_call when invoked, so a new Kind needs its own case in both
            // contenders.
            return {};
          }};
}

Impl PlainImpl(const Cell&) {
  return {"plain", [](Target& t) -> Run {
            const Cell& c = t.c;
            const FrameDesc in = Source(t);
            switch (c.kind) {
              case Kind::kConvert:
                return [&t, in] { plain::ColorConv(in, t.dst.data(), t.c.layout, t.c.output); };
              case Kind::kConvertRotate:
                return [&t, in] { plain::YUV420toRGB16Rotate(in, t.dst.words(), t.c.rotation); };
              case Kind::kRotate:
                return [&t] {
                  plain::RotateRGB16(t.s.rgb565.words(), t.dst.words(), t.c.src.w, t.c.src.h,
                                     t.c.rotation);
                };
              case Kind::kScale:
              case Kind::kScaleCropped: {
                const FrameDesc out = ScaledFrame(t);
                const Crop k = c.crop;
                return [in, out, k] { plain::ScaleFrame(in, out, k.x, k.y, k.w, k.h); };
              }
              case Kind::kScale565:
              case Kind::kScale565Cropped:
                return [&t] {
                  const Crop k = t.c.crop;
                  plain::ScaleRGB565(t.s.rgb565.words(), t.dst.words(), t.c.src.w, t.c.dst.w,
                                     t.c.dst.h, k.x, k.y, k.w, k.h);
                };
              case Kind::kEncode:
                return [&t] {
                  plain::RGB565toYUV420(t.s.rgb565.words(), t.dst.data(), t.c.src.w, t.c.src.h);
                };
            }
            return {};
          }};
}

Impl MemcpyImpl(const Cell&) {
  return {"memcpy", [](Target& t) -> Run {
            // The source is tmp, so the copy never overlaps dst, and both buffers are larger than
            // outBytes, which is at most three bytes per output pixel.
            return [&t] { std::memcpy(t.dst.data(), t.tmp.data(), t.c.outBytes); };
          }};
}

}  // namespace yuv565::bench
