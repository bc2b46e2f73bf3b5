// SPDX-License-Identifier: BSD-3-Clause
// The RGB565-to-YUV 4:2:0 kernel: the frame driver over the rows of encode_rows.h.
#ifndef YUV565_SRC_ENCODE_ENCODE_H_
#define YUV565_SRC_ENCODE_ENCODE_H_

#include <cstddef>
#include <cstdint>

#include "encode/encode_rows.h"

namespace yuv565 {

// One 8-bit plane of a destination: its first row and the bytes from one row to the next.
struct EncodePlane {
  uint8_t* data;
  ptrdiff_t stride;
};

// Converts the width x height image src (rows srcStride bytes apart, even) into the planes y
// (width x height bytes), u and v (each width / 2 x height / 2 bytes). Row pairs 2k, 2k + 1
// give chroma row k from their upper row; an odd last row and an odd last column give luma
// only. width > 0, height > 0; strides may be negative; reads and writes nothing outside those
// sizes.
void RGB565toYUV420(const uint16_t* src, ptrdiff_t srcStride, EncodePlane y, EncodePlane u,
                    EncodePlane v, int32_t width, int32_t height, const EncodeRows& rows);

}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_H_
