// SPDX-License-Identifier: BSD-3-Clause
// The companion library's five operations on descriptors drawn from the input: format codes
// valid and not, sizes from 0 to 65535, strides at, above and below each row's bytes, colours
// and rotations in and out of range. Every plane is its own buffer, exactly as large as its
// rows and stride make it, against PROT_NONE pages; sources are read-only. Checks that a refused
// call writes nothing and that an accepted one writes no byte of its destination's row padding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "yuv565x.h"

namespace {

using yuv565_fuzz::Fail;
using yuv565_fuzz::GuardedBuffer;

constexpr uint32_t kYuv[] = {YUV565X_I420, YUV565X_NV12, YUV565X_NV21, YUV565X_I422,
                             YUV565X_YV16, YUV565X_YUYV, YUV565X_UYVY, YUV565X_YVYU,
                             YUV565X_VYUY, YUV565X_VY1UY0};
constexpr uint32_t kRgb[] = {YUV565X_RGB565, YUV565X_RGB565_SWAPPED, YUV565X_RGB24};

int PlaneCount(uint32_t f) {
  return f == YUV565X_I420 || f == YUV565X_I422 || f == YUV565X_YV16 ? 3
         : f == YUV565X_NV12 || f == YUV565X_NV21                   ? 2
                                                                     : 1;
}

// Bytes and rows of plane p, the widest reading of the format table of yuv565x.h.
void Shape(uint32_t f, int64_t w, int64_t h, int p, int64_t* bytes, int64_t* rows) {
  const int64_t we = w & ~int64_t{1};
  *rows = h;
  if (f == YUV565X_I420 || f == YUV565X_NV12 || f == YUV565X_NV21) {
    *bytes = p == 0 ? w : (f == YUV565X_I420 ? w / 2 : 2 * (w / 2));
    if (p != 0) *rows = h / 2;
  } else if (f == YUV565X_I422 || f == YUV565X_YV16) {
    *bytes = p == 0 ? w : w / 2;
  } else if (f == YUV565X_RGB565 || f == YUV565X_RGB565_SWAPPED) {
    *bytes = 2 * w;
  } else if (f == YUV565X_RGB24) {
    *bytes = 3 * w;
  } else {
    *bytes = 2 * we;
  }
}

uint32_t DrawFormat(FuzzedDataProvider& fdp, const uint32_t* valid, size_t n) {
  if (fdp.ConsumeIntegralInRange<int>(0, 15) == 0) return fdp.ConsumeIntegralInRange<uint32_t>(0, 40);
  return valid[fdp.ConsumeIntegralInRange<size_t>(0, n - 1)];
}

// An image and its planes' buffers. Row padding holds kPad so that writes into it show.
struct Image {
  static constexpr uint8_t kPad = 0x5C;
  yuv565x_image desc{};
  std::unique_ptr<GuardedBuffer> planes[3];
  int64_t bytes[3] = {}, rows[3] = {};

  Image(FuzzedDataProvider& fdp, uint32_t format, int32_t w, int32_t h, bool source) {
    desc.format = format;
    desc.width = w;
    desc.height = h;
    // Sizes the library refuses (below 0 or above 65535) get empty planes: it reads none.
    const bool valid = w >= 0 && w <= 65535 && h >= 0 && h <= 65535;
    const int64_t cw = valid ? w : 0;
    const int64_t ch = valid ? h : 0;
    for (int p = 0; p < PlaneCount(format); ++p) {
      Shape(format, cw, ch, p, &bytes[p], &rows[p]);
      int64_t stride = bytes[p] + fdp.ConsumeIntegralInRange<int64_t>(0, 9);
      if (fdp.ConsumeIntegralInRange<int>(0, 15) == 0) stride = bytes[p] - 1;
      desc.stride[p] = static_cast<ptrdiff_t>(stride);
      const int64_t room = stride > bytes[p] ? stride : bytes[p];
      const size_t size = rows[p] == 0 ? 0 : static_cast<size_t>((rows[p] - 1) * room + bytes[p]);
      planes[p] = std::make_unique<GuardedBuffer>(size, yuv565_fuzz::SideOf(fdp.ConsumeBool()));
      std::memset(planes[p]->data(), kPad, size);
      if (source) yuv565_fuzz::Fill(*planes[p], fdp);
      desc.plane[p] = fdp.ConsumeIntegralInRange<int>(0, 31) == 0 ? nullptr : planes[p]->data();
      if (source) planes[p]->MakeReadOnly();
    }
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> all;
    for (const auto& g : planes) {
      if (g) all.insert(all.end(), g->data(), g->data() + g->size());
    }
    return all;
  }
  // Whether every byte between a row's end and the next row's start still holds kPad.
  bool PaddingIntact() const {
    for (int p = 0; p < 3; ++p) {
      if (!planes[p] || !planes[p]->SlackIntact()) return planes[p] == nullptr;
      if (desc.stride[p] <= bytes[p]) continue;
      for (int64_t r = 0; r + 1 < rows[p]; ++r) {
        const uint8_t* row = planes[p]->data() + r * desc.stride[p];
        for (int64_t i = bytes[p]; i < desc.stride[p]; ++i) {
          if (row[i] != kPad) return false;
        }
      }
    }
    return true;
  }
};

int32_t DrawSide(FuzzedDataProvider& fdp) {
  return fdp.ConsumeIntegralInRange<int>(0, 9) == 0 ? yuv565_fuzz::DrawInt32(fdp)
                                                     : fdp.ConsumeIntegralInRange<int32_t>(0, 70);
}

// Keeps an image that the library takes within kMaxPixels (the other side shrinks).
void Cap(int32_t w, int32_t* h) {
  if (w >= 0 && w <= 65535 && *h >= 0 && *h <= 65535) {
    *h = static_cast<int32_t>(yuv565_fuzz::CapOther(w, *h));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int op = fdp.ConsumeIntegralInRange<int>(0, 4);
  const int32_t w = DrawSide(fdp);
  int32_t h = DrawSide(fdp);
  Cap(w, &h);
  uint32_t rotation = fdp.ConsumeIntegralInRange<uint32_t>(0, 4);
  const bool quarter = (rotation & 1u) != 0 && (op == 1 || op == 2);
  int32_t dw = quarter ? h : w, dh = quarter ? w : h;
  if (op == 3 || fdp.ConsumeIntegralInRange<int>(0, 15) == 0) dw = DrawSide(fdp), dh = DrawSide(fdp);
  Cap(dw, &dh);
  uint32_t srcFormat, dstFormat;
  switch (op) {
    case 0: srcFormat = DrawFormat(fdp, kYuv, 10), dstFormat = DrawFormat(fdp, kRgb, 3); break;
    case 1: srcFormat = DrawFormat(fdp, kYuv, 3), dstFormat = DrawFormat(fdp, kRgb, 2); break;
    case 2: srcFormat = dstFormat = DrawFormat(fdp, kRgb, 2); break;
    case 3: {
      const uint32_t scalable[] = {YUV565X_I420, YUV565X_NV12, YUV565X_NV21, YUV565X_RGB565};
      srcFormat = dstFormat = DrawFormat(fdp, scalable, 4);
      break;
    }
    default: srcFormat = YUV565X_RGB565, dstFormat = DrawFormat(fdp, kYuv, 2); break;
  }
  yuv565x_color color{};
  color.matrix = fdp.ConsumeIntegralInRange<uint32_t>(0, 4);
  color.range = fdp.ConsumeIntegralInRange<uint32_t>(0, 3);
  for (int32_t& f : color.factors) f = yuv565_fuzz::DrawInt32(fdp);
  const bool nullColor = fdp.ConsumeBool();

  Image src(fdp, srcFormat, w, h, true);
  Image dst(fdp, dstFormat, dw, dh, false);
  const std::vector<uint8_t> before = dst.Bytes();
  int32_t result = 0;
  const yuv565x_color* c = nullColor ? nullptr : &color;
  switch (op) {
    case 0: result = yuv565x_convert(&src.desc, &dst.desc, c); break;
    case 1: result = yuv565x_rotate_convert(&src.desc, &dst.desc, c, rotation); break;
    case 2: result = yuv565x_rotate(&src.desc, &dst.desc, rotation); break;
    case 3: result = yuv565x_scale(&src.desc, &dst.desc); break;
    default: result = yuv565x_from_rgb565(&src.desc, &dst.desc); break;
  }
  if (result != YUV565X_OK) {
    if (result > 0 || result < YUV565X_E_STRIDE) Fail("result code out of range");
    if (dst.Bytes() != before) Fail("refused call wrote");
  } else if (!dst.PaddingIntact()) {
    Fail("wrote into row padding or past the planes");
  }
  return 0;
}
