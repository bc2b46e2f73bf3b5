// The body shared by the gScaleFrame and gScaleCroppedFrame targets: two 4:2:0 frames of any
// sizes with each plane exactly width x height (chroma halved, rounded down) against PROT_NONE
// pages, any plane null now and then, source planes and descriptors read-only. Checks that a
// plane the call must leave alone is unchanged and that every other plane equals the kernel's
// with the scalar rows and with each SIMD level.
#ifndef YUV565_FUZZ_FUZZ_SCALE_FRAME_H_
#define YUV565_FUZZ_FUZZ_SCALE_FRAME_H_

#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "scale/scale.h"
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

// Whether one plane is scaled: the crop clipped to the source's right and bottom edges and
// both sides at least 2 samples.
inline bool PlaneScaled(int64_t sw, int64_t sh, int64_t dw, int64_t dh, int64_t cx, int64_t cy,
                        int64_t cw, int64_t ch) {
  if (dw < 2 || dh < 2 || cx >= sw || cy >= sh) return false;
  const int64_t w = cw < sw - cx ? cw : sw - cx;
  const int64_t h = ch < sh - cy ? ch : sh - cy;
  return w >= 2 && h >= 2;
}

inline void FuzzScaleFrame(FuzzedDataProvider& fdp, bool cropped) {
  const bool atEnd = fdp.ConsumeBool();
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
  std::unique_ptr<Guarded> planes[2][3];
  for (int f = 0; f < 2; ++f) {
    for (int p = 0; p < 3; ++p) {
      planes[f][p].reset(new Guarded(p == 0 ? luma[f] : chroma[f], atEnd));
      planes[f][p]->Fill(fdp);
    }
  }
  for (int p = 0; p < 3; ++p) planes[0][p]->MakeReadOnly();
  auto plane = [&](int f, int p) -> uint8_t* {
    return (nulls >> (f * 3 + p)) & 1 ? nullptr : planes[f][p]->data();
  };
  const FrameDesc srcDesc{plane(0, 0), plane(0, 1), plane(0, 2), sw, sh};
  const FrameDesc dstDesc{plane(1, 0), plane(1, 1), plane(1, 2), dw, dh};
  Guarded srcMem(sizeof(FrameDesc), atEnd), dstMem(sizeof(FrameDesc), atEnd);
  std::memcpy(srcMem.data(), &srcDesc, sizeof srcDesc);
  std::memcpy(dstMem.data(), &dstDesc, sizeof dstDesc);
  srcMem.MakeReadOnly();
  dstMem.MakeReadOnly();
  const bool nullSrcFrame = (nulls & 0x40) != 0 && fdp.ConsumeBool();
  const bool nullDstFrame = (nulls & 0x80) != 0 && fdp.ConsumeBool();
  const auto* srcFrame = nullSrcFrame ? nullptr : reinterpret_cast<const FrameDesc*>(srcMem.data());
  const auto* dstFrame = nullDstFrame ? nullptr : reinterpret_cast<const FrameDesc*>(dstMem.data());

  std::unique_ptr<Guarded> before[3];
  for (int p = 0; p < 3; ++p) {
    before[p].reset(new Guarded(planes[1][p]->size(), atEnd));
    before[p]->CopyFrom(*planes[1][p]);
  }
  if (cropped) {
    gScaleCroppedFrame(srcFrame, dstFrame, crop[0], crop[1], crop[2], crop[3]);
  } else {
    gScaleFrame(srcFrame, dstFrame);
  }

  for (int p = 0; p < 3; ++p) {
    Guarded& out = *planes[1][p];
    if (!out.SlackIntact()) Fail("wrote beside a destination plane");
    const int shift = p == 0 ? 0 : 1;
    const int32_t psw = sw >> shift, psh = sh >> shift, pdw = dw >> shift, pdh = dh >> shift;
    const auto c = [&](int i) { return static_cast<int32_t>((crop[i] & 0xFFFFu) >> shift); };
    const bool scaled = srcFrame != nullptr && dstFrame != nullptr && plane(0, p) != nullptr &&
                        plane(1, p) != nullptr &&
                        PlaneScaled(psw, psh, pdw, pdh, c(0), c(1), c(2), c(3));
    if (!scaled) {
      if (!out.SameAs(*before[p])) Fail("a plane that is left alone changed");
      continue;
    }
    Guarded ref(out.size(), atEnd);
    ref.CopyFrom(*before[p]);
    yuv565::ScalePlane8(planes[0][p]->data(), psw, ref.data(), pdw, psw, psh, pdw, pdh, c(0), c(1),
                        c(2), c(3), yuv565::ScaleRowsFor(yuv565::Isa::kScalar));
    if (!out.SameAs(ref)) Fail("export differs from the scalar kernel");
    for (yuv565::Isa level : SimdLevels()) {
      ref.CopyFrom(*before[p]);
      yuv565::ScalePlane8(planes[0][p]->data(), psw, ref.data(), pdw, psw, psh, pdw, pdh, c(0),
                          c(1), c(2), c(3), yuv565::ScaleRowsFor(level));
      if (!out.SameAs(ref)) Fail("SIMD rows differ from scalar rows");
    }
  }
}

}  // namespace yuv565_fuzz

#endif  // YUV565_FUZZ_FUZZ_SCALE_FRAME_H_
