// SPDX-License-Identifier: BSD-3-Clause
// gColorConv_YUVtoRGB on frames of every size, layout and output code and on any factors, each
// plane and the destination exactly as large as the stride rules make them, against PROT_NONE
// pages; the descriptor, the factors and the planes read-only. Checks the result code, that a
// refused or empty call writes nothing, that the entry's picture equals the model's and the
// kernels' with the scalar rows and with every SIMD level this machine has. A second mode gives
// the window kernels arbitrary windows, which the entry never builds.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "convert/convert.h"
#include "convert/convert_rows.h"
#include "fuzz_support.h"
#include "support/models.h"
#include "yuv565.h"

namespace {

using yuv565::ConvertRows;
using yuv565::ConvWindow;
using yuv565::Isa;
using yuv565_fuzz::Fail;
using yuv565_fuzz::Fill;
using yuv565_fuzz::FillSources;
using yuv565_fuzz::GuardedBuffer;
using yuv565_fuzz::SideOf;

uint32_t DrawCode(FuzzedDataProvider& fdp, const uint32_t* valid, size_t count) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
      return fdp.ConsumeIntegral<uint32_t>();
    case 1:
      return fdp.ConsumeIntegralInRange<uint32_t>(0, 15);
    case 2:  // a valid code in the low byte, anything above it
      return valid[fdp.ConsumeIntegralInRange<size_t>(0, count - 1)] |
             (fdp.ConsumeIntegral<uint32_t>() & ~0xFFu);
    default:
      return valid[fdp.ConsumeIntegralInRange<size_t>(0, count - 1)];
  }
}

int32_t DrawFactor(FuzzedDataProvider& fdp, int32_t typical) {
  static constexpr int32_t kEdges[] = {
      0,         1,         -1,    (1 << 23) - 1, -((1 << 23) - 1), 1 << 23, -(1 << 23),
      INT32_MAX, INT32_MIN, 16384, -16384};
  switch (fdp.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
      return kEdges[fdp.ConsumeIntegralInRange<size_t>(0, sizeof(kEdges) / sizeof(kEdges[0]) - 1)];
    case 1:
      return fdp.ConsumeIntegral<int32_t>();
    case 2:
      return fdp.ConsumeIntegralInRange<int32_t>(-(1 << 16), 1 << 16);
    default:
      return typical + fdp.ConsumeIntegralInRange<int32_t>(-64, 64);
  }
}

// What each plane must hold for this layout code (low byte), per the stride rules.
struct PlaneSizes {
  size_t y, chroma;
};

PlaneSizes SizesFor(uint32_t code, int64_t w, int64_t h) {
  switch (code) {
    case YUV420_PLANAR:
    case YUV422_PLANAR:
    case YVU422_PLANAR:
    case YUYV_PACKED:
    case UYVY_PACKED:
    case VY1UY0_PACKED: {
      const yuv565_model::PlaneBytes b =
          yuv565_model::ExportPlaneBytes(code, static_cast<size_t>(w), static_cast<size_t>(h));
      return {b.plane[0], b.plane[1]};
    }
    default:
      return {0, 0};
  }
}

// Runs the kernel the entry picks for (code, output) on the whole frame, or on the windows,
// with the strides the entry's layout fixes; destination rows dstWin.width pixels long.
void RunKernel(uint32_t code, bool to565, const FrameDesc* f, void* dst, const ConvWindow& src,
               const ConvWindow& dstWin, const ConvCoeffs& c, const ConvertRows& rows) {
  const yuv565::SourceFrame s = yuv565::LayoutSource(*f, code);
  const yuv565::Plane<uint16_t> w{static_cast<uint16_t*>(dst), 2 * ptrdiff_t{dstWin.width}};
  const yuv565::Plane<uint8_t> b{static_cast<uint8_t*>(dst), 3 * ptrdiff_t{dstWin.width}};
  switch (code) {
    case YUV420_PLANAR:
      to565 ? yuv565::YUV420toRGB565(s, w, &src, &dstWin, &c, rows)
            : yuv565::YUV420toRGB24(s, b, &src, &dstWin, &c, rows);
      break;
    case YUV422_PLANAR:
    case YVU422_PLANAR:
      to565 ? yuv565::YUV422toRGB565(s, w, &c, rows) : yuv565::YUV422toRGB24(s, b, &c, rows);
      break;
    case YUYV_PACKED:
      to565 ? yuv565::YUYVtoRGB565(s, w, &src, &dstWin, &c, rows)
            : yuv565::YUYVtoRGB24(s, b, &src, &dstWin, &c, rows);
      break;
    case UYVY_PACKED:
      to565 ? yuv565::UYVYtoRGB565(s, w, &src, &dstWin, &c, rows)
            : yuv565::UYVYtoRGB24(s, b, &src, &dstWin, &c, rows);
      break;
    case VY1UY0_PACKED:
      to565 ? yuv565::VY1UY0toRGB565(s, w, &src, &dstWin, &c, rows)
            : yuv565::VY1UY0toRGB24(s, b, &src, &dstWin, &c, rows);
      break;
    default:
      Fail("no kernel for this layout");
  }
}

// The window kernels on an arbitrary source window and destination placement: the
// destination is dstWin.width x dstWin.height pixels, nothing else.
void FuzzWindowKernel(FuzzedDataProvider& fdp, GuardedBuffer::Side side) {
  static constexpr uint32_t kWindowLayouts[] = {YUV420_PLANAR, YUYV_PACKED, UYVY_PACKED,
                                                VY1UY0_PACKED};
  const uint32_t code = kWindowLayouts[fdp.ConsumeIntegralInRange<size_t>(0, 3)];
  const bool to565 = fdp.ConsumeBool();
  const uint16_t fw = yuv565_fuzz::DrawFrameSize(fdp);
  const auto fh = static_cast<uint16_t>(yuv565_fuzz::CapOther(fw, yuv565_fuzz::DrawFrameSize(fdp)));
  ConvWindow src{};
  src.x = static_cast<uint16_t>(yuv565_fuzz::DrawNear(fdp, fw / 2));
  src.y = static_cast<uint16_t>(yuv565_fuzz::DrawNear(fdp, fh / 2));
  src.width = yuv565_fuzz::DrawNear(fdp, fw);
  src.height = yuv565_fuzz::DrawNear(fdp, fh);
  ConvWindow dstWin{};
  dstWin.width = yuv565_fuzz::DrawNear(fdp, fw);
  dstWin.height = yuv565_fuzz::DrawInt32(fdp);
  if (dstWin.width > 0 && dstWin.height > 0) {
    dstWin.height = static_cast<int32_t>(yuv565_fuzz::CapOther(dstWin.width, dstWin.height));
  }
  dstWin.x = static_cast<uint16_t>(yuv565_fuzz::DrawNear(fdp, dstWin.width));
  dstWin.y = static_cast<uint16_t>(yuv565_fuzz::DrawNear(fdp, dstWin.height));
  const ConvCoeffs c{DrawFactor(fdp, 22973), DrawFactor(fdp, 5637), DrawFactor(fdp, 11699),
                     DrawFactor(fdp, 29032)};

  PlaneSizes sizes = SizesFor(code, fw, fh);
  // A packed window that starts on an odd row reads pairs from there on, so down to the
  // frame's odd last row: the window kernels get every row of a packed frame.
  if (code != YUV420_PLANAR) sizes.y = size_t{2} * (fw & ~1u) * fh;
  GuardedBuffer y(sizes.y, side), u(sizes.chroma, side), v(sizes.chroma, side);
  FillSources(fdp, {&y, &u, &v});
  const FrameDesc frame{y.data(), u.data(), v.data(), fw, fh};
  const size_t dstBytes = yuv565_fuzz::Pixels(dstWin.width, dstWin.height) * (to565 ? 2 : 3);
  GuardedBuffer ref(dstBytes, side), out(dstBytes, side);
  Fill(ref, fdp);
  out.CopyFrom(ref);
  yuv565_fuzz::Trace("window kernel", {code, to565, fw, fh, src.x, src.y, src.width, src.height,
                                       dstWin.x, dstWin.y, dstWin.width, dstWin.height});
  RunKernel(code, to565, &frame, ref.data(), src, dstWin, c,
            yuv565::ConvertRowsFor(Isa::kScalar, c));
  if (!ref.SlackIntact()) Fail("window kernel wrote beside its destination");
  const std::unique_ptr<uint8_t[]> before(new uint8_t[dstBytes + 1]);
  if (dstBytes != 0) std::memcpy(before.get(), out.data(), dstBytes);
  for (Isa level : yuv565_fuzz::SimdLevels()) {
    if (dstBytes != 0) std::memcpy(out.data(), before.get(), dstBytes);
    RunKernel(code, to565, &frame, out.data(), src, dstWin, c, yuv565::ConvertRowsFor(level, c));
    if (!out.SameAs(ref)) Fail("window kernel: SIMD rows differ from scalar rows");
  }
}

void FuzzEntry(FuzzedDataProvider& fdp, GuardedBuffer::Side side) {
  static constexpr uint32_t kLayouts[] = {YUV420_PLANAR, YUV422_PLANAR, YVU422_PLANAR,
                                          YUYV_PACKED,   UYVY_PACKED,   VY1UY0_PACKED};
  static constexpr uint32_t kOutputs[] = {RGB565_OUT, RGB24_OUT};
  const uint32_t layout = DrawCode(fdp, kLayouts, 6);
  const uint32_t output = DrawCode(fdp, kOutputs, 2);
  const uint16_t width = yuv565_fuzz::DrawFrameSize(fdp);
  const auto height =
      static_cast<uint16_t>(yuv565_fuzz::CapOther(width, yuv565_fuzz::DrawFrameSize(fdp)));
  // Which pointers are null: mostly none.
  const uint8_t nulls =
      fdp.ConsumeIntegralInRange<uint8_t>(0, 31) < 24 ? 0 : fdp.ConsumeIntegral<uint8_t>();
  const bool nullFrame = nulls & 1, nullY = nulls & 2, nullU = nulls & 4, nullV = nulls & 8,
             nullDst = nulls & 16;
  const bool useCoeffs = fdp.ConsumeBool();
  ConvCoeffs picked{DrawFactor(fdp, 22973), DrawFactor(fdp, 5637), DrawFactor(fdp, 11699),
                    DrawFactor(fdp, 29032)};

  const uint32_t code = layout & 0xFFu;
  const uint32_t out = output & 0xFFu;
  const bool planar = code == YUV420_PLANAR || code == YUV422_PLANAR || code == YVU422_PLANAR;
  const bool packed = code == YUYV_PACKED || code == UYVY_PACKED || code == VY1UY0_PACKED;
  int32_t expected = 0;
  if (nullFrame || nullY || nullDst || (planar && (nullU || nullV))) {
    expected = -2;
  } else if ((!planar && !packed) || (out != RGB565_OUT && out != RGB24_OUT)) {
    expected = -1;
  }
  // A refused call gets empty planes and destination: it must not read or write any.
  const PlaneSizes sizes = expected == 0 ? SizesFor(code, width, height) : PlaneSizes{0, 0};
  const size_t dstBytes = expected == 0 ? size_t{width} * height * (out == RGB565_OUT ? 2 : 3) : 0;

  GuardedBuffer y(sizes.y, side), u(sizes.chroma, side), v(sizes.chroma, side);
  FillSources(fdp, {&y, &u, &v});
  GuardedBuffer frameMem(sizeof(FrameDesc), side), coeffMem(sizeof(ConvCoeffs), side);
  const FrameDesc desc{nullY ? nullptr : y.data(), nullU ? nullptr : u.data(),
                       nullV ? nullptr : v.data(), width, height};
  std::memcpy(frameMem.data(), &desc, sizeof desc);
  std::memcpy(coeffMem.data(), &picked, sizeof picked);
  frameMem.MakeReadOnly();
  coeffMem.MakeReadOnly();
  const auto* frame = reinterpret_cast<const FrameDesc*>(frameMem.data());
  const auto* coeffs = reinterpret_cast<const ConvCoeffs*>(coeffMem.data());

  GuardedBuffer dst(dstBytes, side), ref(dstBytes, side);
  Fill(dst, fdp);
  ref.CopyFrom(dst);
  yuv565_fuzz::Trace("gColorConv_YUVtoRGB", {nulls, width, height, layout, output, useCoeffs,
                                             picked.vToR, picked.uToG, picked.vToG, picked.uToB});
  const int32_t result =
      gColorConv_YUVtoRGB(nullFrame ? nullptr : frame, nullDst ? nullptr : dst.data(), layout,
                          output, useCoeffs ? coeffs : nullptr);
  if (result != expected) Fail("unexpected result code");
  if (!dst.SlackIntact()) Fail("wrote beside the destination");
  GuardedBuffer model(dstBytes, side);
  model.CopyFrom(ref);
  if (yuv565_model::ModelColorConv(nullFrame ? nullptr : frame, nullDst ? nullptr : model.data(),
                                   layout, output, useCoeffs ? coeffs : nullptr) != expected) {
    Fail("result code differs from the model");
  }
  if (!dst.SameAs(model)) Fail("destination differs from the model");
  if (expected != 0) return;

  const bool readsNoRow = height == 1 && (code == YUV420_PLANAR || packed);
  if (width < 2 || height == 0 || readsNoRow) {
    if (!dst.SameAs(ref)) Fail("an empty frame wrote pixels");
    return;
  }
  // The same picture from the kernels, scalar rows and every SIMD level.
  const ConvCoeffs factors = useCoeffs ? picked : ConvCoeffs YUV565_COEFFS_BT601_FULL;
  const ConvWindow whole{0, 0, width, height};
  const std::unique_ptr<uint8_t[]> before(new uint8_t[dstBytes]);
  std::memcpy(before.get(), ref.data(), dstBytes);
  RunKernel(code, out == RGB565_OUT, frame, ref.data(), whole, whole, factors,
            yuv565::ConvertRowsFor(Isa::kScalar, factors));
  if (!dst.SameAs(ref)) Fail("entry differs from the scalar kernel");
  for (Isa level : yuv565_fuzz::SimdLevels()) {
    std::memcpy(ref.data(), before.get(), dstBytes);
    RunKernel(code, out == RGB565_OUT, frame, ref.data(), whole, whole, factors,
              yuv565::ConvertRowsFor(level, factors));
    if (!dst.SameAs(ref)) Fail("SIMD rows differ from scalar rows");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const uint8_t mode = fdp.ConsumeIntegral<uint8_t>();
  const GuardedBuffer::Side side = SideOf((mode & 1) == 0);
  if ((mode & 6) == 6) {
    FuzzWindowKernel(fdp, side);
  } else {
    FuzzEntry(fdp, side);
  }
  return 0;
}
