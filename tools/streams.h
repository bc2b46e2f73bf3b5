// The tool's pictures in and out: YUV frames from Y4M streams and raw files, RGB565 pictures
// from PNGs and raw files, RGB and YUV outputs, the choice of frames and the progress line.
#ifndef YUV565_TOOLS_STREAMS_H_
#define YUV565_TOOLS_STREAMS_H_

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "files.h"
#include "layouts.h"
#include "options.h"
#include "png_io.h"
#include "y4m.h"
#include "yuv565.h"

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
    if (done < total_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
    const uint64_t fps10 = ms > 0 ? done * 10000 / static_cast<uint64_t>(ms) : 0;
    std::cerr << "\r" << label_ << ": frame " << done << " of " << total_ << ", " << fps10 / 10
              << "." << fps10 % 10 << " frames/s   " << std::flush;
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
// Inputs

// YUV frames from a Y4M stream or a raw file, one at a time, in the file's own row layout.
class YuvInput {
 public:
  YuvInput(const std::string& where, const std::string& path, const Args& args, bool only420)
      : file_(path) {
    if (EndsWith(path, ".y4m")) {
      if (args.Has("size") || args.Has("layout")) {
        throw UsageError(where, "--size and --layout are for raw input; " + path +
                                    " is Y4M, which states its own");
      }
      y4m_ = true;
      std::string line;
      if (!file_.ReadLine(&line, kY4mMaxLine, "Y4M header")) {
        throw ToolError(path, "empty file");
      }
      const Y4mParse parse = ParseY4mHeader(line);
      if (!parse.ok) throw ToolError(path, parse.error);
      header_ = parse.header;
      width_ = header_.width;
      height_ = header_.height;
      layout_ = &LayoutOf(header_.chroma == Y4mChroma::k420 ? YUV420_PLANAR : YUV422_PLANAR);
    } else {
      if (!args.Has("size")) {
        throw UsageError(where, path + " is raw YUV (not .y4m): give its --size WxH");
      }
      ParseSizeOption(where, args, "size", &width_, &height_);
      const std::string name = args.Get("layout", "yuv420p");
      layout_ = FindLayout(name);
      if (layout_ == nullptr) {
        throw UsageError(where,
                         "unknown layout " + name + " (see yuv565 " + where.substr(7) + " --help)");
      }
    }
    if (only420 && layout_->code != YUV420_PLANAR) {
      const std::string found = y4m_ ? "C" + header_.chromaTag : layout_->name;
      throw ToolError(path, "is " + found + "; this command takes planar 4:2:0 only");
    }
    // The file must hold whole frames before anything is allocated for one.
    const uint64_t frameBytes = FileFrameBytes(*layout_, width_, height_);
    const uint64_t available = file_.Remaining();
    if (y4m_) {
      if (available < frameBytes + 6) {
        throw ToolError(path, "holds no complete " + SizeText() + " frame (" +
                                  std::to_string(frameBytes) + " bytes)");
      }
      frames_ = available / (frameBytes + 6);
    } else {
      if (available == 0 || available % frameBytes != 0) {
        throw ToolError(path, "holds " + std::to_string(available) +
                                  " bytes, not a whole number of " + SizeText() + " " +
                                  layout_->name + " frames of " + std::to_string(frameBytes) +
                                  " bytes");
      }
      frames_ = available / frameBytes;
    }
    frameBytes_ = CheckedCount(path, frameBytes, 1);
    shape_ = FileShape(*layout_, width_, height_);
  }

  const std::string& path() const { return file_.path(); }
  const LayoutInfo& layout() const { return *layout_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  bool isY4m() const { return y4m_; }
  const Y4mHeader& header() const { return header_; }
  const FrameShape& shape() const { return shape_; }
  uint64_t frames() const { return frames_; }  // for Y4M an estimate from the file size
  std::string SizeText() const { return std::to_string(width_) + "x" + std::to_string(height_); }

  // Reads the next frame into `frame` (shape().Bytes() bytes); false after the last.
  bool Next(std::vector<uint8_t>& frame) {
    frame.resize(frameBytes_);
    const std::string what = "frame " + std::to_string(read_);
    if (y4m_) {
      std::string line;
      if (!file_.ReadLine(&line, kY4mMaxLine, what + " header")) return false;
      const std::string problem = CheckY4mFrameLine(line);
      if (!problem.empty()) throw ToolError(path(), what + ": " + problem);
    } else if (file_.Remaining() == 0) {
      return false;
    }
    file_.Read(frame.data(), frameBytes_, what);
    ++read_;
    return true;
  }

 private:
  InputFile file_;
  bool y4m_ = false;
  Y4mHeader header_;
  uint32_t width_ = 0, height_ = 0;
  const LayoutInfo* layout_ = nullptr;
  FrameShape shape_;
  size_t frameBytes_ = 0;
  uint64_t frames_ = 0;
  uint64_t read_ = 0;
};

// RGB565 pictures from a PNG (one) or a raw file of machine-order words (any number).
class Rgb565Input {
 public:
  Rgb565Input(const std::string& where, const std::string& path, const Args& args)
      : path_(path), swap_(args.Has("swap-bytes")) {
    if (EndsWith(path, ".png")) {
      if (args.Has("size")) {
        throw UsageError(where, "--size is for raw input; " + path + " states its own");
      }
      RgbPicture picture = ReadPng(path);
      width_ = picture.width;
      height_ = picture.height;
      png_.resize(size_t{width_} * height_);
      Rgb24ToRgb565(picture.rgb.data(), png_.size(), png_.data());
      frames_ = 1;
      return;
    }
    if (!args.Has("size")) {
      throw UsageError(where, path + " is raw RGB565 (not .png): give its --size WxH");
    }
    ParseSizeOption(where, args, "size", &width_, &height_);
    file_ = std::make_unique<InputFile>(path);
    const uint64_t frameBytes = uint64_t{width_} * height_ * 2;
    const uint64_t available = file_->size();
    if (available == 0 || available % frameBytes != 0) {
      throw ToolError(path, "holds " + std::to_string(available) +
                                " bytes, not a whole number of " + std::to_string(width_) + "x" +
                                std::to_string(height_) + " RGB565 pictures of " +
                                std::to_string(frameBytes) + " bytes");
    }
    CheckedCount(path, uint64_t{width_} * height_, 2);
    frames_ = available / frameBytes;
  }

  const std::string& path() const { return path_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint64_t frames() const { return frames_; }

  bool Next(std::vector<uint16_t>& words) {
    if (read_ == frames_) return false;
    words.resize(size_t{width_} * height_);
    if (file_ == nullptr) {
      words = png_;
    } else {
      file_->Read(words.data(), words.size() * 2, "picture " + std::to_string(read_));
      if (swap_) SwapBytes(words.data(), words.size());
    }
    ++read_;
    return true;
  }

 private:
  std::string path_;
  bool swap_;
  uint32_t width_ = 0, height_ = 0;
  std::unique_ptr<InputFile> file_;
  std::vector<uint16_t> png_;
  uint64_t frames_ = 0;
  uint64_t read_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Outputs

enum class RgbKind { kPng, kRgb565, kRgb24 };

// By the name: .png, .rgb or .rgb24 (RGB24 bytes), anything else raw RGB565 words.
inline RgbKind RgbKindOf(const std::string& path) {
  if (EndsWith(path, ".png")) return RgbKind::kPng;
  if (EndsWith(path, ".rgb") || EndsWith(path, ".rgb24")) return RgbKind::kRgb24;
  return RgbKind::kRgb565;
}

// RGB pictures to a PNG (exactly one) or a raw file (any number, back to back).
class RgbOutput {
 public:
  RgbOutput(const std::string& path, bool swap)
      : file_(path), kind_(RgbKindOf(path)), swap_(swap) {}
  bool png() const { return kind_ == RgbKind::kPng; }
  uint64_t written() const { return written_; }

  void Write565(const std::vector<uint16_t>& words, uint32_t width, uint32_t height) {
    if (kind_ == RgbKind::kRgb565) {
      if (swap_) {
        scratch565_ = words;
        SwapBytes(scratch565_.data(), scratch565_.size());
        file_.Write(scratch565_.data(), scratch565_.size() * 2);
      } else {
        file_.Write(words.data(), words.size() * 2);
      }
    } else {
      scratch24_.resize(words.size() * 3);
      Rgb565ToRgb24(words.data(), words.size(), scratch24_.data());
      Write24(scratch24_, width, height);
      return;
    }
    ++written_;
  }

  void Write24(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
    if (kind_ == RgbKind::kPng) {
      WritePng(file_, width, height, rgb.data());
    } else if (kind_ == RgbKind::kRgb24) {
      file_.Write(rgb.data(), rgb.size());
    } else {
      scratch565_.resize(rgb.size() / 3);
      Rgb24ToRgb565(rgb.data(), scratch565_.size(), scratch565_.data());
      if (swap_) SwapBytes(scratch565_.data(), scratch565_.size());
      file_.Write(scratch565_.data(), scratch565_.size() * 2);
    }
    ++written_;
  }

  void Commit() { file_.Commit(); }

 private:
  OutputFile file_;
  RgbKind kind_;
  bool swap_;
  uint64_t written_ = 0;
  std::vector<uint16_t> scratch565_;
  std::vector<uint8_t> scratch24_;
};

// Planar 4:2:0 frames to a Y4M stream or a raw yuv420p file, from the library's frame layout
// (chroma rounded down) to the file's (chroma rounded up).
class Yuv420Output {
 public:
  Yuv420Output(const std::string& path, const Y4mHeader& header)
      : file_(path),
        y4m_(EndsWith(path, ".y4m")),
        header_(header),
        libShape_(LibraryShape420(header.width, header.height)),
        fileShape_(FileShape(Layouts()[0], header.width, header.height)) {
    if (y4m_) {
      const std::string line = Y4mHeaderLine(header_);
      file_.Write(line.data(), line.size());
    }
  }
  void Write(const std::vector<uint8_t>& libFrame) {
    packed_.resize(fileShape_.Bytes());
    Repack(libFrame.data(), libShape_, packed_.data(), fileShape_);
    if (y4m_) file_.Write("FRAME\n", 6);
    file_.Write(packed_.data(), packed_.size());
    ++written_;
  }
  uint64_t written() const { return written_; }
  void Commit() { file_.Commit(); }

 private:
  OutputFile file_;
  bool y4m_;
  Y4mHeader header_;
  FrameShape libShape_, fileShape_;
  std::vector<uint8_t> packed_;
  uint64_t written_ = 0;
};

// Which frames a command turns into output: all of them, or the --frame one for a PNG.
class FramePick {
 public:
  FramePick(const std::string& where, const Args& args, bool single) : single_(single) {
    if (args.Has("frame")) {
      if (!single) throw UsageError(where, "--frame is for PNG output");
      int64_t n = 0;
      if (!ParseInt(args.Get("frame"), 0, INT32_MAX, &n)) {
        throw UsageError(where, "--frame " + args.Get("frame") + " is not a frame number");
      }
      pick_ = static_cast<uint64_t>(n);
    }
  }
  bool Wanted(uint64_t index) const { return !single_ || index == pick_; }
  bool Finished(uint64_t index) const { return single_ && index >= pick_; }
  void CheckFound(const std::string& path, uint64_t written, uint64_t read) const {
    if (single_ && written == 0) {
      throw ToolError(path, "has no frame " + std::to_string(pick_) + " (it holds " +
                                std::to_string(read) + ")");
    }
  }

 private:
  bool single_;
  uint64_t pick_ = 0;
};

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_STREAMS_H_
