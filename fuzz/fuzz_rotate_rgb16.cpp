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
#include "yuv565.h"

namespace {

using yuv565_fuzz::Fail;
using yuv565_fuzz::Guarded;

struct Call {
  int32_t srcWidth, srcHeight, srcX, srcY, winWidth, winHeight, dstX, dstY, dstWidth, dstHeight;
  uint32_t rotation;
};

// The model: applies the call to dst (dstWidth x dstHeight words) from a copy of the source
// and marks the pixels it writes. Returns the expected result.
int32_t Model(const Call& c, const std::vector<uint16_t>& src, uint16_t* dst,
              std::vector<bool>* written) {
  if (c.rotation > 3 || c.srcX < 0 || c.srcY < 0 || c.dstX < 0 || c.dstY < 0) return -1;
  const int64_t sx = std::min<int64_t>(c.srcX, std::max(c.srcWidth, 0));
  const int64_t sy = std::min<int64_t>(c.srcY, std::max(c.srcHeight, 0));
  const int64_t dx = std::min<int64_t>(c.dstX, std::max(c.dstWidth, 0));
  const int64_t dy = std::min<int64_t>(c.dstY, std::max(c.dstHeight, 0));
  const bool quarter = (c.rotation & 1) != 0;
  const int64_t roomAcross = quarter ? int64_t{c.dstHeight} - dy : int64_t{c.dstWidth} - dx;
  const int64_t roomDown = quarter ? int64_t{c.dstWidth} - dx : int64_t{c.dstHeight} - dy;
  const int64_t w = std::min({int64_t{c.winWidth}, int64_t{c.srcWidth} - sx, roomAcross});
  const int64_t h = std::min({int64_t{c.winHeight}, int64_t{c.srcHeight} - sy, roomDown});
  if (w <= 0 || h <= 0) return 0;
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      int64_t ox = x, oy = y;
      switch (c.rotation) {
        case ROTATE_90:
          ox = h - 1 - y;
          oy = x;
          break;
        case ROTATE_180:
          ox = w - 1 - x;
          oy = h - 1 - y;
          break;
        case ROTATE_270:
          ox = y;
          oy = w - 1 - x;
          break;
        default:
          break;
      }
      const auto at = static_cast<size_t>((dy + oy) * c.dstWidth + dx + ox);
      dst[at] = src[static_cast<size_t>((sy + y) * c.srcWidth + sx + x)];
      (*written)[at] = true;
    }
  }
  return 0;
}

uint32_t DrawRotation(FuzzedDataProvider& fdp) {
  if (fdp.ConsumeIntegralInRange<int>(0, 7) == 0) return fdp.ConsumeIntegral<uint32_t>();
  return fdp.ConsumeIntegralInRange<uint32_t>(0, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const bool atEnd = fdp.ConsumeBool();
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
  Guarded shared(words * 2, atEnd);
  Guarded srcMem(overlap ? 0 : srcPixels * 2, atEnd), dstMem(overlap ? 0 : dstPixels * 2, atEnd);
  shared.Fill(fdp);
  srcMem.Fill(fdp);
  dstMem.Fill(fdp);
  if (!overlap) srcMem.MakeReadOnly();
  const uint16_t* src = overlap ? shared.words() + srcAt : srcMem.words();
  uint16_t* dst = overlap ? shared.words() + dstAt : dstMem.words();

  const std::vector<uint16_t> srcCopy(src, src + srcPixels);
  std::vector<uint16_t> expected(dst, dst + dstPixels);
  const std::vector<uint16_t> before = expected;
  const bool nullSrc = nulls & 1, nullDst = nulls & 2;
  std::vector<bool> written(dstPixels, false);
  const int32_t want = nullSrc || nullDst ? -1 : Model(c, srcCopy, expected.data(), &written);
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
    for (size_t i = 0; i < dstPixels; ++i) {
      if (!written[i] && dst[i] != before[i]) Fail("an overlapping turned copy wrote outside");
    }
    return 0;
  }
  if (dstPixels != 0 && std::memcmp(dst, expected.data(), dstPixels * 2) != 0) {
    Fail("destination differs from the model");
  }
  if (overlap || want != 0) return 0;
  // The kernel with the rows of every SIMD level gives the same picture.
  Guarded ref(dstPixels * 2, atEnd);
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
