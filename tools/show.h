// SPDX-License-Identifier: BSD-3-Clause
// yuv565 show: a 4:2:0 clip played on a framebuffer panel (or a file standing for one) through
// the rotating converter, at the clip's frame rate.
#ifndef YUV565_TOOLS_SHOW_H_
#define YUV565_TOOLS_SHOW_H_

#include <cstdint>
#include <string>

#include "options.h"

namespace yuv565::tool {

void RunShow(const Command& c, const Args& args, Context& ctx);

// A frame rate as a fraction; 0/1 stands for "as fast as frames can be drawn".
struct FrameRate {
  uint32_t num = 25, den = 1;
};

// --fps: "30", "29.97" (up to three decimals), "30000/1001", or 0 for no pacing; throws
// UsageError otherwise.
FrameRate ParseFrameRate(const std::string& where, const std::string& text);

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_SHOW_H_
