// SPDX-License-Identifier: BSD-3-Clause
// The tool's pictures in and out: what kind of file a name or its first bytes say, YUV frames
// from Y4M streams and raw frames, RGB565 pictures from PNGs and raw words, RGB and YUV
// outputs, the choice of frames and the progress line.
#ifndef YUV565_TOOLS_STREAMS_H_
#define YUV565_TOOLS_STREAMS_H_

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include "files.h"
#include "layouts.h"
#include "options.h"
#include "png_io.h"
#include "y4m.h"
#include "yuv565.h"
#include "yuv565x.h"

namespace yuv565::tool {

// "WxH".
inline std::string SizeText(uint32_t w, uint32_t h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// A FrameDesc over a frame of `shape` in `buffer`: planes back to back, packed data in plane0.
inline FrameDesc DescOf(std::vector<uint8_t>& buffer, const FrameShape& shape, uint32_t width,
                        uint32_t height) {
  FrameDesc d{};
  d.plane0 = buffer.data();
  if (shape.rows[1] != 0) {
    d.plane1 = buffer.data() + shape.PlaneBytes(0);
    d.plane2 = d.plane1 + shape.PlaneBytes(1);
  }
  d.width = static_cast<uint16_t>(width);
  d.height = static_cast<uint16_t>(height);
  return d;
}

// A companion-library image over a frame of `layout` held as `shape` says (planes back to
// back, rows cols[p] bytes apart) in `data`.
inline yuv565x_image ImageOf(uint8_t* data, const FrameShape& shape, const LayoutInfo& layout,
                             uint32_t width, uint32_t height) {
  yuv565x_image m{};
  m.format = layout.format;
  m.width = static_cast<int32_t>(width);
  m.height = static_cast<int32_t>(height);
  uint8_t* at = data;
  for (int p = 0; p < 3 && shape.rows[p] != 0; ++p) {
    m.plane[p] = at;
    m.stride[p] = static_cast<ptrdiff_t>(shape.cols[p]);
    at += shape.PlaneBytes(p);
  }
  return m;
}

// The part of a 4:2:0 image (I420, NV12, NV21) from column x and row y on, `width` x
// `height`: its plane pointers moved (chroma by x / 2 samples and y / 2 rows).
inline yuv565x_image Window420(const yuv565x_image& image, uint32_t x, uint32_t y, uint32_t width,
                               uint32_t height) {
  yuv565x_image m = image;
  m.width = static_cast<int32_t>(width);
  m.height = static_cast<int32_t>(height);
  const ptrdiff_t pair = image.format == YUV565X_I420 ? 1 : 2;  // bytes of a chroma sample
  m.plane[0] = static_cast<uint8_t*>(m.plane[0]) + ptrdiff_t{y} * m.stride[0] + x;
  for (int p = 1; p < 3; ++p) {
    if (m.plane[p] == nullptr) continue;
    m.plane[p] = static_cast<uint8_t*>(m.plane[p]) + ptrdiff_t{y / 2} * m.stride[p] +
                 ptrdiff_t{x / 2} * pair;
  }
  return m;
}

// Draws the window (x, y, w, h) of a 4:2:0 image turned by `rotation` on a canvas of
// canvasW x canvasH pixels of `dstFormat` (RGB565 or RGB565_SWAPPED) whose rows are `pitch`
// bytes apart, the turned window's top-left corner at (atX, atY): as gYUV420toRGB16Rotate
// does, the window is cut at its right and bottom edges to the image, then to the canvas
// (turned by a quarter: its width against the rows below atY, its height against the columns
// right of atX), then rounded down to even, and only the pixels it covers are written.
// Returns the library's result: YUV565X_OK, also when less than 2x2 is left.
int32_t DrawTurned(const yuv565x_image& image, int64_t x, int64_t y, int64_t w, int64_t h,
                   void* canvas, uint32_t canvasW, uint32_t canvasH, size_t pitch, int64_t atX,
                   int64_t atY, uint32_t rotation, uint32_t dstFormat, const yuv565x_color& colour);

// The progress line on stderr: frames done, of how many when the input's size says.
class Progress {
 public:
  Progress(bool enabled, const char* label, uint64_t total)
      : enabled_(enabled),
        label_(label),
        total_(total),
        start_(std::chrono::steady_clock::now()),
        last_(start_) {}
  ~Progress() { Finish(); }
  // Ends the progress line, so what follows starts on a line of its own.
  void Finish() {
    if (shown_) std::cerr << "\n";
    shown_ = false;
  }
  void Frame(uint64_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done != total_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
    const uint64_t fps10 = ms > 0 ? done * 10000 / static_cast<uint64_t>(ms) : 0;
    std::cerr << "\r" << label_ << ": frame " << done;
    if (total_ != 0) std::cerr << " of " << total_;
    std::cerr << ", " << fps10 / 10 << "." << fps10 % 10 << " frames/s   " << std::flush;
    shown_ = true;
  }

 private:
  bool enabled_;
  const char* label_;
  uint64_t total_;
  std::chrono::steady_clock::time_point start_, last_;
  bool shown_ = false;
};

// ---------------------------------------------------------------------------------------------
// Kinds of file

enum class FileKind { kUnstated, kY4m, kPng, kRawYuv, kRawRgb565, kRawRgb24, kForeign };

// What a name says by its extension: .y4m, .png, .yuv, .rgb565, .rgb or .rgb24, another
// picture or video format's extension (kForeign), or nothing (kUnstated: no extension the
// tool knows, "-", a descriptor name).
FileKind KindOfName(const std::string& path);
// What an input's name says: as KindOfName, but .nv12 and .nv21 are raw YUV (of that
// layout), which the tool reads but never writes.
FileKind InputKindOfName(const std::string& path);
// "a Y4M stream", "a PNG", ... for messages.
const char* KindText(FileKind kind);

// What a command writes to `path`: the kind its name says, or --container's for a name that
// says nothing, or `raw` when neither does. Throws UsageError when that is not in `accepted`
// or --container disagrees with the name.
FileKind OutputKind(const std::string& where, const Args& args, const std::string& path,
                    std::initializer_list<FileKind> accepted, FileKind raw);
// Throws UsageError when the name of input `path` says a kind not in `accepted`.
void CheckInputName(const std::string& where, const std::string& path,
                    std::initializer_list<FileKind> accepted);
// What an opened input holds: the kind its name says (.y4m, .png), else what its first bytes
// say (a Y4M or PNG signature), else `raw`. Throws naming the input when the bytes show a
// kind not in `accepted`.
FileKind InputKind(InputFile& in, std::initializer_list<FileKind> accepted, FileKind raw,
                   const std::string& where);

// ---------------------------------------------------------------------------------------------
// Inputs

// YUV frames from a Y4M stream or raw frames, one at a time, in the file's own row layout.
class YuvInput {
 public:
  // `kind` is kY4m or kRawYuv (from InputKind); reads a Y4M header.
  YuvInput(const std::string& where, InputFile& file, FileKind kind, const Args& args,
           bool only420);

  const std::string& name() const { return file_.name(); }
  const LayoutInfo& layout() const { return *layout_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  bool isY4m() const { return y4m_; }
  const Y4mHeader& header() const { return header_; }
  // The rows Next() fills: the whole frame, or the band of KeepRows(); planes back to back,
  // each row cols[p] bytes (wider than its samples with --stride).
  const FrameShape& shape() const { return shape_; }
  uint32_t rows() const { return keepRows_; }
  // Frames in a regular file (for Y4M as its size suggests); 0 for a stream, not known ahead.
  uint64_t frames() const { return frames_; }

  // Makes Next() keep luma rows [first, first + count) only (first even for 4:2:0), and the
  // chroma rows that go with them; the rest of each frame is read and dropped.
  void KeepRows(uint32_t first, uint32_t count);

  // Reads the next frame into `frame` (shape().Bytes() bytes); false after the last.
  bool Next(std::vector<uint8_t>& frame);
  // Takes the next frame as Next does, but from a regular file leaves its bytes in `pending`
  // for Complete; false after the last.
  bool Next(std::vector<uint8_t>& frame, PendingRead& pending);
  // Makes `frame` the frame Next left pending, if any; safe on any thread.
  void Complete(std::vector<uint8_t>& frame, const PendingRead& pending) const;
  uint64_t read() const { return read_; }  // frames read so far

 private:
  bool Next(std::vector<uint8_t>& frame, PendingRead& pending, bool defer);

  InputFile& file_;
  bool y4m_ = false;
  Y4mHeader header_;
  uint32_t width_ = 0, height_ = 0;
  const LayoutInfo* layout_ = nullptr;
  FrameShape fileShape_, shape_;
  size_t lumaStride_ = 0, chromaStride_ = 0;  // --stride, or 0
  uint32_t firstRow_ = 0, keepRows_ = 0;
  size_t frameBytes_ = 0;
  uint64_t frames_ = 0;
  uint64_t read_ = 0;
};

// RGB565 pictures from a PNG (one) or raw words in this machine's order (any number).
class Rgb565Input {
 public:
  // `kind` is kPng or kRawRgb565 (from InputKind); reads the whole PNG.
  Rgb565Input(const std::string& where, InputFile& file, FileKind kind, const Args& args);

  const std::string& name() const { return file_.name(); }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint64_t frames() const { return frames_; }  // 0 for a stream, not known ahead

  // Makes words() the next picture; false after the last.
  bool Next() { return Next(words_); }
  // Reads the next picture into `words` instead; false after the last.
  bool Next(std::vector<uint16_t>& words);
  // Takes the next picture as Next does, but from a regular raw file leaves its bytes in
  // `pending` for Complete; false after the last.
  bool Next(std::vector<uint16_t>& words, PendingRead& pending);
  // Makes `words` the picture Next left pending, if any; safe on any thread.
  void Complete(std::vector<uint16_t>& words, const PendingRead& pending) const;
  std::vector<uint16_t>& words() { return words_; }
  uint64_t read() const { return read_; }  // pictures read so far

 private:
  bool Next(std::vector<uint16_t>& words, PendingRead& pending, bool defer);

  InputFile& file_;
  bool png_ = false;
  bool swap_;
  uint32_t width_ = 0, height_ = 0;
  std::vector<uint16_t> words_;
  uint64_t frames_ = 0;
  uint64_t read_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Outputs

// RGB pictures to a PNG (exactly one) or raw RGB565 words or RGB24 bytes (any number, back to
// back), written row by row from the picture given.
class RgbOutput {
 public:
  RgbOutput(OutputFile& file, FileKind kind, bool swap) : file_(file), kind_(kind), swap_(swap) {}
  uint64_t written() const { return written_; }
  void Write565(const uint16_t* words, uint32_t width, uint32_t height);
  void Write24(const uint8_t* rgb, uint32_t width, uint32_t height);
  // A raw picture as it is (its rows padded to a pitch, its words already in their order).
  void WriteRaw(const void* bytes, size_t size);

 private:
  OutputFile& file_;
  FileKind kind_;
  bool swap_;
  uint64_t written_ = 0;
  std::vector<uint16_t> row565_;
  std::vector<uint8_t> row24_;
};

// Planar 4:2:0 frames to a Y4M stream or raw yuv420p, from the library's frame layout (chroma
// rounded down) to the file's (chroma rounded up).
class Yuv420Output {
 public:
  Yuv420Output(OutputFile& file, bool y4m, const Y4mHeader& header);
  void Write(const std::vector<uint8_t>& libFrame);
  uint64_t written() const { return written_; }

 private:
  OutputFile& file_;
  bool y4m_;
  Y4mHeader header_;
  FrameShape libShape_, fileShape_;
  std::vector<uint8_t> packed_;
  uint64_t written_ = 0;
};

// Which frames a command turns into output: all of them, or the --frame one for a PNG.
class FramePick {
 public:
  FramePick(const std::string& where, const Args& args, bool single);
  bool single() const { return single_; }
  bool Wanted(uint64_t index) const { return !single_ || index == pick_; }
  bool Finished(uint64_t index) const { return single_ && index >= pick_; }
  // Reads frames with `next()` (one a call, false at the end) until one is wanted; `read`
  // counts the frames read. False at the end, and once the one frame wanted has been read.
  template <class Next>
  bool NextWanted(uint64_t& read, Next next) const {
    while (!(read > 0 && Finished(read - 1)) && next()) {
      if (Wanted(read++)) return true;
    }
    return false;
  }
  void CheckFound(const std::string& name, uint64_t written, uint64_t read) const;

 private:
  bool single_;
  uint64_t pick_ = 0;
};

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_STREAMS_H_
