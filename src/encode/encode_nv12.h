// SPDX-License-Identifier: BSD-3-Clause
// The RGB565-to-NV12 kernel, for the companion library: RGB565toYUV420's samples with the
// chroma written as U V pairs.
#ifndef YUV565_SRC_ENCODE_ENCODE_NV12_H_
#define YUV565_SRC_ENCODE_ENCODE_NV12_H_

#include <cstddef>
#include <cstdint>

#include "encode/encode.h"

namespace yuv565 {

// Converts the width x height image src (rows srcStride bytes apart, even) into the luma plane
// y (width x height bytes) and the chroma plane uv (height / 2 rows of width / 2 U V pairs),
// every sample as RGB565toYUV420 gives it. width > 0, height > 0; strides >= 0.
void RGB565toNV12(const uint16_t* src, ptrdiff_t srcStride, EncodePlane y, EncodePlane uv,
                  int32_t width, int32_t height, const EncodeRows& rows);

}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_NV12_H_
