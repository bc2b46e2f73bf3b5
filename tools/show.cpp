// SPDX-License-Identifier: BSD-3-Clause
#include "show.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "files.h"
#include "layouts.h"
#include "panel.h"
#include "streams.h"
#include "yuv565.h"

namespace yuv565::tool {
namespace {

// Plays a YUV clip on a panel, frame by frame on the calling thread. RunShow checks the options it
// can judge without the clip, opens the file and the panel, then makes a new YuvInput for each
// pass over the clip. For each pass Place works out the scaled size, the window of the frame to
// draw and its corner on the panel; each frame is then read, scaled if --fit changed its size,
// held until it is due and drawn by DrawTurned. The start time and the count of frames shown run
// on across --loop passes, so pacing does not begin again with each one.
constexpr std::initializer_list<FileKind> kYuvInputs = {FileKind::kY4m, FileKind::kRawYuv};

// Where each frame goes: the window of the (scaled) frame drawn and its top-left corner on
// the panel.
struct Layout {
  uint32_t frameW = 0, frameH = 0;  // the frame drawn: the clip's, or scaled (--fit)
  int32_t srcX = 0, srcY = 0, winW = 0, winH = 0;
  int32_t atX = 0, atY = 0;
};

// The part of `extent` samples that `room` shows when centred: its start (even, so that the
// chroma and the dither fall as in the whole frame) and size.
void Centre(uint32_t extent, uint32_t room, int32_t* start, int32_t* size) {
  // Size and start are both rounded down to even: 100 samples in a room of 50 keep 50 and start at
  // (50 / 2) & ~1 = 24. A room that holds them all gives start 0.
  const uint32_t keep = std::min(extent, room) & ~1u;
  *start = static_cast<int32_t>(((extent - keep) / 2) & ~1u);
  *size = static_cast<int32_t>(keep);
}

Layout Place(const std::string& where, const Args& args, const std::string& input, uint32_t w,
             uint32_t h, uint32_t rotation, const PanelGeometry& panel) {
  const bool quarter = rotation == ROTATE_90 || rotation == ROTATE_270;
  Layout l;
  l.frameW = w;
  l.frameH = h;
  // Drawing goes by whole 2x2 blocks, so an odd last row or column is left out. frameW and frameH
  // keep the clip's true size, which RunShow compares to decide whether to scale.
  uint32_t ew = w & ~1u, eh = h & ~1u;
  if (ew < 2 || eh < 2) {
    throw ToolError(input, "the " + SizeText(w, h) + " frame holds no 2x2 block to draw");
  }
  if (args.Has("fit")) {
    // The largest even size of the same shape the panel holds, turned.
    const uint64_t tw = quarter ? eh : ew, th = quarter ? ew : eh;
    // Starts from the whole panel and shrinks the side that is too long for the frame's shape. A
    // 1920x1080 frame turned by 90 degrees is 1080x1920; on a 320x240 panel fw = 1080 * 240 / 1920
    // = 135, cut to 134, so the frame is scaled to 240x134 before it is turned.
    uint64_t fw = panel.width, fh = panel.height;
    if (tw * panel.height <= th * panel.width) {
      fw = tw * panel.height / th;
    } else {
      fh = th * panel.width / tw;
    }
    fw = std::max<uint64_t>(fw & ~uint64_t{1}, 2);
    fh = std::max<uint64_t>(fh & ~uint64_t{1}, 2);
    ew = static_cast<uint32_t>(quarter ? fh : fw);
    eh = static_cast<uint32_t>(quarter ? fw : fh);
    l.frameW = ew;
    l.frameH = eh;
  }
  if (args.Has("at")) {
    const std::vector<int64_t> v = ParseList(where, "at", args.Get("at"), 2, 0, 65535, "X,Y");
    // One 2x2 block must fit: on a panel 320 pixels wide, X may be at most 318.
    if (v[0] + 2 > int64_t{panel.width} || v[1] + 2 > int64_t{panel.height}) {
      throw UsageError(where, "--at " + args.Get("at") + " leaves the frame no room on the " +
                                  SizeText(panel.width, panel.height) + " panel");
    }
    l.atX = static_cast<int32_t>(v[0]);
    l.atY = static_cast<int32_t>(v[1]);
    l.winW = static_cast<int32_t>(ew);
    l.winH = static_cast<int32_t>(eh);
    return l;  // the converter cuts the window at the panel's right and bottom
  }
  // Centred: a turned picture wider or higher than the panel shows its middle. The panel's
  // columns run along the frame's rows for 0 and 180 degrees, along its columns for quarter
  // turns; a centred cut is the same from either end.
  Centre(ew, quarter ? panel.height : panel.width, &l.srcX, &l.winW);
  Centre(eh, quarter ? panel.width : panel.height, &l.srcY, &l.winH);
  const uint32_t shownW = static_cast<uint32_t>(quarter ? l.winH : l.winW);
  const uint32_t shownH = static_cast<uint32_t>(quarter ? l.winW : l.winH);
  l.atX = static_cast<int32_t>((panel.width - shownW) / 2);
  l.atY = static_cast<int32_t>((panel.height - shownH) / 2);
  return l;
}

// Sleeps until `due` on the monotonic clock.
void SleepUntil(const timespec& due) {
  // The deadline is absolute, so a wait taken up again after a signal handler still ends at the
  // same moment, and one already past returns at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
  }
}

timespec After(const timespec& start, uint64_t nanoseconds) {
  timespec t = start;
  const uint64_t ns = static_cast<uint64_t>(t.tv_nsec) + nanoseconds;
  t.tv_sec += static_cast<time_t>(ns / 1000000000u);
  t.tv_nsec = static_cast<long>(ns % 1000000000u);
  return t;
}

}  // namespace

FrameRate ParseFrameRate(const std::string& where, const std::string& text) {
  const auto fail = [&]() -> FrameRate {
    throw UsageError(where, "--fps " + text +
                                " is not a frame rate (e.g. 25, 29.97, 30000/1001, or 0 for no "
                                "pacing)");
  };
  FrameRate r;
  int64_t num = 0, den = 1;
  const size_t slash = text.find('/'), dot = text.find('.');
  if (slash != std::string::npos) {
    if (!ParseInt(text.substr(0, slash), 0, 1000000, &num) ||
        !ParseInt(text.substr(slash + 1), 1, 1000000, &den)) {
      return fail();
    }
  } else if (dot != std::string::npos) {
    const std::string whole = text.substr(0, dot), decimals = text.substr(dot + 1);
    int64_t fraction = 0;
    // 29.97 becomes (29 * 100 + 97) / 100, that is 2997/100. The digit test keeps signs and spaces
    // out of the decimals, and the limit of three keeps num at 1000000999 or less, which fits 32
    // bits.
    if (decimals.empty() || decimals.size() > 3 ||
        decimals.find_first_not_of("0123456789") != std::string::npos ||
        !ParseInt(whole, 0, 1000000, &num) || !ParseInt(decimals, 0, 999, &fraction)) {
      return fail();
    }
    for (size_t i = 0; i < decimals.size(); ++i) den *= 10;
    num = num * den + fraction;
  } else if (!ParseInt(text, 0, 1000000, &num)) {
    return fail();
  }
  // Zero in any accepted form, such as 0/5 or 0.0, becomes 0/1; RunShow tests num to switch pacing
  // off.
  if (num == 0) return FrameRate{0, 1};
  r.num = static_cast<uint32_t>(num);
  r.den = static_cast<uint32_t>(den);
  return r;
}

void RunShow(const Command& c, const Args& args, Context& ctx) {
  const std::string where = std::string("yuv565 ") + c.name;
  const uint32_t rotation = ParseRotation(where, args);
  const RangeChoice range = ParseRange(where, args);
  const uint16_t background = ParseWordOption(where, args, "background", 0);
  const bool loop = args.Has("loop");
  const bool quiet = args.Has("quiet");
  FrameRate rate;
  const bool rateGiven = args.Has("fps");
  if (rateGiven) rate = ParseFrameRate(where, args.Get("fps"));
  PanelGeometry given;
  if (args.Has("pitch") && !args.Has("geometry")) {
    throw UsageError(where, "--pitch goes with --geometry (a device states its own)");
  }
  if (args.Has("geometry")) {
    ParseSizeOption(where, args, "geometry", &given.width, &given.height);
    given.pitch = given.width * 2;
    if (args.Has("pitch")) {
      int64_t pitch = 0;
      if (!ParseInt(args.Get("pitch"), int64_t{given.width} * 2, INT32_MAX, &pitch) ||
          pitch % 2 != 0) {
        throw UsageError(where, "--pitch " + args.Get("pitch") +
                                    " is not an even number of bytes of at least 2 * width (" +
                                    std::to_string(given.width * 2) + ")");
      }
      given.pitch = static_cast<uint32_t>(pitch);
    }
  }
  CheckInputName(where, args.positional[0], kYuvInputs);
  auto file = std::make_unique<InputFile>(args.positional[0]);
  if (loop && !file->regular()) {
    throw UsageError(
        where, "--loop reads the input again: " + args.positional[0] + " is a stream; give a file");
  }
  Panel panel(args.positional[1], args.Has("geometry") ? &given : nullptr, *file);
  const PanelGeometry& g = panel.geometry();
  Progress progress(ctx.interactive && !quiet, c.name, 0);
  uint64_t shown = 0;
  timespec start{};
  std::string what;
  bool cleared = false;
  std::vector<uint8_t> frame, scaled;
  for (;;) {
    YuvInput in(where, *file, InputKind(*file, kYuvInputs, FileKind::kRawYuv, where), args, true);
    const uint32_t w = in.width(), h = in.height();
    const Layout l = Place(where, args, in.name(), w, h, rotation, g);
    // The clip's own rate counts only without --fps. When neither gives one, FrameRate's default
    // of 25/1 stands.
    if (!rateGiven && in.isY4m() && in.header().rateNum != 0 && in.header().rateDen != 0) {
      rate = FrameRate{in.header().rateNum, in.header().rateDen};
    }
    std::string colourText;
    const yuv565x_color colour =
        ColourOf(where, args, YUV565X_MATRIX_BT709, range, in.header().range, &colourText);
    const bool fit = l.frameW != w || l.frameH != h;
    const LayoutInfo& layout = in.layout();
    const FrameShape fileShape = in.shape(), fitShape = FileShape(layout, l.frameW, l.frameH);
    // The panel is mapped and filled only after the first header, the placement and the colour
    // options have been accepted, so an error in those comes before the fill. Later --loop passes
    // skip this and draw over the last picture.
    if (!cleared) {
      panel.Map();
      panel.Fill(background);
      cleared = true;
      clock_gettime(CLOCK_MONOTONIC, &start);
    }
    uint64_t frames = 0;
    while (in.Next(frame)) {
      ++frames;
      yuv565x_image image = ImageOf(frame.data(), fileShape, layout, w, h);
      if (fit) {
        Allocate(scaled, fitShape.Bytes(), in.name(), uint8_t{128});
        const yuv565x_image to = ImageOf(scaled.data(), fitShape, layout, l.frameW, l.frameH);
        const int32_t rc = yuv565x_scale(&image, &to);
        if (rc != YUV565X_OK) {
          throw ToolError(in.name(),
                          "the library refused to scale the frame (" + std::to_string(rc) + ")");
        }
        // From here on the image is the scaled copy, which is what the window from Place refers
        // to.
        image = to;
      }
      // Due times count from start, not from the frame before, so time lost on a slow frame can be
      // made up: at 30000/1001, frame 30 is due after 1.001 s. Late frames are drawn at once, not
      // dropped. The wait comes before signals are blocked, so a signal can still end the program
      // during it.
      if (rate.num != 0) {
        SleepUntil(After(start, shown * uint64_t{1000000000} * rate.den / rate.num));
      }
      // Drawn whole: a signal that would end the program waits for the frame.
      const SignalsBlocked whole;
      const int32_t rc =
          DrawTurned(image, l.srcX, l.srcY, l.winW, l.winH, panel.pixels(), g.width, g.height,
                     g.pitch, l.atX, l.atY, rotation, YUV565X_RGB565, colour);
      if (rc != YUV565X_OK) {
        throw ToolError(in.name(), "the library refused the frame (" + std::to_string(rc) + ")");
      }
      progress.Frame(++shown);
    }
    // Without this, --loop would reopen an empty clip for ever.
    if (frames == 0) throw ToolError(in.name(), "holds no frames");
    what = SizeText(w, h) + (fit ? " scaled to " + SizeText(l.frameW, l.frameH) : "") + " " +
           (rotation == ROTATE_0 ? "" : "turned " + std::to_string(90 * rotation) + ", ") + "at " +
           std::to_string(l.atX) + "," + std::to_string(l.atY) + ", " + colourText;
    if (!loop) break;
    // The YuvInput of this pass refers to the file replaced here, so it must not be used after
    // this line; the text above is built first for that reason.
    file = std::make_unique<InputFile>(args.positional[0]);
  }
  // Reached only without --loop: a looping show ends by a signal or an exception.
  panel.Sync();
  progress.Finish();
  if (!quiet) {
    ctx.err << "showed " << shown << (shown == 1 ? " frame" : " frames") << " on "
            << Printable(panel.name()) << " (" << SizeText(g.width, g.height) << "): " << what
            << "\n";
  }
}

}  // namespace yuv565::tool
