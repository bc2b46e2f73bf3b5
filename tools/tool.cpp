#include "tool.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <new>
#include <sstream>

#include "files.h"
#include "layouts.h"
#include "options.h"
#include "png_io.h"
#include "streams.h"
#include "y4m.h"
#include "yuv565.h"

namespace yuv565::tool {
namespace {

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
const OptionSpec kFrame{"frame", "N",
                        "for PNG output: which frame of the input, from 0 "
                        "(default 0)"};
const OptionSpec kRotate{"rotate", "DEG", "0, 90, 180 or 270, clockwise (default 0)"};
const OptionSpec kWindow{"window", "X,Y,W,H", "the part of the input to use (default all)"};
const OptionSpec kCanvas{"canvas", "WxH",
                         "size of the output picture (default: the turned window)"};
const OptionSpec kAt{"at", "X,Y",
                     "where the turned window's top-left corner goes on the "
                     "canvas (default 0,0)"};
const OptionSpec kBackground{"background", "WORD",
                             "RGB565 word for canvas pixels outside the window, e.g. 0xffff "
                             "(default 0, black)"};
const OptionSpec kTo{"to", "WxH", "output size (required), at least 2x2"};
const OptionSpec kCrop{"crop", "X,Y,W,H", "scale only this part of the input"};
const OptionSpec kQuiet{"quiet", nullptr, "no progress line and no summary"};

void Summary(std::ostream& out, const Args& args, const std::string& path, uint64_t frames,
             const std::string& what) {
  if (args.Has("quiet")) return;
  out << "wrote " << path << ": " << frames << (frames == 1 ? " frame" : " frames") << ", " << what
      << "\n";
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
  const size_t pixels = CheckedCount(in.path(), uint64_t{w} * h, 3);
  std::vector<uint16_t> words(format == RGB565_OUT ? pixels : 0);
  std::vector<uint8_t> bytes(format == RGB24_OUT ? pixels * 3 : 0);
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
    if (rc != 0)
      throw ToolError(in.path(), "the library refused the frame (" + std::to_string(rc) + ")");
    if (format == RGB565_OUT) {
      output.Write565(words, w, h);
    } else {
      output.Write24(bytes, w, h);
    }
    progress.Frame(index + 1);
    if (pick.Finished(index)) break;
  }
  pick.CheckFound(in.path(), output.written(), index);
  progress.Finish();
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

Placement PlacementOptions(const std::string& where, const Args& args, uint32_t rotation, int64_t w,
                           int64_t h) {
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
      throw UsageError(
          where, "--background " + args.Get("background") + " is not an RGB565 word (0 to 0xffff)");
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
  std::vector<uint16_t> canvas(CheckedCount(outPath, uint64_t{place.canvasW} * place.canvasH, 2));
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
        static_cast<int32_t>(place.atY), static_cast<int32_t>(win.x), static_cast<int32_t>(win.y),
        static_cast<int32_t>(win.w), static_cast<int32_t>(win.h), rotation);
    if (rc != 1)
      throw ToolError(in.path(), "the library refused the frame (" + std::to_string(rc) + ")");
    output.Write565(canvas, place.canvasW, place.canvasH);
    progress.Frame(index + 1);
    if (pick.Finished(index)) break;
  }
  pick.CheckFound(in.path(), output.written(), index);
  progress.Finish();
  output.Commit();
  Summary(out, args, outPath, output.written(),
          SizeText(place.canvasW, place.canvasH) + " RGB565, window " + RotationText(rotation));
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
  std::vector<uint16_t> canvas(CheckedCount(outPath, uint64_t{place.canvasW} * place.canvasH, 2));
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
    if (rc != 0)
      throw ToolError(in.path(), "the library refused the picture (" + std::to_string(rc) + ")");
    output.Write565(canvas, place.canvasW, place.canvasH);
    progress.Frame(index + 1);
    if (pick.Finished(index)) break;
  }
  pick.CheckFound(in.path(), output.written(), index);
  progress.Finish();
  output.Commit();
  Summary(out, args, outPath, output.written(),
          SizeText(place.canvasW, place.canvasH) + " RGB565, window " + RotationText(rotation));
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
    throw UsageError(where,
                     "the crop holds less than 2x2 samples of the " + SizeText(w, h) + " frame");
  }
  Y4mHeader header;
  if (in.isY4m()) header = in.header();
  header.width = dw;
  header.height = dh;
  CheckedCount(outPath, uint64_t{dw} * dh, 2);
  const FrameShape srcShape = LibraryShape420(w, h), dstShape = LibraryShape420(dw, dh);
  std::vector<uint8_t> fileFrame, srcFrame(srcShape.Bytes());
  // Chroma planes too small to scale stay neutral grey.
  std::vector<uint8_t> dstFrame(dstShape.Bytes(), 128);
  Yuv420Output output(outPath, header);
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  while (in.Next(fileFrame)) {
    Repack(fileFrame.data(), in.shape(), srcFrame.data(), srcShape);
    const FrameDesc src = DescOf(srcFrame, srcShape, w, h);
    const FrameDesc dst = DescOf(dstFrame, dstShape, dw, dh);
    if (args.Has("crop")) {
      gScaleCroppedFrame(&src, &dst, static_cast<uint32_t>(crop.x), static_cast<uint32_t>(crop.y),
                         static_cast<uint32_t>(crop.w), static_cast<uint32_t>(crop.h));
    } else {
      gScaleFrame(&src, &dst);
    }
    output.Write(dstFrame);
    progress.Frame(++index);
  }
  progress.Finish();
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
  std::vector<uint16_t> src, dst(CheckedCount(outPath, uint64_t{dw} * dh, 2));
  RgbOutput output(outPath, args.Has("swap-bytes"));
  const FramePick pick(where, args, output.png());
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  for (; in.Next(src); ++index) {
    if (!pick.Wanted(index)) continue;
    if (args.Has("crop")) {
      gScaleRGB565CroppedFrame(
          src.data(), dst.data(), static_cast<int32_t>(w), static_cast<int32_t>(h),
          static_cast<int32_t>(dw), static_cast<int32_t>(dh), static_cast<int32_t>(crop.x),
          static_cast<int32_t>(crop.y), static_cast<int32_t>(crop.w), static_cast<int32_t>(crop.h));
    } else {
      gScaleRGB565Frame(src.data(), dst.data(), static_cast<int32_t>(w), static_cast<int32_t>(h),
                        static_cast<int32_t>(dw), static_cast<int32_t>(dh));
    }
    output.Write565(dst, dw, dh);
    progress.Frame(index + 1);
    if (pick.Finished(index)) break;
  }
  pick.CheckFound(in.path(), output.written(), index);
  progress.Finish();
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
  std::vector<uint8_t> dst(shape.Bytes());
  Yuv420Output output(outPath, header);
  Progress progress(interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  while (in.Next(src)) {
    gRGB565toYUV420(src.data(), dst.data(), static_cast<int32_t>(w), static_cast<int32_t>(h));
    output.Write(dst);
    progress.Frame(++index);
  }
  progress.Finish();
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
    out << "Y4M " << SizeText(w, h) << ", C" << hd.chromaTag << " (" << in.layout().name << "), "
        << hd.rateNum << ":" << hd.rateDen << " frames/s";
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
  if (in.isY4m() && in.header().range == "LIMITED") {
    out << "  studio range: the factor presets are full range and take luma as it is, so black\n"
           "  stays at 16 and white at 235 (see docs/formats.md)\n";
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
      {"convert",
       "INPUT OUTPUT",
       "YUV frames to RGB565 or RGB24 (gColorConv_YUVtoRGB)",
       "INPUT is a Y4M stream (.y4m: C420jpeg, C420mpeg2, C420paldv, C420 or C422, 8-bit,\n"
       "progressive) or raw frames with --size and --layout. OUTPUT is .png (one frame, see\n"
       "--frame), raw RGB565 words (.rgb565 or any other name) or raw RGB24 bytes (.rgb,\n"
       ".rgb24); raw outputs get every frame back to back. RGB565 output is ordered-dithered; a\n"
       "PNG made from it widens each field by repeating its top bits.\n",
       {kSize, kLayout, kFormat, kCoeffs, kSwap, kFrame, kQuiet},
       2,
       2,
       RunConvert},
      {"rotate-convert",
       "INPUT OUTPUT",
       "a 4:2:0 window to RGB565, turned, on a canvas (gYUV420toRGB16Rotate)",
       "INPUT is 4:2:0: a C420 Y4M stream or raw yuv420p with --size. The window (clipped to\n"
       "the frame, its size rounded down to even) is converted with the BT.709 full-range\n"
       "factors, turned, and placed with its top-left corner at --at on a canvas filled with\n"
       "--background. OUTPUT is .png (one frame) or raw RGB565.\n",
       {kSize, kLayout, kRotate, kWindow, kCanvas, kAt, kBackground, kSwap, kFrame, kQuiet},
       2,
       2,
       RunRotateConvert},
      {"rotate",
       "INPUT OUTPUT",
       "RGB565 pictures turned and clipped onto a canvas (gRotateRGB16)",
       "INPUT is a PNG (cut to RGB565) or raw RGB565 words with --size. The window is clipped\n"
       "to the picture and to the canvas, turned and placed at --at. OUTPUT is .png or raw\n"
       "RGB565.\n",
       {kSize, kRotate, kWindow, kCanvas, kAt, kBackground, kSwap, kFrame, kQuiet},
       2,
       2,
       RunRotate},
      {"scale",
       "INPUT OUTPUT",
       "4:2:0 frames scaled, whole or cropped (gScaleFrame, gScaleCroppedFrame)",
       "INPUT is 4:2:0: a C420 Y4M stream or raw yuv420p with --size. Each plane is scaled\n"
       "bilinearly on its own; --crop (in luma samples) picks the part of the source. OUTPUT\n"
       "is a Y4M stream (.y4m, keeping the input's rate and tags) or raw yuv420p.\n",
       {kSize, kLayout, kTo, kCrop, kQuiet},
       2,
       2,
       RunScale},
      {"scale-rgb565",
       "INPUT OUTPUT",
       "RGB565 pictures scaled, whole or cropped (gScaleRGB565Frame, gScaleRGB565CroppedFrame)",
       "INPUT is a PNG (cut to RGB565) or raw RGB565 with --size. --crop may start left of or\n"
       "above the picture; it is clipped to it. OUTPUT is .png or raw RGB565.\n",
       {kSize, kTo, kCrop, kSwap, kFrame, kQuiet},
       2,
       2,
       RunScaleRgb565},
      {"encode",
       "INPUT OUTPUT",
       "RGB565 pictures to 4:2:0 (gRGB565toYUV420)",
       "INPUT is a PNG (cut to RGB565) or raw RGB565 with --size. The library makes studio-range\n"
       "BT.709 luma and takes each 2x2 block's chroma from its top-left pixel. OUTPUT is a Y4M\n"
       "stream (.y4m, tagged C420mpeg2 XCOLORRANGE=LIMITED) or raw yuv420p; chroma of an odd\n"
       "last column or row repeats its neighbour.\n",
       {kSize, kSwap, kQuiet},
       2,
       2,
       RunEncode},
      {"info",
       "INPUT",
       "what a file holds, as the tool reads it",
       "Prints the size, layout and number of frames of a Y4M stream, a PNG, or raw frames\n"
       "(with --size, and --layout for YUV), and fails on the same problems the other\n"
       "commands would.\n",
       {kSize, kLayout},
       1,
       1,
       RunInfo},
      {"demo",
       "[FOLDER]",
       "every function on built-in pictures, with an index.html",
       "Makes colour bars, a smooth gradient, fine detail and a picture with a clear up and\n"
       "left in code, runs every library function on them and writes PNGs with a contact\n"
       "sheet, index.html, to FOLDER (default yuv565-demo).\n",
       {},
       0,
       1,
       RunDemoCommand},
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
       "Start with 'yuv565 demo' to see every function on built-in pictures.\n\n"
       "Pictures are 1 to 65535 pixels each way, and no buffer for one may pass 4 GiB. Bad\n"
       "input is reported in one line with exit status 1 (2 for a bad command line); an output\n"
       "file appears only when it is complete.\n";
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
  } catch (const std::exception& e) {
    err << "yuv565: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace yuv565::tool

int ToolMain(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return yuv565::tool::RunTool(args, std::cout, std::cerr, isatty(2) != 0);
}
