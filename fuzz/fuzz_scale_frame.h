// SPDX-License-Identifier: BSD-3-Clause
// The body shared by the gScaleFrame and gScaleCroppedFrame targets: two 4:2:0 frames of any
// sizes with each plane exactly width x height (chroma halved, rounded down) against PROT_NONE
// pages, any plane null now and then, source planes and descriptors read-only. Checks every
// plane against the model (a plane the call must leave alone is unchanged) and against the
// kernel's with the scalar rows and with each SIMD level.
#ifndef YUV565_FUZZ_FUZZ_SCALE_FRAME_H_
#define YUV565_FUZZ_FUZZ_SCALE_FRAME_H_

#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "scale/scale.h"
#include "support/models.h"
#include "yuv565.h"

namespace yuv565_fuzz {

// A crop value of gScaleCroppedFrame: any 32 bits, mostly something near the frame.
inline uint32_t DrawCrop(FuzzedDataProvider& fdp, int32_t ref) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return fdp.ConsumeIntegral<uint32_t>();
    case 1:  // a small value with junk above the low 16 bits
      return (fdp.ConsumeIntegral<uint32_t>() & 0xFFFF0000u) |
             fdp.ConsumeIntegralInRange<uint32_t>(0, 80);
    default:
      return static_cast<uint32_t>(DrawNear(fdp, ref));
  }
}

inline void FuzzScaleFrame(FuzzedDataProvider& fdp, bool cropped) {
  const GuardedBuffer::Side side = SideOf(fdp.ConsumeBool());
  const uint16_t sw = DrawFrameSize(fdp);
  const auto sh = static_cast<uint16_t>(CapOther(sw, DrawFrameSize(fdp)));
  const uint16_t dw = DrawFrameSize(fdp);
  const auto dh = static_cast<uint16_t>(CapOther(dw, DrawFrameSize(fdp)));
  uint32_t crop[4] = {0, 0, sw, sh};
  if (cropped) {
    crop[0] = DrawCrop(fdp, sw / 2);
    crop[1] = DrawCrop(fdp, sh / 2);
    crop[2] = DrawCrop(fdp, sw);
    crop[3] = DrawCrop(fdp, sh);
  }
  const uint8_t nulls =
      fdp.ConsumeIntegralInRange<uint8_t>(0, 15) < 12 ? 0 : fdp.ConsumeIntegral<uint8_t>();

  const size_t luma[2] = {size_t{sw} * sh, size_t{dw} * dh};
  const size_t chroma[2] = {size_t{sw / 2u} * (sh / 2u), size_t{dw / 2u} * (dh / 2u)};
  std::unique_ptr<GuardedBuffer> planes[2][3];
  for (int f = 0; f < 2; ++f) {
    for (int p = 0; p < 3; ++p) {
      planes[f][p].reset(new GuardedBuffer(p == 0 ? luma[f] : chroma[f], side));
      Fill(*planes[f][p], fdp);
    }
  }
  for (int p = 0; p < 3; ++p) planes[0][p]->MakeReadOnly();
  auto plane = [&](int f, int p) -> uint8_t* {
    return (nulls >> (f * 3 + p)) & 1 ? nullptr : planes[f][p]->data();
  };
  const FrameDesc srcDesc{plane(0, 0), plane(0, 1), plane(0, 2), sw, sh};
  const FrameDesc dstDesc{plane(1, 0), plane(1, 1), plane(1, 2), dw, dh};
  GuardedBuffer srcMem(sizeof(FrameDesc), side), dstMem(sizeof(FrameDesc), side);
  std::memcpy(srcMem.data(), &srcDesc, sizeof srcDesc);
  std::memcpy(dstMem.data(), &dstDesc, sizeof dstDesc);
  srcMem.MakeReadOnly();
  dstMem.MakeReadOnly();
  const bool nullSrcFrame = (nulls & 0x40) != 0 && fdp.ConsumeBool();
  const bool nullDstFrame = (nulls & 0x80) != 0 && fdp.ConsumeBool();
  const auto* srcFrame = nullSrcFrame ? nullptr : reinterpret_cast<const FrameDesc*>(srcMem.data());
  const auto* dstFrame = nullDstFrame ? nullptr : reinterpret_cast<const FrameDesc*>(dstMem.data());

  std::unique_ptr<GuardedBuffer> before[3];
  for (int p = 0; p < 3; ++p) {
    before[p].reset(new GuardedBuffer(planes[1][p]->size(), side));
    before[p]->CopyFrom(*planes[1][p]);
  }
  if (cropped) {
    gScaleCroppedFrame(srcFrame, dstFrame, crop[0], crop[1], crop[2], crop[3]);
  } else {
    gScaleFrame(srcFrame, dstFrame);
  }

  // The model on copies of the destination planes.
  std::unique_ptr<GuardedBuffer> model[3];
  for (int p = 0; p < 3; ++p) {
    model[p].reset(new GuardedBuffer(planes[1][p]->size(), side));
    model[p]->CopyFrom(*before[p]);
  }
  auto modelPlane = [&](int p) { return plane(1, p) == nullptr ? nullptr : model[p]->data(); };
  const FrameDesc modelDesc{modelPlane(0), modelPlane(1), modelPlane(2), dw, dh};
  const FrameDesc* modelFrame = nullDstFrame ? nullptr : &modelDesc;
  if (cropped) {
    yuv565_model::ModelScaleCroppedFrame(srcFrame, modelFrame, crop[0], crop[1], crop[2], crop[3]);
  } else {
    yuv565_model::ModelScaleFrame(srcFrame, modelFrame);
  }

  for (int p = 0; p < 3; ++p) {
    GuardedBuffer& out = *planes[1][p];
    if (!out.SlackIntact()) Fail("wrote beside a destination plane");
    if (!out.SameAs(*model[p])) Fail("a plane differs from the model");
    if (srcFrame == nullptr || dstFrame == nullptr) continue;
    // The kernel, which clips on its own, with the rows of every level.
    const int shift = p == 0 ? 0 : 1;
    const int32_t psw = sw >> shift, psh = sh >> shift, pdw = dw >> shift, pdh = dh >> shift;
    const auto c = [&](int i) { return static_cast<int32_t>((crop[i] & 0xFFFFu) >> shift); };
    GuardedBuffer ref(out.size(), side);
    for (yuv565::Isa level : RunnableLevels()) {
      ref.CopyFrom(*before[p]);
      yuv565::ScalePlane8(plane(0, p), psw, plane(1, p) == nullptr ? nullptr : ref.data(), pdw,
                          psw, psh, pdw, pdh, c(0), c(1), c(2), c(3), yuv565::ScaleRowsFor(level));
      if (!out.SameAs(ref)) Fail("the kernel with some level's rows differs from the export");
    }
  }
}

}  // namespace yuv565_fuzz

#endif  // YUV565_FUZZ_FUZZ_SCALE_FRAME_H_
