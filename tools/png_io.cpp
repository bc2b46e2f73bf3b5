// SPDX-License-Identifier: BSD-3-Clause
#include "png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <exception>

namespace yuv565::tool {
namespace {

// What a libpng callback hands back across libpng's longjmp: a C++ exception of ours, or
// libpng's own message.
struct PngContext {
  InputFile* in = nullptr;
  OutputFile* out = nullptr;
  // A callback stores an exception here rather than let it pass through libpng's C frames.
  // ThrowPngFailure looks at it first, so it wins over the plain "read error" or "write error"
  // that the same failure left in message.
  std::exception_ptr error;
  std::string message;
};

// The same PngContext is libpng's error pointer and, through png_set_read_fn or png_set_write_fn,
// its io pointer. It must outlive the libpng struct, so ReadPng and WritePng declare it first.
PngContext* ContextOf(png_structp png) { return static_cast<PngContext*>(png_get_error_ptr(png)); }

extern "C" void PngError(png_structp png, png_const_charp message) {
  ContextOf(png)->message = message != nullptr ? message : "unknown error";
  // libpng requires that its error handler not return. The jump lands in the setjmp of whichever
  // of ReadHeader, ReadRows or WriteRows is running and runs no destructors on the way, so the
  // frames it crosses must hold nothing that needs one.
  png_longjmp(png, 1);
}

extern "C" void PngWarning(png_structp, png_const_charp) {}

extern "C" void PngRead(png_structp png, png_bytep data, size_t bytes) {
  PngContext* c = static_cast<PngContext*>(png_get_io_ptr(png));
  size_t got = 0;
  try {
    got = c->in->ReadSome(data, bytes);
  } catch (...) {
    c->error = std::current_exception();
  }
  // Raised only after the catch block has ended: a longjmp out of the handler would leave the
  // caught exception unfinished.
  if (c->error) png_error(png, "read error");
  if (got != bytes) png_error(png, "the file ends early");
}

extern "C" void PngWrite(png_structp png, png_bytep data, size_t bytes) {
  PngContext* c = static_cast<PngContext*>(png_get_io_ptr(png));
  try {
    c->out->Write(data, bytes);
  } catch (...) {
    c->error = std::current_exception();
  }
  if (c->error) png_error(png, "write error");
}

// Does nothing, but has to be passed: given a null flush function, libpng installs its own, which
// takes the io pointer for a FILE.
extern "C" void PngFlush(png_structp) {}

// Throws what a libpng call that longjmp'ed back reported: our own exception, or libpng's
// message after `what`.
[[noreturn]] void ThrowPngFailure(const PngContext& c, const std::string& name,
                                  const std::string& what) {
  if (c.error) std::rethrow_exception(c.error);
  throw ToolError(name, what + " (libpng: " + c.message + ")");
}

class ReadStruct {
 public:
  explicit ReadStruct(PngContext* c)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, c, PngError, PngWarning)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
  ReadStruct(const ReadStruct&) = delete;
  ReadStruct& operator=(const ReadStruct&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

struct Header {
  png_uint_32 width = 0, height = 0;
  int interlace = PNG_INTERLACE_NONE;
  uint64_t rawBytes = 0;  // the filtered rows the compressed data must inflate to
};

// png_read_info and the transforms to 8-bit RGBA; false when libpng longjmp'ed.
bool ReadHeader(png_structp png, png_infop info, Header* h) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_info(png, info);
  h->width = png_get_image_width(png, info);
  h->height = png_get_image_height(png, info);
  h->interlace = png_get_interlace_type(png, info);
  const uint64_t bits = uint64_t{png_get_bit_depth(png, info)} * png_get_channels(png, info);
  // A row takes its bits rounded up to whole bytes, plus one filter byte: 10 pixels of 1 bit give
  // 2 + 1 = 3. The depth and channels must be the file's own, so they are asked for before
  // png_read_update_info changes them.
  h->rawBytes = uint64_t{h->height} * ((uint64_t{h->width} * bits + 7) / 8 + 1);
  // These transforms bring every colour type to 4 bytes a pixel: palettes and low-depth grey are
  // expanded, a transparent colour becomes alpha, 16-bit samples are scaled to 8, grey becomes
  // RGB, and a picture without alpha gets 255. ReadRows relies on this for its offsets.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  return true;
}

// Reads every row of every pass into `row` (4 * width bytes) and hands it on as RGB.
bool ReadRows(png_structp png, const Header& h, uint8_t* row, uint8_t* rgb,
              const PngPixelsFn* pixels) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  // libpng's own interlace handling is not switched on, so an interlaced picture arrives as seven
  // reduced ones, each row holding only its pass's pixels side by side. The PNG_PASS macros say
  // where they belong: pass 1 starts at column 4 with step 8, so a 20-pixel row gives it columns 4
  // and 12.
  const int passes = h.interlace == PNG_INTERLACE_NONE ? 1 : 7;
  for (int pass = 0; pass < passes; ++pass) {
    const png_uint_32 cols = passes == 1 ? h.width : PNG_PASS_COLS(h.width, pass);
    const png_uint_32 rows = passes == 1 ? h.height : PNG_PASS_ROWS(h.height, pass);
    // Small pictures have empty passes: one pixel wide, pass 1 has no columns. libpng skips such
    // passes itself, so a png_read_row here would take a row of a later one.
    if (cols == 0 || rows == 0) continue;
    const uint32_t x0 = passes == 1 ? 0 : PNG_PASS_START_COL(pass);
    const uint32_t step = passes == 1 ? 1 : 1u << PNG_PASS_COL_SHIFT(pass);
    for (png_uint_32 r = 0; r < rows; ++r) {
      png_read_row(png, row, nullptr);
      for (png_uint_32 i = 0; i < cols; ++i) {
        const unsigned a = row[4 * i + 3];
        for (unsigned k = 0; k < 3; ++k) {
          // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100, and alpha 255
          // returns the sample unchanged.
          rgb[3 * i + k] = static_cast<uint8_t>((row[4 * i + k] * a + 127) / 255);
        }
      }
      const uint32_t y = passes == 1 ? r : PNG_ROW_FROM_PASS_ROW(r, pass);
      (*pixels)(y, x0, step, cols, rgb);
    }
  }
  return true;
}

class WriteStruct {
 public:
  explicit WriteStruct(PngContext* c)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, c, PngError, PngWarning)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~WriteStruct() { png_destroy_write_struct(&png_, &info_); }
  WriteStruct(const WriteStruct&) = delete;
  WriteStruct& operator=(const WriteStruct&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

// The caller owns the row buffer and passes the callback by pointer, so this frame has nothing to
// destroy when PngError jumps back into it. The callback runs between libpng calls, so an
// exception it throws unwinds as usual.
bool WriteRows(png_structp png, png_infop info, uint32_t width, uint32_t height, uint8_t* rgb,
               const std::function<void(uint32_t, uint8_t*)>* row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) {
    (*row)(y, rgb);
    png_write_row(png, rgb);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void ReadPng(InputFile& in, const PngSizeFn& size, const PngPixelsFn& pixels) {
  // Peek leaves the signature unread, so libpng reads it again itself and png_set_sig_bytes is not
  // needed.
  const std::string_view signature = in.Peek(8);
  if (signature.size() < 8) throw ToolError(in.name(), "not a PNG file (too short)");
  if (signature != std::string_view(kPngSignature, 8)) {
    throw ToolError(in.name(), "not a PNG file (no PNG signature)");
  }
  PngContext context;
  context.in = &in;
  ReadStruct s(&context);
  if (s.png() == nullptr || s.info() == nullptr) {
    throw ToolError(in.name(), "not enough memory to read the PNG");
  }
  png_set_read_fn(s.png(), &context, PngRead);
  Header h;
  if (!ReadHeader(s.png(), s.info(), &h)) ThrowPngFailure(context, in.name(), "unreadable PNG");
  const std::string claims = std::to_string(h.width) + "x" + std::to_string(h.height);
  if (h.width > 65535 || h.height > 65535) {
    throw ToolError(in.name(), "PNG is " + claims + ", over the limit of 65535");
  }
  // Deflate packs at most about 1032 bytes into one, so a file much smaller than its rows over
  // 1032 is corrupt or hostile; refuse it before allocating.
  if (in.regular() && h.rawBytes / 1032 > in.size() + 65536) {
    throw ToolError(in.name(), "PNG claims " + claims + " pixels, more than the file can hold");
  }
  size(h.width, h.height);
  std::vector<uint8_t> row, rgb;
  Allocate(row, uint64_t{h.width} * 4, in.name());
  Allocate(rgb, uint64_t{h.width} * 3, in.name());
  if (!ReadRows(s.png(), h, row.data(), rgb.data(), &pixels)) {
    ThrowPngFailure(context, in.name(), "truncated or corrupt PNG");
  }
}

void ReadPng565(InputFile& in, std::vector<uint16_t>& words, uint32_t* width, uint32_t* height) {
  ReadPng(
      in,
      [&](uint32_t w, uint32_t h) {
        *width = w;
        *height = h;
        Allocate(words, uint64_t{w} * h, in.name());
      },
      [&](uint32_t y, uint32_t x, uint32_t step, uint32_t count, const uint8_t* rgb) {
        uint16_t* out = words.data() + size_t{y} * *width + x;
        if (step == 1) {
          Rgb24ToRgb565(rgb, count, out);
          return;
        }
        for (uint32_t i = 0; i < count; ++i) Rgb24ToRgb565(rgb + 3 * i, 1, out + size_t{i} * step);
      });
}

void WritePng(OutputFile& out, uint32_t width, uint32_t height,
              const std::function<void(uint32_t y, uint8_t* rgb)>& row) {
  PngContext context;
  context.out = &out;
  WriteStruct s(&context);
  if (s.png() == nullptr || s.info() == nullptr) {
    throw ToolError(out.name(), "not enough memory to write a PNG");
  }
  png_set_write_fn(s.png(), &context, PngWrite, PngFlush);
  std::vector<uint8_t> rgb;
  Allocate(rgb, uint64_t{width} * 3, out.name());
  if (!WriteRows(s.png(), s.info(), width, height, rgb.data(), &row)) {
    ThrowPngFailure(context, out.name(), "cannot write the PNG");
  }
}

void WritePng565(OutputFile& out, uint32_t width, uint32_t height, const uint16_t* words) {
  WritePng(out, width, height, [&](uint32_t y, uint8_t* rgb) {
    Rgb565ToRgb24(words + size_t{y} * width, width, rgb);
  });
}

void WritePng24(OutputFile& out, uint32_t width, uint32_t height, const uint8_t* rgb) {
  WritePng(out, width, height, [&](uint32_t y, uint8_t* row) {
    std::memcpy(row, rgb + size_t{y} * width * 3, size_t{width} * 3);
  });
}

void Rgb565ToRgb24(const uint16_t* words, size_t count, uint8_t* rgb) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned p = words[i];
    const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    // A field of 16 gives 128 | 4 = 132. The repeated bits lie below those Rgb24ToRgb565 keeps, so
    // 132 >> 3 is 16 again and a round trip returns the same word.
    rgb[3 * i] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[3 * i + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[3 * i + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
  }
}

void Rgb24ToRgb565(const uint8_t* rgb, size_t count, uint16_t* words) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    // The pixel (200, 100, 50) has the fields 25, 25 and 6, packed as 51200 + 800 + 6 = 52006.
    words[i] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  }
}

void SwapBytes(uint16_t* words, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    words[i] = static_cast<uint16_t>((words[i] >> 8) | (words[i] << 8));
  }
}

}  // namespace yuv565::tool
