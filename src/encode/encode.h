// The RGB565-to-YUV 4:2:0 kernel: the frame driver over the rows of encode_rows.h.
#ifndef YUV565_SRC_ENCODE_ENCODE_H_
#define YUV565_SRC_ENCODE_ENCODE_H_

#include <cstdint>

#include "encode/encode_rows.h"

namespace yuv565 {

// Converts the width x height image src (rows of width pixels) into dst: the Y plane (width x
// height bytes, rows of width), then U and V (each width / 2 x height / 2 bytes, rows of
// width / 2). Row pairs 2k, 2k + 1 give chroma row k from their upper row; an odd last row
// and an odd last column give luma only. width > 0, height > 0; reads and writes nothing
// outside those sizes.
void RGB565toYUV420(const uint16_t* src, uint8_t* dst, int32_t width, int32_t height,
                    const EncodeRows& rows);

}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_H_
