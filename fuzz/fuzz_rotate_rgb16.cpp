// SPDX-License-Identifier: BSD-3-Clause
// gRotateRGB16 on sizes, positions and codes anywhere in 32 bits, each image exactly width x
// height pixels (none when a size is not positive) against PROT_NONE pages, the source
// read-only. Every call is checked pixel by pixel against a plain model of the copy: positions
// past an edge move to it, the window is clipped to both images, and nothing outside the
// output rectangle changes. One mode puts both images in one buffer, overlapping: ROTATE_0
// must copy as memmove does, the turned codes must keep to their rectangle.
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
using yuv565_fuzz::GuardedBuffer;
using yuv565_fuzz::SideOf;

struct Call {
  int32_t srcWidth, srcHeight, srcX, srcY, winWidth, winHeight, dstX, dstY, dstWidth, dstHeight;
  uint32_t rotation;
};

uint32_t DrawRotation(FuzzedDataProvider& fdp) {
  if (fdp.ConsumeIntegralInRange<int>(0, 7) == 0) return fdp.ConsumeIntegral<uint32_t>();
  return fdp.ConsumeIntegralInRange<uint32_t>(0, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const GuardedBuffer::Side side = SideOf(fdp.ConsumeBool());
  const bool overlap = fdp.ConsumeIntegralInRange<int>(0, 3) == 0;
  Call c{};
  c.rotation = DrawRotation(fdp);
  c.srcWidth = yuv565_fuzz::DrawInt32(fdp);
  c.srcHeight = yuv565_fuzz::DrawInt32(fdp);
  if (c.srcWidth > 0 && c.srcHeight > 0) {
    c.srcHeight = static_cast<int32_t>(yuv565_fuzz::CapOther(c.srcWidth, c.srcHeight));
  }
  c.dstWidth = yuv565_fuzz::DrawNear(fdp, c.srcHeight);
  c.dstHeight = yuv565_fuzz::DrawNear(fdp, c.srcWidth);
  if (c.dstWidth > 0 && c.dstHeight > 0) {
    c.dstHeight = static_cast<int32_t>(yuv565_fuzz::CapOther(c.dstWidth, c.dstHeight));
  }
  c.srcX = yuv565_fuzz::DrawNear(fdp, c.srcWidth / 2);
  c.srcY = yuv565_fuzz::DrawNear(fdp, c.srcHeight / 2);
  c.winWidth = yuv565_fuzz::DrawNear(fdp, c.srcWidth);
  c.winHeight = yuv565_fuzz::DrawNear(fdp, c.srcHeight);
  c.dstX = yuv565_fuzz::DrawNear(fdp, c.dstWidth / 2);
  c.dstY = yuv565_fuzz::DrawNear(fdp, c.dstHeight / 2);
  const uint8_t nulls =
      fdp.ConsumeIntegralInRange<uint8_t>(0, 15) < 14 ? 0 : fdp.ConsumeIntegral<uint8_t>();
  const size_t srcPixels = yuv565_fuzz::Pixels(c.srcWidth, c.srcHeight);
  const size_t dstPixels = yuv565_fuzz::Pixels(c.dstWidth, c.dstHeight);

  // Separate images, or both in one buffer at offsets drawn from the input.
  size_t srcAt = 0, dstAt = 0, words = 0;
  if (overlap) {
    srcAt = fdp.ConsumeIntegralInRange<size_t>(0, dstPixels);
    dstAt = fdp.ConsumeIntegralInRange<size_t>(0, srcPixels);
    words = std::max(srcAt + srcPixels, dstAt + dstPixels);
  }
  GuardedBuffer shared(words * 2, side);
  GuardedBuffer srcMem(overlap ? 0 : srcPixels * 2, side),
      dstMem(overlap ? 0 : dstPixels * 2, side);
  Fill(shared, fdp);
  Fill(srcMem, fdp);
  Fill(dstMem, fdp);
  if (!overlap) srcMem.MakeReadOnly();
  const uint16_t* src = overlap ? shared.words() + srcAt : srcMem.words();
  uint16_t* dst = overlap ? shared.words() + dstAt : dstMem.words();

  const std::vector<uint16_t> srcCopy(src, src + srcPixels);
  std::vector<uint16_t> expected(dst, dst + dstPixels);
  const std::vector<uint16_t> before = expected;
  const bool nullSrc = nulls & 1, nullDst = nulls & 2;
  // The model, on copies: the source as it was, the destination's expected picture. An empty
  // image keeps the call's own (valid, unread) pointer.
  const int32_t want =
      yuv565_model::ModelRotate16(nullSrc          ? nullptr
                                  : srcPixels != 0 ? srcCopy.data()
                                                   : src,
                                  nullDst          ? nullptr
                                  : dstPixels != 0 ? expected.data()
                                                   : dst,
                                  c.srcWidth, c.srcHeight, c.srcX, c.srcY, c.winWidth, c.winHeight,
                                  c.dstX, c.dstY, c.dstWidth, c.dstHeight, c.rotation);
  yuv565_fuzz::Trace("gRotateRGB16",
                     {nullSrc, nullDst, c.srcWidth, c.srcHeight, c.srcX, c.srcY, c.winWidth,
                      c.winHeight, c.dstX, c.dstY, c.dstWidth, c.dstHeight, c.rotation, overlap});
  const int32_t got = gRotateRGB16(nullSrc ? nullptr : src, nullDst ? nullptr : dst, c.srcWidth,
                                   c.srcHeight, c.srcX, c.srcY, c.winWidth, c.winHeight, c.dstX,
                                   c.dstY, c.dstWidth, c.dstHeight, c.rotation);
  if (got != want) Fail("unexpected result code");
  if (!shared.SlackIntact() || !dstMem.SlackIntact()) Fail("wrote beside the destination");
  if (overlap && want == 0 && c.rotation != ROTATE_0) {
    // A turned copy onto its own source: its rectangle is unspecified, the rest unchanged.
    const yuv565_model::Placement p = yuv565_model::Rotate16Placement(
        c.srcWidth, c.srcHeight, c.srcX, c.srcY, c.winWidth, c.winHeight, c.dstX, c.dstY,
        c.dstWidth, c.dstHeight, c.rotation);
    for (size_t i = 0; i < dstPixels; ++i) {
      const int64_t col = static_cast<int64_t>(i) % c.dstWidth - p.dstX;
      const int64_t row = static_cast<int64_t>(i) / c.dstWidth - p.dstY;
      const bool inside = col >= 0 && col < p.OutWidth() && row >= 0 && row < p.OutHeight();
      if (!inside && dst[i] != before[i]) Fail("an overlapping turned copy wrote outside");
    }
    return 0;
  }
  if (dstPixels != 0 && std::memcmp(dst, expected.data(), dstPixels * 2) != 0) {
    Fail("destination differs from the model");
  }
  if (overlap || want != 0) return 0;
  // The kernel with the rows of every SIMD level gives the same picture.
  GuardedBuffer ref(dstPixels * 2, side);
  for (yuv565::Isa level : yuv565_fuzz::SimdLevels()) {
    if (dstPixels != 0) std::memcpy(ref.data(), before.data(), dstPixels * 2);
    yuv565::RotateCopyKernel* kernel =
        yuv565::KernelForTurn(c.rotation, yuv565::RotateRGB16By0, yuv565::RotateRGB16By90,
                              yuv565::RotateRGB16By180, yuv565::RotateRGB16By270);
    const yuv565::SourceImage16 source{c.srcWidth, c.srcHeight,
                                       {src, 2 * static_cast<ptrdiff_t>(c.srcWidth)}};
    kernel(source, {ref.words(), 2 * static_cast<ptrdiff_t>(c.dstWidth)}, c.srcX, c.srcY,
           c.winWidth, c.winHeight, c.dstX, c.dstY, c.dstWidth, c.dstHeight,
           yuv565::RotateRowsFor(level));
    if (dstPixels != 0 && std::memcmp(ref.data(), expected.data(), dstPixels * 2) != 0) {
      Fail("SIMD rows differ from the model");
    }
  }
  return 0;
}
