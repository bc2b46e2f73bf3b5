// SPDX-License-Identifier: BSD-3-Clause
// The companion library's argument tests, written once for its five operations: descriptors,
// formats, planes, rotation, colour, sizes and strides in the order yuv565x.h states, and the
// internal records the kernels take.
#ifndef YUV565_SRC_X_X_IMAGE_H_
#define YUV565_SRC_X_X_IMAGE_H_

#include <cstdint>
#include <initializer_list>

#include "common/frame.h"
#include "convert/convert_rows.h"
#include "yuv565.h"
#include "yuv565x.h"

namespace yuv565 {
namespace x {

// A set of format codes, bit (1 << code).
using FormatSet = uint32_t;
constexpr FormatSet Formats(std::initializer_list<uint32_t> codes) {
  FormatSet s = 0;
  for (uint32_t c : codes) s |= FormatSet{1} << c;
  return s;
}
inline constexpr FormatSet kYuvSources =
    Formats({YUV565X_I420, YUV565X_NV12, YUV565X_NV21, YUV565X_I422, YUV565X_YV16, YUV565X_YUYV,
             YUV565X_UYVY, YUV565X_YVYU, YUV565X_VYUY, YUV565X_VY1UY0});
inline constexpr FormatSet k420 = Formats({YUV565X_I420, YUV565X_NV12, YUV565X_NV21});
inline constexpr FormatSet kRgbOut =
    Formats({YUV565X_RGB565, YUV565X_RGB565_SWAPPED, YUV565X_RGB24});
inline constexpr FormatSet k16Bit = Formats({YUV565X_RGB565, YUV565X_RGB565_SWAPPED});

// How the destination's size must follow the source's.
enum class SizeRule {
  kSame,     // equal sizes
  kTurned,   // equal, or width and height exchanged for a quarter turn
  kAny,      // any sizes (scaling)
};

// What an operation asks of its two images. Luma rows of WE bytes are enough where
// `evenLuma` (the YUV-to-RGB converters read no more).
struct Operation {
  FormatSet srcFormats, dstFormats;
  bool sameFormat;  // dst must have src's format
  SizeRule size;
  bool evenLuma;
};

// The colour settled for the rows: factors and form.
struct Colour {
  ConvCoeffs factors;
  ConvertForm form;
};

// Runs the tests of yuv565x.h in their order: returns YUV565X_OK or the first failure's code.
// rotation and color are tested when given (non-null `rotation`; `wantsColour`).
int32_t CheckImages(const yuv565x_image* src, const yuv565x_image* dst, const Operation& op,
                    const uint32_t* rotation, bool wantsColour, const yuv565x_color* color,
                    Colour* colour);

// The source as the kernels take it: planes in the order luma, U, V (YV16's V and U planes
// exchanged; NV12 and NV21 chroma pairs in plane[1]; packed data in plane[0]).
SourceFrame SourceOf(const yuv565x_image& image);

// One plane of the image as a kernel destination or source.
template <typename T>
Plane<T> PlaneOf(const yuv565x_image& image, int p) {
  return Plane<T>{static_cast<T*>(image.plane[p]), image.stride[p]};
}

}  // namespace x
}  // namespace yuv565

#endif  // YUV565_SRC_X_X_IMAGE_H_
