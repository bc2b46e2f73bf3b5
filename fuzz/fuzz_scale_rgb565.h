// The body shared by the gScaleRGB565Frame and gScaleRGB565CroppedFrame targets: sizes and
// crops anywhere in 32 bits, each image exactly width x height pixels (none when a size is not
// positive) against PROT_NONE pages, the source read-only. Checks that a call that must do
// nothing leaves the destination unchanged and that every other call equals the kernel's with
// the scalar rows and with each SIMD level.
#ifndef YUV565_FUZZ_FUZZ_SCALE_RGB565_H_
#define YUV565_FUZZ_FUZZ_SCALE_RGB565_H_

#include <cstdint>

#include "fuzz_support.h"
#include "scale/scale.h"
#include "yuv565.h"

namespace yuv565_fuzz {

// Whether one axis is scaled: the crop clipped to the source on both sides, at least 2
// samples left, and a destination of at least 2.
inline bool AxisScaled(int64_t srcSize, int64_t dstSize, int64_t origin, int64_t size) {
  if (dstSize < 2) return false;
  if (origin < 0) {
    size += origin;
    origin = 0;
  }
  if (origin + size > srcSize) size = srcSize - origin;
  return size >= 2;
}

inline void FuzzScaleRGB565(FuzzedDataProvider& fdp, bool cropped) {
  const bool atEnd = fdp.ConsumeBool();
  const int32_t sw = DrawInt32(fdp);
  int32_t sh = DrawInt32(fdp);
  if (sw > 0 && sh > 0) sh = static_cast<int32_t>(CapOther(sw, sh));
  const int32_t dw = DrawInt32(fdp);
  int32_t dh = DrawInt32(fdp);
  if (dw > 0 && dh > 0) dh = static_cast<int32_t>(CapOther(dw, dh));
  int32_t crop[4] = {0, 0, sw, sh};
  if (cropped) {
    crop[0] = DrawNear(fdp, sw / 2);
    crop[1] = DrawNear(fdp, sh / 2);
    crop[2] = DrawNear(fdp, sw);
    crop[3] = DrawNear(fdp, sh);
  }
  const uint8_t nulls =
      fdp.ConsumeIntegralInRange<uint8_t>(0, 15) < 14 ? 0 : fdp.ConsumeIntegral<uint8_t>();

  Guarded src(Pixels(sw, sh) * 2, atEnd), dst(Pixels(dw, dh) * 2, atEnd);
  src.Fill(fdp);
  src.MakeReadOnly();
  dst.Fill(fdp);
  Guarded before(dst.size(), atEnd);
  before.CopyFrom(dst);
  const uint16_t* s = (nulls & 1) ? nullptr : src.words();
  uint16_t* d = (nulls & 2) ? nullptr : dst.words();
  Trace(cropped ? "gScaleRGB565CroppedFrame" : "gScaleRGB565Frame",
        {s != nullptr, d != nullptr, sw, sh, dw, dh, crop[0], crop[1], crop[2], crop[3]});
  if (cropped) {
    gScaleRGB565CroppedFrame(s, d, sw, sh, dw, dh, crop[0], crop[1], crop[2], crop[3]);
  } else {
    gScaleRGB565Frame(s, d, sw, sh, dw, dh);
  }
  if (!dst.SlackIntact()) Fail("wrote beside the destination");
  if (s == nullptr || d == nullptr || !AxisScaled(sw, dw, crop[0], crop[2]) ||
      !AxisScaled(sh, dh, crop[1], crop[3])) {
    if (!dst.SameAs(before)) Fail("a call that does nothing wrote pixels");
    return;
  }
  Guarded ref(dst.size(), atEnd);
  ref.CopyFrom(before);
  yuv565::ScaleRGB565(s, static_cast<ptrdiff_t>(2 * int64_t{sw}), ref.words(),
                      static_cast<ptrdiff_t>(2 * int64_t{dw}), sw, sh, dw, dh, crop[0],
                      crop[1], crop[2], crop[3], yuv565::ScaleRowsFor(yuv565::Isa::kScalar));
  if (!dst.SameAs(ref)) Fail("export differs from the scalar kernel");
  for (yuv565::Isa level : SimdLevels()) {
    ref.CopyFrom(before);
    yuv565::ScaleRGB565(s, static_cast<ptrdiff_t>(2 * int64_t{sw}), ref.words(),
                      static_cast<ptrdiff_t>(2 * int64_t{dw}), sw, sh, dw, dh, crop[0],
                        crop[1], crop[2], crop[3], yuv565::ScaleRowsFor(level));
    if (!dst.SameAs(ref)) Fail("SIMD rows differ from scalar rows");
  }
}

}  // namespace yuv565_fuzz

#endif  // YUV565_FUZZ_FUZZ_SCALE_RGB565_H_
