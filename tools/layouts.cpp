// SPDX-License-Identifier: BSD-3-Clause
#include "layouts.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "yuv565x.h"

namespace yuv565::tool {

// Holds the table of YUV layouts, works out the plane sizes of a frame in each, and moves frames
// between shapes. A lookup by name or library code yields a table entry, whose packed, semiPlanar
// and chroma420 flags drive the size arithmetic. File sizes round odd dimensions up to whole
// chroma samples, while the conversion shapes round down. Repack and ToPlanar420 bridge such
// differences by cropping or by repeating edges, and expect planes back to back in memory. The
// yuv420p entry must stay first, because LayoutOf and LibraryShape420 take it by index.
const std::vector<LayoutInfo>& Layouts() {
  // Built once on the first call and kept until exit, so pointers and references to entries stay
  // valid.
  static const std::vector<LayoutInfo> kLayouts = {
      {"yuv420p", "i420", YUV420_PLANAR, true, YUV565X_I420, false, true, false,
       "planar 4:2:0: Y plane, U plane, V plane; chroma halved both ways"},
      {"yuv422p", nullptr, YUV422_PLANAR, true, YUV565X_I422, false, false, false,
       "planar 4:2:2: Y plane, U plane, V plane; chroma halved across"},
      {"yvu422p", nullptr, YVU422_PLANAR, true, YUV565X_YV16, false, false, false,
       "planar 4:2:2, chroma planes exchanged: Y plane, V plane, U plane (our name)"},
      {"yuyv422", "yuy2", YUYV_PACKED, true, YUV565X_YUYV, true, false, false,
       "packed 4:2:2, bytes Y0 U Y1 V for every two pixels"},
      {"uyvy422", nullptr, UYVY_PACKED, true, YUV565X_UYVY, true, false, false,
       "packed 4:2:2, bytes U Y0 V Y1 for every two pixels"},
      {"vy1uy0", nullptr, VY1UY0_PACKED, true, YUV565X_VY1UY0, true, false, false,
       "packed 4:2:2, bytes V Y1 U Y0 for every two pixels: the right pixel's luma first\n"
       "                        (our name; yuv565 1.0 called it vyuy422)"},
      {"nv12", nullptr, YUV420_PLANAR, false, YUV565X_NV12, false, true, true,
       "semi-planar 4:2:0: Y plane, then one plane of U V pairs"},
      {"nv21", nullptr, YUV420_PLANAR, false, YUV565X_NV21, false, true, true,
       "semi-planar 4:2:0: Y plane, then one plane of V U pairs"},
      {"yvyu422", nullptr, YUYV_PACKED, false, YUV565X_YVYU, true, false, false,
       "packed 4:2:2, bytes Y0 V Y1 U for every two pixels"},
      {"vyuy422", nullptr, YUYV_PACKED, false, YUV565X_VYUY, true, false, false,
       "packed 4:2:2, bytes V Y0 U Y1 for every two pixels: V4L2's VYUY (in yuv565\n"
       "                        1.0 this name meant V Y1 U Y0, now vy1uy0)"},
  };
  return kLayouts;
}

const LayoutInfo* FindLayout(const std::string& name) {
  for (const LayoutInfo& l : Layouts()) {
    // The match is exact, case included. The null test must come first, since a std::string cannot
    // be compared with a null pointer.
    if (name == l.name || (l.alias != nullptr && name == l.alias)) return &l;
  }
  return nullptr;
}

const LayoutInfo& LayoutOf(YUVLayout code) {
  for (const LayoutInfo& l : Layouts()) {
    // Several entries share a code: nv12 and nv21 carry YUV420_PLANAR too. The exported flag picks
    // the one that stands for it, whatever the table order.
    if (l.exported && l.code == code) return l;
  }
  return Layouts()[0];
}

namespace {

FrameShape Shape(const LayoutInfo& layout, size_t lumaCols, size_t chromaCols, size_t rows,
                 size_t chromaRows) {
  FrameShape s;
  if (layout.packed) {
    // Four bytes for each pixel pair: a file width of 5 gives 3 pairs, so 12 bytes.
    s.cols[0] = 2 * chromaCols * 2;
    s.rows[0] = rows;
    return s;
  }
  s.cols[0] = lumaCols;
  s.rows[0] = rows;
  if (layout.semiPlanar) {
    s.cols[1] = 2 * chromaCols;
    s.rows[1] = chromaRows;
    return s;
  }
  s.cols[1] = s.cols[2] = chromaCols;
  s.rows[1] = s.rows[2] = chromaRows;
  return s;
}

}  // namespace

void RowBytes(const LayoutInfo& layout, uint32_t width, uint64_t* luma, uint64_t* chroma) {
  // Widened before adding 1, so the largest 32-bit width cannot wrap to 0.
  const uint64_t cw = (uint64_t{width} + 1) / 2;
  *luma = layout.packed ? 4 * cw : width;
  *chroma = layout.packed ? 0 : layout.semiPlanar ? 2 * cw : cw;
}

FrameShape FileShape(const LayoutInfo& layout, uint32_t width, uint32_t height, size_t lumaStride,
                     size_t chromaStride) {
  const size_t cw = (size_t{width} + 1) / 2;
  const size_t ch = layout.chroma420 ? (size_t{height} + 1) / 2 : height;
  FrameShape s = Shape(layout, width, cw, height, ch);
  // A stride of 0 keeps the tight row size; any other replaces it, so row padding counts as
  // columns.
  if (lumaStride != 0) s.cols[0] = lumaStride;
  if (chromaStride != 0 && !layout.packed) {
    s.cols[1] = chromaStride;
    if (!layout.semiPlanar) s.cols[2] = chromaStride;
  }
  return s;
}

uint64_t FileFrameBytes(const LayoutInfo& layout, uint32_t width, uint32_t height) {
  const uint64_t cw = (uint64_t{width} + 1) / 2;
  if (layout.packed) return 4 * cw * height;
  const uint64_t ch = layout.chroma420 ? (uint64_t{height} + 1) / 2 : height;
  // Both chroma planes, or one plane of pairs, take 2 * cw * ch: 5x3 in 4:2:0 gives 15 + 2 * 3 * 2
  // = 27 bytes.
  return uint64_t{width} * height + 2 * cw * ch;
}

FrameShape ConvertShape(const LayoutInfo& layout, uint32_t width, uint32_t height) {
  // Rounds down, dropping an odd last column: 5x3 in planar 4:2:0 gives 4x3 luma and 2x1 chroma.
  const size_t wh = width / 2;
  const size_t ch = layout.chroma420 ? height / 2 : height;
  return Shape(layout, 2 * wh, wh, height, ch);
}

FrameShape LibraryShape420(uint32_t width, uint32_t height) {
  return Shape(Layouts()[0], width, width / 2, height, height / 2);
}

void Repack(const uint8_t* src, const FrameShape& from, uint8_t* dst, const FrameShape& to) {
  for (int p = 0; p < 3; ++p) {
    const size_t toCols = to.cols[p], toRows = to.rows[p];
    const size_t fromCols = from.cols[p], fromRows = from.rows[p];
    if (toCols != 0 && toRows != 0) {
      if (fromCols == 0 || fromRows == 0) {
        // A plane the source lacks is filled with 128, neutral chroma.
        std::memset(dst, 128, toCols * toRows);
      } else {
        const size_t copy = std::min(toCols, fromCols);
        for (size_t r = 0; r < toRows; ++r) {
          // Rows past the source's end repeat its last row.
          const uint8_t* s = src + std::min(r, fromRows - 1) * fromCols;
          uint8_t* d = dst + r * toCols;
          std::memmove(d, s, copy);
          // Repeats the last copied byte: going from 3 to 5 columns fills two. Both widths are
          // nonzero here, so copy is at least 1.
          std::memset(d + copy, d[copy - 1], toCols - copy);
        }
      }
    }
    // Advances past skipped planes too, so the next one starts at the right place.
    src += from.PlaneBytes(p);
    dst += to.PlaneBytes(p);
  }
}

void ToPlanar420(const LayoutInfo& layout, const uint8_t* src, const FrameShape& from, uint8_t* dst,
                 const FrameShape& to) {
  if (!layout.semiPlanar) {
    Repack(src, from, dst, to);
    return;
  }
  FrameShape luma = from, lumaTo = to;
  // With no chroma rows, Repack handles luma alone; from and to keep the full shape for the
  // offsets below.
  luma.rows[1] = luma.rows[2] = lumaTo.rows[1] = lumaTo.rows[2] = 0;
  Repack(src, luma, dst, lumaTo);
  // Chroma pairs to the U and V planes, U first: NV12 holds U V, NV21 V U.
  const uint8_t* pairs = src + from.PlaneBytes(0);
  uint8_t* u = dst + to.PlaneBytes(0);
  uint8_t* v = u + to.PlaneBytes(1);
  // Swapping the destinations lets one loop serve both pair orders.
  if (layout.format == YUV565X_NV21) std::swap(u, v);
  // The U plane's dimensions index V as well, so both must be equal in size.
  const size_t cols = to.cols[1], rows = to.rows[1];
  if (from.rows[1] == 0 || from.cols[1] < 2) {
    // Starts from dst, not u, which may point at the second plane after the swap.
    std::memset(dst + to.PlaneBytes(0), 128, to.PlaneBytes(1) + to.PlaneBytes(2));
    return;
  }
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* s = pairs + std::min(r, from.rows[1] - 1) * from.cols[1];
    const size_t have = from.cols[1] / 2;
    for (size_t c = 0; c < cols; ++c) {
      // Repeats the last whole pair; the check above ensures have is at least 1, so this cannot
      // wrap.
      const size_t k = std::min(c, have - 1);
      u[r * cols + c] = s[2 * k];
      v[r * cols + c] = s[2 * k + 1];
    }
  }
}

bool ParseSize(const std::string& text, uint32_t* width, uint32_t* height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](const std::string& s, uint32_t* out) {
    // Five digits at most keep v within 99999, so it cannot overflow before the range check.
    if (s.empty() || s.size() > 5) return false;
    uint32_t v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (v == 0 || v > 65535) return false;
    *out = v;
    return true;
  };
  // A second 'x' fails as a non-digit. The width may already be stored when the height fails, as
  // in "640x0", so use the outputs only on true.
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

}  // namespace yuv565::tool
