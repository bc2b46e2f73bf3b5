// SPDX-License-Identifier: BSD-3-Clause
// libswscale's equivalents of each cell: one context per contender, made outside the timing.
extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "bench_util.h"

namespace yuv565::bench {
namespace {

size_t Px(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h); }

struct Planes {
  const uint8_t* p[4] = {nullptr, nullptr, nullptr, nullptr};
  int stride[4] = {0, 0, 0, 0};
};

Planes One(const uint8_t* p, int stride) {
  Planes s;
  s.p[0] = p;
  s.stride[0] = stride;
  return s;
}

// A 4:2:0 or 4:2:2 planar picture: luma rows of stride bytes, chroma rows of stride / 2.
Planes Three(const uint8_t* y, const uint8_t* u, const uint8_t* v, int stride) {
  Planes s;
  s.p[0] = y, s.p[1] = u, s.p[2] = v;
  s.stride[0] = stride, s.stride[1] = stride / 2, s.stride[2] = stride / 2;
  return s;
}

Planes I420In(uint8_t* base, int w, int h) {
  uint8_t* u = base + Px(w, h);
  return Three(base, u, u + Px(w / 2, h / 2), w);
}

// What one swscale contender converts: formats, sizes, planes, filter.
struct Job {
  AVPixelFormat from;
  int fw, fh;
  Planes in;
  AVPixelFormat to;
  int tw, th;
  Planes out;
};

Run Sws(Target& t, const Job& j, int flags) {
  // swscale notes on stderr, per context, that it has no full-chroma RGB565 output.
  av_log_set_level(AV_LOG_ERROR);
  SwsContext* ctx =
      sws_getContext(j.fw, j.fh, j.from, j.tw, j.th, j.to, flags, nullptr, nullptr, nullptr);
  t.cleanups.push_back([ctx] { sws_freeContext(ctx); });
  return [ctx, j] {
    uint8_t* dst[4] = {const_cast<uint8_t*>(j.out.p[0]), const_cast<uint8_t*>(j.out.p[1]),
                       const_cast<uint8_t*>(j.out.p[2]), nullptr};
    sws_scale(ctx, j.in.p, j.in.stride, 0, j.fh, dst, j.out.stride);
  };
}

Job ConvertJob(Target& t) {
  const Cell& c = t.c;
  const int w = c.src.w, h = c.src.h;
  Job j{};
  j.fw = j.tw = w;
  j.fh = j.th = h;
  switch (c.layout) {
    case YUV420_PLANAR:
      j.from = AV_PIX_FMT_YUV420P;
      j.in = Three(t.s.y.data(), t.s.u.data(), t.s.v.data(), w);
      break;
    case YUV422_PLANAR:
      j.from = AV_PIX_FMT_YUV422P;
      j.in = Three(t.s.y.data(), t.s.u.data(), t.s.v.data(), w);
      break;
    case YVU422_PLANAR:
      j.from = AV_PIX_FMT_YUV422P;
      j.in = Three(t.s.y.data(), t.s.v.data(), t.s.u.data(), w);
      break;
    case UYVY_PACKED:
      j.from = AV_PIX_FMT_UYVY422;
      j.in = One(t.s.packed.data(), 2 * w);
      break;
    default:  // YUYV, and V Y1 U Y0, which swscale lacks: the same work in YUYV order
      j.from = AV_PIX_FMT_YUYV422;
      j.in = One(t.s.packed.data(), 2 * w);
  }
  const bool rgb565 = c.output == RGB565_OUT;
  j.to = rgb565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB24;
  j.out = One(t.dst.data(), (rgb565 ? 2 : 3) * w);
  return j;
}

Job ScaleJob(Target& t) {
  const Cell& c = t.c;
  const Crop k = c.crop;
  Job j{};
  j.fw = k.w, j.fh = k.h, j.tw = c.dst.w, j.th = c.dst.h;
  if (c.kind == Kind::kScale || c.kind == Kind::kScaleCropped) {
    const size_t chromaAt =
        static_cast<size_t>(k.y / 2) * static_cast<size_t>(c.src.w / 2) + static_cast<size_t>(k.x / 2);
    j.from = j.to = AV_PIX_FMT_YUV420P;
    j.in = Three(t.s.y.data() + Px(k.y, c.src.w) + static_cast<size_t>(k.x),
                 t.s.u.data() + chromaAt, t.s.v.data() + chromaAt, c.src.w);
    j.out = I420In(t.dst.data(), c.dst.w, c.dst.h);
  } else {
    j.from = j.to = AV_PIX_FMT_RGB565LE;
    j.in = One(t.s.rgb565.data() + 2 * (Px(k.y, c.src.w) + static_cast<size_t>(k.x)), 2 * c.src.w);
    j.out = One(t.dst.data(), 2 * c.dst.w);
  }
  return j;
}

Impl WithFlags(const char* name, Job (*job)(Target&), int flags) {
  return {name, [job, flags](Target& t) { return Sws(t, job(t), flags); }};
}

}  // namespace

std::vector<Impl> SwscaleImpls(const Cell& c) {
  switch (c.kind) {
    case Kind::kConvert:
      // Same size in and out: the filter only shapes the chroma upsampling; SWS_POINT is the
      // cheapest.
      return {WithFlags(c.layout == VY1UY0_PACKED ? "swscale (YUYV order)" : "swscale",
                        ConvertJob, SWS_POINT)};
    case Kind::kConvertRotate:
    case Kind::kRotate:
      return {};  // swscale does not turn pictures
    case Kind::kScale:
    case Kind::kScaleCropped:
    case Kind::kScale565:
    case Kind::kScale565Cropped:
      return {WithFlags("swscale SWS_BILINEAR", ScaleJob, SWS_BILINEAR),
              WithFlags("swscale SWS_FAST_BILINEAR", ScaleJob, SWS_FAST_BILINEAR)};
    case Kind::kEncode:
      return {{"swscale", [](Target& t) {
                 const int w = t.c.src.w, h = t.c.src.h;
                 Job j{AV_PIX_FMT_RGB565LE, w, h, One(t.s.rgb565.data(), 2 * w),
                       AV_PIX_FMT_YUV420P,  w, h, I420In(t.dst.data(), w, h)};
                 return Sws(t, j, SWS_POINT);
               }}};
  }
  return {};
}

}  // namespace yuv565::bench
