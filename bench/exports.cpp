// Every export on whole frames, beside the closest equivalents in libyuv and libswscale.
#include <cstring>
#include <utility>

extern "C" {
#include <libswscale/swscale.h>
}
#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/rotate.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

#include "bench_util.h"
#include "yuv565.h"

namespace yuv565::bench {

// Builds the export cases, each pairing functions for the bytes read and written with a list of
// contenders for the same job. ExportCases calls one builder per job; a contender's function then
// takes a Scene, does its set-up and returns the Run to be timed. Runs read the noise planes,
// packed frame or RGB565 picture, write to dst, and use dst2 and dst3 for intermediate passes.
// They hold pointers or references into the Scene, and its destructor frees the swscale contexts,
// so no Run may be called after its Scene is gone.
Scene::Scene(int width, int height) : w(width), h(height) {
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  const size_t scaled = static_cast<size_t>(sw) * static_cast<size_t>(sh);
  const size_t big = 4 * (pixels > scaled ? pixels : scaled);
  y = Buffer(pixels, 1);
  u = Buffer(pixels / 2, 2);
  v = Buffer(pixels / 2, 3);
  packed = Buffer(2 * pixels, 4);
  rgb565 = Buffer(2 * pixels, 5);
  dst = Buffer(big, 6);
  dst2 = Buffer(big, 7);
  dst3 = Buffer(big, 8);
}

Scene::~Scene() {
  // Sws adds one entry for each context it makes, so this is where those contexts are freed. The
  // Runs keep only raw copies of the context pointers.
  for (auto& f : cleanups) f();
}

namespace {

// Width and height are cast to 16 bits, so neither may exceed 65535.
FrameDesc Frame(uint8_t* p0, uint8_t* p1, uint8_t* p2, int w, int h) {
  FrameDesc f;
  f.plane0 = p0;
  f.plane1 = p1;
  f.plane2 = p2;
  f.width = static_cast<uint16_t>(w);
  f.height = static_cast<uint16_t>(h);
  return f;
}

// A swscale call from up to three source planes into up to three destination planes; the
// context is made once per scene, outside the timing.
struct SwsPlanes {
  // swscale takes its planes and strides as arrays of up to four. Entries that a format does not
  // use stay null with stride zero.
  const uint8_t* p[4] = {nullptr, nullptr, nullptr, nullptr};
  int stride[4] = {0, 0, 0, 0};
};

// Source and destination sizes are given apart because the scaling cases use this too; the
// conversions pass the same size twice. The planes are fixed here, at set-up, so the buffers
// behind them must stay where they are until the last Run.
Run Sws(Scene& s, AVPixelFormat from, int fw, int fh, SwsPlanes in, AVPixelFormat to, int tw,
        int th, SwsPlanes out, int flags) {
  SwsContext* ctx = sws_getContext(fw, fh, from, tw, th, to, flags, nullptr, nullptr, nullptr);
  // The pointer is captured by value, since ctx is a local. Registering on the Scene lets the Run
  // be copied freely without any copy having to own the context.
  s.cleanups.push_back([ctx] { sws_freeContext(ctx); });
  return [ctx, in, out, fh] {
    // SwsPlanes stores const pointers so that one type describes both ends. The cast is valid
    // because destinations come from writable Scene buffers.
    uint8_t* dst[4] = {const_cast<uint8_t*>(out.p[0]), const_cast<uint8_t*>(out.p[1]),
                       const_cast<uint8_t*>(out.p[2]), nullptr};
    // The slice starts at row 0 and spans all fh source rows, so one call processes the complete
    // picture and the context can be used again for the next Run.
    sws_scale(ctx, in.p, in.stride, 0, fh, dst, out.stride);
  };
}

// Strides are in bytes. Packed and RGB pictures pass only the first pair, and the defaults leave
// the other planes null.
SwsPlanes Planes(const uint8_t* a, int sa, const uint8_t* b = nullptr, int sb = 0,
                 const uint8_t* c = nullptr, int sc = 0) {
  SwsPlanes p;
  p.p[0] = a;
  p.p[1] = b;
  p.p[2] = c;
  p.stride[0] = sa;
  p.stride[1] = sb;
  p.stride[2] = sc;
  return p;
}

size_t Px(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h); }

// The crop the cropped scalers take: the middle three quarters, on even luma positions.
struct Crop {
  int x, y, w, h;
};
// Clearing the low bit keeps x and y halving exactly for chroma. At 1920x1080 the crop starts at
// (240, 134), as 1080 / 8 is 135 and rounds down, and measures 1440x810.
Crop MiddleCrop(int w, int h) { return {w / 8 & ~1, h / 8 & ~1, w * 3 / 4 & ~1, h * 3 / 4 & ~1}; }

// The three planes of a 4:2:0 frame laid out one after another in a buffer.
struct I420In {
  uint8_t *y, *u, *v;
};
// The planes are only pointers into base, which must hold one and a half bytes per pixel. At
// 1280x720, U begins at byte 921600 and V at byte 1152000, ending at 1382400.
I420In SplitI420(uint8_t* base, int w, int h) {
  uint8_t* u = base + Px(w, h);
  return {base, u, u + Px(w / 2, h / 2)};
}

// The pixel format and bytesPerPixel must agree, because the destination stride is computed from
// the latter: 2 goes with RGB565 and 3 with RGB24.
std::vector<Impl> Peers420toRGB(AVPixelFormat to, int bytesPerPixel) {
  std::vector<Impl> impls;
  const std::pair<const char*, int> modes[] = {{"swscale_point", SWS_POINT},
                                               {"swscale_fast_bilinear", SWS_FAST_BILINEAR}};
  for (const auto& [name, flags] : modes) {
    // A structured binding cannot be captured by a C++17 lambda, so the flags are copied into an
    // ordinary int first. The other mode loops do the same.
    const int fl = flags;
    impls.push_back({name, [to, bytesPerPixel, fl](Scene& s) {
                       return Sws(s, AV_PIX_FMT_YUV420P, s.w, s.h,
                                  Planes(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(), s.w / 2),
                                  to, s.w, s.h, Planes(s.dst.data(), bytesPerPixel * s.w), fl);
                     }});
  }
  return impls;
}

void Append(std::vector<Impl>& to, std::vector<Impl> more) {
  for (auto& i : more) to.push_back(std::move(i));
}

Case I420toRGB565() {
  // The first size function gives the bytes read, one and a half per pixel for 4:2:0, and the
  // second the bytes written. The flag before them is true only in the scaling cases.
  Case c{"I420toRGB565",
         "gColorConv_YUVtoRGB",
         false,
         [](int w, int h) { return Px(w, h) * 3 / 2; },
         [](int w, int h) { return 2 * Px(w, h); },
         {}};
  c.impls.push_back({"yuv565", [](Scene& s) -> Run {
                       FrameDesc f = Frame(s.y.data(), s.u.data(), s.v.data(), s.w, s.h);
                       // The third argument selects the source layout and the fourth the output.
                       // Here they are 1 and 6; the RGB24 case passes 1 and 7, and the 4:2:2
                       // planar cases pass 2 as the layout.
                       return [f, &s] { gColorConv_YUVtoRGB(&f, s.dst.data(), 1, 6, nullptr); };
                     }});
  c.impls.push_back({"libyuv_I420ToRGB565Dither", [](Scene& s) -> Run {
                       return [&s] {
                         // A null dither matrix makes libyuv use its built-in 4x4 pattern. The
                         // next contender does the same conversion without dithering, so the pair
                         // shows what dithering costs in libyuv.
                         libyuv::I420ToRGB565Dither(s.y.data(), s.w, s.u.data(), s.w / 2,
                                                    s.v.data(), s.w / 2, s.dst.data(), 2 * s.w,
                                                    nullptr, s.w, s.h);
                       };
                     }});
  c.impls.push_back({"libyuv_I420ToRGB565", [](Scene& s) -> Run {
                       return [&s] {
                         libyuv::I420ToRGB565(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(),
                                              s.w / 2, s.dst.data(), 2 * s.w, s.w, s.h);
                       };
                     }});
  // The little-endian format puts the low byte of each 16-bit pixel first, and the 2 sets a stride
  // of two bytes per pixel.
  Append(c.impls, Peers420toRGB(AV_PIX_FMT_RGB565LE, 2));
  return c;
}

Case I420toRGB24() {
  Case c{"I420toRGB24",
         "gColorConv_YUVtoRGB",
         false,
         [](int w, int h) { return Px(w, h) * 3 / 2; },
         [](int w, int h) { return 3 * Px(w, h); },
         {}};
  c.impls.push_back({"yuv565", [](Scene& s) -> Run {
                       FrameDesc f = Frame(s.y.data(), s.u.data(), s.v.data(), s.w, s.h);
                       return [f, &s] { gColorConv_YUVtoRGB(&f, s.dst.data(), 1, 7, nullptr); };
                     }});
  // libyuv's RAW is R, G, B in memory, the byte order of our RGB24.
  c.impls.push_back({"libyuv_I420ToRAW", [](Scene& s) -> Run {
                       return [&s] {
                         libyuv::I420ToRAW(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(),
                                           s.w / 2, s.dst.data(), 3 * s.w, s.w, s.h);
                       };
                     }});
  // RGB24 in swscale is also R, G, B in memory, so this peer writes the same byte order as the two
  // contenders above, at three bytes a pixel.
  Append(c.impls, Peers420toRGB(AV_PIX_FMT_RGB24, 3));
  return c;
}

Case I422toRGB565() {
  // Planar 4:2:2 has chroma of half width but full height, so the source is two bytes per pixel:
  // one of luma and half a byte from each chroma plane.
  Case c{"I422toRGB565",
         "gColorConv_YUVtoRGB",
         false,
         [](int w, int h) { return 2 * Px(w, h); },
         [](int w, int h) { return 2 * Px(w, h); },
         {}};
  c.impls.push_back({"yuv565", [](Scene& s) -> Run {
                       FrameDesc f = Frame(s.y.data(), s.u.data(), s.v.data(), s.w, s.h);
                       return [f, &s] { gColorConv_YUVtoRGB(&f, s.dst.data(), 2, 6, nullptr); };
                     }});
  c.impls.push_back({"libyuv_I422ToRGB565", [](Scene& s) -> Run {
                       return [&s] {
                         // The chroma stride is w / 2 just as for 4:2:0. What differs is that a
                         // new chroma row is read for every luma row, which uses the full length
                         // of the u and v buffers.
                         libyuv::I422ToRGB565(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(),
                                              s.w / 2, s.dst.data(), 2 * s.w, s.w, s.h);
                       };
                     }});
  const std::pair<const char*, int> modes[] = {{"swscale_point", SWS_POINT},
                                               {"swscale_fast_bilinear", SWS_FAST_BILINEAR}};
  for (const auto& [name, flags] : modes) {
    const int fl = flags;
    c.impls.push_back({name, [fl](Scene& s) {
                         return Sws(
                             s, AV_PIX_FMT_YUV422P, s.w, s.h,
                             Planes(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(), s.w / 2),
                             AV_PIX_FMT_RGB565LE, s.w, s.h, Planes(s.dst.data(), 2 * s.w), fl);
                       }});
  }
  return c;
}

Case YUYVtoRGB565() {
  Case c{"YUYVtoRGB565",
         "gColorConv_YUVtoRGB",
         false,
         [](int w, int h) { return 2 * Px(w, h); },
         [](int w, int h) { return 2 * Px(w, h); },
         {}};
  c.impls.push_back({"yuv565", [](Scene& s) -> Run {
                       // A packed frame lies wholly in the first plane, with luma and chroma
                       // interleaved, so the other two pointers are null. Layout 9 in the call
                       // below selects this byte order, while the UYVY case passes 10.
                       FrameDesc f = Frame(s.packed.data(), nullptr, nullptr, s.w, s.h);
                       return [f, &s] { gColorConv_YUVtoRGB(&f, s.dst.data(), 9, 6, nullptr); };
                     }});
  // libyuv has no direct YUY2 to RGB565: two passes through an ARGB frame.
  c.impls.push_back({"libyuv_YUY2ToARGB+ARGBToRGB565Dither", [](Scene& s) -> Run {
                       return [&s] {
                         // The first pass fills dst2 with 32-bit pixels, hence the stride of 4 *
                         // w, and the second must read it with that same stride. Both passes are
                         // inside the Run, so both are timed.
                         libyuv::YUY2ToARGB(s.packed.data(), 2 * s.w, s.dst2.data(), 4 * s.w, s.w,
                                            s.h);
                         libyuv::ARGBToRGB565Dither(s.dst2.data(), 4 * s.w, s.dst.data(), 2 * s.w,
                                                    nullptr, s.w, s.h);
                       };
                     }});
  c.impls.push_back(
      {"libyuv_YUY2ToARGB+ARGBToRGB565", [](Scene& s) -> Run {
         return [&s] {
           libyuv::YUY2ToARGB(s.packed.data(), 2 * s.w, s.dst2.data(), 4 * s.w, s.w, s.h);
           libyuv::ARGBToRGB565(s.dst2.data(), 4 * s.w, s.dst.data(), 2 * s.w, s.w, s.h);
         };
       }});
  c.impls.push_back({"swscale_point", [](Scene& s) {
                       return Sws(s, AV_PIX_FMT_YUYV422, s.w, s.h, Planes(s.packed.data(), 2 * s.w),
                                  AV_PIX_FMT_RGB565LE, s.w, s.h, Planes(s.dst.data(), 2 * s.w),
                                  SWS_POINT);
                     }});
  return c;
}

Case UYVYtoRGB565() {
  Case c{"UYVYtoRGB565",
         "gColorConv_YUVtoRGB",
         false,
         [](int w, int h) { return 2 * Px(w, h); },
         [](int w, int h) { return 2 * Px(w, h); },
         {}};
  c.impls.push_back({"yuv565", [](Scene& s) -> Run {
                       FrameDesc f = Frame(s.packed.data(), nullptr, nullptr, s.w, s.h);
                       return [f, &s] { gColorConv_YUVtoRGB(&f, s.dst.data(), 10, 6, nullptr); };
                     }});
  c.impls.push_back({"libyuv_UYVYToARGB+ARGBToRGB565Dither", [](Scene& s) -> Run {
                       return [&s] {
                         // The route is the same as for YUYV, through dst2, with only the
                         // unpacking function changed to suit the other byte order.
                         libyuv::UYVYToARGB(s.packed.data(), 2 * s.w, s.dst2.data(), 4 * s.w, s.w,
                                            s.h);
                         libyuv::ARGBToRGB565Dither(s.dst2.data(), 4 * s.w, s.dst.data(), 2 * s.w,
                                                    nullptr, s.w, s.h);
                       };
                     }});
  c.impls.push_back({"swscale_point", [](Scene& s) {
                       return Sws(s, AV_PIX_FMT_UYVY422, s.w, s.h, Planes(s.packed.data(), 2 * s.w),
                                  AV_PIX_FMT_RGB565LE, s.w, s.h, Planes(s.dst.data(), 2 * s.w),
                                  SWS_POINT);
                     }});
  return c;
}

Case I422toRGB24() {
  Case c{"I422toRGB24",
         "gColorConv_YUVtoRGB",
         false,
         [](int w, int h) { return 2 * Px(w, h); },
         [](int w, int h) { return 3 * Px(w, h); },
         {}};
  c.impls.push_back({"yuv565", [](Scene& s) -> Run {
                       FrameDesc f = Frame(s.y.data(), s.u.data(), s.v.data(), s.w, s.h);
                       return [f, &s] { gColorConv_YUVtoRGB(&f, s.dst.data(), 2, 7, nullptr); };
                     }});
  c.impls.push_back({"libyuv_I422ToRAW", [](Scene& s) -> Run {
                       return [&s] {
                         // The source strides match the RGB565 version of this case, and only the
                         // output stride grows, to three bytes per pixel.
                         libyuv::I422ToRAW(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(),
                                           s.w / 2, s.dst.data(), 3 * s.w, s.w, s.h);
                       };
                     }});
  c.impls.push_back({"swscale_point", [](Scene& s) {
                       return Sws(s, AV_PIX_FMT_YUV422P, s.w, s.h,
                                  Planes(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(), s.w / 2),
                                  AV_PIX_FMT_RGB24, s.w, s.h, Planes(s.dst.data(), 3 * s.w),
                                  SWS_POINT);
                     }});
  return c;
}

Case YUYVtoRGB24() {
  Case c{"YUYVtoRGB24",
         "gColorConv_YUVtoRGB",
         false,
         [](int w, int h) { return 2 * Px(w, h); },
         [](int w, int h) { return 3 * Px(w, h); },
         {}};
  c.impls.push_back({"yuv565", [](Scene& s) -> Run {
                       FrameDesc f = Frame(s.packed.data(), nullptr, nullptr, s.w, s.h);
                       return [f, &s] { gColorConv_YUVtoRGB(&f, s.dst.data(), 9, 7, nullptr); };
                     }});
  c.impls.push_back({"libyuv_YUY2ToARGB+ARGBToRAW", [](Scene& s) -> Run {
                       return [&s] {
                         libyuv::YUY2ToARGB(s.packed.data(), 2 * s.w, s.dst2.data(), 4 * s.w, s.w,
                                            s.h);
                         // The narrowing pass drops alpha and writes R, G, B, so the intermediate
                         // in dst2 takes four bytes a pixel and the result three.
                         libyuv::ARGBToRAW(s.dst2.data(), 4 * s.w, s.dst.data(), 3 * s.w, s.w, s.h);
                       };
                     }});
  c.impls.push_back({"swscale_point", [](Scene& s) {
                       return Sws(s, AV_PIX_FMT_YUYV422, s.w, s.h, Planes(s.packed.data(), 2 * s.w),
                                  AV_PIX_FMT_RGB24, s.w, s.h, Planes(s.dst.data(), 3 * s.w),
                                  SWS_POINT);
                     }});
  return c;
}

// A rotation code with its name and libyuv's mode; quarter turns swap the output's extents.
struct Turn {
  uint32_t code;
  const char* degrees;
  libyuv::RotationMode mode;
  // Kept beside the code so that each contender can work out its output extents without comparing
  // rotation codes.
  bool quarter;
};
constexpr Turn kTurns[] = {{ROTATE_90, "90", libyuv::kRotate90, true},
                           {ROTATE_180, "180", libyuv::kRotate180, false},
                           {ROTATE_270, "270", libyuv::kRotate270, true}};

// gYUV420toRGB16Rotate on the whole frame into a picture of the turned size.
Case I420toRGB565Rotate(const Turn& turn) {
  Case c{std::string("I420toRGB565Rotate") + turn.degrees,
         "gYUV420toRGB16Rotate",
         false,
         [](int w, int h) { return Px(w, h) * 3 / 2; },
         [](int w, int h) { return 2 * Px(w, h); },
         {}};
#if defined(YUV565_BENCH_HAVE_ROTATE)
  // The turn is captured by value at both levels, so the Run does not depend on the table entry it
  // was built from. This contender exists only when YUV565_BENCH_HAVE_ROTATE is defined; otherwise
  // the case holds just the libyuv routes.
  c.impls.push_back({"yuv565", [turn](Scene& s) -> Run {
                       FrameDesc f = Frame(s.y.data(), s.u.data(), s.v.data(), s.w, s.h);
                       // Destination extents are those of the turned picture: 1920x1080 turned by
                       // 90 degrees is written as 1080x1920.
                       const int dw = turn.quarter ? s.h : s.w;
                       const int dh = turn.quarter ? s.w : s.h;
                       return [f, &s, dw, dh, turn] {
                         gYUV420toRGB16Rotate(&f, s.dst.words(), dw, dh, 0, 0, 0, 0, s.w, s.h,
                                              turn.code);
                       };
                     }});
#endif
  // Turn the planes first, then convert the turned frame.
  c.impls.push_back(
      {"libyuv_I420Rotate+I420ToRGB565", [turn](Scene& s) -> Run {
         const int tw = turn.quarter ? s.h : s.w;
         const int th = turn.quarter ? s.w : s.h;
         return [&s, tw, th, turn] {
           // The turned planes need one and a half bytes per pixel, well within dst2. They are
           // split by the turned size, so chroma rows are tw / 2 bytes apart and not s.w / 2.
           I420In t = SplitI420(s.dst2.data(), tw, th);
           libyuv::I420Rotate(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(), s.w / 2, t.y, tw,
                              t.u, tw / 2, t.v, tw / 2, s.w, s.h, turn.mode);
           // From here on everything uses the turned extents, whereas I420Rotate above takes the
           // size of the frame before turning.
           libyuv::I420ToRGB565(t.y, tw, t.u, tw / 2, t.v, tw / 2, s.dst.data(), 2 * tw, tw, th);
         };
       }});
  // Convert first, then turn the 16-bit picture.
  c.impls.push_back({"libyuv_I420ToRGB565+RotatePlane_16", [turn](Scene& s) -> Run {
                       const int tw = turn.quarter ? s.h : s.w;
                       return [&s, tw, turn] {
                         libyuv::I420ToRGB565(s.y.data(), s.w, s.u.data(), s.w / 2, s.v.data(),
                                              s.w / 2, s.dst2.data(), 2 * s.w, s.w, s.h);
                         // RotatePlane_16 counts strides in 16-bit elements, so it gets s.w and
                         // tw, while the conversion just before takes its output stride in bytes,
                         // 2 * s.w. Mixing up the units would skip or overlap rows.
                         libyuv::RotatePlane_16(s.dst2.words(), s.w, s.dst.words(), tw, s.w, s.h,
                                                turn.mode);
                       };
                     }});
  return c;
}

// gRotateRGB16 on the whole image into a picture of the turned size.
Case RotateRGB565(const Turn& turn) {
  Case c{std::string("RotateRGB565By") + turn.degrees,
         "gRotateRGB16",
         false,
         [](int w, int h) { return 2 * Px(w, h); },
         [](int w, int h) { return 2 * Px(w, h); },
         {}};
#if defined(YUV565_BENCH_HAVE_ROTATE)
  c.impls.push_back({"yuv565", [turn](Scene& s) -> Run {
                       // The extents are worked out at set-up. The source window passed below is
                       // the full picture at offset (0, 0), and the turned picture lands at (0, 0)
                       // too.
                       const int dw = turn.quarter ? s.h : s.w;
                       const int dh = turn.quarter ? s.w : s.h;
                       return [&s, dw, dh, turn] {
                         gRotateRGB16(s.rgb565.words(), s.dst.words(), s.w, s.h, 0, 0, s.w, s.h, 0,
                                      0, dw, dh, turn.code);
                       };
                     }});
#endif
  c.impls.push_back({"libyuv_RotatePlane_16", [turn](Scene& s) -> Run {
                       const int dw = turn.quarter ? s.h : s.w;
                       return [&s, dw, turn] {
                         // The input is already 16-bit pixels, so a single pass does the job.
                         // Strides are in elements again, and the width and height are those
                         // before the turn.
                         libyuv::RotatePlane_16(s.rgb565.words(), s.w, s.dst.words(), dw, s.w, s.h,
                                                turn.mode);
                       };
                     }});
  return c;
}

// gScaleFrame and gScaleCroppedFrame: the whole frame, or its middle crop, to 1280x720.
Case ScaleI420(bool cropped) {
  // A cropped run is charged only for the pixels inside the crop. At 1920x1080 that is 1440 * 810
  // * 3 / 2 = 1749600 bytes, against 3110400 for the whole frame.
  auto read = [cropped](int w, int h) {
    if (!cropped) return Px(w, h) * 3 / 2;
    const Crop k = MiddleCrop(w, h);
    return Px(k.w, k.h) * 3 / 2;
  };
  // The bytes-written function ignores its arguments, because the output size is the same whatever
  // the source size.
  Case c{cropped ? "ScaleI420Cropped" : "ScaleI420",
         cropped ? "gScaleCroppedFrame" : "gScaleFrame",
         true,
         read,
         [](int, int) { return Px(1280, 720) * 3 / 2; },
         {}};
  c.impls.push_back({"yuv565", [cropped](Scene& s) -> Run {
                       FrameDesc from = Frame(s.y.data(), s.u.data(), s.v.data(), s.w, s.h);
                       I420In t = SplitI420(s.dst.data(), s.sw, s.sh);
                       FrameDesc to = Frame(t.y, t.u, t.v, s.sw, s.sh);
                       // Both descriptors are captured by value, so the Run needs no reference to
                       // the Scene, yet the planes they point to still belong to it.
                       if (!cropped) return [from, to] { gScaleFrame(&from, &to); };
                       const Crop k = MiddleCrop(s.w, s.h);
                       return [from, to, k] {
                         gScaleCroppedFrame(&from, &to, static_cast<uint32_t>(k.x),
                                            static_cast<uint32_t>(k.y), static_cast<uint32_t>(k.w),
                                            static_cast<uint32_t>(k.h));
                       };
                     }});
  // Peers take a crop as offset plane pointers.
  auto source = [cropped](Scene& s, Crop& k) {
    // The crop goes back through k and the plane pointers through the return value, so callers
    // must call this before they read k. An uncropped run gets the full frame, and its offsets
    // come to zero.
    k = cropped ? MiddleCrop(s.w, s.h) : Crop{0, 0, s.w, s.h};
    const int cw = s.w / 2;
    // Chroma moves by half the luma position on each axis. For the crop at (240, 134) of a
    // 1920x1080 frame, luma starts at 134 * 1920 + 240 = 257520 and chroma at 67 * 960 + 120 =
    // 64440.
    return I420In{
        s.y.data() + static_cast<size_t>(k.y) * static_cast<size_t>(s.w) + static_cast<size_t>(k.x),
        s.u.data() + static_cast<size_t>(k.y / 2) * static_cast<size_t>(cw) +
            static_cast<size_t>(k.x / 2),
        s.v.data() + static_cast<size_t>(k.y / 2) * static_cast<size_t>(cw) +
            static_cast<size_t>(k.x / 2)};
  };
  c.impls.push_back({"libyuv_I420Scale_Bilinear", [source](Scene& s) -> Run {
                       Crop k{};
                       I420In in = source(s, k);
                       I420In t = SplitI420(s.dst.data(), s.sw, s.sh);
                       return [&s, in, t, k] {
                         // The strides remain those of the full frame, although only k.w pixels of
                         // each row are read. Passing the crop's width as the stride would make
                         // each row start too early.
                         libyuv::I420Scale(in.y, s.w, in.u, s.w / 2, in.v, s.w / 2, k.w, k.h, t.y,
                                           s.sw, t.u, s.sw / 2, t.v, s.sw / 2, s.sw, s.sh,
                                           libyuv::kFilterBilinear);
                       };
                     }});
  const std::pair<const char*, int> modes[] = {{"swscale_bilinear", SWS_BILINEAR},
                                               {"swscale_fast_bilinear", SWS_FAST_BILINEAR}};
  for (const auto& [name, flags] : modes) {
    const int fl = flags;
    c.impls.push_back({name, [source, fl](Scene& s) {
                         Crop k{};
                         I420In in = source(s, k);
                         I420In t = SplitI420(s.dst.data(), s.sw, s.sh);
                         // The context is created for the crop's size, and Sws passes k.h as the
                         // slice height, so rows below the crop are not read.
                         return Sws(s, AV_PIX_FMT_YUV420P, k.w, k.h,
                                    Planes(in.y, s.w, in.u, s.w / 2, in.v, s.w / 2),
                                    AV_PIX_FMT_YUV420P, s.sw, s.sh,
                                    Planes(t.y, s.sw, t.u, s.sw / 2, t.v, s.sw / 2), fl);
                       }});
  }
  return c;
}

// gScaleRGB565Frame and gScaleRGB565CroppedFrame: to 1280x720.
Case ScaleRGB565(bool cropped) {
  auto read = [cropped](int w, int h) {
    if (!cropped) return 2 * Px(w, h);
    const Crop k = MiddleCrop(w, h);
    return 2 * Px(k.w, k.h);
  };
  // Source and output are both two bytes per pixel here, with the read count again limited to the
  // crop.
  Case c{cropped ? "ScaleRGB565Cropped" : "ScaleRGB565",
         cropped ? "gScaleRGB565CroppedFrame" : "gScaleRGB565Frame",
         true,
         read,
         [](int, int) { return 2 * Px(1280, 720); },
         {}};
  c.impls.push_back({"yuv565", [cropped](Scene& s) -> Run {
                       if (!cropped) {
                         return [&s] {
                           gScaleRGB565Frame(s.rgb565.words(), s.dst.words(), s.w, s.h, s.sw, s.sh);
                         };
                       }
                       const Crop k = MiddleCrop(s.w, s.h);
                       return [&s, k] {
                         // The export takes the base of the picture and the crop as separate
                         // arguments, unlike the peers, which receive a pointer already moved to
                         // the crop's first pixel.
                         gScaleRGB565CroppedFrame(s.rgb565.words(), s.dst.words(), s.w, s.h, s.sw,
                                                  s.sh, k.x, k.y, k.w, k.h);
                       };
                     }});
  auto source = [cropped](Scene& s, Crop& k) {
    k = cropped ? MiddleCrop(s.w, s.h) : Crop{0, 0, s.w, s.h};
    // The pixel offset is doubled because data() points to bytes and a pixel takes two. For the
    // crop at (240, 134) of a 1920-wide picture, the offset is 515040 bytes.
    return s.rgb565.data() +
           2 * (static_cast<size_t>(k.y) * static_cast<size_t>(s.w) + static_cast<size_t>(k.x));
  };
  // libyuv scales RGB565 only through ARGB: widen, scale, narrow.
  c.impls.push_back(
      {"libyuv_RGB565ToARGB+ARGBScale_Bilinear+ARGBToRGB565", [source](Scene& s) -> Run {
         Crop k{};
         const uint8_t* in = source(s, k);
         return [&s, in, k] {
           // Widening also packs the crop tightly: it reads rows 2 * s.w bytes apart but writes
           // them 4 * k.w apart, which is the stride the scaler then uses.
           libyuv::RGB565ToARGB(in, 2 * s.w, s.dst2.data(), 4 * k.w, k.w, k.h);
           // The scaled result needs a buffer of its own, since the scaler still reads dst2 while
           // it writes. It has the output's extents, so its stride is 4 * s.sw.
           libyuv::ARGBScale(s.dst2.data(), 4 * k.w, k.w, k.h, s.dst3.data(), 4 * s.sw, s.sw, s.sh,
                             libyuv::kFilterBilinear);
           libyuv::ARGBToRGB565(s.dst3.data(), 4 * s.sw, s.dst.data(), 2 * s.sw, s.sw, s.sh);
         };
       }});
  const std::pair<const char*, int> modes[] = {{"swscale_bilinear", SWS_BILINEAR},
                                               {"swscale_fast_bilinear", SWS_FAST_BILINEAR}};
  for (const auto& [name, flags] : modes) {
    const int fl = flags;
    c.impls.push_back({name, [source, fl](Scene& s) {
                         Crop k{};
                         const uint8_t* in = source(s, k);
                         // The same 16-bit format is given at both ends, so this peer needs no
                         // intermediate buffer from the Scene.
                         return Sws(s, AV_PIX_FMT_RGB565LE, k.w, k.h, Planes(in, 2 * s.w),
                                    AV_PIX_FMT_RGB565LE, s.sw, s.sh, Planes(s.dst.data(), 2 * s.sw),
                                    fl);
                       }});
  }
  return c;
}

Case RGB565toI420() {
  Case c{"RGB565toI420",
         "gRGB565toYUV420",
         false,
         [](int w, int h) { return 2 * Px(w, h); },
         [](int w, int h) { return Px(w, h) * 3 / 2; },
         {}};
  c.impls.push_back({"yuv565", [](Scene& s) -> Run {
                       // The export takes a single output pointer, and the peers below place their
                       // planes back to back in dst through SplitI420 so that they fill the same
                       // amount of memory.
                       return [&s] { gRGB565toYUV420(s.rgb565.words(), s.dst.data(), s.w, s.h); };
                     }});
  c.impls.push_back({"libyuv_RGB565ToI420", [](Scene& s) -> Run {
                       return [&s] {
                         // Splitting inside the Run costs only a few pointer additions. The
                         // swscale version does it at set-up because its planes are stored in the
                         // closure.
                         I420In t = SplitI420(s.dst.data(), s.w, s.h);
                         libyuv::RGB565ToI420(s.rgb565.data(), 2 * s.w, t.y, s.w, t.u, s.w / 2, t.v,
                                              s.w / 2, s.w, s.h);
                       };
                     }});
  c.impls.push_back({"swscale_point", [](Scene& s) {
                       I420In t = SplitI420(s.dst.data(), s.w, s.h);
                       return Sws(s, AV_PIX_FMT_RGB565LE, s.w, s.h,
                                  Planes(s.rgb565.data(), 2 * s.w), AV_PIX_FMT_YUV420P, s.w, s.h,
                                  Planes(t.y, s.w, t.u, s.w / 2, t.v, s.w / 2), SWS_POINT);
                     }});
  return c;
}

}  // namespace

Impl MemcpyImpl(const Case& c) {
  return {"memcpy", [c](Scene& s) -> Run {
            // A copy of n bytes reads n and writes n, so half the sum gives the same total traffic
            // as the case itself. For 4:2:0 to RGB565 at 1920x1080, 3110400 read and 4147200
            // written make a copy of 3628800 bytes.
            const size_t bytes = (c.bytesRead(s.w, s.h) + c.bytesWritten(s.w, s.h)) / 2;
            // dst and dst2 each hold 4 bytes a pixel of the larger image: room for any case.
            return [&s, bytes] { std::memcpy(s.dst.data(), s.dst2.data(), bytes); };
          }};
}

// Cases come back in the order they are added here: conversions, turns, scales, then the encoder.
// A new builder has to be added to this function to be part of the list.
std::vector<Case> ExportCases() {
  std::vector<Case> cases = {I420toRGB565(), I420toRGB24(), I422toRGB565(), YUYVtoRGB565(),
                             UYVYtoRGB565(), I422toRGB24(), YUYVtoRGB24()};
  for (const Turn& turn : kTurns) cases.push_back(I420toRGB565Rotate(turn));
  for (const Turn& turn : kTurns) cases.push_back(RotateRGB565(turn));
  for (const bool cropped : {false, true}) cases.push_back(ScaleI420(cropped));
  for (const bool cropped : {false, true}) cases.push_back(ScaleRGB565(cropped));
  cases.push_back(RGB565toI420());
  return cases;
}

}  // namespace yuv565::bench
