// SPDX-License-Identifier: BSD-3-Clause
#include "tool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <new>
#include <sstream>

#include "files.h"
#include "layouts.h"
#include "options.h"
#include "pipeline.h"
#include "png_io.h"
#include "show.h"
#include "streams.h"
#include "y4m.h"
#include "yuv565.h"

namespace yuv565::tool {
namespace {

// Commands list these specs in their tables, and the code then looks options up by name, as in
// args.Has("size"). The second field is the value's placeholder in the help text; nullptr there
// marks an option that takes no value, such as --quiet.
const OptionSpec kSize{"size", "WxH", "picture size of a raw input (not Y4M or PNG)"};
const OptionSpec kLayout{"layout", "NAME", "layout of a raw YUV input (default yuv420p)"};
// Shares the name of kLayout and kInfoLayout with different help. A command lists one of the
// three, so a lookup of "layout" by name stays unambiguous within that command; the same holds for
// the other specs below that repeat a name.
const OptionSpec kLayout420{"layout", "NAME",
                            "layout of a raw 4:2:0 input: yuv420p (default), nv12 or nv21"};
const OptionSpec kFormat{"format", "rgb565|rgb24",
                         "what the library makes (default: rgb24 for .png and .rgb, "
                         "rgb565 for raw output)"};
const OptionSpec kCoeffs{"coeffs", "SET",
                         "bt601 (default), bt709, or four Q14 integers vToR,uToG,vToG,uToB"};
const OptionSpec kSwap{"swap-bytes", nullptr,
                       "raw RGB565 words are big-endian (high byte first) instead of "
                       "this machine's order"};
// Listed by the YUV converters, where the library itself makes swapped words. The RGB565 commands
// list kSwap instead, and there the tool's own reader and writer are given the option.
const OptionSpec kSwapOut{"swap-bytes", nullptr,
                          "raw RGB565 output words high byte first (as SPI panels take them), "
                          "made so by the library"};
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
const OptionSpec kThreads{"threads", "N",
                          "convert N frames at once on N threads (default: the cores this "
                          "process may use, at most one for every 8 frames of a file and what "
                          "fits 1 GiB of frames; 1: one thread does everything)"};
const OptionSpec kShowAt{"at", "X,Y",
                         "where the turned frame's top-left corner goes on the panel "
                         "(default: centred)"};
const OptionSpec kFit{"fit", nullptr,
                      "scale each frame (gScaleFrame) to the largest size of its shape the "
                      "panel holds, turned"};
const OptionSpec kFps{"fps", "RATE",
                      "frames a second, e.g. 25, 29.97 or 30000/1001; 0 draws them as fast as "
                      "it can (default: the Y4M F tag, else 25)"};
const OptionSpec kLoop{"loop", nullptr, "play the file again and again, until interrupted"};
const OptionSpec kGeometry{"geometry", "WxH",
                           "for a regular FRAMEBUFFER file (a panel dump): its size in pixels"};
const OptionSpec kPitch{"pitch", "BYTES",
                        "with --geometry: bytes from one row to the next (default 2 * width)"};
const OptionSpec kPanelBackground{"background", "WORD",
                                  "RGB565 word the panel is cleared to before the first frame "
                                  "(default 0, black)"};
const OptionSpec kMatrix{"matrix", "bt601|bt709",
                         "the colour matrix (default: bt601 for convert, bt709 for "
                         "rotate-convert and show)"};
const OptionSpec kRange{"range", "auto|full|limited",
                        "the samples' range: full 0..255, or limited (studio) 16..235 luma and "
                        "16..240 chroma, expanded; auto (default): the Y4M XCOLORRANGE tag, "
                        "else full"};
const OptionSpec kStride{"stride", "Y[,C]",
                         "raw input rows wider than the picture: bytes from one row to the next "
                         "in the luma (or packed) plane and in the chroma planes (default C: "
                         "Y / 2, for nv12 and nv21 Y); planes back to back"};
const OptionSpec kOutPitch{"pitch", "BYTES",
                           "raw RGB output rows this many bytes apart (padded with zeros), as "
                           "a framebuffer's line length"};
const OptionSpec kQuiet{"quiet", nullptr, "no progress line and no summary"};
// The trailing character is the short name, which CommandHelp prints in front as "-n,
// --no-clobber". Specs without it get no short form in the help.
const OptionSpec kNoClobber{"no-clobber", nullptr, "refuse an OUTPUT that exists (as ffmpeg -n)",
                            'n'};
const OptionSpec kRgbContainer{"container", "png|raw",
                               "what OUTPUT holds when its name does not say (default raw)"};
const OptionSpec kInfoLayout{"layout", "NAME",
                             "layout of a raw YUV input (default yuv420p), or rgb565 for raw "
                             "RGB565 words"};
const OptionSpec kYuvContainer{"container", "y4m|raw",
                               "what OUTPUT holds when its name does not say (default raw)"};

// These lists stay at namespace scope because an initializer_list refers to an array it does not
// own. As constants here, the arrays last for the whole program and the lists can be passed by
// value freely.
constexpr std::initializer_list<FileKind> kYuvInputs = {FileKind::kY4m, FileKind::kRawYuv};
constexpr std::initializer_list<FileKind> kRgb565Inputs = {FileKind::kPng, FileKind::kRawRgb565};
constexpr std::initializer_list<FileKind> kRgb565Outputs = {FileKind::kPng, FileKind::kRawRgb565};
constexpr std::initializer_list<FileKind> kYuvOutputs = {FileKind::kY4m, FileKind::kRawYuv};

// The prefix of a command's usage errors, for example "yuv565 convert", so RunTool prints those
// without adding the program's name again.
std::string Where(const Command& c) { return std::string("yuv565 ") + c.name; }

// The input and the output of a command, opened in this order once the command line is
// known good: an output's problems are reported before any input is read.
struct Files {
  // Indexes both positionals without a test, so it fits commands whose table entry demands exactly
  // two.
  explicit Files(const Args& args)
      : in(args.positional[0]), out(args.positional[1], args.Has("no-clobber"), &in) {}
  // Members are initialised in the order they are declared. `in` has to stay above `out`, whose
  // constructor is handed its address.
  InputFile in;
  OutputFile out;
};

void Summary(Context& ctx, const Args& args, const OutputFile& out, uint64_t frames,
             const std::string& what) {
  // The line goes to the error stream, so it cannot mix with frames when OUTPUT is standard
  // output.
  if (args.Has("quiet")) return;
  ctx.err << "wrote " << Printable(out.name()) << ": " << frames
          << (frames == 1 ? " frame" : " frames") << ", " << what << "\n";
}

// A stream may end before its first frame; a regular file was checked to hold one.
void CheckSomeRead(const std::string& name, uint64_t read) {
  // Counts frames read rather than written, so a frame number beyond the end of a non-empty input
  // is left to FramePick::CheckFound, which has its own message.
  if (read == 0) throw ToolError(name, "holds no frames");
}

// The end of a command that wrote `written` pictures from `read` frames of `input`: the
// frame asked for was there, the output goes into place, the summary line.
void Finish(Context& ctx, const Args& args, Files& files, const std::string& input,
            uint64_t read, uint64_t written, const FramePick* pick, Progress& progress,
            const std::string& what) {
  // The checks come before Commit, so an empty input or a missing --frame throws while the output
  // is still out of place. The progress line is ended before Commit as well, so an error from it
  // starts on a fresh line. The summary comes last because it says "wrote", which is true only
  // once Commit has returned.
  CheckSomeRead(input, read);
  if (pick != nullptr) pick->CheckFound(input, written, read);
  progress.Finish();
  files.out.Commit();
  Summary(ctx, args, files.out, written, what);
}

// --swap-bytes changes raw RGB565 words only: refuses it when neither end has any.
void CheckSwap(const std::string& where, const Args& args, FileKind in, FileKind out) {
  // One raw RGB565 end is enough. A PNG turned into raw words passes, as do raw words turned into
  // a PNG; PNG to PNG is refused, because neither end has a word order to change.
  if (args.Has("swap-bytes") && in != FileKind::kRawRgb565 && out != FileKind::kRawRgb565) {
    throw UsageError(where, "--swap-bytes is for raw RGB565 input or output, and here are none");
  }
}

// Signed 64-bit fields let differences such as picture width minus x go below zero, where the
// callers' tests against a minimum catch them. Unsigned fields would wrap to huge sizes, and the
// negative crop offsets of scale-rgb565 could not be held.
struct Rect {
  int64_t x = 0, y = 0, w = 0, h = 0;
};

// --window, or the whole picture (a size of 65535 is clipped to any picture).
Rect WindowOption(const std::string& where, const Args& args, int64_t minimum) {
  // With x at 0 the later min(65535, width - 0) yields the picture's own width, so callers need no
  // separate case for a missing --window.
  Rect r{0, 0, 65535, 65535};
  if (args.Has("window")) {
    const std::vector<int64_t> v =
        ParseList(where, "window", args.Get("window"), 4, 0, 65535, "X,Y,W,H");
    r = Rect{v[0], v[1], v[2], v[3]};
    // Tests the size as typed, before the input is opened. How much of the window lies inside the
    // picture can be told only once the picture's size is known, so the commands clip and test
    // again.
    if (r.w < minimum || r.h < minimum) {
      throw UsageError(where, "--window " + args.Get("window") + " must be at least " +
                                  std::to_string(minimum) + "x" + std::to_string(minimum));
    }
  }
  return r;
}

// The canvas and placement of a turned window of `w` x `h` (already clipped to the source).
struct Placement {
  // Both sizes are set in either branch of PlacementOptions; the zeros are no usable canvas.
  uint32_t canvasW = 0, canvasH = 0;
  int64_t atX = 0, atY = 0;
  uint16_t background = 0;
};

// Refuses a placement that leaves fewer than `minimum` columns or rows of the canvas to the
// window: the output would be background alone.
Placement PlacementOptions(const std::string& where, const Args& args, uint32_t rotation,
                           int64_t w, int64_t h, int64_t minimum) {
  Placement p;
  // A quarter turn exchanges the window's sides, which decides the default canvas below. A half
  // turn keeps them.
  const bool quarter = rotation == ROTATE_90 || rotation == ROTATE_270;
  if (args.Has("at")) {
    const std::vector<int64_t> v = ParseList(where, "at", args.Get("at"), 2, 0, 65535, "X,Y");
    p.atX = v[0];
    p.atY = v[1];
  }
  // A stated canvas is taken as it is, even when smaller than the turned window: what overhangs at
  // the right and bottom is cut when drawing.
  if (args.Has("canvas")) {
    ParseSizeOption(where, args, "canvas", &p.canvasW, &p.canvasH);
  } else {
    // The default canvas ends where the turned window ends. A 640x480 window turned by 90 at 10,20
    // gives 10 + 480 = 490 by 20 + 640 = 660. The cap keeps the canvas within the largest picture
    // side: 1000 columns placed at 65000 leave a canvas of 65535 with room for 535 of them.
    p.canvasW = static_cast<uint32_t>(std::min<int64_t>(65535, p.atX + (quarter ? h : w)));
    p.canvasH = static_cast<uint32_t>(std::min<int64_t>(65535, p.atY + (quarter ? w : h)));
  }
  // canvasW widens to int64_t here, so a corner beyond the canvas gives a negative room and not a
  // wrapped one: a canvas of 100 with X at 150 gives -50. The minimum is 2 for rotate-convert,
  // which draws 2x2 blocks, and 1 for rotate.
  if (p.canvasW - p.atX < minimum || p.canvasH - p.atY < minimum) {
    throw UsageError(where, "--at " + std::to_string(p.atX) + "," + std::to_string(p.atY) +
                                " leaves the window no room on the " +
                                SizeText(p.canvasW, p.canvasH) + " canvas");
  }
  // The word is kept in this machine's order. RunRotateConvert swaps it itself, while RunRotate
  // leaves that to its output.
  p.background = ParseWordOption(where, args, "background", 0);
  return p;
}

std::string RectText(const Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
         std::to_string(r.h);
}

const char* RotationText(uint32_t rotation) {
  static const char* const kText[] = {"not turned", "turned 90", "turned 180", "turned 270"};
  // The texts stand in the order of the rotation codes 0 to 3, and the mask keeps the index inside
  // the table for whatever value comes in.
  return kText[rotation & 3];
}

// --pitch is for raw RGB output: refuses it for a PNG.
void CheckPitch(const std::string& where, const Args& args, FileKind kind) {
  // Needs just the output kind, so the commands call it before opening files, while PitchOf has to
  // wait until the row length is known.
  if (args.Has("pitch") && kind == FileKind::kPng) {
    throw UsageError(where, "--pitch is for raw RGB output; a PNG's rows are its own");
  }
}

// The bytes from one output row to the next: --pitch, at least `rowBytes` (and even for
// RGB565 words), or `rowBytes`.
size_t PitchOf(const std::string& where, const Args& args, uint64_t rowBytes, bool words) {
  // Returning the plain row length lets the callers tell padded output by comparing the pitch with
  // it. A --pitch equal to the row length is therefore treated as no padding.
  if (!args.Has("pitch")) return static_cast<size_t>(rowBytes);
  int64_t pitch = 0;
  // The parity test runs only after ParseInt has accepted the number. Word pictures live in arrays
  // of uint16_t whose rows start pitch / 2 elements apart, so an odd pitch could not be expressed.
  // For 101 RGB565 pixels a row is 202 bytes: 203 is refused, and 204 leaves one spare word a row.
  if (!ParseInt(args.Get("pitch"), static_cast<int64_t>(rowBytes), int64_t{1} << 30, &pitch) ||
      (words && pitch % 2 != 0)) {
    throw UsageError(where, "--pitch " + args.Get("pitch") + " is not " +
                                (words ? "an even number of bytes" : "a number of bytes") +
                                " of at least a row's " + std::to_string(rowBytes));
  }
  return static_cast<size_t>(pitch);
}

// The threads of a command that writes the frames `pick` wants: one for a single frame.
unsigned PickThreads(const FramePick& pick, unsigned requested, uint64_t frames,
                     uint64_t slotBytes) {
  // With one frame to write there is nothing to convert side by side. Otherwise slotBytes tells
  // ConversionThreads what one frame in flight costs in memory, so callers add up the input and
  // output buffers of their Slot.
  return pick.single() ? 1 : ConversionThreads(requested, frames, slotBytes);
}

// The read step of such a command: the next frame `pick` wants into the slot's `buffer`
// (its bytes perhaps left pending), its number into the slot's index.
template <class Input, class Buffer>
auto ReadPicked(Input& in, const FramePick& pick, uint64_t& count, Buffer buffer) {
  // `in`, `pick` and `count` are captured by reference and must outlive the returned function, as
  // the commands' locals do. `buffer` is a pointer to member copied by value; it names the Slot
  // vector to fill, so the same step serves byte frames and word pictures. `count` is a plain
  // integer, so two threads must not run this step at once.
  return [&in, &pick, &count, buffer](auto& s) {
    // Frames that are not wanted are read into the same slot and overwritten by the next. For
    // --frame 5, frames 0 to 5 are read, count becomes 6 and the index 5; the following call finds
    // frame 5 finished and returns false without reading the rest of the input.
    if (!pick.NextWanted(count, [&] { return in.Next(s.*buffer, s.pending); })) return false;
    s.index = count - 1;
    return true;
  };
}

// ---------------------------------------------------------------------------------------------
// Commands

void RunConvert(const Command& c, const Args& args, Context& ctx) {
  const std::string where = Where(c);
  // Options that need no knowledge of the input are parsed before Files opens anything, so a
  // mistake on the command line is reported without touching either file.
  const RangeChoice range = ParseRange(where, args);
  const unsigned threads = ThreadsOption(where, args);
  const std::string& outPath = args.positional[1];
  FileKind kind = OutputKind(where, args, outPath,
                             {FileKind::kPng, FileKind::kRawRgb565, FileKind::kRawRgb24},
                             FileKind::kRawRgb565);
  // This says what the library makes, which can differ from what the file holds. An unnamed kind
  // defaults to raw RGB565 and gets words, while .rgb and .png start as RGB24.
  bool rgb565 = kind == FileKind::kRawRgb565;
  if (args.Has("format")) {
    const std::string f = args.Get("format");
    if (f != "rgb565" && f != "rgb24") {
      throw UsageError(where, "--format " + f + " is not rgb565 or rgb24");
    }
    rgb565 = f == "rgb565";
    // KindOfName is asked again because `kind` may be just the fallback. An extension that names a
    // raw format must agree with --format: out.rgb with rgb565 is refused. A name that says
    // nothing lets --format choose the file's kind.
    const FileKind named = KindOfName(outPath);
    if (named == FileKind::kRawRgb565 || named == FileKind::kRawRgb24) {
      if ((named == FileKind::kRawRgb565) != rgb565) {
        throw UsageError(where, "--format " + f + " does not match the output " + outPath);
      }
    } else if (kind != FileKind::kPng) {
      // A PNG does not come here. Its kind stays, and --format decides only whether it is made
      // from dithered RGB565 or from RGB24.
      kind = rgb565 ? FileKind::kRawRgb565 : FileKind::kRawRgb24;
    }
  }
  // The input counts as raw YUV whatever it turns out to be, since it has no RGB565 words in
  // either case. That leaves the output as the one end that can justify --swap-bytes.
  CheckSwap(where, args, FileKind::kRawYuv, kind);
  CheckPitch(where, args, kind);
  CheckInputName(where, args.positional[0], kYuvInputs);
  // A PNG holds one picture, so it makes the pick single; raw outputs take the whole sequence.
  const FramePick pick(where, args, kind == FileKind::kPng);
  Files files(args);
  YuvInput in(where, files.in, InputKind(files.in, kYuvInputs, FileKind::kRawYuv, where), args,
              false);
  const uint32_t w = in.width(), h = in.height();
  const LayoutInfo& layout = in.layout();
  // Horizontal pairs are needed by every layout here, so one column is refused outright. One row
  // is refused only for 4:2:0, whose chroma spans two rows, and for packed layouts.
  if (w < 2 || (h < 2 && (layout.chroma420 || layout.packed))) {
    throw ToolError(in.name(), SizeText(w, h) + " " + layout.name +
                                   " has no whole pixel pair (or row pair) to convert");
  }
  std::string colourText;
  // Comes after the input is opened because --range auto depends on the range tag in its Y4M
  // header. The call also fills colourText for the summary.
  const yuv565x_color colour =
      ColourOf(where, args, YUV565X_MATRIX_BT601, range, in.header().range, &colourText);
  // RGB565 words byte-swapped by the library when the file wants them so.
  const uint32_t dstFormat = !rgb565                  ? YUV565X_RGB24
                             : args.Has("swap-bytes") ? YUV565X_RGB565_SWAPPED
                                                      : YUV565X_RGB565;
  const size_t pitch = PitchOf(where, args, uint64_t{w} * (rgb565 ? 2 : 3), rgb565);
  const FrameShape fileShape = in.shape();
  // The product is taken in 64 bits: 65535 rows of 65535 RGB24 pixels come to about 12.9 billion
  // bytes, more than 32 bits can hold.
  const uint64_t outBytes = uint64_t{pitch} * h;
  // What one frame needs on its way from reading to writing. Slots share no buffers, so several
  // can be converted at once. Of `bytes` and `words`, the one that matches the chosen format is
  // filled and the other stays empty.
  struct Slot {
    uint64_t index = 0;
    PendingRead pending;
    std::vector<uint8_t> frame, bytes;
    std::vector<uint16_t> words;
  };
  // The swap flag is false even with --swap-bytes, because the words already come swapped from the
  // library; a second swap here would undo the first.
  RgbOutput output(files.out, kind, false);
  Progress progress(ctx.interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  // The three functions read a frame into a slot, convert it, and write it out. The middle one
  // changes nothing but its own slot, which is what lets it run on several threads. The last one
  // changes `output` and `progress`, which have no locks, and the file is a plain sequence of
  // frames, so it has to be run by one thread at a time and in frame order.
  RunFrameSlots<Slot>(
      PickThreads(pick, threads, in.frames(), fileShape.Bytes() + outBytes),
      ReadPicked(in, pick, index, &Slot::frame),
      [&](Slot& s) {
        // Has to come first: for a regular file the read step may have left the bytes unread, and
        // `frame` is not valid until this call.
        in.Complete(s.frame, s.pending);
        // RGB output is a single plane, so plane 0 and its stride are the ones set; the empty
        // braces leave the others null and zero.
        yuv565x_image dst{dstFormat, static_cast<int32_t>(w), static_cast<int32_t>(h), {}, {}};
        dst.stride[0] = static_cast<ptrdiff_t>(pitch);
        if (rgb565) {
          // Halving loses nothing: a row is w * 2 bytes by default, and PitchOf refuses an odd
          // pitch for words.
          Allocate(s.words, outBytes / 2, files.out.name());
          dst.plane[0] = s.words.data();
        } else {
          Allocate(s.bytes, outBytes, files.out.name());
          dst.plane[0] = s.bytes.data();
        }
        const yuv565x_image src = ImageOf(s.frame.data(), fileShape, layout, w, h);
        const int32_t rc = yuv565x_convert(&src, &dst, &colour);
        if (rc != YUV565X_OK) {
          throw ToolError(in.name(), "the library refused the frame (" + std::to_string(rc) + ")");
        }
      },
      [&](Slot& s) {
        // A padded picture goes out in one piece, padding included. CheckPitch has refused --pitch
        // for a PNG, so this branch sees raw kinds only; the row writers below also serve the PNG.
        if (pitch != w * (rgb565 ? 2u : 3u)) {
          output.WriteRaw(rgb565 ? static_cast<const void*>(s.words.data()) : s.bytes.data(),
                          outBytes);
        } else if (rgb565) {
          output.Write565(s.words.data(), w, h);
        } else {
          output.Write24(s.bytes.data(), w, h);
        }
        // Shows the position in the input. With --frame 5 the line reads frame 6, although one
        // picture is written.
        progress.Frame(s.index + 1);
      });
  Finish(ctx, args, files, in.name(), in.read(), output.written(), &pick, progress,
         SizeText(w, h) + " " + layout.name + " to " + (rgb565 ? "RGB565 (dithered" : "RGB24 (") +
             (rgb565 ? ", " : "") + colourText + (args.Has("swap-bytes") ? ", bytes swapped" : "") +
             (args.Has("pitch") ? ", rows of " + std::to_string(pitch) + " bytes" : "") + ")");
}

void RunRotateConvert(const Command& c, const Args& args, Context& ctx) {
  const std::string where = Where(c);
  const uint32_t rotation = ParseRotation(where, args);
  const RangeChoice range = ParseRange(where, args);
  const unsigned threads = ThreadsOption(where, args);
  const FileKind kind =
      OutputKind(where, args, args.positional[1], kRgb565Outputs, FileKind::kRawRgb565);
  CheckSwap(where, args, FileKind::kRawYuv, kind);
  CheckPitch(where, args, kind);
  CheckInputName(where, args.positional[0], kYuvInputs);
  // The converter works in 2x2 blocks, hence the minimum of 2 where rotate asks for 1.
  const Rect win = WindowOption(where, args, 2);
  const FramePick pick(where, args, kind == FileKind::kPng);
  Files files(args);
  YuvInput in(where, files.in, InputKind(files.in, kYuvInputs, FileKind::kRawYuv, where), args,
              true);
  const uint32_t w = in.width(), h = in.height();
  // The library converts whole 2x2 blocks of the window, clipped to the frame.
  const int64_t clippedW = std::min<int64_t>(win.w, int64_t{w} - win.x) & ~int64_t{1};
  // The mask rounds down to even. A 101x51 window at 600,470 of a 640x480 frame keeps min(101, 40)
  // = 40 columns and min(51, 10) = 10 rows. A window starting at column 700 gives -60, which stays
  // negative under the mask and is refused by the next test.
  const int64_t clippedH = std::min<int64_t>(win.h, int64_t{h} - win.y) & ~int64_t{1};
  if (clippedW < 2 || clippedH < 2) {
    throw ToolError(in.name(), (args.Has("window") ? "the window " + RectText(win) : "the frame") +
                                   " holds no 2x2 block of the " + SizeText(w, h) + " frame");
  }
  // The clipped, even size is passed, so the default canvas has no empty edge where the window
  // hung over the frame.
  const Placement place = PlacementOptions(where, args, rotation, clippedW, clippedH, 2);
  // Only the window's rows are kept, from an even row so that chroma rows and the dither
  // fall as in the whole frame.
  const uint32_t top = static_cast<uint32_t>(win.y) & ~1u;
  // The band is counted from the even row `top` to the window's end, before rounding its height. A
  // window of 10 rows from row 5 has top 4 and a band of 5 + 10 - 4 = 11 rows. DrawTurned then
  // gets 5 - 4 = 1 as the window's y within the band.
  const uint32_t band =
      static_cast<uint32_t>(win.y + std::min<int64_t>(win.h, int64_t{h} - win.y)) - top;
  // Must precede both the use of in.shape() and the first read: from here on the shape describes
  // the band, and the buffers and plane offsets are worked out from it.
  in.KeepRows(top, band);
  std::string colourText;
  const yuv565x_color colour =
      ColourOf(where, args, YUV565X_MATRIX_BT709, range, in.header().range, &colourText);
  // One flag drives the background word, the library's output format and the way of writing, which
  // have to agree. With it set, a background of 0xf800 is stored as 0x00f8, so it has the same
  // byte order in the file as the picture.
  const bool swap = args.Has("swap-bytes");
  const size_t pitch = PitchOf(where, args, uint64_t{place.canvasW} * 2, true);
  // The file gets the canvas as it is: the background's bytes swapped with the picture's.
  const uint16_t background =
      swap ? static_cast<uint16_t>(place.background << 8 | place.background >> 8)
           : place.background;
  const FrameShape fileShape = in.shape();
  // `canvasBytes` includes the padding of each row, so it serves for the allocation, the memory
  // estimate and WriteRaw alike.
  const uint64_t canvasBytes = uint64_t{pitch} * place.canvasH;
  struct Slot {
    uint64_t index = 0;
    PendingRead pending;
    std::vector<uint8_t> frame;
    std::vector<uint16_t> canvas;
  };
  RgbOutput output(files.out, kind, false);
  Progress progress(ctx.interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  RunFrameSlots<Slot>(
      PickThreads(pick, threads, in.frames(), fileShape.Bytes() + canvasBytes),
      ReadPicked(in, pick, index, &Slot::frame),
      [&](Slot& s) {
        in.Complete(s.frame, s.pending);
        Allocate(s.canvas, canvasBytes / 2, files.out.name());
        // The whole canvas is painted before drawing, because DrawTurned writes just the pixels
        // its window covers. The fill stops at canvasW and leaves the padding words of a row
        // alone; rows start pitch / 2 words apart.
        for (uint32_t y = 0; y < place.canvasH; ++y) {
          uint16_t* row = s.canvas.data() + y * (pitch / 2);
          std::fill(row, row + place.canvasW, background);
        }
        // The image handed over is the band, so its height is `band` and the window's y is taken
        // from `top`. The window's size is passed as typed, since DrawTurned does the clipping
        // itself. It reports success even when nothing is left to draw; the earlier tests on
        // window and placement have ruled that case out.
        const int32_t rc = DrawTurned(
            ImageOf(s.frame.data(), fileShape, in.layout(), w, band), win.x, win.y - top, win.w,
            win.h, s.canvas.data(), place.canvasW, place.canvasH, pitch, place.atX, place.atY,
            rotation, swap ? YUV565X_RGB565_SWAPPED : YUV565X_RGB565, colour);
        if (rc != YUV565X_OK) {
          throw ToolError(in.name(), "the library refused the frame (" + std::to_string(rc) + ")");
        }
      },
      [&](Slot& s) {
        // Swapped words are already in file order, so they leave untouched even without padding.
        // Neither condition can hold for a PNG, which CheckSwap and CheckPitch have barred.
        if (pitch != size_t{place.canvasW} * 2 || swap) {
          output.WriteRaw(s.canvas.data(), canvasBytes);
        } else {
          output.Write565(s.canvas.data(), place.canvasW, place.canvasH);
        }
        progress.Frame(s.index + 1);
      });
  Finish(ctx, args, files, in.name(), in.read(), output.written(), &pick, progress,
         SizeText(place.canvasW, place.canvasH) + " RGB565, window " + RotationText(rotation) +
             ", " + colourText + (swap ? ", bytes swapped" : "") +
             (args.Has("pitch") ? ", rows of " + std::to_string(pitch) + " bytes" : ""));
}

void RunRotate(const Command& c, const Args& args, Context& ctx) {
  const std::string where = Where(c);
  const uint32_t rotation = ParseRotation(where, args);
  const unsigned threads = ThreadsOption(where, args);
  const FileKind kind =
      OutputKind(where, args, args.positional[1], kRgb565Outputs, FileKind::kRawRgb565);
  CheckInputName(where, args.positional[0], kRgb565Inputs);
  // When the name already says PNG, a pointless --swap-bytes is refused before any file is opened.
  // Other names must wait for the same check after InputKind, because a file without the extension
  // may still prove to be a PNG by its first bytes.
  if (KindOfName(args.positional[0]) == FileKind::kPng) CheckSwap(where, args, FileKind::kPng, kind);
  const Rect win = WindowOption(where, args, 1);
  const FramePick pick(where, args, kind == FileKind::kPng);
  Files files(args);
  const FileKind inKind = InputKind(files.in, kRgb565Inputs, FileKind::kRawRgb565, where);
  CheckSwap(where, args, inKind, kind);
  Rgb565Input in(where, files.in, inKind, args);
  const uint32_t w = in.width(), h = in.height();
  // The clipped size serves the test and the default canvas. The library is given the window as
  // typed and clips it again while drawing.
  const int64_t clippedW = std::min<int64_t>(win.w, int64_t{w} - win.x);
  const int64_t clippedH = std::min<int64_t>(win.h, int64_t{h} - win.y);
  if (clippedW < 1 || clippedH < 1) {
    throw ToolError(in.name(), "the window " + RectText(win) + " lies outside the " +
                                   SizeText(w, h) + " picture");
  }
  const Placement place = PlacementOptions(where, args, rotation, clippedW, clippedH, 1);
  // Counts pixels, not bytes. 65535 x 65535 of them take over 8 billion bytes, so the sums that
  // use this stay in 64 bits.
  const uint64_t canvasPixels = uint64_t{place.canvasW} * place.canvasH;
  struct Slot {
    uint64_t index = 0;
    PendingRead pending;
    std::vector<uint16_t> picture, canvas;
  };
  // Unlike the YUV converters, the swap is done by the output here: gRotateRGB16 works on words in
  // this machine's order. The input is given `args` too, so one option covers raw words at both
  // ends.
  RgbOutput output(files.out, kind, args.Has("swap-bytes"));
  Progress progress(ctx.interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  RunFrameSlots<Slot>(
      PickThreads(pick, threads, in.frames(), (uint64_t{w} * h + canvasPixels) * 2),
      ReadPicked(in, pick, index, &Slot::picture),
      [&](Slot& s) {
        in.Complete(s.picture, s.pending);
        // Emptying first matters when a slot is used again: elements a vector keeps also keep
        // their old values, and the previous picture would show around the window. From empty, the
        // canvas is made anew with the background as its fill value.
        s.canvas.clear();
        Allocate(s.canvas, canvasPixels, files.out.name(), place.background);
        // The int64_t values fit: window and placement were parsed within 0 to 65535, and the
        // canvas is at most 65535 a side. A result other than 0 stops the run, so no half-drawn
        // canvas is written.
        const int32_t rc = gRotateRGB16(
            s.picture.data(), s.canvas.data(), static_cast<int32_t>(w), static_cast<int32_t>(h),
            static_cast<int32_t>(win.x), static_cast<int32_t>(win.y), static_cast<int32_t>(win.w),
            static_cast<int32_t>(win.h), static_cast<int32_t>(place.atX),
            static_cast<int32_t>(place.atY), static_cast<int32_t>(place.canvasW),
            static_cast<int32_t>(place.canvasH), rotation);
        if (rc != 0) {
          throw ToolError(in.name(),
                          "the library refused the picture (" + std::to_string(rc) + ")");
        }
      },
      [&](Slot& s) {
        output.Write565(s.canvas.data(), place.canvasW, place.canvasH);
        progress.Frame(s.index + 1);
      });
  Finish(ctx, args, files, in.name(), in.read(), output.written(), &pick, progress,
          SizeText(place.canvasW, place.canvasH) + " RGB565, window " + RotationText(rotation));
}

void TargetSize(const std::string& where, const Args& args, uint32_t* w, uint32_t* h) {
  // The option is required, so its absence is reported here and the two scale commands can rely on
  // *w and *h being at least 2.
  if (!args.Has("to")) throw UsageError(where, "give the output size with --to WxH");
  ParseSizeOption(where, args, "to", w, h);
  if (*w < 2 || *h < 2) throw UsageError(where, "--to must be at least 2x2");
}

void RunScale(const Command& c, const Args& args, Context& ctx) {
  const std::string where = Where(c);
  const unsigned threads = ThreadsOption(where, args);
  uint32_t dw = 0, dh = 0;
  TargetSize(where, args, &dw, &dh);
  const FileKind kind = OutputKind(where, args, args.positional[1], kYuvOutputs, FileKind::kRawYuv);
  CheckInputName(where, args.positional[0], kYuvInputs);
  // As with --window, 65535 stands for up to the edge. No minimum is tested yet; the test after
  // the input is opened covers both a tiny crop and one that lies mostly outside.
  Rect crop{0, 0, 65535, 65535};
  if (args.Has("crop")) {
    const std::vector<int64_t> v =
        ParseList(where, "crop", args.Get("crop"), 4, 0, 65535, "X,Y,W,H");
    crop = Rect{v[0], v[1], v[2], v[3]};
  }
  Files files(args);
  YuvInput in(where, files.in, InputKind(files.in, kYuvInputs, FileKind::kRawYuv, where), args,
              true);
  const uint32_t w = in.width(), h = in.height();
  // A crop at column 639 of a 640-wide frame has min(100, 1) = 1 column and is refused; one
  // starting beyond the edge gives a negative count and falls to the same test.
  if (std::min<int64_t>(crop.w, int64_t{w} - crop.x) < 2 ||
      std::min<int64_t>(crop.h, int64_t{h} - crop.y) < 2) {
    throw ToolError(in.name(), (args.Has("crop") ? "the crop " + RectText(crop) : "the frame") +
                                   " holds less than 2x2 samples of the " + SizeText(w, h) +
                                   " frame");
  }
  // A Y4M input passes on its rate and tags; raw input has none, so the defaults of Y4mHeader
  // stand. The size is overwritten afterwards in either case, since copying the header would
  // otherwise bring the old one along.
  Y4mHeader header;
  if (in.isY4m()) header = in.header();
  header.width = dw;
  header.height = dh;
  const FrameShape fileShape = in.shape();
  // The file and the library disagree on odd sizes. For 641x481 the file holds chroma planes of
  // 321x241 samples and the library reads 320x240, so each frame is repacked from fileShape to
  // srcShape before scaling.
  const FrameShape srcShape = LibraryShape420(w, h), dstShape = LibraryShape420(dw, dh);
  const bool cropped = args.Has("crop");
  const LayoutInfo& layout = in.layout();
  struct Slot {
    PendingRead pending;
    std::vector<uint8_t> frame, planar, scaled;
  };
  Yuv420Output output(files.out, kind == FileKind::kY4m, header);
  Progress progress(ctx.interactive && !args.Has("quiet"), c.name, in.frames());
  // No FramePick is involved, since YUV outputs take every frame, and so the Slot carries no
  // index. The memory estimate adds the planar copy only for semi-planar layouts, the one case
  // that allocates it.
  RunFrameSlots<Slot>(
      ConversionThreads(
          threads, in.frames(),
          fileShape.Bytes() + (layout.semiPlanar ? srcShape.Bytes() : 0) + dstShape.Bytes()),
      [&](Slot& s) { return in.Next(s.frame, s.pending); },
      [&](Slot& s) {
        in.Complete(s.frame, s.pending);
        // Chroma planes too small to scale stay neutral grey.
        Allocate(s.scaled, dstShape.Bytes(), files.out.name(), uint8_t{128});
        // Into the planar rows the scaler reads: in place, or NV12's pairs apart.
        std::vector<uint8_t>& planar = layout.semiPlanar ? s.planar : s.frame;
        if (layout.semiPlanar) Allocate(s.planar, srcShape.Bytes(), in.name());
        // For planar input, source and destination are the same buffer. That fits because the
        // library's rows and chroma planes are no larger than the file's. Semi-planar chroma has
        // to be split into two planes, which is why it goes to a buffer of its own.
        ToPlanar420(layout, s.frame.data(), fileShape, planar.data(), srcShape);
        // DescOf derives the plane addresses from the shape, so it must be given srcShape, the
        // layout after repacking, and not the file's. It keeps sizes in 16 bits, which the limit
        // of 65535 a side allows.
        const FrameDesc src = DescOf(planar, srcShape, w, h);
        const FrameDesc dst = DescOf(s.scaled, dstShape, dw, dh);
        if (cropped) {
          // The casts to unsigned cannot wrap, because ParseList took these four numbers from 0
          // up. The crop is passed as typed, overhang included.
          gScaleCroppedFrame(&src, &dst, static_cast<uint32_t>(crop.x),
                             static_cast<uint32_t>(crop.y), static_cast<uint32_t>(crop.w),
                             static_cast<uint32_t>(crop.h));
        } else {
          gScaleFrame(&src, &dst);
        }
      },
      [&](Slot& s) {
        // Write goes from the library's planes, with chroma rounded down, to the file's, with
        // chroma rounded up. `scaled` must therefore keep the dstShape layout.
        output.Write(s.scaled);
        progress.Frame(output.written());
      });
  Finish(ctx, args, files, in.name(), in.read(), output.written(), nullptr, progress,
         SizeText(w, h) + " " + layout.name + " to " + SizeText(dw, dh) + " yuv420p");
}

void RunScaleRgb565(const Command& c, const Args& args, Context& ctx) {
  const std::string where = Where(c);
  const unsigned threads = ThreadsOption(where, args);
  uint32_t dw = 0, dh = 0;
  TargetSize(where, args, &dw, &dh);
  const FileKind kind =
      OutputKind(where, args, args.positional[1], kRgb565Outputs, FileKind::kRawRgb565);
  CheckInputName(where, args.positional[0], kRgb565Inputs);
  if (KindOfName(args.positional[0]) == FileKind::kPng) CheckSwap(where, args, FileKind::kPng, kind);
  Rect crop{0, 0, 65535, 65535};
  // Unlike the YUV crop, the offsets may be negative here, so the crop can start left of or above
  // the picture. The width and height share that range; a size below zero ends in the test for
  // fewer than 2x2 pixels.
  if (args.Has("crop")) {
    const std::vector<int64_t> v =
        ParseList(where, "crop", args.Get("crop"), 4, -65535, 65535, "X,Y,W,H");
    crop = Rect{v[0], v[1], v[2], v[3]};
  }
  const FramePick pick(where, args, kind == FileKind::kPng);
  Files files(args);
  const FileKind inKind = InputKind(files.in, kRgb565Inputs, FileKind::kRawRgb565, where);
  CheckSwap(where, args, inKind, kind);
  Rgb565Input in(where, files.in, inKind, args);
  const uint32_t w = in.width(), h = in.height();
  // The crop is clipped to the picture on every side.
  const int64_t left = std::max<int64_t>(crop.x, 0), top = std::max<int64_t>(crop.y, 0);
  // For a crop of 50 columns starting at -10 on a 100-wide picture, left is 0 and right is -10 +
  // 50 = 40, so 40 columns remain. These edges serve the test alone; the library is handed the
  // crop as typed.
  const int64_t right = std::min<int64_t>(crop.x + crop.w, w);
  const int64_t bottom = std::min<int64_t>(crop.y + crop.h, h);
  if (right - left < 2 || bottom - top < 2) {
    throw ToolError(in.name(), (args.Has("crop") ? "the crop " + RectText(crop) : "the picture") +
                                   " holds less than 2x2 pixels of the " + SizeText(w, h) +
                                   " picture");
  }
  const bool cropped = args.Has("crop");
  struct Slot {
    uint64_t index = 0;
    PendingRead pending;
    std::vector<uint16_t> picture, scaled;
  };
  // Swapping is left to the reader and the writer, so the scaler sees words in this machine's
  // order, with separate colour fields it can blend.
  RgbOutput output(files.out, kind, args.Has("swap-bytes"));
  Progress progress(ctx.interactive && !args.Has("quiet"), c.name, in.frames());
  uint64_t index = 0;
  RunFrameSlots<Slot>(
      PickThreads(pick, threads, in.frames(), (uint64_t{w} * h + uint64_t{dw} * dh) * 2),
      ReadPicked(in, pick, index, &Slot::picture),
      [&](Slot& s) {
        in.Complete(s.picture, s.pending);
        Allocate(s.scaled, uint64_t{dw} * dh, files.out.name());
        if (cropped) {
          gScaleRGB565CroppedFrame(s.picture.data(), s.scaled.data(), static_cast<int32_t>(w),
                                   static_cast<int32_t>(h), static_cast<int32_t>(dw),
                                   static_cast<int32_t>(dh), static_cast<int32_t>(crop.x),
                                   static_cast<int32_t>(crop.y), static_cast<int32_t>(crop.w),
                                   static_cast<int32_t>(crop.h));
        } else {
          gScaleRGB565Frame(s.picture.data(), s.scaled.data(), static_cast<int32_t>(w),
                            static_cast<int32_t>(h), static_cast<int32_t>(dw),
                            static_cast<int32_t>(dh));
        }
      },
      [&](Slot& s) {
        output.Write565(s.scaled.data(), dw, dh);
        progress.Frame(s.index + 1);
      });
  Finish(ctx, args, files, in.name(), in.read(), output.written(), &pick, progress,
          SizeText(w, h) + " to " + SizeText(dw, dh) + " RGB565");
}

void RunEncode(const Command& c, const Args& args, Context& ctx) {
  const std::string where = Where(c);
  const unsigned threads = ThreadsOption(where, args);
  const FileKind kind = OutputKind(where, args, args.positional[1], kYuvOutputs, FileKind::kRawYuv);
  CheckInputName(where, args.positional[0], kRgb565Inputs);
  // The output is YUV, so only the input can have words to swap. A .png name is refused here at
  // once, and a PNG known by its first bytes in the second call below.
  if (KindOfName(args.positional[0]) == FileKind::kPng) CheckSwap(where, args, FileKind::kPng, kind);
  Files files(args);
  const FileKind inKind = InputKind(files.in, kRgb565Inputs, FileKind::kRawRgb565, where);
  CheckSwap(where, args, inKind, kind);
  Rgb565Input in(where, files.in, inKind, args);
  const uint32_t w = in.width(), h = in.height();
  // Built from scratch, as an RGB565 input brings no stream header; fields not set here keep the
  // defaults of Y4mHeader. The tags tell a player how the library made the samples, so they have
  // to change with gRGB565toYUV420 if that ever does. Raw output has no header to carry them.
  Y4mHeader header;
  header.width = w;
  header.height = h;
  header.chromaTag = "420mpeg2";  // chroma taken at each block's left column
  header.range = "LIMITED";
  const FrameShape shape = LibraryShape420(w, h);
  struct Slot {
    PendingRead pending;
    std::vector<uint16_t> picture;
    std::vector<uint8_t> yuv;
  };
  Yuv420Output output(files.out, kind == FileKind::kY4m, header);
  Progress progress(ctx.interactive && !args.Has("quiet"), c.name, in.frames());
  // The estimate is two bytes a pixel for the picture plus the library's 4:2:0 frame. For 640x480
  // that is 614400 + 460800 = 1075200 bytes a slot.
  RunFrameSlots<Slot>(
      ConversionThreads(threads, in.frames(), uint64_t{w} * h * 2 + shape.Bytes()),
      [&](Slot& s) { return in.Next(s.picture, s.pending); },
      [&](Slot& s) {
        in.Complete(s.picture, s.pending);
        Allocate(s.yuv, shape.Bytes(), files.out.name());
        // The result lies in the library's layout, planes back to back with chroma rounded down,
        // which is what Yuv420Output::Write takes.
        gRGB565toYUV420(s.picture.data(), s.yuv.data(), static_cast<int32_t>(w),
                        static_cast<int32_t>(h));
      },
      [&](Slot& s) {
        output.Write(s.yuv);
        progress.Frame(output.written());
      });
  Finish(ctx, args, files, in.name(), in.read(), output.written(), nullptr, progress,
          SizeText(w, h) + " RGB565 to yuv420p (studio range, BT.709)");
}

void RunInfo(const Command& c, const Args& args, Context& ctx) {
  const std::string where = Where(c);
  const std::string& path = args.positional[0];
  const FileKind named = KindOfName(path);
  CheckInputName(where, path,
                 {FileKind::kY4m, FileKind::kPng, FileKind::kRawYuv, FileKind::kRawRgb565});
  const bool rgb565Layout = args.Get("layout") == "rgb565";
  // The extension and --layout contradict each other, which is known without opening the file.
  if (named == FileKind::kRawRgb565 && args.Has("layout") && !rgb565Layout) {
    throw UsageError(where, path + " is named as raw RGB565; --layout is for raw YUV");
  }
  // What to assume when neither the name nor the first bytes settle the kind. RGB565 needs a sign
  // from the user, either the extension or --layout rgb565; bare data otherwise counts as YUV.
  const FileKind raw =
      named == FileKind::kRawRgb565 || rgb565Layout ? FileKind::kRawRgb565 : FileKind::kRawYuv;
  InputFile file(path);
  const FileKind kind = InputKind(
      file, {FileKind::kY4m, FileKind::kPng, FileKind::kRawYuv, FileKind::kRawRgb565}, raw, where);
  // The text is collected here and passed to ctx.out when the whole input has been read, so a file
  // that fails halfway leaves no partial report.
  std::ostringstream report;
  report << Printable(file.name()) << ": ";
  if (kind == FileKind::kPng || kind == FileKind::kRawRgb565) {
    // Here the kind is known from the content, so a PNG without the extension is caught as well.
    // --layout rgb565 is accepted only where it describes the raw words being read.
    if (args.Has("layout") && !(kind == FileKind::kRawRgb565 && rgb565Layout)) {
      throw UsageError(where, "--layout is for raw YUV input; " + path + " holds " +
                                  KindText(kind));
    }
    if (kind == FileKind::kPng) {
      // Tested before decoding: a PNG carries its own size, and a stated one would be ignored
      // silently.
      if (args.Has("size")) {
        throw UsageError(where, "--size is for raw input; " + path + " states its own");
      }
      // Every row is decoded, to fail where the other commands would, and none is kept.
      uint32_t w = 0, h = 0;
      ReadPng(
          file,
          [&](uint32_t width, uint32_t height) {
            w = width;
            h = height;
          },
          [](uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*) {});
      report << "PNG " << SizeText(w, h) << ", read as 8-bit RGB and cut to RGB565\n";
      ctx.out << report.str();
      return;
    }
    Rgb565Input in(where, file, kind, args);
    // The pictures are counted by reading them, not taken from in.frames(), which is 0 for a
    // stream. Reading also brings out errors anywhere in the file.
    uint64_t pictures = 0;
    while (in.Next()) ++pictures;
    CheckSomeRead(in.name(), pictures);
    {
      report << "raw RGB565 " << SizeText(in.width(), in.height()) << ", " << pictures
             << (pictures == 1 ? " picture\n" : " pictures\n");
    }
    ctx.out << report.str();
    return;
  }
  YuvInput in(where, file, kind, args, false);
  const uint32_t w = in.width(), h = in.height();
  // The same condition as in RunConvert, the command with the widest choice of layouts. The two
  // have to stay alike, or info would accept a file that convert refuses.
  if (w < 2 || (h < 2 && (in.layout().chroma420 || in.layout().packed))) {
    throw ToolError(in.name(), SizeText(w, h) + " " + in.layout().name +
                                   " has no whole pixel pair (or row pair): no command takes it");
  }
  std::vector<uint8_t> frame;
  uint64_t frames = 0;
  while (in.Next(frame)) ++frames;
  CheckSomeRead(in.name(), frames);
  if (in.isY4m()) {
    const Y4mHeader& hd = in.header();
    report << "Y4M " << SizeText(w, h) << ", C" << hd.chromaTag << " (" << in.layout().name
           << "), " << hd.rateNum << ":" << hd.rateDen << " frames/s";
    // A numerator of 0 stands for an aspect that is not known, so it is left out of the report.
    if (hd.aspectNum != 0) report << ", pixel aspect " << hd.aspectNum << ":" << hd.aspectDen;
    report << ", range " << (hd.range.empty() ? "not stated" : hd.range);
  } else {
    report << "raw " << in.layout().name << " " << SizeText(w, h);
  }
  // The bytes are those of a frame as stored, with the file's rounded-up chroma and the row
  // padding of --stride, and not of the library's layout.
  report << ", " << frames << (frames == 1 ? " frame" : " frames") << " of " << in.shape().Bytes()
         << " bytes\n";
  if (w % 2 != 0 || h % 2 != 0) {
    report << "  odd size: the tool repacks rows for the library (see yuv565 convert --help)\n";
  }
  if (in.isY4m() && in.header().range == "LIMITED") {
    report << "  studio range: convert, rotate-convert and show expand it (--range auto); the\n"
              "  eight exports' factor presets alone would keep black at 16 and white at 235\n";
  }
  ctx.out << report.str();
}

void RunDemoCommand(const Command&, const Args& args, Context& ctx) {
  // The folder is optional, the one positional in the table that may be missing, so it is tested
  // before use.
  RunDemo(args.positional.empty() ? "yuv565-demo" : args.positional[0], ctx.err);
}

// CommandHelp appends this to convert, info, scale, rotate-convert and encode. As an example of
// its formulas, a width of 5 has 3 chroma samples a row, and a packed row takes 4 * 3 = 12 bytes.
const char kRepackNote[] =
    "Files hold rows at their full width with chroma rounded up, as FFmpeg and Y4M do: an odd\n"
    "width has (width + 1) / 2 chroma samples a row (packed rows of 4 * ((width + 1) / 2)\n"
    "bytes), an odd 4:2:0 height (height + 1) / 2 chroma rows. The libraries round down. The\n"
    "companion library takes such rows as they lie, with their strides (convert,\n"
    "rotate-convert, show); for scale and encode the tool repacks every frame into the rows\n"
    "the eight exports read (and back, for YUV output). The last odd column and row of a\n"
    "converted picture repeat their neighbours.\n";

std::string LayoutList() {
  std::string text = "Layouts of raw YUV input (--layout):\n";
  for (const LayoutInfo& l : Layouts()) {
    std::string name = std::string("  ") + l.name;
    if (l.alias != nullptr) name += std::string(" (or ") + l.alias + ")";
    // Pads to column 24, but to at least one space after a longer name, so a name and its
    // description cannot run together and resize cannot cut the name.
    name.resize(std::max<size_t>(name.size() + 1, 24), ' ');
    text += name + l.description + "\n";
  }
  return text;
}

const std::vector<Command>& Commands() {
  // Built on the first call and kept, so references to its entries stay valid for the rest of the
  // run. The two numbers in an entry are the fewest and most positionals. The run functions index
  // args.positional on the strength of them, so lowering a minimum needs a test in the function as
  // well. The order here is the order in the main help.
  static const std::vector<Command> kCommands = {
      {"convert",
       "INPUT OUTPUT",
       "YUV frames to RGB565 or RGB24 (gColorConv_YUVtoRGB)",
       "INPUT is a Y4M stream (.y4m: C420jpeg, C420mpeg2, C420paldv, C420 or C422, 8-bit,\n"
       "progressive) or raw frames with --size and --layout (rows padded: --stride). OUTPUT is\n"
       ".png (one frame, see --frame), raw RGB565 words (.rgb565 or any other name) or raw RGB24\n"
       "bytes (.rgb, .rgb24); raw outputs get every frame back to back (rows padded: --pitch).\n"
       "Frames go through the companion library (yuv565x_convert). RGB565 output is\n"
       "ordered-dithered; a PNG made from it widens each field by repeating its top bits.\n",
       {kSize, kLayout, kStride, kFormat, kCoeffs, kMatrix, kRange, kSwapOut, kOutPitch, kFrame,
        kRgbContainer, kNoClobber, kThreads, kQuiet},
       2,
       2,
       RunConvert},
      {"rotate-convert",
       "INPUT OUTPUT",
       "a 4:2:0 window to RGB565, turned, on a canvas (gYUV420toRGB16Rotate)",
       "INPUT is 4:2:0: a C420 Y4M stream or raw yuv420p, nv12 or nv21 with --size. The window\n"
       "(clipped to the frame, its size rounded down to even) is converted (BT.709 unless\n"
       "--matrix; the range as --range says), turned, and placed with its top-left corner at\n"
       "--at on a canvas filled with --background, as gYUV420toRGB16Rotate places it, through\n"
       "the companion library (yuv565x_rotate_convert). OUTPUT is .png (one frame) or raw\n"
       "RGB565 (rows padded: --pitch).\n",
       {kSize, kLayout420, kStride, kRotate, kWindow, kCanvas, kAt, kBackground, kMatrix, kRange,
        kSwapOut, kOutPitch, kFrame, kRgbContainer, kNoClobber, kThreads, kQuiet},
       2,
       2,
       RunRotateConvert},
      {"rotate",
       "INPUT OUTPUT",
       "RGB565 pictures turned and clipped onto a canvas (gRotateRGB16)",
       "INPUT is a PNG (cut to RGB565) or raw RGB565 words with --size. The window is clipped\n"
       "to the picture and to the canvas, turned and placed at --at. OUTPUT is .png or raw\n"
       "RGB565.\n",
       {kSize, kRotate, kWindow, kCanvas, kAt, kBackground, kSwap, kFrame, kRgbContainer,
        kNoClobber, kThreads, kQuiet},
       2,
       2,
       RunRotate},
      {"scale",
       "INPUT OUTPUT",
       "4:2:0 frames scaled, whole or cropped (gScaleFrame, gScaleCroppedFrame)",
       "INPUT is 4:2:0: a C420 Y4M stream or raw yuv420p, nv12 or nv21 with --size (their\n"
       "chroma pairs separated first). Each plane is scaled\n"
       "bilinearly on its own; --crop (in luma samples) picks the part of the source. OUTPUT\n"
       "is a Y4M stream (.y4m, keeping the input's rate and tags) or raw yuv420p.\n",
       {kSize, kLayout420, kStride, kTo, kCrop, kYuvContainer, kNoClobber, kThreads, kQuiet},
       2,
       2,
       RunScale},
      {"scale-rgb565",
       "INPUT OUTPUT",
       "RGB565 pictures scaled, whole or cropped (gScaleRGB565Frame, gScaleRGB565CroppedFrame)",
       "INPUT is a PNG (cut to RGB565) or raw RGB565 with --size. --crop may start left of or\n"
       "above the picture; it is clipped to it. OUTPUT is .png or raw RGB565.\n",
       {kSize, kTo, kCrop, kSwap, kFrame, kRgbContainer, kNoClobber, kThreads, kQuiet},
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
       {kSize, kSwap, kYuvContainer, kNoClobber, kThreads, kQuiet},
       2,
       2,
       RunEncode},
      {"show",
       "INPUT FRAMEBUFFER",
       "a 4:2:0 clip played on a framebuffer panel (gYUV420toRGB16Rotate)",
       "INPUT is 4:2:0: a C420 Y4M stream or raw yuv420p, nv12 or nv21 with --size.\n"
       "FRAMEBUFFER is a Linux\n"
       "framebuffer device (/dev/fb0): its geometry comes from the driver (FBIOGET_VSCREENINFO,\n"
       "FBIOGET_FSCREENINFO), which must state 16 bits per pixel RGB565; its memory is mapped\n"
       "and each frame drawn into the visible area, at the driver's line length, with the\n"
       "companion library's rotating converter (the colour as rotate-convert's: BT.709 unless\n"
       "--matrix, --range), at the stream's frame rate. The panel is cleared to\n"
       "--background first; the frame is centred (a frame larger than the panel shows its\n"
       "middle) or placed at --at, or scaled to fit first with --fit. A regular file stands\n"
       "for a panel with --geometry (and --pitch): it is made or lengthened to pitch * height\n"
       "bytes and written in place, never replaced, so it holds the last frame shown. A frame\n"
       "whose turned size is the panel's fills it exactly as rotate-convert makes that frame.\n"
       "--loop plays until interrupted (Ctrl-C).\n",
       {kSize, kLayout420, kStride, kRotate, kShowAt, kFit, kFps, kLoop, kGeometry, kPitch,
        kPanelBackground, kMatrix, kRange, kQuiet},
       2,
       2,
       RunShow},
      {"info",
       "INPUT",
       "what a file holds, as the tool reads it",
       "Prints the size, layout and number of frames of a Y4M stream, a PNG, or raw frames\n"
       "(with --size, and --layout for YUV), and fails on the same problems the other\n"
       "commands would.\n",
       {kSize, kInfoLayout, kStride},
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

// Printed by the main help and by commands with an input and an output file. It describes what the
// file classes and the InputKind and OutputKind rules do, so a change there needs one here.
const char kPathsNote[] =
    "Files:\n"
    "  INPUT   a file, a FIFO, a device, or - for standard input. .y4m and .png name their\n"
    "          kind; any other name is raw frames (give --size) unless its first bytes are a\n"
    "          Y4M or PNG signature (.nv12 and .nv21 name the layout of raw frames). Pipes\n"
    "          are read frame by frame as the frames come; the progress line then counts\n"
    "          without a total.\n"
    "  OUTPUT  - (or /dev/stdout, /dev/fd/N) is written to that descriptor. Devices, FIFOs\n"
    "          and sockets are written straight through, never replaced. A regular file, new\n"
    "          or existing, is written aside as an unnamed file in its folder, flushed to disk\n"
    "          and linked into place only when complete: a failed or killed run leaves the old\n"
    "          file (or none). A replaced file keeps its mode; a symbolic link is followed and\n"
    "          its target replaced; a read-only file is refused; a file with other hard links\n"
    "          is rewritten in place from the finished copy. -n refuses an OUTPUT that exists.\n"
    "          A name whose extension says another kind than the command writes (.y4m for\n"
    "          RGB, .png for YUV, .jpg) is refused before anything is read; --container says\n"
    "          what a name without one gets (raw by default). OUTPUT may not be the input.\n"
    "  Use -- before a file name that starts with a dash.\n";

std::string CommandHelp(const Command& c) {
  std::ostringstream s;
  s << "Usage: yuv565 " << c.name << " " << c.usage << " [options]\n"
    << c.summary << ".\n\n"
    << c.details;
  if (!c.options.empty()) {
    s << "\nOptions:\n";
    for (const OptionSpec& o : c.options) {
      std::string head = std::string("  ") +
                         (o.shortName != 0 ? std::string("-") + o.shortName + ", " : "") + "--" +
                         o.name + (o.arg ? std::string(" ") + o.arg : "");
      // Descriptions start at column 26 where the head leaves room: "  -n, --no-clobber" is 18
      // characters and is padded. "  --range auto|full|limited" is 27, so it grows to 28 and its
      // text follows after one space.
      head.resize(std::max<size_t>(head.size() + 1, 26), ' ');
      s << head << o.help << "\n";
    }
    // Written by hand because --help is in no command's option list; Dispatch handles it for all
    // of them.
    s << "  -h, --help              this text\n";
  }
  // c.name is a character pointer, so it is made a string before comparing: == on two pointers
  // would compare addresses and not text.
  const bool yuvIn = std::string(c.name) == "convert" || std::string(c.name) == "info";
  if (yuvIn) s << "\n" << LayoutList();
  if (yuvIn || std::string(c.name) == "scale" || std::string(c.name) == "rotate-convert" ||
      std::string(c.name) == "encode") {
    s << "\n" << kRepackNote;
  }
  if (std::string(c.name) == "convert") {
    s << "\nRaw RGB565 files hold 16-bit words in this machine's byte order (red in bits 15..11)\n"
         "unless --swap-bytes. --matrix bt601 (or --coeffs bt601) is the default (BT.601, as\n"
         "JPEG and most webcams); bt709 is BT.709 (HD video); --coeffs also takes four factors.\n"
         "--range limited expands studio-range samples (16..235 luma, 16..240 chroma), as\n"
         "nearly all H.264 and camera video holds them; --range auto takes the Y4M\n"
         "XCOLORRANGE tag, else full range. Packed layouts are named by their bytes in memory,\n"
         "as V4L2 names them: vyuy422 is V Y0 U Y1, as V4L2's VYUY; yuv565 1.0's vyuy422 (V Y1\n"
         "U Y0) is now vy1uy0.\n";
  }
  // show has two positionals too, but it writes its FRAMEBUFFER in place, which the note's rules
  // for OUTPUT do not describe.
  if (c.maxPositional == 2 && std::string(c.name) != "show") s << "\n" << kPathsNote;
  return s.str();
}

std::string MainHelp() {
  std::ostringstream s;
  s << "yuv565 " << YUV565_VERSION_STRING
    << ": integer-only YUV/RGB565 conversion, rotation and scaling.\n\n"
       "Usage: yuv565 COMMAND [options] INPUT [OUTPUT]\n\nCommands:\n";
  for (const Command& c : Commands()) {
    std::string name = std::string("  ") + c.name;
    // A plain resize would cut a longer name. The longest now is "  rotate-convert" with 16
    // characters, which leaves two spaces before the summary.
    name.resize(18, ' ');
    s << name << c.summary << "\n";
  }
  s << "\n'yuv565 COMMAND --help' (or -h) describes a command; 'yuv565 --version' prints the\n"
       "version. Start with 'yuv565 demo' to see every function on built-in pictures.\n\n"
    << kPathsNote
    << "\nPictures are 1 to 65535 pixels each way, and no one buffer may pass 4 GiB; a command\n"
       "holds its input frame or picture, its output picture and a few rows. stdout carries\n"
       "only data (OUTPUT -) or a report (info, --help); status lines go to stderr.\n"
       "Exit status: 0 done; 1 a problem with a file, on one line naming it, with the system's\n"
       "reason where there is one; 2 a command line the tool does not accept.\n";
  return s.str();
}

// The input a command names, for a message that has no other file to name.
std::string FirstFile(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    // Tested before the leading dash, because a lone "-" is an input and would otherwise be passed
    // over as an option.
    if (args[i] == "-") return "standard input";
    if (args[i].empty() || args[i][0] != '-') return args[i];
  }
  return "";
}

int Dispatch(const std::vector<std::string>& args, Context& ctx) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // Rewrites "help convert" as "convert --help". "help help" becomes "help --help" and then
    // "--help --help", which prints the main help, so the recursion ends.
    if (args.size() > 1 && args[0] == "help") return Dispatch({args[1], "--help"}, ctx);
    ctx.out << MainHelp();
    // The text is the same in both cases, but a bare call counts as a command line the tool does
    // not accept and returns 2.
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    ctx.out << "yuv565 " << YUV565_VERSION_STRING << "\n";
    return 0;
  }
  for (const Command& c : Commands()) {
    if (args[0] != c.name) continue;
    const Args parsed = ParseArgs(c, args);
    // Help is answered before the command runs, so no file is opened for it.
    if (parsed.Has("help")) {
      ctx.out << CommandHelp(c);
      return 0;
    }
    // Commands report failure by throwing, and RunTool turns the exception into an exit status.
    // Returning from here therefore means success.
    c.run(c, parsed, ctx);
    return 0;
  }
  throw UsageError("yuv565", "unknown command " + args[0] + " (see yuv565 --help)");
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool interactive) {
  Context ctx{out, err, interactive};
  try {
    return Dispatch(args, ctx);
  } catch (const UsageError& e) {
    // Status 2 is kept for the command line and 1 for everything that fails later. The message
    // gets no prefix, since the `where` given to a UsageError already starts with the program's
    // name.
    err << Printable(e.what()) << "\n";
    return 2;
  } catch (const ToolError& e) {
    err << "yuv565: " << Printable(e.what()) << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    // A bad_alloc carries no file name, so one is looked up in the arguments. The picture buffers
    // have been released by the time this runs, which leaves room for the short strings needed
    // here.
    const std::string file = FirstFile(args);
    err << "yuv565: " << Printable(file.empty() ? "" : file + ": ")
        << "not enough memory for pictures of this size\n";
    return 1;
  } catch (const std::exception& e) {
    // The last resort for other library exceptions. It has to stay below the bad_alloc handler,
    // because bad_alloc derives from std::exception and would be caught here without a file name.
    err << "yuv565: " << Printable(e.what()) << "\n";
    return 1;
  }
}

}  // namespace yuv565::tool

int ToolMain(int argc, char** argv) {
  std::vector<std::string> args;
  // The program's own name is skipped, so args[0] is the command. A null entry becomes an empty
  // string, because constructing a std::string from a null pointer is undefined.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  // The report is written to stdout only at the end, so a failed write there is a fault too.
  std::ostringstream out;
  // Descriptor 2 is tested because the progress line goes to stderr; redirecting stdout does not
  // turn it off.
  int status = yuv565::tool::RunTool(args, out, std::cerr, isatty(2) != 0);
  const std::string report = out.str();
  size_t done = 0;
  // write may take less than it is offered, as pipes often do. If 4096 of 5000 bytes go out first,
  // the next call offers the remaining 904 from offset 4096. The report is written whatever the
  // status, so the help shown for a bare call appears although it returns 2.
  while (done < report.size()) {
    const ssize_t n = write(1, report.data() + done, report.size() - done);
    // A signal that arrives before any byte is written is no failure; the same bytes are offered
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A result of 0 does not set errno, so a reason is supplied for SystemError; otherwise the
      // message could quote a stale error.
      if (n == 0) errno = EIO;
      std::cerr << "yuv565: standard output: write error: " << yuv565::tool::SystemError()
                << "\n";
      // An earlier failure keeps its own status; a run that had succeeded becomes 1, because its
      // report did not arrive whole.
      return status == 0 ? 1 : status;
    }
    done += static_cast<size_t>(n);
  }
  return status;
}
