// SPDX-License-Identifier: BSD-3-Clause
// A plain scalar implementation of every export, written the literal way: one output pixel at a
// time, its position, weights and chroma computed for that pixel, channels clamped with
// comparisons. It is the yardstick of the ARM instruction counts (compiled with the library's
// flags for the same target) and makes the same bytes as the exports for the frames the
// benchmarks use: whole frames of even size, windows at the origin, sizes under 16384.
#ifndef YUV565_BENCH_PLAIN_PLAIN_H_
#define YUV565_BENCH_PLAIN_PLAIN_H_

#include <cstdint>

#include "yuv565.h"

namespace yuv565::plain {

void ColorConv(const FrameDesc& frame, void* dst, uint32_t layout, uint32_t output);
void YUV420toRGB16Rotate(const FrameDesc& frame, uint16_t* dst, uint32_t rotation);
void RotateRGB16(const uint16_t* src, uint16_t* dst, int width, int height, uint32_t rotation);
// The crop (cx, cy, cw, ch) of each plane onto the whole destination; the frame's size is the
// luma plane's.
void ScaleFrame(const FrameDesc& from, const FrameDesc& to, int cx, int cy, int cw, int ch);
void ScaleRGB565(const uint16_t* src, uint16_t* dst, int srcWidth, int dstWidth, int dstHeight,
                 int cx, int cy, int cw, int ch);
void RGB565toYUV420(const uint16_t* src, uint8_t* dst, int width, int height);

}  // namespace yuv565::plain

#endif  // YUV565_BENCH_PLAIN_PLAIN_H_
