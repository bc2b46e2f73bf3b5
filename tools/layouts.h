// SPDX-License-Identifier: BSD-3-Clause
// The YUV layouts the tool reads and writes, by their FFmpeg pixel-format names, and the repacking
// between the rows of a file and the rows each library function reads.
//
// Files (raw frames and Y4M) hold every row at its full width and round chroma up: a plane of
// half-width chroma is (width + 1) / 2 samples wide, packed 4:2:2 rows are 4 * ((width + 1) / 2)
// bytes, and 4:2:0 chroma planes are (height + 1) / 2 rows high. The library rounds down and, in
// gColorConv_YUVtoRGB, reads luma rows of the width rounded down to even. Repack() moves a frame
// between the two, dropping what the target has no room for and repeating the last column or
// row where the target has more.
#ifndef YUV565_TOOLS_LAYOUTS_H_
#define YUV565_TOOLS_LAYOUTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "yuv565.h"

namespace yuv565::tool {

struct LayoutInfo {
  const char* name;   // FFmpeg pixel-format name, or ours where FFmpeg has none
  const char* alias;  // another accepted name, or nullptr
  YUVLayout code;     // gColorConv_YUVtoRGB's code, when `exported`
  bool exported;      // one of the six layouts of yuv565's converter
  uint32_t format;    // the companion library's YUV565X_ format code
  bool packed;
  bool chroma420;           // chroma halved down as well as across
  bool semiPlanar;          // NV12, NV21: Y, then one plane of interleaved chroma pairs
  const char* description;  // for --help
};

// The layouts: first the six of yuv565's converter, in the order of the YUVLayout codes,
// then those only the companion library yuv565x reads.
const std::vector<LayoutInfo>& Layouts();
// The layout called `name` (or its alias); nullptr when there is none.
const LayoutInfo* FindLayout(const std::string& name);
// The exported layout of `code`.
const LayoutInfo& LayoutOf(YUVLayout code);

// Bytes a row and rows of up to three planes; a plane of 0 rows is absent.
struct FrameShape {
  size_t cols[3] = {0, 0, 0};
  size_t rows[3] = {0, 0, 0};
  size_t PlaneBytes(int plane) const { return cols[plane] * rows[plane]; }
  size_t Bytes() const { return PlaneBytes(0) + PlaneBytes(1) + PlaneBytes(2); }
};

// Bytes of a row of a frame's planes as FFmpeg writes them: luma (or the packed row), chroma
// (a plane of U or V samples, or of NV12's pairs; 0 for packed layouts).
void RowBytes(const LayoutInfo& layout, uint32_t width, uint64_t* luma, uint64_t* chroma);

// A frame as files hold it (raw frames as FFmpeg writes them, Y4M frames); with strides (0
// for the row bytes), rows that many bytes apart, planes back to back.
FrameShape FileShape(const LayoutInfo& layout, uint32_t width, uint32_t height,
                     size_t lumaStride = 0, size_t chromaStride = 0);
// Bytes of FileShape(...) computed in 64 bits, to check before any size_t arithmetic.
uint64_t FileFrameBytes(const LayoutInfo& layout, uint32_t width, uint32_t height);
// The planes gColorConv_YUVtoRGB reads: luma rows of the width rounded down to even.
FrameShape ConvertShape(const LayoutInfo& layout, uint32_t width, uint32_t height);
// Planar 4:2:0 with full-width luma rows and chroma rounded down, the frame of
// gYUV420toRGB16Rotate, gScaleFrame, gScaleCroppedFrame and gRGB565toYUV420.
FrameShape LibraryShape420(uint32_t width, uint32_t height);

// Copies a 4:2:0 frame of `layout` (yuv420p, nv12 or nv21) of shape `from` at `src` into the
// library's planar shape `to` at `dst` (another buffer), separating interleaved chroma.
void ToPlanar420(const LayoutInfo& layout, const uint8_t* src, const FrameShape& from, uint8_t* dst,
                 const FrameShape& to);

// Copies a frame of shape `from` at `src` into shape `to` at `dst` (planes back to back).
// Columns and rows past the source's are copies of its last; a plane with no source samples
// becomes neutral chroma (128). `dst` may be `src` when no plane of `to` is larger than the
// same plane of `from` in rows or columns (a file's frame repacked into the library's rows).
void Repack(const uint8_t* src, const FrameShape& from, uint8_t* dst, const FrameShape& to);

// Parses "WxH" (1 to 65535 each). Returns false on anything else.
bool ParseSize(const std::string& text, uint32_t* width, uint32_t* height);

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_LAYOUTS_H_
