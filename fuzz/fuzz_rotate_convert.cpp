// SPDX-License-Identifier: BSD-3-Clause
// gYUV420toRGB16Rotate on frames of any size and on positions, windows, destination sizes and
// codes anywhere in 32 bits: planes exactly the frame's (Y width x height, U and V width / 2 x
// height / 2) and the destination exactly dstWidth x dstHeight words, against PROT_NONE
// pages, the descriptor and planes read-only. Checks the result code, that only the clipped,
// even output rectangle changes, and that a turned picture is the unturned one turned: the
// dither belongs to the source pixel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "rotate/rotate.h"
#include "rotate/rotate_rows.h"
#include "support/models.h"
#include "yuv565.h"

namespace {

using yuv565_fuzz::Fail;
using yuv565_fuzz::Fill;
using yuv565_fuzz::FillSources;
using yuv565_fuzz::GuardedBuffer;
using yuv565_fuzz::SideOf;

struct Call {
  int32_t dstWidth, dstHeight, dstX, dstY, srcX, srcY, winWidth, winHeight;
  uint32_t rotation;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const GuardedBuffer::Side side = SideOf(fdp.ConsumeBool());
  Call c{};
  c.rotation = fdp.ConsumeIntegralInRange<int>(0, 7) == 0
                   ? fdp.ConsumeIntegral<uint32_t>()
                   : fdp.ConsumeIntegralInRange<uint32_t>(0, 4);
  const uint16_t fw = yuv565_fuzz::DrawFrameSize(fdp);
  const auto fh = static_cast<uint16_t>(yuv565_fuzz::CapOther(fw, yuv565_fuzz::DrawFrameSize(fdp)));
  c.dstWidth = yuv565_fuzz::DrawNear(fdp, fh);
  c.dstHeight = yuv565_fuzz::DrawNear(fdp, fw);
  if (c.dstWidth > 0 && c.dstHeight > 0) {
    c.dstHeight = static_cast<int32_t>(yuv565_fuzz::CapOther(c.dstWidth, c.dstHeight));
  }
  c.dstX = yuv565_fuzz::DrawNear(fdp, c.dstWidth / 2);
  c.dstY = yuv565_fuzz::DrawNear(fdp, c.dstHeight / 2);
  c.srcX = yuv565_fuzz::DrawNear(fdp, fw / 2);
  c.srcY = yuv565_fuzz::DrawNear(fdp, fh / 2);
  c.winWidth = yuv565_fuzz::DrawNear(fdp, fw);
  c.winHeight = yuv565_fuzz::DrawNear(fdp, fh);
  const uint8_t nulls =
      fdp.ConsumeIntegralInRange<uint8_t>(0, 15) < 14 ? 0 : fdp.ConsumeIntegral<uint8_t>();
  const bool nullFrame = nulls & 1, nullY = nulls & 2, nullU = nulls & 4, nullV = nulls & 8,
             nullDst = nulls & 16;

  GuardedBuffer y(size_t{fw} * fh, side), u(size_t{fw / 2u} * (fh / 2u), side),
      v(size_t{fw / 2u} * (fh / 2u), side);
  FillSources(fdp, {&y, &u, &v});
  GuardedBuffer frameMem(sizeof(FrameDesc), side);
  const FrameDesc desc{nullY ? nullptr : y.data(), nullU ? nullptr : u.data(),
                       nullV ? nullptr : v.data(), fw, fh};
  std::memcpy(frameMem.data(), &desc, sizeof desc);
  frameMem.MakeReadOnly();
  const auto* frame = reinterpret_cast<const FrameDesc*>(frameMem.data());
  const size_t dstPixels = yuv565_fuzz::Pixels(c.dstWidth, c.dstHeight);
  GuardedBuffer dst(dstPixels * 2, side);
  Fill(dst, fdp);
  const std::vector<uint16_t> before(dst.words(), dst.words() + dstPixels);

  const bool refused = nullFrame || nullY || nullU || nullV || nullDst || c.rotation > 3 ||
                       c.srcX < 0 || c.srcY < 0 || c.dstX < 0 || c.dstY < 0;
  yuv565_fuzz::Trace("gYUV420toRGB16Rotate",
                     {fw, fh, nulls, c.dstWidth, c.dstHeight, c.dstX, c.dstY, c.srcX, c.srcY,
                      c.winWidth, c.winHeight, c.rotation});
  const int32_t got = gYUV420toRGB16Rotate(
      nullFrame ? nullptr : frame, nullDst ? nullptr : dst.words(), c.dstWidth, c.dstHeight, c.dstX,
      c.dstY, c.srcX, c.srcY, c.winWidth, c.winHeight, c.rotation);
  if (got != (refused ? -1 : 1)) Fail("unexpected result code");
  if (!dst.SlackIntact()) Fail("wrote beside the destination");

  // The model on a copy of the destination gives the code and every pixel.
  GuardedBuffer model(dstPixels * 2, side);
  if (dstPixels != 0) std::memcpy(model.data(), before.data(), dstPixels * 2);
  const int32_t want = yuv565_model::ModelConvertRotate(
      nullFrame ? nullptr : frame, nullDst ? nullptr : model.words(), c.dstWidth, c.dstHeight,
      c.dstX, c.dstY, c.srcX, c.srcY, c.winWidth, c.winHeight, c.rotation);
  if (want != got) Fail("result code differs from the model");
  if (!model.SameAs(dst)) Fail("destination differs from the model");

  // The output rectangle: the window clipped to the frame, then to the destination (extents
  // swapped for a quarter turn), rounded down to even.
  int64_t w = 0, h = 0;
  if (!refused) {
    const yuv565_model::Placement p =
        yuv565_model::ConvertRotatePlacement(fw, fh, c.dstWidth, c.dstHeight, c.dstX, c.dstY,
                                             c.srcX, c.srcY, c.winWidth, c.winHeight, c.rotation);
    w = p.w;
    h = p.h;
  }
  // Outside the rectangle nothing changes; inside it is the unturned picture turned.
  std::vector<bool> inside(dstPixels, false);
  std::vector<uint16_t> upright(static_cast<size_t>(w * h));
  if (w != 0) {
    GuardedBuffer scratch(upright.size() * 2, side);
    if (gYUV420toRGB16Rotate(frame, scratch.words(), static_cast<int32_t>(w),
                             static_cast<int32_t>(h), 0, 0, c.srcX, c.srcY, static_cast<int32_t>(w),
                             static_cast<int32_t>(h), ROTATE_0) != 1) {
      Fail("unturned call refused");
    }
    std::memcpy(upright.data(), scratch.data(), scratch.size());
  }
  for (int64_t yy = 0; yy < h; ++yy) {
    for (int64_t xx = 0; xx < w; ++xx) {
      int64_t ox = 0, oy = 0;
      yuv565_model::TurnedPlace(c.rotation, xx, yy, w, h, &ox, &oy);
      const auto at = static_cast<size_t>((c.dstY + oy) * c.dstWidth + c.dstX + ox);
      inside[at] = true;
      if (dst.words()[at] != upright[static_cast<size_t>(yy * w + xx)]) {
        yuv565_fuzz::Trace("first difference at window pixel (x, y), turned, unturned",
                           {xx, yy, dst.words()[at], upright[static_cast<size_t>(yy * w + xx)]});
        Fail("turned picture is not the unturned one turned");
      }
    }
  }
  for (size_t i = 0; i < dstPixels; ++i) {
    if (!inside[i] && dst.words()[i] != before[i]) Fail("wrote outside the output rectangle");
  }
  if (refused) return 0;
  // The kernel with the scalar rows and with every SIMD level gives the export's picture.
  GuardedBuffer ref(dstPixels * 2, side);
  for (yuv565::Isa level : yuv565_fuzz::RunnableLevels()) {
    if (dstPixels != 0) std::memcpy(ref.data(), before.data(), dstPixels * 2);
    yuv565::RotateConvertKernel* kernel = yuv565::KernelForTurn(
        c.rotation, yuv565::YUV420toRGB16Rotate0, yuv565::YUV420toRGB16Rotate90,
        yuv565::YUV420toRGB16Rotate180, yuv565::YUV420toRGB16Rotate270);
    kernel(yuv565::RotateFrameSource(*frame), {ref.words(), 2 * static_cast<ptrdiff_t>(c.dstWidth)},
           c.dstWidth, c.dstHeight, c.dstX, c.dstY, c.srcX, c.srcY, c.winWidth, c.winHeight,
           yuv565::RotateRowsFor(level));
    if (!ref.SameAs(dst)) Fail("kernel rows of some level differ from the export");
  }
  return 0;
}
