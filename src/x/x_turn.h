// SPDX-License-Identifier: BSD-3-Clause
// The companion's rotating converter for any colour and 4:2:0 layout, made of two modules'
// kernels: the colour converter's window kernel into a small block on the stack, then the
// 16-bit copy kernel turned. It lives here, beside the entries, so that neither module links
// the other; the fused rows of rotate_rows.h (fixed factors, planar chroma, machine byte order)
// remain the rotating converter's own path.
#ifndef YUV565_SRC_X_X_TURN_H_
#define YUV565_SRC_X_X_TURN_H_

#include <cstdint>

#include "common/frame.h"
#include "convert/convert_rows.h"
#include "rotate/rotate_rows.h"
#include "yuv565.h"

namespace yuv565 {

// Where a 4:2:0 source keeps its chroma: U and V planes, or one plane of U V or V U pairs.
enum class TurnSource { kPlanar, kNV12, kNV21 };

// Source block of the turned conversion: columns and rows (even), and the most either may grow
// by to take a lone last column or row.
inline constexpr int32_t kTurnColumns = 64;
inline constexpr int32_t kTurnRows = 16;

// Converts the whole of `src` into RGB565 turned by `rotation` (0..3 quarter turns
// clockwise) into dst, which holds src's size, or its height x width for a quarter turn.
// Every pixel is the one the colour converter's window kernel gives the whole frame (odd last
// column and row repeating their neighbours, the 2x2 dither on the source pixel), with the
// rows of `convertRows`; blocks of kTurnColumns x kTurnRows source pixels (one more where a
// lone column or row would be left) are converted into a buffer on the stack and copied turned
// with `rotateRows`. Sources under 2 pixels in either direction write nothing.
void TurnConvert(const SourceFrame& src, TurnSource kind, const Plane<uint16_t>& dst,
                 uint32_t rotation, const ConvCoeffs& coeffs, const ConvertRows& convertRows,
                 const RotateRows& rotateRows);

}  // namespace yuv565

#endif  // YUV565_SRC_X_X_TURN_H_
