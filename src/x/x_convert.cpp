// SPDX-License-Identifier: BSD-3-Clause
// yuv565x_convert and yuv565x_rotate_convert: the tests of x_image.h, the factors and form
// settled once, one row table, one kernel.
#include <cstdint>

#include "common/cpu.h"
#include "convert/convert.h"
#include "rotate/rotate.h"
#include "x/x_turn.h"
#include "x/x_image.h"
#include "yuv565x.h"

namespace yuv565 {
namespace x {
namespace {

// The window kernels of each packed and 4:2:0 source, by format code; 4:2:2 planar formats
// take the frame kernels.
template <typename Pixel>
WindowKernel<Pixel>* WindowKernelFor(uint32_t format);
// The default serves VY1UY0 and would equally take any code without a case of its own, so I422 and
// YV16 must be branched off before the lookup, as ConvertWhole does.
template <>
WindowKernel<uint16_t>* WindowKernelFor<uint16_t>(uint32_t format) {
  switch (format) {
    case YUV565X_I420: return YUV420toRGB565;
    case YUV565X_NV12: return NV12toRGB565;
    case YUV565X_NV21: return NV21toRGB565;
    case YUV565X_YUYV: return YUYVtoRGB565;
    case YUV565X_UYVY: return UYVYtoRGB565;
    case YUV565X_YVYU: return YVYUtoRGB565;
    case YUV565X_VYUY: return VYUYtoRGB565;
    default: return VY1UY0toRGB565;
  }
}
// The same cases as the 16-bit table, with 3-byte kernels. A format added to one table has to be
// added to the other, or its images fall to the VY1UY0 kernel for one pixel size only.
template <>
WindowKernel<uint8_t>* WindowKernelFor<uint8_t>(uint32_t format) {
  switch (format) {
    case YUV565X_I420: return YUV420toRGB24;
    case YUV565X_NV12: return NV12toRGB24;
    case YUV565X_NV21: return NV21toRGB24;
    case YUV565X_YUYV: return YUYVtoRGB24;
    case YUV565X_UYVY: return UYVYtoRGB24;
    case YUV565X_YVYU: return YVYUtoRGB24;
    case YUV565X_VYUY: return VYUYtoRGB24;
    default: return VY1UY0toRGB24;
  }
}

// Pixel picks the kernel table and the type of the output plane, and planar422 has to be the frame
// kernel of that same pixel size. Only the factors are handed on from colour; its form has no
// other way to the kernel than through rows, which must therefore have been chosen with it.
template <typename Pixel>
void ConvertWhole(const yuv565x_image& src, const yuv565x_image& dst, const Colour& colour,
                  const ConvertRows& rows, FrameKernel<Pixel>* planar422) {
  // SourceOf has already put U before V, so one planar422 kernel serves both I422 and YV16.
  const SourceFrame frame = SourceOf(src);
  const Plane<Pixel> out = PlaneOf<Pixel>(dst, 0);
  if (src.format == YUV565X_I422 || src.format == YUV565X_YV16) {
    planar422(frame, out, &colour.factors, rows);
    return;
  }
  // One window stands for both the source and the destination rectangle, which holds because the
  // sizes were tested to be equal.
  const ConvWindow whole{0, 0, src.width, src.height};
  WindowKernelFor<Pixel>(src.format)(frame, out, &whole, &whole, &colour.factors, rows);
}

}  // namespace
}  // namespace x
}  // namespace yuv565

using namespace yuv565;

extern "C" YUV565X_API uint32_t yuv565x_version(void) { return YUV565X_VERSION_NUMBER; }

// Settles the colour while testing the arguments, picks rows for this CPU, those factors and that
// form, then converts the whole image in one kernel call. No pixel is written unless every test
// passed.
extern "C" YUV565X_API int32_t yuv565x_convert(const yuv565x_image* src, const yuv565x_image* dst,
                                               const yuv565x_color* color) {
  // The final true lets source luma rows be one byte short at odd widths: an I420 source 5 wide
  // passes with a luma stride of 4.
  const x::Operation op{x::kYuvSources, x::kRgbOut, false, x::SizeRule::kSame, true};
  x::Colour colour{};
  const int32_t result = x::CheckImages(src, dst, op, nullptr, true, color, &colour);
  if (result != YUV565X_OK) return result;
  // The rows depend on the form, and CheckImages records a byte-swapped destination there. That is
  // why RGB565 and its swapped twin can share the uint16_t branch below.
  const ConvertRows rows = ConvertRowsFor(CpuLevel(), colour.factors, colour.form);
  if (dst->format == YUV565X_RGB24) {
    x::ConvertWhole<uint8_t>(*src, *dst, colour, rows, YUV422toRGB24);
  } else {
    x::ConvertWhole<uint16_t>(*src, *dst, colour, rows, YUV422toRGB565);
  }
  return YUV565X_OK;
}

// Two routes lead to the turned RGB565 image: fused kernels with built-in colour where source,
// size and factors all suit them, and otherwise TurnConvert, which converts block by block and
// copies each block turned.
extern "C" YUV565X_API int32_t yuv565x_rotate_convert(const yuv565x_image* src,
                                                      const yuv565x_image* dst,
                                                      const yuv565x_color* color,
                                                      uint32_t rotation) {
  const x::Operation op{x::k420, x::k16Bit, false, x::SizeRule::kTurned, true};
  x::Colour colour{};
  // Passing &rotation has values above 3 refused here, so the kernel choices below see only 0 to
  // 3.
  const int32_t result = x::CheckImages(src, dst, op, &rotation, true, color, &colour);
  if (result != YUV565X_OK) return result;
  const Isa level = CpuLevel();
  const ConvCoeffs fixed = RotateConvCoeffs;
  // The OR has its low bit clear only when both sizes are even: 6 | 4 is 6 and passes, 6 | 5 is 7
  // and does not.
  const bool evenSizes = ((src->width | src->height) & 1) == 0;
  // The fused call carries neither factors nor form, so each condition must hold exactly; a single
  // differing factor, limited range or swapped output would otherwise be ignored and give wrong
  // colours.
  if (src->format == YUV565X_I420 && !colour.form.limited && !colour.form.swapped && evenSizes &&
      colour.factors.vToR == fixed.vToR && colour.factors.uToG == fixed.uToG &&
      colour.factors.vToG == fixed.vToG && colour.factors.uToB == fixed.uToB) {
    // gYUV420toRGB16Rotate's own colour: its fused rows.
    KernelForTurn<RotateConvertKernel>(rotation, YUV420toRGB16Rotate0, YUV420toRGB16Rotate90,
                                       YUV420toRGB16Rotate180, YUV420toRGB16Rotate270)(
        x::SourceOf(*src), x::PlaneOf<uint16_t>(*dst, 0), dst->width, dst->height, 0, 0, 0, 0,
        src->width, src->height, RotateRowsFor(level));
    return YUV565X_OK;
  }
  // k420 admits just three formats, so whatever is neither I420 nor NV12 here is NV21.
  TurnConvert(x::SourceOf(*src), src->format == YUV565X_I420  ? TurnSource::kPlanar
                                 : src->format == YUV565X_NV12 ? TurnSource::kNV12
                                                               : TurnSource::kNV21,
              x::PlaneOf<uint16_t>(*dst, 0), rotation, colour.factors,
              ConvertRowsFor(level, colour.factors, colour.form), RotateRowsFor(level));
  return YUV565X_OK;
}
