// SPDX-License-Identifier: BSD-3-Clause
// A Linux framebuffer, or a regular file standing for one, mapped for drawing RGB565 frames in
// place: the geometry a device's driver states, or the one given for a file.
#ifndef YUV565_TOOLS_PANEL_H_
#define YUV565_TOOLS_PANEL_H_

#include <linux/fb.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "files.h"

namespace yuv565::tool {

struct PanelGeometry {
  uint32_t width = 0, height = 0;  // visible pixels
  uint32_t pitch = 0;              // bytes from one row to the next, at least 2 * width
};

// The visible area of a framebuffer from its driver's screen information, and in `offset`
// the byte where it starts in the mapped memory (the panning offset). Throws naming the
// device `name` unless it is 16 bits per pixel RGB565 (red in bits 15..11, green 10..5, blue
// 4..0), true colour, packed pixels, and its visible rows fit the memory the driver states.
PanelGeometry CheckFramebuffer(const std::string& name, const fb_var_screeninfo& var,
                               const fb_fix_screeninfo& fix, uint64_t* offset);

// A panel to draw on: a framebuffer device, or (with `given`) a regular file of
// given.pitch * given.height bytes at least, made or lengthened as needed and written in
// place, never replaced, so that it holds the last frame drawn.
class Panel {
 public:
  // Checks the path and a device's screen information; nothing is made or written yet.
  // `given` is null for a device; `input` must not be the same file.
  Panel(const std::string& path, const PanelGeometry* given, const InputFile& input);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  const std::string& name() const { return name_; }
  bool device() const { return device_; }
  const PanelGeometry& geometry() const { return geometry_; }
  // Makes a file's room and maps the panel's memory.
  void Map();
  // The first pixel of the visible area, once mapped; rows geometry().pitch bytes apart.
  uint16_t* pixels() const { return pixels_; }
  // Sets every visible pixel to `word`.
  void Fill(uint16_t word);
  // A file's pages written back to it (a device has nothing to write back).
  void Sync();

 private:
  std::string name_;
  int fd_ = -1;
  bool device_ = false;
  PanelGeometry geometry_;
  uint64_t offset_ = 0;  // of the visible area in the memory
  void* map_ = nullptr;
  size_t mapBytes_ = 0;
  uint16_t* pixels_ = nullptr;
};

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_PANEL_H_
