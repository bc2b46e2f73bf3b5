// SPDX-License-Identifier: BSD-3-Clause
// The body shared by the gScaleRGB565Frame and gScaleRGB565CroppedFrame targets: sizes and
// crops anywhere in 32 bits, each image exactly width x height pixels (none when a size is not
// positive) against PROT_NONE pages, the source read-only. Checks the destination against the
// model (a call that must do nothing leaves it unchanged) and against the kernel's with the
// scalar rows and with each SIMD level.
#ifndef YUV565_FUZZ_FUZZ_SCALE_RGB565_H_
#define YUV565_FUZZ_FUZZ_SCALE_RGB565_H_

#include <cstdint>

#include "fuzz_support.h"
#include "scale/scale.h"
#include "support/models.h"
#include "yuv565.h"

namespace yuv565_fuzz {

inline void FuzzScaleRGB565(FuzzedDataProvider& fdp, bool cropped) {
  const GuardedBuffer::Side side = SideOf(fdp.ConsumeBool());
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

  GuardedBuffer src(Pixels(sw, sh) * 2, side), dst(Pixels(dw, dh) * 2, side);
  FillSources(fdp, {&src});
  Fill(dst, fdp);
  GuardedBuffer before(dst.size(), side);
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
  GuardedBuffer model(dst.size(), side);
  model.CopyFrom(before);
  yuv565_model::ModelScale565Cropped(s, d == nullptr ? nullptr : model.words(), sw, sh, dw, dh,
                                     crop[0], crop[1], crop[2], crop[3]);
  if (!dst.SameAs(model)) Fail("export differs from the model");
  if (d == nullptr) return;
  // The kernel, which clips on its own, with the rows of every level.
  GuardedBuffer ref(dst.size(), side);
  for (yuv565::Isa level : RunnableLevels()) {
    ref.CopyFrom(before);
    yuv565::ScaleRGB565(s, static_cast<ptrdiff_t>(2 * int64_t{sw}), ref.words(),
                        static_cast<ptrdiff_t>(2 * int64_t{dw}), sw, sh, dw, dh, crop[0], crop[1], crop[2], crop[3],
                        yuv565::ScaleRowsFor(level));
    if (!dst.SameAs(ref)) Fail("the kernel with some level's rows differs from the export");
  }
}

}  // namespace yuv565_fuzz

#endif  // YUV565_FUZZ_FUZZ_SCALE_RGB565_H_
