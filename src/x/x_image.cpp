// SPDX-License-Identifier: BSD-3-Clause
// The companion's argument tests. Nothing here reads a pixel; every test is on the descriptors.
#include "x/x_image.h"

#include <cstddef>
#include <cstdint>

#include "common/pixel.h"

namespace yuv565 {
namespace x {
namespace {

// The bound comes first because shifting a 32-bit value by 32 or more is undefined, and the code
// is the caller's. An unknown code is simply in no set.
bool In(FormatSet set, uint32_t format) { return format < 32 && ((set >> format) & 1u) != 0; }

// Planes the format uses.
int PlaneCount(uint32_t format) {
  // Meaningful only for a format already accepted: an unknown code would count as one plane.
  if (In(Formats({YUV565X_I420, YUV565X_I422, YUV565X_YV16}), format)) return 3;
  if (In(Formats({YUV565X_NV12, YUV565X_NV21}), format)) return 2;
  return 1;
}

// The bytes of one row of plane p and the plane's rows, as the format table of yuv565x.h gives
// them (luma rows of WE bytes where evenLuma).
struct PlaneShape {
  int64_t rowBytes, rows;
};
// Chroma sizes round down. For 5 by 3, I420 has luma rows of 5 bytes, or 4 with evenLuma, and U
// and V of one 2-byte row each; NV12 has one chroma row of 4 bytes.
PlaneShape ShapeOf(uint32_t format, int64_t w, int64_t h, int p, bool evenLuma) {
  const int64_t we = w & ~int64_t{1};
  switch (format) {
    case YUV565X_I420:
      return p == 0 ? PlaneShape{evenLuma ? we : w, h} : PlaneShape{w / 2, h / 2};
    case YUV565X_NV12:
    case YUV565X_NV21:
      return p == 0 ? PlaneShape{evenLuma ? we : w, h} : PlaneShape{2 * (w / 2), h / 2};
    case YUV565X_I422:
    case YUV565X_YV16:
      return p == 0 ? PlaneShape{evenLuma ? we : w, h} : PlaneShape{w / 2, h};
    case YUV565X_RGB565:
    case YUV565X_RGB565_SWAPPED:
      return PlaneShape{2 * w, h};
    case YUV565X_RGB24:
      return PlaneShape{3 * w, h};
    // Packed rows count the even width whatever evenLuma says: 5 pixels wide gives 8 bytes.
    default:  // packed 4:2:2
      return PlaneShape{2 * we, h};
  }
}

// Pointers beyond the format's own planes are not looked at, so they may be null or left unset.
bool PlanesPresent(const yuv565x_image& image) {
  for (int p = 0; p < PlaneCount(image.format); ++p) {
    if (image.plane[p] == nullptr) return false;
  }
  return true;
}

// Zero is a valid size. The upper bound also keeps block origins within the uint16_t that
// TurnConvert narrows them to.
bool SizeFits(const yuv565x_image& image) {
  return image.width >= 0 && image.width <= 65535 && image.height >= 0 && image.height <= 65535;
}

// Relies on sizes already tested, since the row bytes are computed from the width. Planes of
// 16-bit pixels must also have an even address and an even stride; with an odd stride every second
// row would start misaligned for uint16_t access.
bool StridesFit(const yuv565x_image& image, bool evenLuma) {
  const bool words = In(k16Bit, image.format);
  for (int p = 0; p < PlaneCount(image.format); ++p) {
    const PlaneShape s = ShapeOf(image.format, image.width, image.height, p, evenLuma);
    if (image.stride[p] < s.rowBytes || image.stride[p] < 0) return false;
    if (words && ((image.stride[p] & 1) != 0 ||
                  (reinterpret_cast<uintptr_t>(image.plane[p]) & 1u) != 0)) {
      return false;
    }
  }
  return true;
}

constexpr ConvCoeffs kFull601 = YUV565X_FACTORS_BT601_FULL;
constexpr ConvCoeffs kFull709 = YUV565X_FACTORS_BT709_FULL;
constexpr ConvCoeffs kLimited601 = YUV565X_FACTORS_BT601_LIMITED;
constexpr ConvCoeffs kLimited709 = YUV565X_FACTORS_BT709_LIMITED;
// The rows and the public header each name this factor; the build stops if they drift apart.
static_assert(kLimitedLuma == YUV565X_LIMITED_LUMA, "one limited-range luma factor");

// No colour given means full-range BT.601. Otherwise the form starts unswapped, as the byte order
// belongs to the destination and is filled in by CheckImages. On false, out may already be partly
// written.
bool Settle(const yuv565x_color* color, Colour* out) {
  if (color == nullptr) {
    *out = Colour{kFull601, kExportForm};
    return true;
  }
  if (color->range != YUV565X_RANGE_FULL && color->range != YUV565X_RANGE_LIMITED) return false;
  const bool limited = color->range == YUV565X_RANGE_LIMITED;
  out->form = ConvertForm{limited, false};
  switch (color->matrix) {
    case YUV565X_MATRIX_BT601:
      out->factors = limited ? kLimited601 : kFull601;
      return true;
    case YUV565X_MATRIX_BT709:
      out->factors = limited ? kLimited709 : kFull709;
      return true;
    // The caller's own factors are taken as they are for full range, but with limited range they
    // must also pass FactorsAreNarrow.
    case YUV565X_MATRIX_FACTORS:
      out->factors = ConvCoeffs{color->factors[0], color->factors[1], color->factors[2],
                                color->factors[3]};
      return !limited || FactorsAreNarrow(out->factors);
    default:
      return false;
  }
}

}  // namespace

// The order matters beyond which code is returned: the plane count is sound only for an accepted
// format, and the stride test only for accepted sizes. Colour is written before sizes and strides
// are tested, so callers may use it only after YUV565X_OK.
int32_t CheckImages(const yuv565x_image* src, const yuv565x_image* dst, const Operation& op,
                    const uint32_t* rotation, bool wantsColour, const yuv565x_color* color,
                    Colour* colour) {
  if (src == nullptr || dst == nullptr) return YUV565X_E_NULL;
  if (!In(op.srcFormats, src->format) || !In(op.dstFormats, dst->format)) return YUV565X_E_FORMAT;
  if (op.sameFormat && src->format != dst->format) return YUV565X_E_FORMAT;
  if (!PlanesPresent(*src) || !PlanesPresent(*dst)) return YUV565X_E_NULL;
  if (rotation != nullptr && *rotation > 3) return YUV565X_E_ROTATION;
  if (wantsColour && !Settle(color, colour)) return YUV565X_E_COLOR;
  // Has to follow Settle, which overwrites the whole form.
  if (wantsColour) colour->form.swapped = dst->format == YUV565X_RGB565_SWAPPED;
  if (!SizeFits(*src) || !SizeFits(*dst)) return YUV565X_E_SIZE;
  // Rotations 1 and 3 are the quarter turns, the odd values.
  const bool quarter = rotation != nullptr && (*rotation & 1u) != 0;
  if (op.size != SizeRule::kAny) {
    // With a quarter turn, a 640 by 480 source needs a destination 480 wide and 640 high.
    const int32_t w = quarter && op.size == SizeRule::kTurned ? src->height : src->width;
    const int32_t h = quarter && op.size == SizeRule::kTurned ? src->width : src->height;
    if (dst->width != w || dst->height != h) return YUV565X_E_SIZE;
  }
  // Short luma rows are allowed for the source only; a destination must hold its full width, 10
  // bytes for 5 RGB565 pixels.
  if (!StridesFit(*src, op.evenLuma) || !StridesFit(*dst, false)) return YUV565X_E_STRIDE;
  return YUV565X_OK;
}

// Expects an image that passed CheckImages. The planes are borrowed, not copied, so the caller's
// memory must outlive the frame.
SourceFrame SourceOf(const yuv565x_image& image) {
  SourceFrame s{};
  s.width = image.width;
  s.height = image.height;
  // For YV16 the order is 0, 2, 1, so s.plane[1] is U there too, and the kernels need no case for
  // it.
  const int order[3] = {0, image.format == YUV565X_YV16 ? 2 : 1,
                        image.format == YUV565X_YV16 ? 1 : 2};
  for (int p = 0; p < PlaneCount(image.format); ++p) {
    s.plane[p] = Plane<const uint8_t>{static_cast<const uint8_t*>(image.plane[order[p]]),
                                      image.stride[order[p]]};
  }
  return s;
}

}  // namespace x
}  // namespace yuv565
