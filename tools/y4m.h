// SPDX-License-Identifier: BSD-3-Clause
// YUV4MPEG2 (Y4M) stream headers: parsing from bytes and writing back.
//
// A stream is one header line, "YUV4MPEG2" followed by space-separated tags and a newline, then
// frames, each a "FRAME" line (which may carry tags of its own) followed by the planes of one
// picture: Y, then U, then V, each row of the full plane width with no padding. Chroma planes
// are (width + 1) / 2 samples wide; for 4:2:0 they are (height + 1) / 2 rows high.
#ifndef YUV565_TOOLS_Y4M_H_
#define YUV565_TOOLS_Y4M_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace yuv565::tool {

// The longest header or frame line read; real streams use well under a hundred bytes.
constexpr size_t kY4mMaxLine = 4096;
constexpr std::string_view kY4mMagic = "YUV4MPEG2";

enum class Y4mChroma { k420, k422 };

struct Y4mHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  Y4mChroma chroma = Y4mChroma::k420;
  // The C tag as written: 420jpeg, 420mpeg2, 420paldv, 420 or 422.
  std::string chromaTag = "420jpeg";
  uint32_t rateNum = 25, rateDen = 1;     // F tag; 0:0 when the stream says "unknown"
  uint32_t aspectNum = 0, aspectDen = 0;  // A tag; 0:0 is unknown
  std::string range;  // "FULL", "LIMITED" from XCOLORRANGE, or empty when not stated
};

struct Y4mParse {
  bool ok = false;
  Y4mHeader header;
  std::string error;  // one line saying what is wrong; empty when ok
};

// Parses a stream header line without its newline, e.g. "YUV4MPEG2 W320 H240 F25:1 C420jpeg".
// Accepts 8-bit 4:2:0 (C420jpeg, C420mpeg2, C420paldv, C420, or no C tag) and C422, progressive
// (Ip or no I tag). Skips X tags except XCOLORRANGE (FULL or LIMITED), which it records.
// Refuses interlaced or unknown (I?) field order, other chroma layouts and deeper samples,
// naming the tag it found; a tag given twice; and any byte but printable ASCII and spaces.
// Width and height are 1 to 65535.
Y4mParse ParseY4mHeader(std::string_view line);

// Tests a frame line without its newline: "FRAME", optionally followed by a space and tags.
// Returns an empty string when it is one, otherwise what is wrong.
std::string CheckY4mFrameLine(std::string_view line);

// The header line for `header`, with its newline.
std::string Y4mHeaderLine(const Y4mHeader& header);

// Bytes of one frame's planes (not counting the FRAME line), computed in 64 bits; sizes up to
// 65535 cannot overflow it.
uint64_t Y4mFrameBytes(const Y4mHeader& header);

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_Y4M_H_
