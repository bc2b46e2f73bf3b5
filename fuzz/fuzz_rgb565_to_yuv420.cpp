// SPDX-License-Identifier: BSD-3-Clause
// gRGB565toYUV420 on sizes anywhere in 32 bits: the source exactly width x height pixels and
// the destination exactly its Y, U and V planes (none when a size is not positive), against
// PROT_NONE pages, the source read-only. Checks the destination against the model, that a call
// that must write nothing leaves it unchanged, and that every other call equals the kernel's
// with the scalar rows and with each SIMD level.
#include <cstdint>

#include "encode/encode.h"
#include "fuzz_support.h"
#include "support/models.h"
#include "yuv565.h"

namespace {

using yuv565_fuzz::Fail;
using yuv565_fuzz::Fill;
using yuv565_fuzz::FillSources;
using yuv565_fuzz::GuardedBuffer;
using yuv565_fuzz::SideOf;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const GuardedBuffer::Side side = SideOf(fdp.ConsumeBool());
  const int32_t width = yuv565_fuzz::DrawInt32(fdp);
  int32_t height = yuv565_fuzz::DrawInt32(fdp);
  if (width > 0 && height > 0) height = static_cast<int32_t>(yuv565_fuzz::CapOther(width, height));
  const uint8_t nulls =
      fdp.ConsumeIntegralInRange<uint8_t>(0, 15) < 14 ? 0 : fdp.ConsumeIntegral<uint8_t>();
  const size_t pixels = yuv565_fuzz::Pixels(width, height);
  const size_t chroma = pixels == 0 ? 0 : size_t(width / 2) * size_t(height / 2);

  GuardedBuffer src(pixels * 2, side), dst(pixels + 2 * chroma, side);
  FillSources(fdp, {&src});
  Fill(dst, fdp);
  GuardedBuffer before(dst.size(), side);
  before.CopyFrom(dst);
  const uint16_t* s = (nulls & 1) ? nullptr : src.words();
  uint8_t* d = (nulls & 2) ? nullptr : dst.data();
  gRGB565toYUV420(s, d, width, height);
  if (!dst.SlackIntact()) Fail("wrote beside the destination");
  GuardedBuffer model(dst.size(), side);
  model.CopyFrom(before);
  yuv565_model::ModelRgbToYuv(s, d == nullptr ? nullptr : model.data(), width, height);
  if (!dst.SameAs(model)) Fail("export differs from the model");
  if (s == nullptr || d == nullptr || pixels == 0) {
    if (!dst.SameAs(before)) Fail("a call that writes nothing wrote bytes");
    return 0;
  }
  GuardedBuffer ref(dst.size(), side);
  // The export's layout: Y rows of width, then U and V rows of width / 2.
  auto kernel = [&](yuv565::Isa level) {
    const ptrdiff_t w = width, c = w / 2;
    uint8_t* u = ref.data() + w * height;
    yuv565::RGB565toYUV420(s, 2 * w, {ref.data(), w}, {u, c}, {u + c * (height / 2), c}, width,
                           height, yuv565::EncodeRowsFor(level));
  };
  ref.CopyFrom(before);
  kernel(yuv565::Isa::kScalar);
  if (!dst.SameAs(ref)) Fail("export differs from the scalar kernel");
  for (yuv565::Isa level : yuv565_fuzz::SimdLevels()) {
    ref.CopyFrom(before);
    kernel(level);
    if (!dst.SameAs(ref)) Fail("SIMD rows differ from scalar rows");
  }
  return 0;
}
