#include "tool.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include "files.h"
#include "layouts.h"
#include "png_io.h"
#include "y4m.h"
#include "yuv565.h"

namespace yuv565::tool {
namespace {

// ---------------------------------------------------------------------------------------------
// Command lines

struct OptionSpec {
  const char* name;  // without the leading "--"
  const char* arg;   // placeholder of its value, or nullptr for a flag
  const char* help;
};

const OptionSpec kSize{"size", "WxH", "picture size of a raw input file (not Y4M or PNG)"};
const OptionSpec kLayout{"layout", "NAME", "layout of a raw YUV input (default yuv420p)"};
const OptionSpec kFormat{"format", "rgb565|rgb24",
                         "what the library makes (default: rgb24 for .png and .rgb, "
                         "rgb565 for .rgb565)"};
const OptionSpec kCoeffs{"coeffs", "SET",
                         "bt601 (default), bt709, or four Q14 integers vToR,uToG,vToG,uToB"};
const OptionSpec kSwap{"swap-bytes", nullptr,
                       "raw RGB565 words are big-endian (high byte first) instead of "
                       "this machine's order"};
const OptionSpec kFrame{"frame", "N", "for PNG output: which frame of the input, from 0 "
                                      "(default 0)"};
const OptionSpec kRotate{"rotate", "DEG", "0, 90, 180 or 270, clockwise (default 0)"};
const OptionSpec kWindow{"window", "X,Y,W,H", "the part of the input to use (default all)"};
const OptionSpec kCanvas{"canvas", "WxH",
                         "size of the output picture (default: the turned window)"};
const OptionSpec kAt{"at", "X,Y", "where the turned window's top-left corner goes on the "
                                  "canvas (default 0,0)"};
const OptionSpec kBackground{"background", "WORD",
                             "RGB565 word for canvas pixels outside the window, e.g. 0xffff "
                             "(default 0, black)"};
const OptionSpec kTo{"to", "WxH", "output size (required), at least 2x2"};
const OptionSpec kCrop{"crop", "X,Y,W,H", "scale only this part of the input"};
const OptionSpec kQuiet{"quiet", nullptr, "no progress line and no summary"};

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  bool Has(const std::string& name) const { return values.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
  }
};

struct Command;
using Handler = std::function<void(const Command&, const Args&, std::ostream&, bool)>;

struct Command {
  const char* name;
  const char* usage;    // after "yuv565 <name> "
  const char* summary;  // one line for the command list
  const char* details;  // the rest of --help
  std::vector<OptionSpec> options;
  size_t minPositional, maxPositional;
  Handler run;
};

Args ParseArgs(const Command& command, const std::vector<std::string>& args) {
  Args parsed;
  const std::string where = std::string("yuv565 ") + command.name;
  bool optionsDone = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsDone || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      parsed.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsDone = true;
      continue;
    }
    std::string name = a.substr(2), value;
    const size_t eq = name.find('=');
    const bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& o : command.options) {
      if (name == o.name) spec = &o;
    }
    if (name == "help") {
      parsed.values["help"] = "";
      continue;
    }
    if (spec == nullptr) throw UsageError(where, "unknown option --" + name);
    if (spec->arg == nullptr) {
      if (inlineValue) throw UsageError(where, "--" + name + " takes no value");
    } else if (!inlineValue) {
      if (i + 1 >= args.size()) throw UsageError(where, "--" + name + " needs " + spec->arg);
      value = args[++i];
    }
    parsed.values[name] = value;
  }
  if (parsed.Has("help")) return parsed;
  if (parsed.positional.size() < command.minPositional ||
      parsed.positional.size() > command.maxPositional) {
    throw UsageError(where, std::string("expected ") + command.usage);
  }
  return parsed;
}

// Parses a decimal (or 0x hexadecimal) integer in [lo, hi].
bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t* value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size() || text.size() - i > 12) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    v = v * base + d;
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

// Parses `count` comma-separated integers in [lo, hi].
std::vector<int64_t> ParseList(const std::string& where, const std::string& option,
                               const std::string& text, size_t count, int64_t lo, int64_t hi,
                               const char* shape) {
  std::vector<int64_t> values;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    int64_t v = 0;
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    if (!ParseInt(part, lo, hi, &v)) break;
    values.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != count || std::count(text.begin(), text.end(), ',') + 1 !=
                                    static_cast<std::ptrdiff_t>(count)) {
    throw UsageError(where, "--" + option + " " + text + " is not " + shape + " (each " +
                                std::to_string(lo) + " to " + std::to_string(hi) + ")");
  }
  return values;
}

void ParseSizeOption(const std::string& where, const Args& args, const std::string& option,
                     uint32_t* width, uint32_t* height) {
  if (!ParseSize(args.Get(option), width, height)) {
    throw UsageError(where, "--" + option + " " + args.Get(option) +
                                " is not WxH with each 1 to 65535");
  }
}

ConvCoeffs ParseCoeffs(const std::string& where, const std::string& text) {
  if (text.empty() || text == "bt601") return ConvCoeffs YUV565_COEFFS_BT601_FULL;
  if (text == "bt709") return ConvCoeffs YUV565_COEFFS_BT709_FULL;
  if (text.find(',') == std::string::npos) {
    throw UsageError(where, "--coeffs " + text + " is not bt601, bt709 or four integers");
  }
  const std::vector<int64_t> v =
      ParseList(where, "coeffs", text, 4, INT32_MIN, INT32_MAX, "vToR,uToG,vToG,uToB");
  return ConvCoeffs{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                    static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])};
}

uint32_t ParseRotation(const std::string& where, const Args& args) {
  const std::string r = args.Get("rotate", "0");
  if (r == "0") return ROTATE_0;
  if (r == "90") return ROTATE_90;
  if (r == "180") return ROTATE_180;
  if (r == "270") return ROTATE_270;
  throw UsageError(where, "--rotate " + r + " is not 0, 90, 180 or 270");
}

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[s.size() - n + i];
    if (static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Progress on a terminal

class Progress {
 public:
  Progress(bool enabled, const char* label, uint64_t total)
      : enabled_(enabled), label_(label), total_(total),
        start_(std::chrono::steady_clock::now()), last_(start_) {}
  ~Progress() {
    if (shown_) std::cerr << "\n";
  }
  void Frame(uint64_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done < total_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
    const uint64_t fps10 = ms > 0 ? done * 10000 / static_cast<uint64_t>(ms) : 0;
    std::cerr << "\r" << label_ << ": frame " << done << " of " << total_ << ", "
              << fps10 / 10 << "." << fps10 % 10 << " frames/s   " << std::flush;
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
        throw UsageError(where, "unknown layout " + name + " (see yuv565 " +
                                    where.substr(7) + " --help)");
      }
    }
    if (only420 && layout_->code != YUV420_PLANAR) {
      throw ToolError(path, std::string("is ") + (y4m_ ? "C" + header_.chromaTag : layout_->name) +
                                "; this command takes planar 4:2:0 only");
    }
    shape_ = FileShape(*layout_, width_, height_);
    frameBytes_ = shape_.Bytes();
    const uint64_t available = file_.Remaining();
    if (y4m_) {
      if (available < frameBytes_ + 6) {
        throw ToolError(path, "holds no complete " + SizeText() + " frame (" +
                                  std::to_string(frameBytes_) + " bytes)");
      }
      frames_ = available / (frameBytes_ + 6);
    } else {
      if (available == 0 || available % frameBytes_ != 0) {
        throw ToolError(path, "holds " + std::to_string(available) +
                                  " bytes, not a whole number of " + SizeText() + " " +
                                  layout_->name + " frames of " + std::to_string(frameBytes_) +
                                  " bytes");
      }
      frames_ = available / frameBytes_;
    }
    CheckedBytes(path, frameBytes_, 1);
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
                                " bytes, not a whole number of " + std::to_string(width_) +
                                "x" + std::to_string(height_) + " RGB565 pictures of " +
                                std::to_string(frameBytes) + " bytes");
    }
    CheckedBytes(path, frameBytes, 1);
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

RgbKind RgbKindOf(const std::string& path) {
  if (EndsWith(path, ".png")) return RgbKind::kPng;
  if (EndsWith(path, ".rgb") || EndsWith(path, ".rgb24")) return RgbKind::kRgb24;
  return RgbKind::kRgb565;
}

// RGB pictures to a PNG (exactly one) or a raw file (any number, back to back).
class RgbOutput {
 public:
  RgbOutput(const std::string& path, bool swap) : file_(path), kind_(RgbKindOf(path)),
                                                  swap_(swap) {}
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
      : file_(path), y4m_(EndsWith(path, ".y4m")), header_(header),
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

void Summary(std::ostream& out, const Args& args, const std::string& path, uint64_t frames,
             const std::string& what) {
  if (args.Has("quiet")) return;
  out << "wrote " << path << ": " << frames << (frames == 1 ? " frame" : " frames") << ", "
      << what << "\n";
}

std::string SizeText(uint32_t w, uint32_t h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

FrameDesc DescOf(std::vector<uint8_t>& buffer, const FrameShape& shape, uint32_t width,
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

// ---------------------------------------------------------------------------------------------
// Commands

std::string Where(const Command& c) { return std::string("yuv565 ") + c.name; }

void RunConvert(const Command& c, const Args& args, std::ostream& out, bool interactive) {
  const std::string where = Where(c);
  const ConvCoeffs coeffs = ParseCoeffs(where, args.Get("coeffs"));
  const std::string& outPath = args.positional[1];
  const RgbKind kind = RgbKindOf(outPath);
  uint32_t format = kind == RgbKind::kRgb565 ? RGB565_OUT : RGB24_OUT;
  if (args.Has("format")) {
    const std::string f = args.Get("format");
    if (f == "rgb565") {
      format = RGB565_OUT;
    } else if (f == "rgb24") {
      format = RGB24_OUT;
    } else {
      throw UsageError(where, "--format " + f + " is not rgb565 or rgb24");
    }
    if ((kind == RgbKind::kRgb565 && format != RGB565_OUT) ||
        (kind == RgbKind::kRgb24 && format != RGB24_OUT)) {
      throw UsageError(where, "--format " + f + " does not match the output " + outPath);
    }
  }
  if (args.Has("swap-bytes") && kind != RgbKind::kRgb565) {
    throw UsageError(where, "--swap-bytes is for raw RGB565 output");
  }
  YuvInput in(where, args.positional[0], args, false);
  const uint32_t w = in.width(), h = in.height();
  if (w < 2 || (h < 2 && in.layout().code != YUV422_PLANAR && in.layout().code != YVU422_PLANAR)) {
    throw ToolError(in.path(), SizeText(w, h) + " " + in.layout().name +
                                   " has no whole pixel pair (or row pair) to convert");
  }
  const FrameShape libShape = ConvertShape(in.layout(), w, h);
  std::vector<uint8_t> fileFrame, libFrame(libShape.Bytes());
  std::vector<uint16_t> words(format == RGB565_OUT ? CheckedBytes(in.path(), uint64_t{w} * h, 1)
                                                   : 0);
  std::vector<uint8_t> bytes(format == RGB24_OUT ? CheckedBytes(in.path(), uint64_t{w} * h, 3)
                                                 : 0);
  RgbOutput output(outPath, args.Has("swap-bytes"));
  const FramePick pick(where, args, output.png());
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  for (; in.Next(fileFrame); ++index) {
    if (!pick.Wanted(index)) continue;
    Repack(fileFrame.data(), in.shape(), libFrame.data(), libShape);
    const FrameDesc desc = DescOf(libFrame, libShape, w, h);
    void* dst = format == RGB565_OUT ? static_cast<void*>(words.data()) : bytes.data();
    const int32_t rc = gColorConv_YUVtoRGB(&desc, dst, in.layout().code, format, &coeffs);
    if (rc != 0) throw ToolError(in.path(), "the library refused the frame (" +
                                                std::to_string(rc) + ")");
    if (format == RGB565_OUT) {
      output.Write565(words, w, h);
    } else {
      output.Write24(bytes, w, h);
    }
    progress.Frame(index + 1);
    if (pick.Finished(index)) break;
  }
  pick.CheckFound(in.path(), output.written(), index);
  output.Commit();
  Summary(out, args, outPath, output.written(),
          SizeText(w, h) + " " + in.layout().name + " to " +
              (format == RGB565_OUT ? "RGB565 (dithered)" : "RGB24"));
}

struct Rect {
  int64_t x = 0, y = 0, w = 0, h = 0;
};

Rect WindowOption(const std::string& where, const Args& args, uint32_t width, uint32_t height) {
  Rect r{0, 0, width, height};
  if (args.Has("window")) {
    const std::vector<int64_t> v =
        ParseList(where, "window", args.Get("window"), 4, 0, 65535, "X,Y,W,H");
    r = Rect{v[0], v[1], v[2], v[3]};
  }
  return r;
}

// The canvas and placement of a turned window of `w` x `h` (already clipped to the source).
struct Placement {
  uint32_t canvasW = 0, canvasH = 0;
  int64_t atX = 0, atY = 0;
  uint16_t background = 0;
};

Placement PlacementOptions(const std::string& where, const Args& args, uint32_t rotation,
                           int64_t w, int64_t h) {
  Placement p;
  const bool quarter = rotation == ROTATE_90 || rotation == ROTATE_270;
  if (args.Has("at")) {
    const std::vector<int64_t> v = ParseList(where, "at", args.Get("at"), 2, 0, 65535, "X,Y");
    p.atX = v[0];
    p.atY = v[1];
  }
  if (args.Has("canvas")) {
    ParseSizeOption(where, args, "canvas", &p.canvasW, &p.canvasH);
  } else {
    p.canvasW = static_cast<uint32_t>(std::min<int64_t>(65535, p.atX + (quarter ? h : w)));
    p.canvasH = static_cast<uint32_t>(std::min<int64_t>(65535, p.atY + (quarter ? w : h)));
  }
  if (args.Has("background")) {
    int64_t v = 0;
    if (!ParseInt(args.Get("background"), 0, 65535, &v)) {
      throw UsageError(where, "--background " + args.Get("background") +
                                  " is not an RGB565 word (0 to 0xffff)");
    }
    p.background = static_cast<uint16_t>(v);
  }
  return p;
}

const char* RotationText(uint32_t rotation) {
  static const char* const kText[] = {"not turned", "turned 90", "turned 180", "turned 270"};
  return kText[rotation & 3];
}

void RunRotateConvert(const Command& c, const Args& args, std::ostream& out, bool interactive) {
  const std::string where = Where(c);
  const uint32_t rotation = ParseRotation(where, args);
  const std::string& outPath = args.positional[1];
  if (RgbKindOf(outPath) == RgbKind::kRgb24) {
    throw UsageError(where, "the output is RGB565: name it .png or .rgb565");
  }
  YuvInput in(where, args.positional[0], args, true);
  const uint32_t w = in.width(), h = in.height();
  const Rect win = WindowOption(where, args, w, h);
  // The library converts whole 2x2 blocks of the window, clipped to the frame.
  const int64_t clippedW = std::min<int64_t>(win.w, int64_t{w} - win.x) & ~int64_t{1};
  const int64_t clippedH = std::min<int64_t>(win.h, int64_t{h} - win.y) & ~int64_t{1};
  if (clippedW < 2 || clippedH < 2) {
    throw UsageError(where, "the window holds no 2x2 block of the " + SizeText(w, h) + " frame");
  }
  const Placement place = PlacementOptions(where, args, rotation, clippedW, clippedH);
  const FrameShape libShape = LibraryShape420(w, h);
  std::vector<uint8_t> fileFrame, libFrame(libShape.Bytes());
  std::vector<uint16_t> canvas(
      CheckedBytes(in.path(), uint64_t{place.canvasW} * place.canvasH, 1));
  RgbOutput output(outPath, args.Has("swap-bytes"));
  const FramePick pick(where, args, output.png());
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  for (; in.Next(fileFrame); ++index) {
    if (!pick.Wanted(index)) continue;
    Repack(fileFrame.data(), in.shape(), libFrame.data(), libShape);
    const FrameDesc desc = DescOf(libFrame, libShape, w, h);
    std::fill(canvas.begin(), canvas.end(), place.background);
    const int32_t rc = gYUV420toRGB16Rotate(
        &desc, canvas.data(), static_cast<int32_t>(place.canvasW),
        static_cast<int32_t>(place.canvasH), static_cast<int32_t>(place.atX),
        static_cast<int32_t>(place.atY), static_cast<int32_t>(win.x),
        static_cast<int32_t>(win.y), static_cast<int32_t>(win.w), static_cast<int32_t>(win.h),
        rotation);
    if (rc != 1) throw ToolError(in.path(), "the library refused the frame (" +
                                                std::to_string(rc) + ")");
    output.Write565(canvas, place.canvasW, place.canvasH);
    progress.Frame(index + 1);
    if (pick.Finished(index)) break;
  }
  pick.CheckFound(in.path(), output.written(), index);
  output.Commit();
  Summary(out, args, outPath, output.written(),
          SizeText(place.canvasW, place.canvasH) + " RGB565, window " +
              RotationText(rotation));
}

void RunRotate(const Command& c, const Args& args, std::ostream& out, bool interactive) {
  const std::string where = Where(c);
  const uint32_t rotation = ParseRotation(where, args);
  const std::string& outPath = args.positional[1];
  if (RgbKindOf(outPath) == RgbKind::kRgb24) {
    throw UsageError(where, "the output is RGB565: name it .png or .rgb565");
  }
  Rgb565Input in(where, args.positional[0], args);
  const uint32_t w = in.width(), h = in.height();
  const Rect win = WindowOption(where, args, w, h);
  const int64_t clippedW = std::min<int64_t>(win.w, int64_t{w} - win.x);
  const int64_t clippedH = std::min<int64_t>(win.h, int64_t{h} - win.y);
  if (clippedW < 1 || clippedH < 1) {
    throw UsageError(where, "the window lies outside the " + SizeText(w, h) + " picture");
  }
  const Placement place = PlacementOptions(where, args, rotation, clippedW, clippedH);
  std::vector<uint16_t> src;
  std::vector<uint16_t> canvas(
      CheckedBytes(in.path(), uint64_t{place.canvasW} * place.canvasH, 1));
  RgbOutput output(outPath, args.Has("swap-bytes"));
  const FramePick pick(where, args, output.png());
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  for (; in.Next(src); ++index) {
    if (!pick.Wanted(index)) continue;
    std::fill(canvas.begin(), canvas.end(), place.background);
    const int32_t rc = gRotateRGB16(
        src.data(), canvas.data(), static_cast<int32_t>(w), static_cast<int32_t>(h),
        static_cast<int32_t>(win.x), static_cast<int32_t>(win.y), static_cast<int32_t>(win.w),
        static_cast<int32_t>(win.h), static_cast<int32_t>(place.atX),
        static_cast<int32_t>(place.atY), static_cast<int32_t>(place.canvasW),
        static_cast<int32_t>(place.canvasH), rotation);
    if (rc != 0) throw ToolError(in.path(), "the library refused the picture (" +
                                                std::to_string(rc) + ")");
    output.Write565(canvas, place.canvasW, place.canvasH);
    progress.Frame(index + 1);
    if (pick.Finished(index)) break;
  }
  pick.CheckFound(in.path(), output.written(), index);
  output.Commit();
  Summary(out, args, outPath, output.written(),
          SizeText(place.canvasW, place.canvasH) + " RGB565, window " +
              RotationText(rotation));
}

void TargetSize(const std::string& where, const Args& args, uint32_t* w, uint32_t* h) {
  if (!args.Has("to")) throw UsageError(where, "give the output size with --to WxH");
  ParseSizeOption(where, args, "to", w, h);
  if (*w < 2 || *h < 2) throw UsageError(where, "--to must be at least 2x2");
}

void RunScale(const Command& c, const Args& args, std::ostream& out, bool interactive) {
  const std::string where = Where(c);
  uint32_t dw = 0, dh = 0;
  TargetSize(where, args, &dw, &dh);
  const std::string& outPath = args.positional[1];
  YuvInput in(where, args.positional[0], args, true);
  const uint32_t w = in.width(), h = in.height();
  Rect crop{0, 0, w, h};
  if (args.Has("crop")) {
    const std::vector<int64_t> v =
        ParseList(where, "crop", args.Get("crop"), 4, 0, 65535, "X,Y,W,H");
    crop = Rect{v[0], v[1], v[2], v[3]};
  }
  if (std::min<int64_t>(crop.w, int64_t{w} - crop.x) < 2 ||
      std::min<int64_t>(crop.h, int64_t{h} - crop.y) < 2) {
    throw UsageError(where, "the crop holds less than 2x2 samples of the " + SizeText(w, h) +
                                " frame");
  }
  Y4mHeader header;
  if (in.isY4m()) header = in.header();
  header.width = dw;
  header.height = dh;
  const FrameShape srcShape = LibraryShape420(w, h), dstShape = LibraryShape420(dw, dh);
  std::vector<uint8_t> fileFrame, srcFrame(srcShape.Bytes());
  // Chroma planes too small to scale stay neutral grey.
  std::vector<uint8_t> dstFrame(CheckedBytes(in.path(), dstShape.Bytes(), 1), 128);
  Yuv420Output output(outPath, header);
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  while (in.Next(fileFrame)) {
    Repack(fileFrame.data(), in.shape(), srcFrame.data(), srcShape);
    const FrameDesc src = DescOf(srcFrame, srcShape, w, h);
    const FrameDesc dst = DescOf(dstFrame, dstShape, dw, dh);
    if (args.Has("crop")) {
      gScaleCroppedFrame(&src, &dst, static_cast<uint32_t>(crop.x),
                         static_cast<uint32_t>(crop.y), static_cast<uint32_t>(crop.w),
                         static_cast<uint32_t>(crop.h));
    } else {
      gScaleFrame(&src, &dst);
    }
    output.Write(dstFrame);
    progress.Frame(++index);
  }
  output.Commit();
  Summary(out, args, outPath, output.written(),
          SizeText(w, h) + " to " + SizeText(dw, dh) + " yuv420p");
}

void RunScaleRgb565(const Command& c, const Args& args, std::ostream& out, bool interactive) {
  const std::string where = Where(c);
  uint32_t dw = 0, dh = 0;
  TargetSize(where, args, &dw, &dh);
  const std::string& outPath = args.positional[1];
  if (RgbKindOf(outPath) == RgbKind::kRgb24) {
    throw UsageError(where, "the output is RGB565: name it .png or .rgb565");
  }
  Rgb565Input in(where, args.positional[0], args);
  const uint32_t w = in.width(), h = in.height();
  Rect crop{0, 0, w, h};
  if (args.Has("crop")) {
    const std::vector<int64_t> v =
        ParseList(where, "crop", args.Get("crop"), 4, -65535, 65535, "X,Y,W,H");
    crop = Rect{v[0], v[1], v[2], v[3]};
  }
  // The crop is clipped to the picture on every side.
  const int64_t left = std::max<int64_t>(crop.x, 0), top = std::max<int64_t>(crop.y, 0);
  const int64_t right = std::min<int64_t>(crop.x + crop.w, w);
  const int64_t bottom = std::min<int64_t>(crop.y + crop.h, h);
  if (right - left < 2 || bottom - top < 2) {
    throw UsageError(where, (args.Has("crop") ? "the crop holds" : "the picture holds") +
                                std::string(" less than 2x2 pixels of the ") + SizeText(w, h) +
                                " picture");
  }
  std::vector<uint16_t> src, dst(CheckedBytes(in.path(), uint64_t{dw} * dh, 1));
  RgbOutput output(outPath, args.Has("swap-bytes"));
  const FramePick pick(where, args, output.png());
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  for (; in.Next(src); ++index) {
    if (!pick.Wanted(index)) continue;
    if (args.Has("crop")) {
      gScaleRGB565CroppedFrame(src.data(), dst.data(), static_cast<int32_t>(w),
                               static_cast<int32_t>(h), static_cast<int32_t>(dw),
                               static_cast<int32_t>(dh), static_cast<int32_t>(crop.x),
                               static_cast<int32_t>(crop.y), static_cast<int32_t>(crop.w),
                               static_cast<int32_t>(crop.h));
    } else {
      gScaleRGB565Frame(src.data(), dst.data(), static_cast<int32_t>(w),
                        static_cast<int32_t>(h), static_cast<int32_t>(dw),
                        static_cast<int32_t>(dh));
    }
    output.Write565(dst, dw, dh);
    progress.Frame(index + 1);
    if (pick.Finished(index)) break;
  }
  pick.CheckFound(in.path(), output.written(), index);
  output.Commit();
  Summary(out, args, outPath, output.written(),
          SizeText(w, h) + " to " + SizeText(dw, dh) + " RGB565");
}

void RunEncode(const Command& c, const Args& args, std::ostream& out, bool interactive) {
  const std::string where = Where(c);
  const std::string& outPath = args.positional[1];
  if (EndsWith(outPath, ".png")) throw UsageError(where, "the output is YUV: name it .y4m or .yuv");
  Rgb565Input in(where, args.positional[0], args);
  const uint32_t w = in.width(), h = in.height();
  Y4mHeader header;
  header.width = w;
  header.height = h;
  header.chromaTag = "420mpeg2";  // chroma taken at each block's left column
  header.range = "LIMITED";
  const FrameShape shape = LibraryShape420(w, h);
  std::vector<uint16_t> src;
  std::vector<uint8_t> dst(CheckedBytes(in.path(), shape.Bytes(), 1));
  Yuv420Output output(outPath, header);
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  while (in.Next(src)) {
    gRGB565toYUV420(src.data(), dst.data(), static_cast<int32_t>(w), static_cast<int32_t>(h));
    output.Write(dst);
    progress.Frame(++index);
  }
  output.Commit();
  Summary(out, args, outPath, output.written(),
          SizeText(w, h) + " RGB565 to yuv420p (studio range, BT.709)");
}

void RunInfo(const Command& c, const Args& args, std::ostream& out, bool) {
  const std::string where = Where(c);
  const std::string& path = args.positional[0];
  if (EndsWith(path, ".png")) {
    const RgbPicture p = ReadPng(path);
    out << path << ": PNG " << SizeText(p.width, p.height) << ", read as 8-bit RGB\n";
    return;
  }
  if (EndsWith(path, ".rgb565") || (args.Has("size") && !args.Has("layout") &&
                                    !EndsWith(path, ".yuv") && !EndsWith(path, ".y4m"))) {
    Rgb565Input in(where, path, args);
    out << path << ": raw RGB565 " << SizeText(in.width(), in.height()) << ", " << in.frames()
        << (in.frames() == 1 ? " picture\n" : " pictures\n");
    return;
  }
  YuvInput in(where, path, args, false);
  const uint32_t w = in.width(), h = in.height();
  std::vector<uint8_t> frame;
  uint64_t frames = 0;
  while (in.Next(frame)) ++frames;
  out << path << ": ";
  if (in.isY4m()) {
    const Y4mHeader& hd = in.header();
    out << "Y4M " << SizeText(w, h) << ", C" << hd.chromaTag << " (" << in.layout().name
        << "), " << hd.rateNum << ":" << hd.rateDen << " frames/s";
    if (hd.aspectNum != 0) out << ", pixel aspect " << hd.aspectNum << ":" << hd.aspectDen;
    out << ", range " << (hd.range.empty() ? "not stated" : hd.range);
  } else {
    out << "raw " << in.layout().name << " " << SizeText(w, h);
  }
  out << ", " << frames << (frames == 1 ? " frame" : " frames") << " of " << in.shape().Bytes()
      << " bytes\n";
  if (w % 2 != 0 || h % 2 != 0) {
    out << "  odd size: the tool repacks rows for the library (see yuv565 convert --help)\n";
  }
}

void RunDemoCommand(const Command&, const Args& args, std::ostream& out, bool) {
  RunDemo(args.positional.empty() ? "yuv565-demo" : args.positional[0], out);
}

const char kRepackNote[] =
    "Files hold rows at their full width with chroma rounded up, as FFmpeg and Y4M do: an odd\n"
    "width has (width + 1) / 2 chroma samples a row (packed rows of 4 * ((width + 1) / 2)\n"
    "bytes), an odd 4:2:0 height (height + 1) / 2 chroma rows. The library rounds down, and\n"
    "gColorConv_YUVtoRGB reads luma rows of the width rounded down to even, so the tool\n"
    "repacks every frame into the rows the library reads (and back, for YUV output). The last\n"
    "odd column and row of a converted picture repeat their neighbours.\n";

std::string LayoutList() {
  std::string text = "Layouts of raw YUV input (--layout):\n";
  for (const LayoutInfo& l : Layouts()) {
    std::string name = std::string("  ") + l.name;
    if (l.alias != nullptr) name += std::string(" (or ") + l.alias + ")";
    name.resize(std::max<size_t>(name.size() + 1, 24), ' ');
    text += name + l.description + "\n";
  }
  return text;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> kCommands = {
      {"convert", "INPUT OUTPUT", "YUV frames to RGB565 or RGB24 (gColorConv_YUVtoRGB)",
       "INPUT is a Y4M stream (.y4m: C420jpeg, C420mpeg2, C420paldv, C420 or C422, 8-bit,\n"
       "progressive) or raw frames with --size and --layout. OUTPUT is .png (one frame, see\n"
       "--frame), raw RGB565 words (.rgb565 or any other name) or raw RGB24 bytes (.rgb,\n"
       ".rgb24); raw outputs get every frame back to back. RGB565 output is ordered-dithered; a\n"
       "PNG made from it widens each field by repeating its top bits.\n",
       {kSize, kLayout, kFormat, kCoeffs, kSwap, kFrame, kQuiet}, 2, 2, RunConvert},
      {"rotate-convert", "INPUT OUTPUT",
       "a 4:2:0 window to RGB565, turned, on a canvas (gYUV420toRGB16Rotate)",
       "INPUT is 4:2:0: a C420 Y4M stream or raw yuv420p with --size. The window (clipped to\n"
       "the frame, its size rounded down to even) is converted with the BT.709 full-range\n"
       "factors, turned, and placed with its top-left corner at --at on a canvas filled with\n"
       "--background. OUTPUT is .png (one frame) or raw RGB565.\n",
       {kSize, kLayout, kRotate, kWindow, kCanvas, kAt, kBackground, kSwap, kFrame, kQuiet}, 2,
       2, RunRotateConvert},
      {"rotate", "INPUT OUTPUT", "RGB565 pictures turned and clipped onto a canvas (gRotateRGB16)",
       "INPUT is a PNG (cut to RGB565) or raw RGB565 words with --size. The window is clipped\n"
       "to the picture and to the canvas, turned and placed at --at. OUTPUT is .png or raw\n"
       "RGB565.\n",
       {kSize, kRotate, kWindow, kCanvas, kAt, kBackground, kSwap, kFrame, kQuiet}, 2, 2,
       RunRotate},
      {"scale", "INPUT OUTPUT",
       "4:2:0 frames scaled, whole or cropped (gScaleFrame, gScaleCroppedFrame)",
       "INPUT is 4:2:0: a C420 Y4M stream or raw yuv420p with --size. Each plane is scaled\n"
       "bilinearly on its own; --crop (in luma samples) picks the part of the source. OUTPUT\n"
       "is a Y4M stream (.y4m, keeping the input's rate and tags) or raw yuv420p.\n",
       {kSize, kLayout, kTo, kCrop, kQuiet}, 2, 2, RunScale},
      {"scale-rgb565", "INPUT OUTPUT",
       "RGB565 pictures scaled, whole or cropped (gScaleRGB565Frame, gScaleRGB565CroppedFrame)",
       "INPUT is a PNG (cut to RGB565) or raw RGB565 with --size. --crop may start left of or\n"
       "above the picture; it is clipped to it. OUTPUT is .png or raw RGB565.\n",
       {kSize, kTo, kCrop, kSwap, kFrame, kQuiet}, 2, 2, RunScaleRgb565},
      {"encode", "INPUT OUTPUT", "RGB565 pictures to 4:2:0 (gRGB565toYUV420)",
       "INPUT is a PNG (cut to RGB565) or raw RGB565 with --size. The library makes studio-range\n"
       "BT.709 luma and takes each 2x2 block's chroma from its top-left pixel. OUTPUT is a Y4M\n"
       "stream (.y4m, tagged C420mpeg2 XCOLORRANGE=LIMITED) or raw yuv420p; chroma of an odd\n"
       "last column or row repeats its neighbour.\n",
       {kSize, kSwap, kQuiet}, 2, 2, RunEncode},
      {"info", "INPUT", "what a file holds, as the tool reads it",
       "Prints the size, layout and number of frames of a Y4M stream, a PNG, or raw frames\n"
       "(with --size, and --layout for YUV), and fails on the same problems the other\n"
       "commands would.\n",
       {kSize, kLayout}, 1, 1, RunInfo},
      {"demo", "[FOLDER]", "every function on built-in pictures, with an index.html",
       "Makes colour bars, a smooth gradient, fine detail and a picture with a clear up and\n"
       "left in code, runs every library function on them and writes PNGs with a contact\n"
       "sheet, index.html, to FOLDER (default yuv565-demo).\n",
       {}, 0, 1, RunDemoCommand},
  };
  return kCommands;
}

std::string CommandHelp(const Command& c) {
  std::ostringstream s;
  s << "Usage: yuv565 " << c.name << " " << c.usage << " [options]\n"
    << c.summary << ".\n\n"
    << c.details;
  if (!c.options.empty()) {
    s << "\nOptions:\n";
    for (const OptionSpec& o : c.options) {
      std::string head = std::string("  --") + o.name + (o.arg ? std::string(" ") + o.arg : "");
      head.resize(std::max<size_t>(head.size() + 1, 26), ' ');
      s << head << o.help << "\n";
    }
    s << "  --help                  this text\n";
  }
  const bool yuvIn = std::string(c.name) == "convert" || std::string(c.name) == "info";
  if (yuvIn) s << "\n" << LayoutList();
  if (yuvIn || std::string(c.name) == "scale" || std::string(c.name) == "rotate-convert" ||
      std::string(c.name) == "encode") {
    s << "\n" << kRepackNote;
  }
  if (std::string(c.name) == "convert") {
    s << "\nRaw RGB565 files hold 16-bit words in this machine's byte order (red in bits 15..11)\n"
         "unless --swap-bytes. --coeffs bt601 is the library's default (full-range BT.601, as\n"
         "JPEG and most webcams); bt709 is full-range BT.709 (HD video).\n";
  }
  return s.str();
}

std::string MainHelp() {
  std::ostringstream s;
  s << "yuv565 " << YUV565_VERSION_STRING
    << ": integer-only YUV/RGB565 conversion, rotation and scaling.\n\n"
       "Usage: yuv565 COMMAND [options] FILES...\n\nCommands:\n";
  for (const Command& c : Commands()) {
    std::string name = std::string("  ") + c.name;
    name.resize(18, ' ');
    s << name << c.summary << "\n";
  }
  s << "\n'yuv565 COMMAND --help' describes a command; 'yuv565 --version' prints the version.\n"
       "Start with 'yuv565 demo' to see every function on built-in pictures.\n";
  return s.str();
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool interactive) {
  try {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      if (args.size() > 1 && args[0] == "help") {
        return RunTool({args[1], "--help"}, out, err, interactive);
      }
      out << MainHelp();
      return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
      out << "yuv565 " << YUV565_VERSION_STRING << "\n";
      return 0;
    }
    for (const Command& c : Commands()) {
      if (args[0] != c.name) continue;
      const Args parsed = ParseArgs(c, args);
      if (parsed.Has("help")) {
        out << CommandHelp(c);
        return 0;
      }
      c.run(c, parsed, out, interactive);
      return 0;
    }
    throw UsageError("yuv565", "unknown command " + args[0] + " (see yuv565 --help)");
  } catch (const UsageError& e) {
    err << e.what() << "\n";
    return 2;
  } catch (const ToolError& e) {
    err << "yuv565: " << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "yuv565: not enough memory for pictures of this size\n";
    return 1;
  }
}

}  // namespace yuv565::tool

int ToolMain(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return yuv565::tool::RunTool(args, std::cout, std::cerr, isatty(2) != 0);
}
