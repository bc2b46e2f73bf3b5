// SPDX-License-Identifier: BSD-3-Clause
// libyuv's closest equivalents of each cell. Where libyuv has no single call for the job, the
// contender chains calls through an intermediate picture; its name lists them with "+".
#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/rotate.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

#include "bench_util.h"

namespace yuv565::bench {
namespace {

// Builds the libyuv contenders for a benchmark cell: LibyuvImpls picks a builder by the cell's
// kind, and each Impl pairs a display name with a function from a Target to a Run. The outer
// function may work out pointers in advance, while the returned closure makes the libyuv calls.
// Closures hold the Target by reference and sometimes raw pointers into its buffers, so it must
// outlive the Run and those buffers must not be reallocated. Chained contenders keep their
// intermediate picture in t.tmp, and the scaling chain also uses t.tmp2.
size_t Px(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h); }

// The three planes of a 4:2:0 frame laid out one after another in a buffer.
struct I420Planes {
  uint8_t *y, *u, *v;
};
// Needs even sizes, because the halves round down. For 8x4 the chroma planes hold 8 bytes each: u
// starts at byte 32, v at 40, and the frame ends at 48.
I420Planes SplitI420(uint8_t* base, int w, int h) {
  uint8_t* u = base + Px(w, h);
  return {base, u, u + Px(w / 2, h / 2)};
}

// The crop's top-left sample of each source plane, which is how libyuv crops.
I420Planes CropPlanes(const Target& t) {
  const Crop k = t.c.crop;
  const size_t cw = static_cast<size_t>(t.c.src.w / 2);
  // Chroma has half the stride and half the offset in both directions. In a picture 8 wide, a crop
  // at x = 4, y = 2 starts at luma byte 2 * 8 + 4 = 20 and chroma byte 1 * 4 + 2 = 6. An odd
  // offset rounds down to the chroma sample that covers it.
  const size_t chromaAt = static_cast<size_t>(k.y / 2) * cw + static_cast<size_t>(k.x / 2);
  return {t.s.y.data() + Px(k.y, t.c.src.w) + static_cast<size_t>(k.x), t.s.u.data() + chromaAt,
          t.s.v.data() + chromaAt};
}

// A value that is neither ROTATE_90 nor ROTATE_180 falls through to 270 degrees, so callers must
// not pass "no rotation".
libyuv::RotationMode Mode(uint32_t rotation) {
  return rotation == ROTATE_90    ? libyuv::kRotate90
         : rotation == ROTATE_180 ? libyuv::kRotate180
                                  : libyuv::kRotate270;
}

std::vector<Impl> Convert(const Cell& c) {
  const bool rgb565 = c.output == RGB565_OUT;
  // YVU 4:2:2 is 4:2:2 with the chroma planes swapped.
  if (c.layout == YUV420_PLANAR || c.layout == YUV422_PLANAR || c.layout == YVU422_PLANAR) {
    const bool is420 = c.layout == YUV420_PLANAR;
    // Wraps a planar conversion f. The chroma pointers are settled when the Run is made, and f
    // gets them already in U, V order, so one lambda per libyuv call serves both plane orders.
    auto planar = [](const char* name, auto f) {
      return Impl{name, [f](Target& t) -> Run {
                    // Only the two pointers trade places; no bytes move, so the swapped layout
                    // adds no work to the timed call.
                    const bool swap = t.c.layout == YVU422_PLANAR;
                    uint8_t* u = swap ? t.s.v.data() : t.s.u.data();
                    uint8_t* v = swap ? t.s.u.data() : t.s.v.data();
                    return [&t, u, v, f] { f(t, u, v); };
                  }};
    };
    // Two contenders for this cell, dithered and plain, so the cost of dithering shows up
    // separately.
    if (is420 && rgb565) {
      return {planar("libyuv I420ToRGB565Dither",
                     [](Target& t, uint8_t* u, uint8_t* v) {
                       const int w = t.c.src.w;
                       // The null matrix selects libyuv's built-in 4x4 dither table.
                       libyuv::I420ToRGB565Dither(t.s.y.data(), w, u, w / 2, v, w / 2,
                                                  t.dst.data(), 2 * w, nullptr, w, t.c.src.h);
                     }),
              planar("libyuv I420ToRGB565", [](Target& t, uint8_t* u, uint8_t* v) {
                const int w = t.c.src.w;
                libyuv::I420ToRGB565(t.s.y.data(), w, u, w / 2, v, w / 2, t.dst.data(), 2 * w, w,
                                     t.c.src.h);
              })};
    }
    // libyuv's RAW is R, G, B in memory, the byte order of our RGB24.
    if (is420) {
      return {planar("libyuv I420ToRAW", [](Target& t, uint8_t* u, uint8_t* v) {
        const int w = t.c.src.w;
        libyuv::I420ToRAW(t.s.y.data(), w, u, w / 2, v, w / 2, t.dst.data(), 3 * w, w,
                          t.c.src.h);
      })};
    }
    // 4:2:2 has a chroma row for each luma row. The stride stays w / 2 as in 4:2:0, and the
    // different libyuv function is what makes the chroma pointers advance on every row.
    if (rgb565) {
      return {planar("libyuv I422ToRGB565", [](Target& t, uint8_t* u, uint8_t* v) {
        const int w = t.c.src.w;
        libyuv::I422ToRGB565(t.s.y.data(), w, u, w / 2, v, w / 2, t.dst.data(), 2 * w, w,
                             t.c.src.h);
      })};
    }
    return {planar("libyuv I422ToRAW", [](Target& t, uint8_t* u, uint8_t* v) {
      const int w = t.c.src.w;
      libyuv::I422ToRAW(t.s.y.data(), w, u, w / 2, v, w / 2, t.dst.data(), 3 * w, w, t.c.src.h);
    })};
  }
  // Packed 4:2:2: no direct call to RGB565 or RGB24, so through an ARGB picture. libyuv has no
  // V Y1 U Y0 order; YUY2 does the same work on the same bytes.
  using ToArgb = int (*)(const uint8_t*, int, uint8_t*, int, int, int);
  const bool uyvy = c.layout == UYVY_PACKED;
  const ToArgb toArgb = uyvy ? ToArgb{libyuv::UYVYToARGB} : ToArgb{libyuv::YUY2ToARGB};
  const std::string first = uyvy ? "libyuv UYVYToARGB" : "libyuv YUY2ToARGB";
  // Marks the name when the bytes are read in another order than the cell's layout, so the timing
  // is comparable but the colours are not.
  const std::string note = c.layout == VY1UY0_PACKED ? " (YUY2 order)" : "";
  // Captures by reference are fine here because packed runs only inside Convert. The closures it
  // returns outlive Convert, so they copy toArgb and narrow instead.
  auto packed = [&](const char* second, auto narrow) {
    return Impl{first + "+" + second + note, [toArgb, narrow](Target& t) -> Run {
                  return [&t, toArgb, narrow] {
                    const int w = t.c.src.w, h = t.c.src.h;
                    // Strides are in bytes: 2 per packed pixel and 4 per ARGB pixel, so 1920
                    // pixels read 3840 bytes and write 7680. t.tmp must hold 4 * w * h bytes.
                    toArgb(t.s.packed.data(), 2 * w, t.tmp.data(), 4 * w, w, h);
                    narrow(t, w, h);
                  };
                }};
  };
  if (rgb565) {
    return {packed("ARGBToRGB565Dither",
                   [](Target& t, int w, int h) {
                     libyuv::ARGBToRGB565Dither(t.tmp.data(), 4 * w, t.dst.data(), 2 * w,
                                                nullptr, w, h);
                   }),
            packed("ARGBToRGB565", [](Target& t, int w, int h) {
              libyuv::ARGBToRGB565(t.tmp.data(), 4 * w, t.dst.data(), 2 * w, w, h);
            })};
  }
  return {packed("ARGBToRAW", [](Target& t, int w, int h) {
    libyuv::ARGBToRAW(t.tmp.data(), 4 * w, t.dst.data(), 3 * w, w, h);
  })};
}

std::vector<Impl> ConvertRotate() {
  // Turn the planes first, then convert the turned frame; or convert, then turn the words.
  return {{"libyuv I420Rotate+I420ToRGB565",
           [](Target& t) -> Run {
             return [&t] {
               const int w = t.c.src.w, h = t.c.src.h, tw = t.c.dst.w, th = t.c.dst.h;
               // The turned frame is laid out with the destination's size. A 1920x1080 source
               // turned by a quarter gives tw = 1080, so its chroma stride is 540, and t.tmp needs
               // 1.5 * tw * th bytes.
               const I420Planes p = SplitI420(t.tmp.data(), tw, th);
               // I420Rotate takes the size before turning, w by h; the conversion after it takes
               // the turned size.
               libyuv::I420Rotate(t.s.y.data(), w, t.s.u.data(), w / 2, t.s.v.data(), w / 2, p.y,
                                  tw, p.u, tw / 2, p.v, tw / 2, w, h, Mode(t.c.rotation));
               libyuv::I420ToRGB565(p.y, tw, p.u, tw / 2, p.v, tw / 2, t.dst.data(), 2 * tw, tw,
                                    th);
             };
           }},
          {"libyuv I420ToRGB565+RotatePlane_16", [](Target& t) -> Run {
             return [&t] {
               const int w = t.c.src.w, h = t.c.src.h;
               libyuv::I420ToRGB565(t.s.y.data(), w, t.s.u.data(), w / 2, t.s.v.data(), w / 2,
                                    t.tmp.data(), 2 * w, w, h);
               // RotatePlane_16 counts strides in 16-bit words, hence w here where the byte-based
               // conversion above wrote rows of 2 * w.
               libyuv::RotatePlane_16(t.tmp.words(), w, t.dst.words(), t.c.dst.w, w, h,
                                      Mode(t.c.rotation));
             };
           }}};
}

std::vector<Impl> Scale(bool rgb565) {
  if (!rgb565) {
    return {{"libyuv I420Scale bilinear", [](Target& t) -> Run {
               // Both sets of plane pointers are worked out once, outside the timed closure, and
               // copied into it.
               const I420Planes in = CropPlanes(t);
               const I420Planes out = SplitI420(t.dst.data(), t.c.dst.w, t.c.dst.h);
               return [&t, in, out] {
                 const int w = t.c.src.w, dw = t.c.dst.w;
                 // The source size is the crop's but the strides are the full picture's, which is
                 // what skips the pixels outside the crop on each row.
                 libyuv::I420Scale(in.y, w, in.u, w / 2, in.v, w / 2, t.c.crop.w, t.c.crop.h,
                                   out.y, dw, out.u, dw / 2, out.v, dw / 2, dw, t.c.dst.h,
                                   libyuv::kFilterBilinear);
               };
             }}};
  }
  // libyuv scales RGB565 only through ARGB: widen, scale, narrow.
  return {{"libyuv RGB565ToARGB+ARGBScale bilinear+ARGBToRGB565", [](Target& t) -> Run {
             const Crop k = t.c.crop;
             // The data pointer counts bytes, so the pixel offset is doubled: a crop at x = 4, y =
             // 2 in a picture 8 wide starts at byte 2 * 20 = 40.
             const uint8_t* in = t.s.rgb565.data() + 2 * (Px(k.y, t.c.src.w) + static_cast<size_t>(k.x));
             return [&t, in, k] {
               const int dw = t.c.dst.w, dh = t.c.dst.h;
               // Only the crop is widened, into tightly packed rows of 4 * k.w bytes; the scaler
               // below must read t.tmp with that same stride.
               libyuv::RGB565ToARGB(in, 2 * t.c.src.w, t.tmp.data(), 4 * k.w, k.w, k.h);
               libyuv::ARGBScale(t.tmp.data(), 4 * k.w, k.w, k.h, t.tmp2.data(), 4 * dw, dw, dh,
                                 libyuv::kFilterBilinear);
               libyuv::ARGBToRGB565(t.tmp2.data(), 4 * dw, t.dst.data(), 2 * dw, dw, dh);
             };
           }}};
}

}  // namespace

std::vector<Impl> LibyuvImpls(const Cell& c) {
  switch (c.kind) {
    case Kind::kConvert:
      return Convert(c);
    case Kind::kConvertRotate:
      return ConvertRotate();
    case Kind::kRotate:
      return {{"libyuv RotatePlane_16", [](Target& t) -> Run {
                 return [&t] {
                   libyuv::RotatePlane_16(t.s.rgb565.words(), t.c.src.w, t.dst.words(), t.c.dst.w,
                                          t.c.src.w, t.c.src.h, Mode(t.c.rotation));
                 };
               }}};
    // Cropped and uncropped cells share a builder because the crop is read from the target; an
    // uncropped cell just carries a crop of its own.
    case Kind::kScale:
    case Kind::kScaleCropped:
      return Scale(false);
    case Kind::kScale565:
    case Kind::kScale565Cropped:
      return Scale(true);
    case Kind::kEncode:
      return {{"libyuv RGB565ToI420", [](Target& t) -> Run {
                 return [&t] {
                   const int w = t.c.src.w, h = t.c.src.h;
                   // The output planes are packed into t.dst one after another, luma first, in w *
                   // h * 3 / 2 bytes.
                   const I420Planes p = SplitI420(t.dst.data(), w, h);
                   libyuv::RGB565ToI420(t.s.rgb565.data(), 2 * w, p.y, w, p.u, w / 2, p.v, w / 2,
                                        w, h);
                 };
               }}};
  }
  // Reached only by a kind outside the listed cases; an empty list means no contender.
  return {};
}

}  // namespace yuv565::bench
