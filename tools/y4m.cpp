// SPDX-License-Identifier: BSD-3-Clause
#include "y4m.h"

#include <vector>

namespace yuv565::tool {
namespace {

// A tag as it may be quoted in a message: printable ASCII only, at most 40 characters.
std::string Quote(std::string_view tag) {
  std::string out;
  // Works whether char is signed or not: a byte of 0x80 or more is either negative or above 0x7e,
  // so it becomes '?'.
  for (char c : tag.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (tag.size() > 40) out += "...";
  return out;
}

// Parses digits only, no sign, into a value up to `limit`.
bool ParseNumber(std::string_view text, uint64_t limit, uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Testing after each digit stops v from wrapping: the callers' limits go no higher than
    // UINT32_MAX, so the next v * 10 + 9 fits easily in 64 bits.
    if (v > limit) return false;
  }
  *value = v;
  return true;
}

// Splits at the first colon and writes the outputs only when both halves parse. "25" fails for
// want of a colon, and "25:1:1" because "1:1" is not all digits. Zeros pass, so 0:0 is accepted.
bool ParseRatio(std::string_view text, uint32_t* num, uint32_t* den) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  uint64_t n = 0, d = 0;
  if (!ParseNumber(text.substr(0, colon), UINT32_MAX, &n) ||
      !ParseNumber(text.substr(colon + 1), UINT32_MAX, &d)) {
    return false;
  }
  *num = static_cast<uint32_t>(n);
  *den = static_cast<uint32_t>(d);
  return true;
}

// Drops empty parts, so doubled or trailing spaces do no harm and each part has at least one
// character, which ParseY4mHeader relies on when it reads tag[0]. The parts are views into `text`
// and must not outlive it.
std::vector<std::string_view> SplitSpaces(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Returns an empty string for a supported C tag value (and sets the chroma), else the refusal.
std::string ReadChroma(std::string_view value, Y4mHeader* header) {
  // The 4:2:0 spellings share one plane layout, so they differ only in chromaTag, which keeps the
  // spelling for Y4mHeaderLine.
  if (value == "420jpeg" || value == "420mpeg2" || value == "420paldv" || value == "420") {
    header->chroma = Y4mChroma::k420;
  } else if (value == "422") {
    header->chroma = Y4mChroma::k422;
  } else {
    const size_t p = value.find('p');
    // A digit must follow the first 'p' for the value to count as a bit depth: "420p10" is refused
    // as samples of 10 bits, while "420pal" gets the general layout message.
    const bool deep = p != std::string_view::npos && p + 1 < value.size() && value[p + 1] >= '0' &&
                      value[p + 1] <= '9';
    if (deep) {
      return "C" + Quote(value) + ": samples of " + Quote(value.substr(p + 1)) +
             " bits are not supported (8-bit only)";
    }
    return "chroma layout C" + Quote(value) +
           " is not supported (only C420jpeg, C420mpeg2, C420paldv, C420 and C422)";
  }
  header->chromaTag = std::string(value);
  return "";
}

}  // namespace

Y4mParse ParseY4mHeader(std::string_view line) {
  Y4mParse result;
  // Returns a copy of `result`, whose header may already hold the tags read before the fault, so
  // callers must test ok before using it.
  auto fail = [&result](std::string message) {
    result.ok = false;
    result.error = std::move(message);
    return result;
  };
  // The byte after the magic must be a space, so "YUV4MPEG2X" is refused. The magic alone passes
  // here and fails later for lack of a width.
  if (line.substr(0, kY4mMagic.size()) != kY4mMagic ||
      (line.size() > kY4mMagic.size() && line[kY4mMagic.size()] != ' ')) {
    return fail("not a Y4M stream (it does not start with \"YUV4MPEG2 \")");
  }
  // Tags are printable ASCII between single spaces; anything else (a carriage return of a
  // CRLF line end, a tab) would end up inside a value.
  for (char c : line) {
    if (c != ' ' && (c < 0x21 || c > 0x7e)) {
      static const char kHex[] = "0123456789abcdef";
      // Without the unsigned cast, a byte above 0x7f could turn into a huge value and index far
      // outside kHex.
      const unsigned b = static_cast<unsigned char>(c);
      return fail(std::string("header holds the byte 0x") + kHex[b >> 4] + kHex[b & 15] +
                  (c == '\r' ? " (a carriage return: Y4M lines end in a line feed alone)" : "") +
                  "; tags are printable ASCII");
    }
  }
  Y4mHeader& h = result.header;
  std::string seen;  // the letters of the tags read, and R for XCOLORRANGE
  for (std::string_view tag : SplitSpaces(line.substr(kY4mMagic.size()))) {
    const std::string_view value = tag.substr(1);
    const bool range = tag.substr(0, 12) == "XCOLORRANGE=";
    const char letter = range ? 'R' : tag[0];
    // X tags other than XCOLORRANGE may repeat, so they are not recorded in `seen`.
    if (letter != 'X') {
      if (seen.find(letter) != std::string::npos) {
        return fail("tag " + Quote(range ? std::string_view("XCOLORRANGE") : tag.substr(0, 1)) +
                    " appears twice (" + Quote(tag) + " again)");
      }
      seen += letter;
    }
    uint64_t n = 0;
    switch (tag[0]) {
      case 'W':
      case 'H': {
        // ParseNumber refuses an empty value, so a bare "W" or "H" ends here too.
        if (!ParseNumber(value, 65535, &n) || n == 0) {
          return fail(std::string(tag[0] == 'W' ? "width " : "height ") + Quote(tag) +
                      " is not a number from 1 to 65535");
        }
        (tag[0] == 'W' ? h.width : h.height) = static_cast<uint32_t>(n);
        break;
      }
      case 'F':
        if (!ParseRatio(value, &h.rateNum, &h.rateDen)) {
          return fail("frame rate " + Quote(tag) + " is not of the form Fnum:den");
        }
        break;
      case 'A':
        if (!ParseRatio(value, &h.aspectNum, &h.aspectDen)) {
          return fail("pixel aspect " + Quote(tag) + " is not of the form Anum:den");
        }
        break;
      case 'I':
        // Nothing is stored for Ip, since progressive is the one order accepted and Y4mHeaderLine
        // writes Ip itself.
        if (value == "p") break;
        if (value == "t" || value == "b" || value == "m") {
          return fail("interlaced stream (" + Quote(tag) +
                      ") is not supported; only progressive (Ip)");
        }
        if (value == "?") {
          return fail("interlacing unknown (I?) is not supported; only progressive (Ip)");
        }
        return fail("interlace tag " + Quote(tag) + " is not Ip, It, Ib or Im");
      case 'C': {
        std::string refusal = ReadChroma(value, &h);
        if (!refusal.empty()) return fail(std::move(refusal));
        break;
      }
      case 'X':
        if (range) {
          const std::string_view v = tag.substr(12);
          if (v != "FULL" && v != "LIMITED") {
            return fail("colour range " + Quote(tag) + " is not FULL or LIMITED");
          }
          h.range = std::string(v);
        }
        break;
      default:
        return fail("unknown header tag " + Quote(tag));
    }
  }
  // Only width and height are required; other tags left out keep the defaults of Y4mHeader, such
  // as 25:1 and 420jpeg.
  if (seen.find('W') == std::string::npos) return fail("header has no width (W) tag");
  if (seen.find('H') == std::string::npos) return fail("header has no height (H) tag");
  result.ok = true;
  return result;
}

std::string CheckY4mFrameLine(std::string_view line) {
  // The test on the sixth byte refuses "FRAMES"; tags after the space are not examined.
  if (line.substr(0, 5) != "FRAME" || (line.size() > 5 && line[5] != ' ')) {
    return "frame does not start with \"FRAME\" (found \"" + Quote(line.substr(0, 12)) + "\")";
  }
  return "";
}

// Writes tags in a fixed order, with defaults spelled out: a parsed "YUV4MPEG2 H240 W320" comes
// back as "YUV4MPEG2 W320 H240 F25:1 Ip C420jpeg". Skipped X tags are lost.
std::string Y4mHeaderLine(const Y4mHeader& header) {
  std::string line = std::string(kY4mMagic) + " W" + std::to_string(header.width) + " H" +
                     std::to_string(header.height) + " F" + std::to_string(header.rateNum) + ":" +
                     std::to_string(header.rateDen) + " Ip";
  // Leaves the tag out only when both numbers are zero, so 0:0 is dropped but 0:1 is written.
  if (header.aspectNum != 0 || header.aspectDen != 0) {
    line += " A" + std::to_string(header.aspectNum) + ":" + std::to_string(header.aspectDen);
  }
  line += " C" + header.chromaTag;
  if (!header.range.empty()) line += " XCOLORRANGE=" + header.range;
  return line + "\n";
}

// Chroma sizes round up so that an odd last column or row still has samples. For 5x3, 4:2:0 gives
// 15 + 2 * 3 * 2 = 27 bytes and 4:2:2 gives 15 + 2 * 3 * 3 = 33.
uint64_t Y4mFrameBytes(const Y4mHeader& header) {
  const uint64_t w = header.width, h = header.height;
  const uint64_t cw = (w + 1) / 2;
  const uint64_t ch = header.chroma == Y4mChroma::k420 ? (h + 1) / 2 : h;
  return w * h + 2 * cw * ch;
}

}  // namespace yuv565::tool
