// SPDX-License-Identifier: BSD-3-Clause
// `yuv565 demo`: pictures made in code, every library function run on them, PNGs and a contact
// sheet written to a folder.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files.h"
#include "layouts.h"
#include "png_io.h"
#include "streams.h"
#include "tool.h"
#include "yuv565.h"

namespace yuv565::tool {
namespace {

// Draws small test pictures from formulas, turns them into YUV frames, runs the library's
// converters, rotators, scalers and encoder on them, and saves the results as captioned PNGs. Data
// goes from a Picture through ToYuv to full-size planes, then through MakeFrame into the byte rows
// of one layout, then through a library call into RGB24 or RGB565 that Sheet writes. RunDemo
// drives this in page order: Prepare first, a Begin before the pictures of its section, then
// WriteIndex, and Done last. Until Done has run, Sheet's destructor takes the run as failed and
// removes what it made.
struct Rgb {
  uint8_t r, g, b;
};

// A picture the demo makes, as 8-bit RGB.
struct Picture {
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgb;
  // The vector starts zeroed, so a pixel that is not drawn stays black. One factor is widened to
  // size_t first, which keeps the whole product out of 32-bit arithmetic.
  Picture(uint32_t width, uint32_t height) : w(width), h(height), rgb(size_t{width} * height * 3) {}
  // There is no range check: x must be below w and y below h. In a picture 256 wide, pixel (2, 1)
  // starts at byte (256 + 2) * 3 = 774.
  void Set(uint32_t x, uint32_t y, Rgb c) {
    uint8_t* p = &rgb[(size_t{y} * w + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  // x1 and y1 are exclusive and are cut to the picture, so a rectangle may hang over the right or
  // bottom edge. One that starts beyond an edge, or is empty, draws nothing.
  void Fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Rgb c) {
    for (uint32_t y = y0; y < std::min(y1, h); ++y) {
      for (uint32_t x = x0; x < std::min(x1, w); ++x) Set(x, y, c);
    }
  }
};

// Clamping comes before the cast, as a value outside 0 to 255 would wrap in a byte. Halves round
// away from zero: 127.5 gives 128, 300 gives 255 and -4 gives 0.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Eight bars at 100% (white, yellow, cyan, green, magenta, red, blue, black) over a grey step
// wedge and a strip of saturated ramps.
Picture ColourBars() {
  Picture p(256, 160);
  const Rgb bars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                       {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  // Bar i covers columns 32 * i to 32 * i + 31. The magenta bar, i = 4, therefore starts at column
  // 128, and the bars end at row 103; the odd-size example in RunDemo is cut to 129x105 to end
  // just past both edges.
  for (uint32_t i = 0; i < 8; ++i) p.Fill(i * 32, 0, i * 32 + 32, 104, bars[i]);
  for (uint32_t i = 0; i < 16; ++i) {
    // Steps of 17 make the sixteen greys span the whole range, as 15 * 17 = 255.
    const uint8_t v = static_cast<uint8_t>(i * 17);
    p.Fill(i * 16, 104, i * 16 + 16, 132, {v, v, v});
  }
  for (uint32_t x = 0; x < 256; ++x) {
    const uint8_t v = static_cast<uint8_t>(x);
    // One column at a time: red rises while blue falls, from (0, 0, 255) at x = 0 to (255, 0, 0)
    // at x = 255. Green has the strip below to itself.
    p.Fill(x, 132, x + 1, 146, {v, 0, static_cast<uint8_t>(255 - v)});
    p.Fill(x, 146, x + 1, 160, {0, v, 0});
  }
  return p;
}

// Slow ramps where RGB565's 32 and 64 levels would band without the dither.
Picture Gradient() {
  Picture p(256, 128);
  for (uint32_t y = 0; y < 128; ++y) {
    for (uint32_t x = 0; x < 256; ++x) {
      // Dividing by 255, not 256, lets t reach exactly 1 in the last column, so the ramps end on
      // their full values.
      const double t = x / 255.0;
      if (y < 40) {
        const uint8_t v = Byte(40 + 60 * t);  // dark greys: 60 levels over 256 columns
        p.Set(x, y, {v, v, v});
      } else if (y < 88) {
        // The colour ramp of rows 40 to 87: red climbs from 20 to 220 and green from 40 to 120
        // while blue drops from 120 to 40. The dither enlargements in RunDemo are cut from this
        // band, so moving it means moving their crop too.
        p.Set(x, y, {Byte(20 + 200 * t), Byte(40 + 80 * t), Byte(120 - 80 * t)});
      } else {
        // s runs from 0 in row 88 to 1 in row 127, since 127 - 88 = 39. Blue is strongest at the
        // top of the band and red at the bottom, while green depends on the column alone.
        const double s = (y - 88) / 39.0;
        p.Set(x, y, {Byte(255 * s * t), Byte(255 * t), Byte(255 * (1 - s) * t)});
      }
    }
  }
  return p;
}

// A zone plate (rings that get finer outwards) beside one-pixel lines and checks: what scaling
// blurs and aliases.
Picture Detail() {
  Picture p(256, 256);
  for (uint32_t y = 0; y < 256; ++y) {
    for (uint32_t x = 0; x < 256; ++x) {
      // The centre lies between the four middle pixels, which makes the rings symmetric in an
      // image of even size.
      const double dx = x - 127.5, dy = y - 127.5;
      // The phase grows with the square of the distance, so the rings narrow outwards. At the
      // middle of an edge, 127.5 from the centre, it advances by about half of pi per pixel, which
      // is one full ring every four pixels or so.
      const uint8_t v = Byte(127.5 + 127.5 * std::cos((dx * dx + dy * dy) * 3.14159265 / 512));
      p.Set(x, y, {v, v, v});
    }
  }
  for (uint32_t y = 0; y < 48; ++y) {
    for (uint32_t x = 0; x < 48; ++x) {
      // The cells are 1 pixel wide in rows 0 to 15, 2 in rows 16 to 31 and 3 in rows 32 to 47. At
      // (5, 20) the cell size is 2, the cell numbers are 2 and 10, and their even sum gives white.
      const bool on = ((x / (1 + y / 16)) + (y / (1 + y / 16))) % 2 == 0;
      p.Set(x, y, on ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
      // Red and blue columns at the top right, counted from the right edge. A neighbouring pair
      // such as columns 254 and 255 shares one chroma sample in 4:2:0, so the two colours mix
      // there before any scaling.
      p.Set(255 - x, y, x % 2 == 0 ? Rgb{255, 40, 40} : Rgb{40, 40, 255});
      p.Set(x, 255 - y, y % 2 == 0 ? Rgb{255, 255, 0} : Rgb{0, 0, 0});
    }
  }
  return p;
}

// Sky above, ground below, a red corner at the top left, an arrow pointing up and a large "F",
// so every turn and mirror is plain to see.
Picture Orientation() {
  Picture p(192, 128);
  for (uint32_t y = 0; y < 128; ++y) {
    // The ramps stay within a byte: at y = 79 the sky's red is 169 and its green 189, and at y =
    // 127 the ground's green is 103. A taller picture would need these sums checked again.
    const Rgb c = y < 80 ? Rgb{static_cast<uint8_t>(90 + y), static_cast<uint8_t>(150 + y / 2), 250}
                         : Rgb{60, static_cast<uint8_t>(150 - (y - 80)), 50};
    p.Fill(0, y, 192, y + 1, c);
  }
  p.Fill(0, 0, 24, 24, {230, 20, 20});
  const Rgb white{255, 255, 255};
  for (uint32_t y = 36; y < 60; ++y) {  // arrow head
    // The head widens from one pixel at row 36 to 27 at row 59, where half is 23 * 14 / 24 = 13
    // and columns 37 to 63 are filled. The shaft, columns 44 to 56, has the same centre, column
    // 50.
    const uint32_t half = (y - 36) * 14 / 24;
    p.Fill(50 - half, y, 51 + half, y + 1, white);
  }
  p.Fill(44, 60, 57, 112, white);  // arrow shaft
  const Rgb yellow{255, 220, 0};
  p.Fill(100, 24, 116, 112, yellow);  // F: stem
  p.Fill(100, 24, 164, 40, yellow);   // top bar
  p.Fill(100, 60, 148, 74, yellow);   // middle bar
  return p;
}

// Full-range YUV 4:4:4 of a picture with BT.601 (the library's default factors) or BT.709
// weights (the rotating converter's).
struct Yuv444 {
  uint32_t w, h;
  // Each plane has one byte per pixel, row by row without padding, so pixel (x, y) is at y * w + x
  // in all three.
  std::vector<uint8_t> y, u, v;
};

Yuv444 ToYuv(const Picture& p, bool bt709) {
  const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114;
  Yuv444 out{p.w, p.h, {}, {}, {}};
  const size_t n = size_t{p.w} * p.h;
  out.y.resize(n);
  out.u.resize(n);
  out.v.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double r = p.rgb[3 * i], g = p.rgb[3 * i + 1], b = p.rgb[3 * i + 2];
    // Green gets what red and blue leave, so the weights add up to 1 and a grey pixel keeps its
    // value as luma with both chroma values at 128.
    const double luma = kr * r + (1 - kr - kb) * g + kb * b;
    out.y[i] = Byte(luma);
    // The divisor stretches the largest difference to half the byte range. For pure blue with
    // BT.601 the luma is 29.07, and (255 - 29.07) / 1.772 is 127.5; added to 128 that is 255.5,
    // which Byte cuts to 255.
    out.u[i] = Byte(128 + (b - luma) / (2 * (1 - kb)));
    out.v[i] = Byte(128 + (r - luma) / (2 * (1 - kr)));
  }
  return out;
}

// A 4:2:0 frame of any size as a file holds it (chroma rounded up; a last odd column or row
// of chroma from the pixels there are).
std::vector<uint8_t> MakeFile420(const Yuv444& s) {
  // Entry 0 of Layouts() has to be the planar 4:2:0 one: this function, Frame420 and Show420 count
  // on it, and Show420 pairs its shape with YUV420_PLANAR.
  const FrameShape shape = FileShape(Layouts()[0], s.w, s.h);
  std::vector<uint8_t> f(shape.Bytes());
  std::copy(s.y.begin(), s.y.end(), f.begin());
  const size_t cw = shape.cols[1], ch = shape.rows[1];
  for (size_t cy = 0; cy < ch; ++cy) {
    for (size_t cx = 0; cx < cw; ++cx) {
      unsigned su = 0, sv = 0, count = 0;
      // The upper bounds stop at the picture's edge. In a frame of 129x105, cx = 64 finds only
      // column 128, so count is 2 there, or 1 in the bottom-right corner, and the mean is still
      // taken over real pixels.
      for (size_t y = 2 * cy; y < std::min<size_t>(2 * cy + 2, s.h); ++y) {
        for (size_t x = 2 * cx; x < std::min<size_t>(2 * cx + 2, s.w); ++x) {
          su += s.u[y * s.w + x];
          sv += s.v[y * s.w + x];
          ++count;
        }
      }
      // Adding half of count before dividing rounds to the nearest value: with four pixels a sum
      // of 509 gives 127 and a sum of 510 gives 128. U follows the luma plane and V follows U.
      f[shape.PlaneBytes(0) + cy * cw + cx] = static_cast<uint8_t>((su + count / 2) / count);
      f[shape.PlaneBytes(0) + shape.PlaneBytes(1) + cy * cw + cx] =
          static_cast<uint8_t>((sv + count / 2) / count);
    }
  }
  return f;
}

// A frame in `layout`, in the rows gColorConv_YUVtoRGB reads (sizes are even here); chroma is
// the mean of the pixels that share it.
std::vector<uint8_t> MakeFrame(const Yuv444& s, const LayoutInfo& layout) {
  const FrameShape shape = ConvertShape(layout, s.w, s.h);
  std::vector<uint8_t> f(shape.Bytes());
  // Halving drops an odd last column or row, which is why odd sizes go through MakeFile420 and
  // Repack instead. Layouts with 4:2:2 chroma keep a chroma row for every luma row.
  const uint32_t cw = s.w / 2, ch = layout.chroma420 ? s.h / 2 : s.h;
  std::vector<uint8_t> u(size_t{cw} * ch), v(u.size());
  for (uint32_t cy = 0; cy < ch; ++cy) {
    for (uint32_t cx = 0; cx < cw; ++cx) {
      unsigned su = 0, sv = 0, count = 0;
      // Two luma rows feed a chroma row in 4:2:0 and one in 4:2:2, so a sample is the mean of four
      // pixels or of two.
      for (uint32_t y = layout.chroma420 ? cy * 2 : cy; y <= (layout.chroma420 ? cy * 2 + 1 : cy);
           ++y) {
        for (uint32_t x = cx * 2; x <= cx * 2 + 1; ++x) {
          su += s.u[size_t{y} * s.w + x];
          sv += s.v[size_t{y} * s.w + x];
          ++count;
        }
      }
      u[size_t{cy} * cw + cx] = static_cast<uint8_t>((su + count / 2) / count);
      v[size_t{cy} * cw + cx] = static_cast<uint8_t>((sv + count / 2) / count);
    }
  }
  if (!layout.packed) {
    std::copy(s.y.begin(), s.y.end(), f.begin());
    // Only YVU422_PLANAR stores V before U. For 256x160 in that layout the luma takes 40960 bytes,
    // V starts there, and U starts 20480 bytes later. The planes are copied whole, so the shape
    // must have no padding between rows at these sizes.
    const bool swapped = layout.code == YVU422_PLANAR;
    std::copy(u.begin(), u.end(),
              f.begin() + static_cast<std::ptrdiff_t>(s.y.size() + (swapped ? u.size() : 0)));
    std::copy(v.begin(), v.end(),
              f.begin() + static_cast<std::ptrdiff_t>(s.y.size() + (swapped ? 0 : u.size())));
    return f;
  }
  for (uint32_t y = 0; y < s.h; ++y) {
    // Two pixels share a group of four bytes: pixels 6 and 7 of row 0 are k = 3 and fill bytes 12
    // to 15. Chroma is looked up by luma row, which holds because packed layouts are treated as
    // having full-height chroma.
    for (uint32_t k = 0; k < cw; ++k) {
      const uint8_t y0 = s.y[size_t{y} * s.w + 2 * k], y1 = s.y[size_t{y} * s.w + 2 * k + 1];
      const uint8_t cu = u[size_t{y} * cw + k], cv = v[size_t{y} * cw + k];
      uint8_t* g = &f[(size_t{y} * cw + k) * 4];
      const uint8_t yuyv[4] = {y0, cu, y1, cv}, uyvy[4] = {cu, y0, cv, y1},
                    vyuy[4] = {cv, y1, cu, y0};
      // The last choice takes every packed code that is not YUYV_PACKED or UYVY_PACKED, so another
      // packed layout needs its own branch. In that order the second pixel's luma comes before the
      // first's.
      const uint8_t* bytes = layout.code == YUYV_PACKED   ? yuyv
                             : layout.code == UYVY_PACKED ? uyvy
                                                          : vyuy;
      std::memcpy(g, bytes, 4);
    }
  }
  return f;
}

struct Entry {
  // The file name is relative to the folder and serves as both link and image source. The caption
  // goes into the page as HTML, so it may hold entities, and a literal ampersand or angle bracket
  // must be written as one.
  std::string file, caption;
  bool magnified;
};

struct Section {
  std::string title, text;
  // Kept in the order they were added, which is the order on the page.
  std::vector<Entry> entries;
};

// The demo's pictures and index.html, written into a folder. A run that fails removes what
// it made: the files that were not there before, and the folders it created.
class Sheet {
 public:
  explicit Sheet(std::string folder) : folder_(std::move(folder)) {}
  ~Sheet() {
    if (done_) return;
    // Files go before folders because rmdir removes only empty ones, and the folders go in reverse
    // so that the deepest is first. A folder that has gained other content stays. A file that
    // existed before the run is not listed, so it stays as well.
    for (const std::string& f : madeFiles_) unlink(f.c_str());
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) rmdir(it->c_str());
  }
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  // Makes the folder and its parents, and refuses one whose index.html is not the demo's.
  void Prepare() {
    // Starting at 1 keeps the leading slash of an absolute path from giving an empty part. For
    // a/b/c the parts made in turn are a, a/b and a/b/c.
    for (size_t at = 1; at <= folder_.size(); ++at) {
      if (at != folder_.size() && folder_[at] != '/') continue;
      const std::string part = folder_.substr(0, at);
      if (mkdir(part.c_str(), 0777) == 0) {
        madeFolders_.push_back(part);
      } else if (errno != EEXIST) {
        throw ToolError(part, std::string("cannot make the folder: ") + std::strerror(errno));
      }
    }
    struct stat st {};
    // An existing name passed the loop above whatever its kind, so a plain file at the end of the
    // path is caught here.
    if (stat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      throw ToolError(folder_, "is not a folder");
    }
    const std::string index = folder_ + "/index.html";
    if (access(index.c_str(), F_OK) == 0) {
      std::string head(1024, '\0');
      FILE* f = std::fopen(index.c_str(), "rb");
      // A page that cannot be opened leaves head empty, and is then refused like any foreign one.
      head.resize(f != nullptr ? std::fread(&head[0], 1, head.size(), f) : 0);
      if (f != nullptr) std::fclose(f);
      // The two halves of the title are searched for separately, so a page from a demo with
      // another version number between them is accepted and overwritten.
      if (head.find("<title>yuv565 ") == std::string::npos ||
          head.find(" demo</title>") == std::string::npos) {
        throw ToolError(index, "exists and is not a yuv565 demo's; not overwritten");
      }
    }
  }
  // Switches off the destructor's clean-up, so it belongs after the last write that can fail.
  void Done() { done_ = true; }

  void Begin(const std::string& title, const std::string& text) {
    sections_.push_back(Section{title, text, {}});
  }
  void Add(const std::string& file, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgb,
           const std::string& caption, bool magnified = false) {
    // Track has to look before Commit creates the file, or the picture would count as already
    // there and survive a failed run.
    OutputFile out(Track(folder_ + "/" + file), false);
    WritePng24(out, w, h, rgb.data());
    out.Commit();
    // Needs an earlier Begin, as back() on an empty vector is undefined. Coming after Commit, it
    // lists only pictures that were written.
    sections_.back().entries.push_back(Entry{file, caption, magnified});
    ++count_;
  }
  void Add565(const std::string& file, uint32_t w, uint32_t h, const std::vector<uint16_t>& words,
              const std::string& caption, bool magnified = false) {
    // The PNG writer takes 8 bits a channel, so each 16-bit word becomes three bytes first. The
    // number of words must be w * h.
    std::vector<uint8_t> rgb(words.size() * 3);
    Rgb565ToRgb24(words.data(), words.size(), rgb.data());
    Add(file, w, h, rgb, caption, magnified);
  }
  void AddPicture(const std::string& file, const Picture& p, const std::string& caption) {
    Add(file, p.w, p.h, p.rgb, caption);
  }
  int count() const { return count_; }

  void WriteIndex() {
    // The title must keep the wording that Prepare searches for, and stay within the first 1024
    // bytes. Otherwise the next run would refuse the folder this one made.
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<title>yuv565 " YUV565_VERSION_STRING
        " demo</title>\n<style>\n"
        "body{font-family:sans-serif;margin:2em;background:#f4f4f4;color:#222}\n"
        "section{margin-bottom:2.5em}\n"
        ".grid{display:flex;flex-wrap:wrap;gap:1.2em;align-items:flex-start}\n"
        "figure{margin:0;background:#fff;padding:.6em;border:1px solid #ccc;max-width:440px}\n"
        "figcaption{font-size:.85em;margin-top:.4em}\n"
        "img.zoom{image-rendering:pixelated}\n"
        "code{background:#e8e8e8;padding:0 .2em}\n</style></head><body>\n"
        "<h1>yuv565 " YUV565_VERSION_STRING
        " demo</h1>\n"
        "<p>Every picture was made in code by <code>yuv565 demo</code> and passed through the "
        "library's functions; RGB565 results are shown widened to 8 bits a channel.</p>\n";
    for (const Section& s : sections_) {
      html += "<section><h2>" + s.title + "</h2>\n<p>" + s.text + "</p>\n<div class=\"grid\">\n";
      for (const Entry& e : s.entries) {
        // The zoom class turns off the browser's smoothing, so enlarged pixels keep hard edges.
        html += "<figure><a href=\"" + e.file + "\"><img src=\"" + e.file + "\" alt=\"" + e.file +
                "\"" + (e.magnified ? " class=\"zoom\"" : "") + "></a><figcaption>" + e.caption +
                "</figcaption></figure>\n";
      }
      html += "</div></section>\n";
    }
    html += "</body></html>\n";
    OutputFile out(Track(folder_ + "/index.html"), false);
    out.Write(html.data(), html.size());
    out.Commit();
  }

 private:
  // Notes `path` as made by this run when nothing is there yet.
  const std::string& Track(const std::string& path) {
    if (access(path.c_str(), F_OK) != 0) madeFiles_.push_back(path);
    // The reference is to the caller's own argument. When that is a temporary, it may be used only
    // within the same full expression, as both callers do.
    return path;
  }

  std::string folder_;
  std::vector<std::string> madeFiles_, madeFolders_;
  bool done_ = false;
  std::vector<Section> sections_;
  // Counts pictures only; index.html is written without Add and is reported separately.
  int count_ = 0;
};

// Nearest-neighbour enlargement of a part of an RGB565 picture, to show single pixels.
std::vector<uint16_t> Magnify(const std::vector<uint16_t>& src, uint32_t srcW, uint32_t x0,
                              uint32_t y0, uint32_t w, uint32_t h, uint32_t factor) {
  std::vector<uint16_t> out(size_t{w} * factor * h * factor);
  for (uint32_t y = 0; y < h * factor; ++y) {
    for (uint32_t x = 0; x < w * factor; ++x) {
      // Integer division repeats each source pixel factor times both ways: at factor 8, output
      // columns 16 to 23 all read source column x0 + 2. The part must lie inside the source, as
      // neither x0 + w nor y0 + h is checked.
      out[size_t{y} * w * factor + x] = src[size_t{y0 + y / factor} * srcW + x0 + x / factor];
    }
  }
  return out;
}

// A null k selects the library's default factors. A refusal is turned into an exception, which
// ends the demo and lets Sheet clean up, so no picture of an unconverted buffer is saved.
std::vector<uint8_t> Convert24(const Yuv444& s, const LayoutInfo& layout, const ConvCoeffs* k) {
  std::vector<uint8_t> frame = MakeFrame(s, layout);
  const FrameDesc d = DescOf(frame, ConvertShape(layout, s.w, s.h), s.w, s.h);
  std::vector<uint8_t> rgb(size_t{s.w} * s.h * 3);
  if (gColorConv_YUVtoRGB(&d, rgb.data(), layout.code, RGB24_OUT, k) != 0) {
    throw ToolError("demo", std::string("gColorConv_YUVtoRGB refused ") + layout.name);
  }
  return rgb;
}

// As Convert24, with one 16-bit word per pixel. Its results are also the sources for the RGB565
// rotation and scaling sections.
std::vector<uint16_t> Convert565(const Yuv444& s, const LayoutInfo& layout, const ConvCoeffs* k) {
  std::vector<uint8_t> frame = MakeFrame(s, layout);
  const FrameDesc d = DescOf(frame, ConvertShape(layout, s.w, s.h), s.w, s.h);
  std::vector<uint16_t> words(size_t{s.w} * s.h);
  if (gColorConv_YUVtoRGB(&d, words.data(), layout.code, RGB565_OUT, k) != 0) {
    throw ToolError("demo", std::string("gColorConv_YUVtoRGB refused ") + layout.name);
  }
  return words;
}

// A 4:2:0 frame in the library's own rows (full-width luma, chroma rounded down), as
// gYUV420toRGB16Rotate and the scalers read it.
std::vector<uint8_t> Frame420(const Yuv444& s) { return MakeFrame(s, Layouts()[0]); }

// The scalers write the library's 4:2:0 rows while the converter reads rows of ConvertShape, so
// the frame is repacked in between. The default factors suit the detail picture, which was made
// with BT.601 weights.
std::vector<uint8_t> Show420(std::vector<uint8_t>& frame, uint32_t w, uint32_t h) {
  const FrameShape shape = LibraryShape420(w, h);
  const FrameShape convShape = ConvertShape(Layouts()[0], w, h);
  std::vector<uint8_t> conv(convShape.Bytes());
  Repack(frame.data(), shape, conv.data(), convShape);
  const FrameDesc d = DescOf(conv, convShape, w, h);
  std::vector<uint8_t> rgb(size_t{w} * h * 3);
  gColorConv_YUVtoRGB(&d, rgb.data(), YUV420_PLANAR, RGB24_OUT, nullptr);
  return rgb;
}

std::string Dim(uint32_t w, uint32_t h) {
  return std::to_string(w) + "&times;" + std::to_string(h);
}

}  // namespace

void RunDemo(const std::string& folder, std::ostream& status) {
  Sheet sheet(folder);
  // The sheet exists before any output is made, so an exception from here on unwinds through its
  // destructor.
  sheet.Prepare();
  const ConvCoeffs bt709 = YUV565_COEFFS_BT709_FULL;

  const Picture bars = ColourBars(), gradient = Gradient(), detail = Detail(),
                orient = Orientation();
  // The sizes as the library's int32_t arguments.
  const int32_t orientW = static_cast<int32_t>(orient.w), orientH = static_cast<int32_t>(orient.h),
                detailW = static_cast<int32_t>(detail.w), detailH = static_cast<int32_t>(detail.h),
                barsW = static_cast<int32_t>(bars.w), barsH = static_cast<int32_t>(bars.h);
  sheet.Begin("The pictures",
              "Made in code as 8-bit RGB, then turned into full-range YUV by the "
              "demo itself (BT.601 weights, BT.709 for the rotating converter).");
  sheet.AddPicture("source-bars.png", bars,
                   "Colour bars, grey steps and ramps, " + Dim(bars.w, bars.h));
  sheet.AddPicture("source-gradient.png", gradient, "Smooth ramps, " + Dim(gradient.w, gradient.h));
  sheet.AddPicture("source-detail.png", detail,
                   "Zone plate, lines and checks, " + Dim(detail.w, detail.h));
  sheet.AddPicture("source-orientation.png", orient,
                   "Up and left: sky, red corner, arrow, F, " + Dim(orient.w, orient.h));

  // gColorConv_YUVtoRGB: every layout, both outputs.
  const Yuv444 barsYuv = ToYuv(bars, false);
  sheet.Begin("gColorConv_YUVtoRGB: every layout to both outputs",
              "The bars in each of the six source layouts, converted with the default factors "
              "(full-range BT.601). RGB565 is ordered-dithered: 2&times;2 for 4:2:0 and packed "
              "4:2:2, 1&times;2 for planar 4:2:2; RGB24 is not dithered.");
  for (const LayoutInfo& l : Layouts()) {
    if (!l.exported) continue;
    sheet.Add565(std::string("convert-") + l.name + "-rgb565.png", bars.w, bars.h,
                 Convert565(barsYuv, l, nullptr), std::string(l.name) + " to RGB565");
    sheet.Add(std::string("convert-") + l.name + "-rgb24.png", bars.w, bars.h,
              Convert24(barsYuv, l, nullptr), std::string(l.name) + " to RGB24");
  }
  // The frame is the same as for the first pictures of this section and only the factors differ,
  // so the colour shift comes from the matrix alone.
  sheet.Add("convert-yuv420p-bt709-rgb24.png", bars.w, bars.h,
            Convert24(barsYuv, Layouts()[0], &bt709),
            "yuv420p to RGB24 with the BT.709 preset on BT.601 data: the colours shift, as "
            "when a stream's matrix is mistaken");
  {
    // An odd size: the top-left 129x105 of the bars as a yuv420p file would hold it, repacked
    // into the rows the converter reads. Its last column is the first of the magenta bar and
    // its last row the first of the grey steps; the converter reads neither.
    Picture odd(129, 105);
    for (uint32_t y = 0; y < odd.h; ++y) {
      for (uint32_t x = 0; x < odd.w; ++x) {
        const uint8_t* p = &bars.rgb[(size_t{y} * bars.w + x) * 3];
        odd.Set(x, y, {p[0], p[1], p[2]});
      }
    }
    const Yuv444 oddYuv = ToYuv(odd, false);
    // The frame is first built with chroma rounded up, as a file has it, and Repack then fits it
    // to the converter's rows. MakeFrame would drop the odd column's chroma and copy the luma
    // without changing its row length.
    std::vector<uint8_t> file = MakeFile420(oddYuv);
    const FrameShape fileShape = FileShape(Layouts()[0], odd.w, odd.h);
    const FrameShape convShape = ConvertShape(Layouts()[0], odd.w, odd.h);
    std::vector<uint8_t> conv(convShape.Bytes());
    Repack(file.data(), fileShape, conv.data(), convShape);
    const FrameDesc d = DescOf(conv, convShape, odd.w, odd.h);
    std::vector<uint16_t> words(size_t{odd.w} * odd.h);
    gColorConv_YUVtoRGB(&d, words.data(), YUV420_PLANAR, RGB565_OUT, nullptr);
    sheet.AddPicture("convert-odd-source.png", odd,
                     "An odd size: the top-left 129&times;105 of the bars, ending in one column "
                     "of magenta and one row of grey");
    sheet.Add565("convert-odd-rgb565.png", odd.w, odd.h, words,
                 "As yuv420p to RGB565: the converter reads luma rows of 128 bytes and 104 "
                 "rows");
    std::vector<uint16_t> oddSource(words.size());
    Rgb24ToRgb565(odd.rgb.data(), oddSource.size(), oddSource.data());
    // The crop starts at (113, 93) and takes 16x12 pixels, ending on the last column, 128, and the
    // last row, 104. At 8 times, each of those edges is 8 output pixels wide.
    sheet.Add565("convert-odd-source-zoom.png", 16 * 8, 12 * 8,
                 Magnify(oddSource, odd.w, odd.w - 16, odd.h - 12, 16, 12, 8),
                 "The source's bottom-right corner at 8&times;", true);
    sheet.Add565("convert-odd-corner-zoom.png", 16 * 8, 12 * 8,
                 Magnify(words, odd.w, odd.w - 16, odd.h - 12, 16, 12, 8),
                 "The bottom-right corner at 8&times;: the last column repeats the green one "
                 "before it, the last row the bars above it",
                 true);
  }

  const Yuv444 gradYuv = ToYuv(gradient, false);
  const std::vector<uint16_t> grad565 = Convert565(gradYuv, Layouts()[0], nullptr);
  const std::vector<uint8_t> grad24 = Convert24(gradYuv, Layouts()[0], nullptr);
  std::vector<uint16_t> grad565Plain(grad24.size() / 3);
  // The comparison picture is cut from the RGB24 conversion of the same YUV, not from the source
  // picture, so that it goes through the same conversion and differs mainly in the dither.
  Rgb24ToRgb565(grad24.data(), grad565Plain.size(), grad565Plain.data());
  sheet.Begin("Dither",
              "The ramps in RGB565: with the library's dither the 32 red and blue and "
              "64 green levels blend; cut without dither they band. The enlargements "
              "show 24&times;16 pixels of the colour ramp at 8&times;.");
  sheet.Add565("dither-rgb565.png", gradient.w, gradient.h, grad565, "RGB565, dithered");
  sheet.Add565("dither-none.png", gradient.w, gradient.h, grad565Plain,
               "RGB565 cut from RGB24 without dither (made by the demo, for comparison)");
  sheet.Add("dither-rgb24.png", gradient.w, gradient.h, grad24, "RGB24");
  // Columns 100 to 123 and rows 56 to 71 lie wholly inside the colour ramp. Both enlargements use
  // the same place so they can be compared pixel by pixel.
  sheet.Add565("dither-rgb565-zoom.png", 24 * 8, 16 * 8,
               Magnify(grad565, gradient.w, 100, 56, 24, 16, 8), "Dithered, 8&times;", true);
  sheet.Add565("dither-none-zoom.png", 24 * 8, 16 * 8,
               Magnify(grad565Plain, gradient.w, 100, 56, 24, 16, 8), "Not dithered, 8&times;",
               true);

  // gYUV420toRGB16Rotate: the four turns of a window, placed on a canvas.
  const Yuv444 orientYuv = ToYuv(orient, true);
  std::vector<uint8_t> orient420 = Frame420(orientYuv);
  const FrameDesc orientDesc =
      DescOf(orient420, LibraryShape420(orient.w, orient.h), orient.w, orient.h);
  sheet.Begin("gYUV420toRGB16Rotate: convert and turn in one pass",
              "The whole 4:2:0 frame turned clockwise by 0, 90, 180 and 270 degrees and placed "
              "at (8, 8) on a grey canvas; the last picture converts only the window (24, 16, "
              "120, 96) onto a canvas position of (20, 12).");
  const char* const turns[4] = {"0", "90", "180", "270"};
  for (uint32_t r = 0; r < 4; ++r) {
    const bool quarter = r % 2 == 1;
    // A quarter turn swaps the sides: the 192x128 picture needs a canvas of 144x208 at 90 and 270
    // degrees and 208x144 otherwise. The extra 16 leaves 8 pixels on every side.
    const uint32_t cw = (quarter ? orient.h : orient.w) + 16,
                   ch = (quarter ? orient.w : orient.h) + 16;
    // Filling the canvas first makes the border visible and shows which pixels the call wrote.
    std::vector<uint16_t> canvas(size_t{cw} * ch, 0x8410);
    gYUV420toRGB16Rotate(&orientDesc, canvas.data(), static_cast<int32_t>(cw),
                         static_cast<int32_t>(ch), 8, 8, 0, 0, orientW, orientH, r);
    sheet.Add565(std::string("rotate-convert-") + turns[r] + ".png", cw, ch, canvas,
                 std::string("Turned ") + turns[r] + "&deg;");
  }
  {
    std::vector<uint16_t> canvas(size_t{160} * 128, 0x8410);
    // Without a turn the window keeps its shape, so it covers columns 20 to 139 and rows 12 to 107
    // and fits the canvas whole.
    gYUV420toRGB16Rotate(&orientDesc, canvas.data(), 160, 128, 20, 12, 24, 16, 120, 96, ROTATE_0);
    sheet.Add565("rotate-convert-window.png", 160, 128, canvas,
                 "Window (24, 16, 120&times;96) at (20, 12)");
  }

  // gRotateRGB16: the converted picture as RGB565, turned.
  const std::vector<uint16_t> orient565 = Convert565(orientYuv, Layouts()[0], &bt709);
  sheet.Begin("gRotateRGB16: turn and clip RGB565",
              "The RGB565 picture turned by each code onto a canvas with a 4-pixel border; the "
              "last one shows clipping: a 90&deg; turn placed at (100, 40) on a 160&times;160 "
              "canvas keeps what fits.");
  for (uint32_t r = 0; r < 4; ++r) {
    const bool quarter = r % 2 == 1;
    const uint32_t cw = (quarter ? orient.h : orient.w) + 8,
                   ch = (quarter ? orient.w : orient.h) + 8;
    std::vector<uint16_t> canvas(size_t{cw} * ch, 0xFFFF);
    gRotateRGB16(orient565.data(), canvas.data(), orientW, orientH, 0, 0, orientW, orientH, 4,
                 4, static_cast<int32_t>(cw), static_cast<int32_t>(ch), r);
    sheet.Add565(std::string("rotate-") + turns[r] + ".png", cw, ch, canvas,
                 std::string("Turned ") + turns[r] + "&deg;");
  }
  {
    std::vector<uint16_t> canvas(size_t{160} * 160, 0xFFFF);
    // Turned by 90 degrees the picture is 128 wide and 192 high. From (100, 40) the canvas has
    // room for its first 60 columns and 120 rows, and the rest is cut.
    gRotateRGB16(orient565.data(), canvas.data(), orientW, orientH, 0, 0, orientW, orientH, 100,
                 40, 160, 160, ROTATE_90);
    sheet.Add565("rotate-clipped.png", 160, 160, canvas, "90&deg; at (100, 40), clipped");
  }

  // gScaleFrame and gScaleCroppedFrame on the detail picture.
  const Yuv444 detailYuv = ToYuv(detail, false);
  std::vector<uint8_t> detail420 = Frame420(detailYuv);
  const FrameDesc detailDesc =
      DescOf(detail420, LibraryShape420(detail.w, detail.h), detail.w, detail.h);
  sheet.Begin("gScaleFrame and gScaleCroppedFrame: bilinear 4:2:0 scaling",
              "The detail picture as 4:2:0, scaled plane by plane and shown through "
              "gColorConv_YUVtoRGB: down, where the fine rings alias, up, where they blur, and "
              "a crop enlarged.");
  struct Scaled {
    uint32_t w, h;
    // Only chooses between the whole-frame and the cropped call. The crop rectangle is written at
    // the call itself, so every cropped row of a table gets the same one.
    bool crop;
    const char* file;
    std::string caption;
  };
  const Scaled yuvScales[] = {
      {100, 100, false, "scale-down.png", "256&times;256 down to 100&times;100"},
      {400, 400, false, "scale-up.png", "256&times;256 up to 400&times;400"},
      {320, 240, false, "scale-aspect.png", "256&times;256 to 320&times;240 (aspect changed)"},
      {256, 256, true, "scale-crop.png", "Crop (176, 0, 80&times;80) up to 256&times;256"},
  };
  for (const Scaled& s : yuvScales) {
    const FrameShape shape = LibraryShape420(s.w, s.h);
    // All planes start at 128, which is mid grey, so the picture has a neutral background before
    // the scaler writes to it.
    std::vector<uint8_t> dst(shape.Bytes(), 128);
    const FrameDesc d = DescOf(dst, shape, s.w, s.h);
    if (s.crop) {
      // The crop ends at column 255, since 176 + 80 = 256, and takes in the red and blue columns
      // of the top-right corner. Going to 256 it grows 3.2 times.
      gScaleCroppedFrame(&detailDesc, &d, 176, 0, 80, 80);
    } else {
      gScaleFrame(&detailDesc, &d);
    }
    sheet.Add(s.file, s.w, s.h, Show420(dst, s.w, s.h), s.caption);
  }

  // gScaleRGB565Frame and gScaleRGB565CroppedFrame.
  const std::vector<uint16_t> detail565 = Convert565(detailYuv, Layouts()[0], nullptr);
  const std::vector<uint16_t> orient565b = orient565;
  sheet.Begin("gScaleRGB565Frame and gScaleRGB565CroppedFrame: bilinear RGB565 scaling",
              "Each colour field interpolated on its own.");
  const Scaled rgbScales[] = {
      {100, 100, false, "scale-rgb565-down.png", "Detail, 256&times;256 down to 100&times;100"},
      {400, 400, false, "scale-rgb565-up.png", "Detail, up to 400&times;400"},
      {256, 256, true, "scale-rgb565-crop.png",
       "Crop (-16, -16, 64&times;64) of the orientation picture up to 256&times;256: the crop "
       "is clipped to the picture"},
  };
  for (const Scaled& s : rgbScales) {
    std::vector<uint16_t> dst(size_t{s.w} * s.h);
    if (s.crop) {
      // The crop starts outside the picture. Of its 64 columns and rows, 0 to 47 lie inside, which
      // includes the 24-pixel red corner.
      gScaleRGB565CroppedFrame(orient565b.data(), dst.data(), orientW, orientH,
                               static_cast<int32_t>(s.w), static_cast<int32_t>(s.h), -16, -16, 64,
                               64);
    } else {
      gScaleRGB565Frame(detail565.data(), dst.data(), detailW, detailH, static_cast<int32_t>(s.w),
                        static_cast<int32_t>(s.h));
    }
    sheet.Add565(s.file, s.w, s.h, dst, s.caption);
  }

  // gRGB565toYUV420 and back.
  std::vector<uint16_t> bars565(size_t{bars.w} * bars.h);
  Rgb24ToRgb565(bars.rgb.data(), bars565.size(), bars565.data());
  const FrameShape shape = LibraryShape420(bars.w, bars.h);
  // Luma and both quarter-size chroma planes: 40960 + 2 * 10240 = 61440 bytes for the bars.
  std::vector<uint8_t> yuv(shape.Bytes());
  gRGB565toYUV420(bars565.data(), yuv.data(), barsW, barsH);
  sheet.Begin("gRGB565toYUV420: RGB565 to 4:2:0 and back",
              "The bars as RGB565, encoded to studio-range BT.709 4:2:0 (chroma from each "
              "block's top-left pixel), its planes, and the frame converted back to RGB565 "
              "with the BT.709 preset. The presets are full range, so the way back keeps the "
              "studio range: black comes back as dark grey (luma 16) and white a little dim "
              "(luma 230).");
  sheet.Add565("encode-source.png", bars.w, bars.h, bars565, "RGB565 source");
  {
    // The sheet of planes is 256x240: 160 rows of luma, then 80 rows with U in the left half and V
    // in the right, each 128 wide.
    const uint32_t pw = bars.w, ph = bars.h + bars.h / 2;
    std::vector<uint8_t> planes(size_t{pw} * ph * 3, 0);
    auto grey = [&](uint32_t x, uint32_t y, uint8_t v) {
      uint8_t* p = &planes[(size_t{y} * pw + x) * 3];
      p[0] = p[1] = p[2] = v;
    };
    for (uint32_t y = 0; y < bars.h; ++y) {
      for (uint32_t x = 0; x < bars.w; ++x) grey(x, y, yuv[size_t{y} * bars.w + x]);
    }
    const size_t cw = bars.w / 2, ch = bars.h / 2;
    for (uint32_t y = 0; y < ch; ++y) {
      for (uint32_t x = 0; x < cw; ++x) {
        // The chroma planes have rows of cw bytes, half the luma's. U starts right after the luma
        // plane and V one chroma plane later.
        grey(x, bars.h + y, yuv[shape.PlaneBytes(0) + y * cw + x]);
        grey(static_cast<uint32_t>(cw) + x, bars.h + y,
             yuv[shape.PlaneBytes(0) + shape.PlaneBytes(1) + y * cw + x]);
      }
    }
    sheet.Add("encode-planes.png", pw, ph, planes, "Y plane above, U and V below");
  }
  {
    const FrameShape convShape = ConvertShape(Layouts()[0], bars.w, bars.h);
    std::vector<uint8_t> conv(convShape.Bytes());
    // The encoder wrote the library's own rows, so they are moved into the converter's shape
    // before the way back.
    Repack(yuv.data(), shape, conv.data(), convShape);
    const FrameDesc d = DescOf(conv, convShape, bars.w, bars.h);
    std::vector<uint16_t> back(bars565.size());
    gColorConv_YUVtoRGB(&d, back.data(), YUV420_PLANAR, RGB565_OUT, &bt709);
    sheet.Add565("encode-roundtrip.png", bars.w, bars.h, back, "Back to RGB565 (BT.709 preset)");
  }

  // The page lists what has been added so far, so it comes after the last picture. Done follows
  // only when the page is committed; a failure before that removes the run's new files.
  sheet.WriteIndex();
  sheet.Done();
  // The folder name is the user's text, so it goes through Printable to keep control characters
  // away from the terminal.
  status << "wrote " << sheet.count() << " pictures and index.html to " << Printable(folder)
         << "/\n"
         << "open " << Printable(folder) << "/index.html to see them\n";
}

}  // namespace yuv565::tool
