// SPDX-License-Identifier: BSD-3-Clause
#include "panel.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace yuv565::tool {
namespace {

// Opens a framebuffer device or a plain file as a block of mapped RGB565 rows and draws into it.
// The constructor checks the path and settles the geometry, offset and mapping size; Map() must
// follow before Fill() or any use of pixels(), and Sync() comes after drawing. A device is opened
// in the constructor, because its driver has to be asked for the geometry, which CheckFramebuffer
// verifies, while a file is opened or made only in Map(). The destructor releases the mapping and
// descriptor.
std::string FieldText(const char* colour, const fb_bitfield& f) {
  return std::string(colour) + " " + std::to_string(f.length) + " bits at " +
         std::to_string(f.offset);
}

// Besides place and length, the bit order must be the usual one, with the most significant bit on
// the left.
bool Is(const fb_bitfield& f, uint32_t offset, uint32_t length) {
  return f.offset == offset && f.length == length && f.msb_right == 0;
}

}  // namespace

PanelGeometry CheckFramebuffer(const std::string& name, const fb_var_screeninfo& var,
                               const fb_fix_screeninfo& fix, uint64_t* offset) {
  if (var.bits_per_pixel != 16) {
    throw ToolError(name, "the framebuffer has " + std::to_string(var.bits_per_pixel) +
                              " bits per pixel; yuv565 show draws RGB565, 16 bits per pixel "
                              "(fbset -depth 16 may switch it)");
  }
  if (fix.type != FB_TYPE_PACKED_PIXELS || fix.visual != FB_VISUAL_TRUECOLOR ||
      var.grayscale != 0 || var.nonstd != 0) {
    throw ToolError(name,
                    "the framebuffer is 16 bits per pixel but not packed true-colour "
                    "pixels (type " +
                        std::to_string(fix.type) + ", visual " + std::to_string(fix.visual) +
                        "); yuv565 show draws RGB565");
  }
  // Sixteen bits per pixel alone isn't enough: a panel with red and blue swapped, or with five
  // bits of green, stops here.
  if (!Is(var.red, 11, 5) || !Is(var.green, 5, 6) || !Is(var.blue, 0, 5)) {
    throw ToolError(name, "the framebuffer is 16 bits per pixel but not RGB565 (" +
                              FieldText("red", var.red) + ", " + FieldText("green", var.green) +
                              ", " + FieldText("blue", var.blue) + "); yuv565 show draws RGB565");
  }
  // Ruling out zero rows here keeps var.yres - 1 below from wrapping around.
  if (var.xres == 0 || var.yres == 0 || var.xres > 65535 || var.yres > 65535 ||
      fix.line_length < uint64_t{var.xres} * 2) {
    throw ToolError(name, "the framebuffer states a visible area of " + std::to_string(var.xres) +
                              "x" + std::to_string(var.yres) + " with rows of " +
                              std::to_string(fix.line_length) + " bytes");
  }
  *offset = uint64_t{var.yoffset} * fix.line_length + uint64_t{var.xoffset} * 2;
  // The last row counts only its visible pixels, not its padding: 320x240 with a pitch of 1024 and
  // no panning ends at 1024 * 239 + 640 = 245376, not at 245760.
  const uint64_t end =
      *offset + uint64_t{fix.line_length} * (var.yres - 1) + uint64_t{var.xres} * 2;
  if (end > fix.smem_len) {
    throw ToolError(name, "the framebuffer's visible area ends at byte " + std::to_string(end) +
                              ", past its " + std::to_string(fix.smem_len) + " bytes of memory");
  }
  return PanelGeometry{var.xres, var.yres, fix.line_length};
}

Panel::Panel(const std::string& path, const PanelGeometry* given, const InputFile& input)
    : name_(path) {
  if (path.empty()) throw UsageError("yuv565", "a framebuffer name is empty");
  struct stat st {};
  const bool there = stat(path.c_str(), &st) == 0;
  // A missing path is no error yet: it is treated as a file, which Map() makes.
  if (!there && errno != ENOENT) throw ToolError(name_, "cannot open: " + SystemError());
  // Device and inode are compared instead of names, so a link to the input is caught too.
  if (there && st.st_dev == input.device() && st.st_ino == input.inode()) {
    throw ToolError(name_, "is the input file too; draw into another");
  }
  device_ = there && S_ISCHR(st.st_mode);
  if (there && !device_ && !S_ISREG(st.st_mode)) {
    throw ToolError(name_, "is neither a framebuffer device nor a regular file");
  }
  if (device_ && given != nullptr) {
    throw UsageError("yuv565 show", "--geometry and --pitch are for a regular file; " + path +
                                        " is a device, whose driver states its geometry");
  }
  if (!device_ && given == nullptr) {
    throw UsageError("yuv565 show", path +
                                        " is not a framebuffer device: give --geometry WxH "
                                        "(and --pitch BYTES) to draw into it as a panel dump");
  }
  // A file's fd_ stays -1 and its offset_ 0 until Map(), so a failure before then leaves the disk
  // untouched.
  if (!device_) {
    geometry_ = *given;
    mapBytes_ = CheckedCount(name_, uint64_t{geometry_.pitch} * geometry_.height, 1);
    return;
  }
  do {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) throw ToolError(name_, "cannot open for writing: " + SystemError());
  fb_var_screeninfo var{};
  fb_fix_screeninfo fix{};
  if (ioctl(fd_, FBIOGET_VSCREENINFO, &var) != 0 || ioctl(fd_, FBIOGET_FSCREENINFO, &fix) != 0) {
    // Taken before close(), which may change errno.
    const std::string reason = SystemError();
    close(fd_);
    throw ToolError(name_, "is not a framebuffer (its screen information: " + reason + ")");
  }
  // The destructor doesn't run for an object whose constructor throws, so the descriptor is closed
  // by hand.
  try {
    geometry_ = CheckFramebuffer(name_, var, fix, &offset_);
  } catch (...) {
    close(fd_);
    throw;
  }
  // The whole memory is mapped from byte 0, and Map() adds offset_ afterwards, because mmap takes
  // only page-aligned offsets.
  mapBytes_ = fix.smem_len;
}

void Panel::Map() {
  if (!device_) {
    do {
      // Without O_TRUNC an existing file keeps its contents, including bytes past the panel's.
      fd_ = open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_CREAT, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw ToolError(name_, "cannot open for writing: " + SystemError());
    // Its blocks are taken now, so that a full disk is reported here and not met by a write
    // into the mapping (which would end the program with SIGBUS).
    const int error = posix_fallocate(fd_, 0, static_cast<off_t>(mapBytes_));
    if (error != 0) {
      // posix_fallocate returns its error and doesn't set errno, which has to hold it for the
      // message.
      errno = error;
      throw ToolError(
          name_, "cannot make room for " + std::to_string(mapBytes_) + " bytes: " + SystemError());
    }
  }
  map_ = mmap(nullptr, mapBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (map_ == MAP_FAILED) {
    // MAP_FAILED isn't null, so it is reset to keep the destructor and Sync() from using it as a
    // mapping.
    map_ = nullptr;
    throw ToolError(name_,
                    "cannot map its " + std::to_string(mapBytes_) + " bytes: " + SystemError());
  }
  pixels_ = reinterpret_cast<uint16_t*>(static_cast<char*>(map_) + offset_);
}

Panel::~Panel() {
  if (map_ != nullptr) munmap(map_, mapBytes_);
  if (fd_ >= 0) close(fd_);
}

// Steps from row to row in bytes, since the pitch may exceed 2 * width; the padding between rows
// is left as it was.
void Panel::Fill(uint16_t word) {
  for (uint32_t y = 0; y < geometry_.height; ++y) {
    uint16_t* row =
        reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(pixels_) + size_t{y} * geometry_.pitch);
    for (uint32_t x = 0; x < geometry_.width; ++x) row[x] = word;
  }
}

// Waits until the file's pages are written, so that a write error surfaces here as an exception.
// Does nothing before Map().
void Panel::Sync() {
  if (!device_ && map_ != nullptr && msync(map_, mapBytes_, MS_SYNC) != 0) {
    throw ToolError(name_, "write error: " + SystemError());
  }
}

}  // namespace yuv565::tool
