// Kernels of the rotation module, one per rotation code: each clips the window, finds where
// its top-left pixel goes and walks the rows with fixed steps, for every CPU level alike.
#ifndef YUV565_SRC_ROTATE_ROTATE_H_
#define YUV565_SRC_ROTATE_ROTATE_H_

#include <cstdint>

#include "rotate/rotate_rows.h"
#include "yuv565.h"

namespace yuv565 {

// Rotating converter kernels. `frame` and its planes are non-null and every position is
// >= 0. `dst` is the destination's first pixel: the kernel moves to (dstX, dstY) only once
// the clipped window holds at least one 2x2 block. Return 1.
int32_t YUV420toRGB16Rotate0(const FrameDesc* frame, uint16_t* dst, int32_t dstWidth,
                             int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t srcX,
                             int32_t srcY, int32_t winWidth, int32_t winHeight,
                             const RotateRows& rows);
int32_t YUV420toRGB16Rotate90(const FrameDesc* frame, uint16_t* dst, int32_t dstWidth,
                              int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t srcX,
                              int32_t srcY, int32_t winWidth, int32_t winHeight,
                              const RotateRows& rows);
int32_t YUV420toRGB16Rotate180(const FrameDesc* frame, uint16_t* dst, int32_t dstWidth,
                               int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t srcX,
                               int32_t srcY, int32_t winWidth, int32_t winHeight,
                               const RotateRows& rows);
int32_t YUV420toRGB16Rotate270(const FrameDesc* frame, uint16_t* dst, int32_t dstWidth,
                               int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t srcX,
                               int32_t srcY, int32_t winWidth, int32_t winHeight,
                               const RotateRows& rows);

// 16-bit copy kernels. src and dst are non-null and every position is >= 0. Return 0.
int32_t RotateRGB16By0(const uint16_t* src, uint16_t* dst, int32_t srcWidth, int32_t srcHeight,
                       int32_t srcX, int32_t srcY, int32_t winWidth, int32_t winHeight,
                       int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                       const RotateRows& rows);
int32_t RotateRGB16By90(const uint16_t* src, uint16_t* dst, int32_t srcWidth, int32_t srcHeight,
                        int32_t srcX, int32_t srcY, int32_t winWidth, int32_t winHeight,
                        int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                        const RotateRows& rows);
int32_t RotateRGB16By180(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                         int32_t srcHeight, int32_t srcX, int32_t srcY, int32_t winWidth,
                         int32_t winHeight, int32_t dstX, int32_t dstY, int32_t dstWidth,
                         int32_t dstHeight, const RotateRows& rows);
int32_t RotateRGB16By270(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                         int32_t srcHeight, int32_t srcX, int32_t srcY, int32_t winWidth,
                         int32_t winHeight, int32_t dstX, int32_t dstY, int32_t dstWidth,
                         int32_t dstHeight, const RotateRows& rows);

}  // namespace yuv565

#endif  // YUV565_SRC_ROTATE_ROTATE_H_
