// SPDX-License-Identifier: BSD-3-Clause
#include "streams.h"

#include <cstring>

namespace yuv565::tool {
namespace {

// Decides what kind of data a path or stream holds, and moves frames between files and memory in
// that form. An output's kind comes from its name and --container; an input's comes from a .y4m or
// .png name, or else from its first bytes. YuvInput and Rgb565Input check sizes when constructed
// and then give one frame for each call of Next; the overload that takes a PendingRead may leave
// the bytes unread, and Complete must then be called with the same buffer and PendingRead.
// RgbOutput and Yuv420Output convert each picture to the file's form and count it, and DrawTurned
// fits a window of a frame to a canvas before it is rotated and converted.
struct Extension {
  const char* suffix;
  FileKind kind;
};

// Extensions of the tool's own kinds, then of formats it neither reads nor writes.
constexpr Extension kExtensions[] = {
    {".y4m", FileKind::kY4m},        {".png", FileKind::kPng},
    {".yuv", FileKind::kRawYuv},     {".rgb565", FileKind::kRawRgb565},
    {".rgb", FileKind::kRawRgb24},   {".rgb24", FileKind::kRawRgb24},
    {".jpg", FileKind::kForeign},    {".jpeg", FileKind::kForeign},
    {".bmp", FileKind::kForeign},    {".gif", FileKind::kForeign},
    {".webp", FileKind::kForeign},   {".tif", FileKind::kForeign},
    {".tiff", FileKind::kForeign},   {".ppm", FileKind::kForeign},
    {".pgm", FileKind::kForeign},    {".pnm", FileKind::kForeign},
    {".avif", FileKind::kForeign},   {".heic", FileKind::kForeign},
    {".mp4", FileKind::kForeign},    {".mkv", FileKind::kForeign},
    {".mov", FileKind::kForeign},    {".avi", FileKind::kForeign},
    {".webm", FileKind::kForeign},   {".h264", FileKind::kForeign},
    {".264", FileKind::kForeign},    {".h265", FileKind::kForeign},
    {".hevc", FileKind::kForeign},   {".ivf", FileKind::kForeign},
    {".nv12", FileKind::kForeign},   {".nv21", FileKind::kForeign},
};

bool In(FileKind kind, std::initializer_list<FileKind> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The kinds that have no header or signature to be known by. OutputKind lets a raw name stand
// beside --container raw even when it is another raw kind than the command's default.
bool IsRaw(FileKind kind) {
  return kind == FileKind::kRawYuv || kind == FileKind::kRawRgb565 || kind == FileKind::kRawRgb24;
}

// "PNG (.png), raw RGB565 (.rgb565 or any other name)" for the kinds a command takes.
std::string KindList(std::initializer_list<FileKind> kinds, FileKind raw) {
  std::string text;
  size_t i = 0;
  for (FileKind k : kinds) {
    // Here i counts the kinds begun, this one included, so the last gets the "or": of three kinds,
    // the second finds 2 and takes a comma, the third finds 3.
    if (i != 0) text += ++i == kinds.size() ? " or " : ", ";
    if (i == 0) ++i;
    text += KindText(k);
    // Raw kinds leave their bracket open, for the line after to close with or without the words
    // about other names.
    text += k == FileKind::kY4m           ? " (.y4m)"
            : k == FileKind::kPng         ? " (.png)"
            : k == FileKind::kRawYuv      ? " (.yuv"
            : k == FileKind::kRawRgb565   ? " (.rgb565"
                                          : " (.rgb, .rgb24";
    if (IsRaw(k)) text += k == raw ? " or any other name)" : ")";
  }
  return text;
}

}  // namespace

FileKind KindOfName(const std::string& path) {
  // Tested before the suffixes, so a path that DescriptorName takes for a descriptor states no
  // kind.
  if (DescriptorName(path, 1) >= 0) return FileKind::kUnstated;
  for (const Extension& e : kExtensions) {
    if (EndsWith(path, e.suffix)) return e.kind;
  }
  return FileKind::kUnstated;
}

FileKind InputKindOfName(const std::string& path) {
  // The table calls these two foreign, which stops them as output names; as input they are raw
  // YUV, and YuvInput takes the layout from the name.
  if (EndsWith(path, ".nv12") || EndsWith(path, ".nv21")) return FileKind::kRawYuv;
  return KindOfName(path);
}

const char* KindText(FileKind kind) {
  switch (kind) {
    case FileKind::kY4m:
      return "a Y4M stream";
    case FileKind::kPng:
      return "a PNG";
    case FileKind::kRawYuv:
      return "raw YUV";
    case FileKind::kRawRgb565:
      return "raw RGB565";
    case FileKind::kRawRgb24:
      return "raw RGB24";
    case FileKind::kForeign:
      return "a format the tool does not handle";
    case FileKind::kUnstated:
      break;
  }
  return "a file of unstated kind";
}

FileKind OutputKind(const std::string& where, const Args& args, const std::string& path,
                    std::initializer_list<FileKind> accepted, FileKind raw) {
  const FileKind named = KindOfName(path);
  FileKind kind = named == FileKind::kUnstated ? raw : named;
  if (args.Has("container")) {
    const std::string c = args.Get("container");
    const FileKind wanted = c == "png"   ? FileKind::kPng
                            : c == "y4m" ? FileKind::kY4m
                            : c == "raw" ? raw
                                         : FileKind::kUnstated;
    if (wanted == FileKind::kUnstated || !In(wanted, accepted)) {
      throw UsageError(where, "--container " + c + " is not one of what this command writes: " +
                                  KindList(accepted, raw));
    }
    // A raw name agrees with --container raw whichever raw kind it states, and the name then
    // decides: with raw RGB565 as the default, x.rgb and --container raw stay RGB24. In every
    // other case where a container is given, it sets the kind.
    if (named != FileKind::kUnstated && named != wanted && !(IsRaw(named) && wanted == raw)) {
      throw UsageError(where, "--container " + c + " disagrees with the name of " + path +
                                  ", which says " + KindText(named));
    }
    if (named == FileKind::kUnstated || wanted != raw) kind = wanted;
  }
  if (!In(kind, accepted)) {
    throw UsageError(where, "the output " + path + " is named as " + KindText(kind) +
                                "; this command writes " + KindList(accepted, raw));
  }
  return kind;
}

void CheckInputName(const std::string& where, const std::string& path,
                    std::initializer_list<FileKind> accepted) {
  const FileKind named = InputKindOfName(path);
  // Goes by the name alone, so it can run before the file is opened. A name that states nothing
  // passes, and InputKind judges the contents later.
  if (named == FileKind::kUnstated || In(named, accepted)) return;
  std::string list;
  for (FileKind k : accepted) list += std::string(list.empty() ? "" : " or ") + KindText(k);
  throw UsageError(where, "the input " + path + " is named as " + KindText(named) +
                              "; this command reads " + list);
}

FileKind InputKind(InputFile& in, std::initializer_list<FileKind> accepted, FileKind raw,
                   const std::string& where) {
  FileKind kind = KindOfName(in.path());
  // Names ending in .y4m or .png are taken at their word, and a wrong one fails in the parser. For
  // other names the contents decide, so a PNG called x.yuv is still seen as a PNG.
  if (kind != FileKind::kY4m && kind != FileKind::kPng) {
    // The extra byte is for the space that must follow the Y4M magic. Peek consumes nothing, so
    // the reader chosen here still finds the whole header, and a shorter input simply matches
    // neither form.
    const std::string_view head = in.Peek(kY4mMagic.size() + 1);
    if (head.substr(0, 8) == std::string_view(kPngSignature, 8)) {
      kind = FileKind::kPng;
    } else if (head == std::string(kY4mMagic) + " ") {
      kind = FileKind::kY4m;
    } else {
      kind = raw;
    }
  }
  if (!In(kind, accepted)) {
    std::string list;
    for (FileKind k : accepted) list += std::string(list.empty() ? "" : " or ") + KindText(k);
    throw ToolError(in.name(), std::string("holds ") + KindText(kind) + "; " + where +
                                   " reads " + list);
  }
  return kind;
}

// ---------------------------------------------------------------------------------------------
// Inputs

YuvInput::YuvInput(const std::string& where, InputFile& file, FileKind kind, const Args& args,
                   bool only420)
    : file_(file) {
  if (kind == FileKind::kY4m) {
    if (args.Has("size") || args.Has("layout") || args.Has("stride")) {
      throw UsageError(where, "--size, --layout and --stride are for raw input; " + file.path() +
                                  " is Y4M, which states its own");
    }
    y4m_ = true;
    std::string line;
    if (!file_.ReadLine(&line, kY4mMaxLine, "Y4M header")) throw ToolError(name(), "empty file");
    const Y4mParse parse = ParseY4mHeader(line);
    if (!parse.ok) throw ToolError(name(), parse.error);
    header_ = parse.header;
    width_ = header_.width;
    height_ = header_.height;
    // Any chroma other than k420 is read as planar 4:2:2, so ParseY4mHeader must accept no third
    // kind without a change here.
    layout_ = &LayoutOf(header_.chroma == Y4mChroma::k420 ? YUV420_PLANAR : YUV422_PLANAR);
  } else {
    if (!args.Has("size")) {
      throw UsageError(where, file.path() + " is raw YUV (not Y4M): give its --size WxH");
    }
    ParseSizeOption(where, args, "size", &width_, &height_);
    // A name that says nv12 or nv21 gives the layout when --layout does not.
    const std::string layoutName = args.Get("layout", EndsWith(file.path(), ".nv12")   ? "nv12"
                                                      : EndsWith(file.path(), ".nv21") ? "nv21"
                                                                                       : "yuv420p");
    layout_ = FindLayout(layoutName);
    if (layout_ == nullptr) {
      throw UsageError(where, "unknown layout " + layoutName + " (see yuv565 " + where.substr(7) +
                                  " --help)");
    }
  }
  if (only420 && (!layout_->chroma420 || layout_->packed)) {
    const std::string found = y4m_ ? "C" + header_.chromaTag : layout_->name;
    throw ToolError(name(),
                    "is " + found + "; this command takes 4:2:0 only (yuv420p, nv12, nv21)");
  }
  uint64_t frameBytes = FileFrameBytes(*layout_, width_, height_);
  uint64_t lumaStride = 0, chromaStride = 0;
  if (args.Has("stride")) {
    uint64_t luma = 0, chroma = 0;
    RowBytes(*layout_, width_, &luma, &chroma);
    const std::string text = args.Get("stride");
    const std::vector<int64_t> v = ParseList(
        where, "stride", text, layout_->packed || text.find(',') == std::string::npos ? 1 : 2, 1,
        int64_t{1} << 24, layout_->packed ? "BYTES (one plane)" : "Y[,C]");
    lumaStride = static_cast<uint64_t>(v[0]);
    // Without C: NV12's pair rows as wide as the luma rows, U and V rows half as wide, as
    // decoders lay out their planes.
    chromaStride = v.size() > 1          ? static_cast<uint64_t>(v[1])
                   : layout_->semiPlanar ? lumaStride
                                         : (lumaStride + 1) / 2;
    // Rows narrower than the picture would overlap, so each stride must cover at least the bytes
    // that RowBytes gives.
    if (lumaStride < luma || (!layout_->packed && chromaStride < chroma)) {
      throw UsageError(
          where, "--stride " + text + " is narrower than a " + SizeText(width_, height_) + " " +
                     layout_->name + " row (" + std::to_string(luma) +
                     (layout_->packed ? "" : "," + std::to_string(chroma)) + " bytes)");
    }
    const uint64_t chromaRows = layout_->chroma420 ? (uint64_t{height_} + 1) / 2 : height_;
    // Replaces the tight size found above. For 1920x1080 NV12 with stride 2048, this is 2048 *
    // 1080 + 2048 * 540 = 3317760 bytes; planar 4:2:0 has two chroma planes of stride 1024 and
    // comes to the same.
    frameBytes = lumaStride * height_ +
                 (layout_->packed ? 0 : (layout_->semiPlanar ? 1 : 2) * chromaStride * chromaRows);
  }
  const std::string size = SizeText(width_, height_);
  // A regular file must hold whole frames before anything is allocated for one; a stream is
  // taken frame by frame as it comes.
  if (file_.regular()) {
    const uint64_t available = file_.Remaining();
    if (y4m_) {
      if (available < frameBytes + 6) {
        throw ToolError(name(), "holds no complete " + size + " frame (" +
                                    std::to_string(frameBytes) + " bytes)");
      }
      // The 6 bytes are the shortest frame header, FRAME and a newline. Header lines may be
      // longer, so for Y4M this count is an upper bound and Next finds the real end. A clip cut
      // off inside a later frame passes here and fails when that frame is read.
      frames_ = available / (frameBytes + 6);
    } else {
      // Raw data has no marks between frames, so a remainder is the one sign here of a wrong
      // --size, --layout or --stride.
      if (available == 0 || available % frameBytes != 0) {
        throw ToolError(name(), "holds " + std::to_string(available) +
                                    " bytes, not a whole number of " + size + " " +
                                    layout_->name + " frames of " + std::to_string(frameBytes) +
                                    " bytes");
      }
      frames_ = available / frameBytes;
    }
  }
  frameBytes_ = CheckedCount(name(), frameBytes, 1);
  lumaStride_ = static_cast<size_t>(lumaStride);
  chromaStride_ = static_cast<size_t>(chromaStride);
  // fileShape_ describes a frame as it lies in the file, shape_ what Next delivers. They are equal
  // until KeepRows narrows shape_.
  fileShape_ = shape_ = FileShape(*layout_, width_, height_, lumaStride_, chromaStride_);
  keepRows_ = height_;
}

// Limits the frames that Next delivers to a band of rows. The caller keeps first + count within
// the height and, for 4:2:0, first even, because Next halves it to find the first chroma row.
void YuvInput::KeepRows(uint32_t first, uint32_t count) {
  firstRow_ = first;
  keepRows_ = count;
  shape_ = FileShape(*layout_, width_, count, lumaStride_, chromaStride_);
}

bool YuvInput::Next(std::vector<uint8_t>& frame) {
  PendingRead none;
  return Next(frame, none, false);
}

// On return either pending.bytes is not 0 and the frame is still to be filled by Complete, or it
// is 0 and the frame is ready. Calling Complete in both cases is right, as it returns at once for
// 0.
bool YuvInput::Next(std::vector<uint8_t>& frame, PendingRead& pending) {
  return Next(frame, pending, true);
}

void YuvInput::Complete(std::vector<uint8_t>& frame, const PendingRead& pending) const {
  if (pending.bytes == 0) return;
  Allocate(frame, pending.bytes, name());
  file_.ReadDeferred(pending, frame.data());
}

bool YuvInput::Next(std::vector<uint8_t>& frame, PendingRead& pending, bool defer) {
  const std::string what = "frame " + std::to_string(read_);
  // Cleared before anything can return, so that a PendingRead used again does not make Complete
  // repeat an earlier frame's read.
  pending.bytes = 0;
  if (y4m_) {
    std::string line;
    if (!file_.ReadLine(&line, kY4mMaxLine, what + " header")) return false;
    const std::string problem = CheckY4mFrameLine(line);
    if (!problem.empty()) throw ToolError(name(), what + ": " + problem);
  } else if (file_.AtEnd()) {
    return false;
  }
  // Only a regular file can be read later at a known place; a stream's bytes must be taken now, in
  // order. A band is not deferred either, since its planes lie apart in the file. The Y4M frame
  // line has been read by this point in both cases.
  if (keepRows_ == height_ && defer && file_.regular()) {
    file_.Defer(frameBytes_, what, &pending);
  } else if (keepRows_ == height_) {
    // The raw path has already tested for the end, so this chiefly catches a Y4M stream that stops
    // right after a frame line.
    if (!file_.ReadItems(frame, frameBytes_, what)) {
      throw ToolError(name(), what + " is truncated: 0 of " + std::to_string(frameBytes_) +
                                  " bytes");
    }
  } else {
    // Plane by plane: the rows before the band, the band, the rows after it.
    Allocate(frame, shape_.Bytes(), name());
    uint8_t* at = frame.data();
    const uint32_t chromaFirst = layout_->chroma420 ? firstRow_ / 2 : firstRow_;
    for (int p = 0; p < 3 && fileShape_.rows[p] != 0; ++p) {
      // The three steps together pass over exactly one plane. For 1080 luma rows of 1920 bytes and
      // a band of 180 rows from row 540, they skip 1036800 bytes, read 345600 and skip 691200,
      // which leaves the file at the next plane.
      const uint64_t skip = uint64_t{p == 0 ? firstRow_ : chromaFirst} * fileShape_.cols[p];
      file_.Skip(skip, what);
      file_.Read(at, shape_.PlaneBytes(p), what);
      at += shape_.PlaneBytes(p);
      file_.Skip(fileShape_.PlaneBytes(p) - skip - shape_.PlaneBytes(p), what);
    }
  }
  ++read_;
  return true;
}

Rgb565Input::Rgb565Input(const std::string& where, InputFile& file, FileKind kind,
                         const Args& args)
    : file_(file), swap_(args.Has("swap-bytes")) {
  if (kind == FileKind::kPng) {
    if (args.Has("size")) {
      throw UsageError(where, "--size is for raw input; " + file.path() + " states its own");
    }
    png_ = true;
    // A PNG is decoded whole in the constructor and kept in words_ until Next hands it over. Its
    // words are already in native order, so swap_ is not applied to them.
    ReadPng565(file_, words_, &width_, &height_);
    frames_ = 1;
    return;
  }
  if (!args.Has("size")) {
    throw UsageError(where, file.path() + " is raw RGB565 (not PNG): give its --size WxH");
  }
  ParseSizeOption(where, args, "size", &width_, &height_);
  const uint64_t frameBytes = uint64_t{width_} * height_ * 2;
  if (file_.regular()) {
    const uint64_t available = file_.Remaining();
    if (available == 0 || available % frameBytes != 0) {
      throw ToolError(name(), "holds " + std::to_string(available) +
                                  " bytes, not a whole number of " + SizeText(width_, height_) +
                                  " RGB565 pictures of " + std::to_string(frameBytes) + " bytes");
    }
    frames_ = available / frameBytes;
  }
  // Called for its check alone; the result is not kept.
  CheckedCount(name(), uint64_t{width_} * height_, 2);
}

bool Rgb565Input::Next(std::vector<uint16_t>& words) {
  PendingRead none;
  return Next(words, none, false);
}

bool Rgb565Input::Next(std::vector<uint16_t>& words, PendingRead& pending) {
  return Next(words, pending, true);
}

void Rgb565Input::Complete(std::vector<uint16_t>& words, const PendingRead& pending) const {
  if (pending.bytes == 0) return;
  Allocate(words, pending.bytes / 2, name());
  file_.ReadDeferred(pending, words.data());
  // The deferred path of Next returns before its own swap, so the exchange is done here, once the
  // bytes have arrived.
  if (swap_) SwapBytes(words.data(), words.size());
}

bool Rgb565Input::Next(std::vector<uint16_t>& words, PendingRead& pending, bool defer) {
  pending.bytes = 0;
  if (png_) {
    if (read_ != 0) return false;
    read_ = 1;
    // Hands the picture over without copying it, which is why a PNG can be given only once and the
    // next call returns false. The test allows a caller to pass words_ itself.
    if (&words != &words_) words.swap(words_);
    return true;
  }
  const std::string what = "picture " + std::to_string(read_);
  if (defer && file_.regular()) {
    if (file_.AtEnd()) return false;
    file_.Defer(size_t{width_} * height_ * 2, what, &pending);
    ++read_;
    return true;
  }
  if (!file_.ReadItems(words, size_t{width_} * height_, what)) return false;
  if (swap_) SwapBytes(words.data(), words.size());
  ++read_;
  return true;
}

int32_t DrawTurned(const yuv565x_image& image, int64_t x, int64_t y, int64_t w, int64_t h,
                   void* canvas, uint32_t canvasW, uint32_t canvasH, size_t pitch, int64_t atX,
                   int64_t atY, uint32_t rotation, uint32_t dstFormat,
                   const yuv565x_color& colour) {
  const bool quarter = rotation == ROTATE_90 || rotation == ROTATE_270;
  const int64_t roomW = int64_t{canvasW} - atX, roomH = int64_t{canvasH} - atY;
  // Under a quarter turn the frame's rows run down the canvas, so its width is bound by the room
  // in height. A 320x240 frame turned by 90 degrees at X = 100 on a 320x240 canvas has room
  // 220x240: w becomes 240, h 220, and the result is 220 wide and 240 high.
  w = std::min({w, int64_t{image.width} - x, quarter ? roomH : roomW}) & ~int64_t{1};
  h = std::min({h, int64_t{image.height} - y, quarter ? roomW : roomH}) & ~int64_t{1};
  // Nothing left to draw counts as success. A corner beyond the right or bottom edge also ends
  // here, as its room is negative.
  if (w < 2 || h < 2) return YUV565X_OK;
  const yuv565x_image window = Window420(image, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                         static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  yuv565x_image dst{};
  dst.format = dstFormat;
  dst.width = static_cast<int32_t>(quarter ? h : w);
  dst.height = static_cast<int32_t>(quarter ? w : h);
  // The offset counts 2 bytes a pixel, so dstFormat must be a 16-bit format.
  dst.plane[0] = static_cast<uint8_t*>(canvas) + static_cast<size_t>(atY) * pitch +
                 static_cast<size_t>(atX) * 2;
  dst.stride[0] = static_cast<ptrdiff_t>(pitch);
  return yuv565x_rotate_convert(&window, &dst, &colour, rotation);
}

// ---------------------------------------------------------------------------------------------
// Outputs

void RgbOutput::Write565(const uint16_t* words, uint32_t width, uint32_t height) {
  if (kind_ == FileKind::kPng) {
    WritePng565(file_, width, height, words);
  } else if (kind_ == FileKind::kRawRgb565 && !swap_) {
    file_.Write(words, size_t{width} * height * 2);
  } else {
    // What remains is RGB24 or byte-swapped RGB565. Both go out row by row, so the memory needed
    // is one row and not a second picture.
    Allocate(row565_, width, file_.name());
    Allocate(row24_, uint64_t{width} * 3, file_.name());
    for (uint32_t y = 0; y < height; ++y) {
      const uint16_t* row = words + size_t{y} * width;
      if (kind_ == FileKind::kRawRgb24) {
        Rgb565ToRgb24(row, width, row24_.data());
        file_.Write(row24_.data(), row24_.size());
      } else {
        // SwapBytes works in place and the caller's words are const, so the row is copied first.
        std::memcpy(row565_.data(), row, size_t{width} * 2);
        SwapBytes(row565_.data(), width);
        file_.Write(row565_.data(), size_t{width} * 2);
      }
    }
  }
  ++written_;
}

// Takes bytes that are already in the file's form: no conversion and no byte swap is applied, and
// each call counts as one picture.
void RgbOutput::WriteRaw(const void* bytes, size_t size) {
  file_.Write(bytes, size);
  ++written_;
}

void RgbOutput::Write24(const uint8_t* rgb, uint32_t width, uint32_t height) {
  if (kind_ == FileKind::kPng) {
    WritePng24(file_, width, height, rgb);
  } else if (kind_ == FileKind::kRawRgb24) {
    file_.Write(rgb, size_t{width} * height * 3);
  } else {
    Allocate(row565_, width, file_.name());
    for (uint32_t y = 0; y < height; ++y) {
      Rgb24ToRgb565(rgb + size_t{y} * width * 3, width, row565_.data());
      if (swap_) SwapBytes(row565_.data(), width);
      file_.Write(row565_.data(), size_t{width} * 2);
    }
  }
  ++written_;
}

Yuv420Output::Yuv420Output(OutputFile& file, bool y4m, const Y4mHeader& header)
    : file_(file),
      y4m_(y4m),
      header_(header),
      libShape_(LibraryShape420(header.width, header.height)),
      fileShape_(FileShape(Layouts()[0], header.width, header.height)) {
  // The stream header goes out on construction, so it comes before the first frame and is there
  // even if none follows.
  if (y4m_) {
    const std::string line = Y4mHeaderLine(header_);
    file_.Write(line.data(), line.size());
  }
}

void Yuv420Output::Write(const std::vector<uint8_t>& libFrame) {
  if (y4m_) file_.Write("FRAME\n", 6);
  if (fileShape_.Bytes() == libShape_.Bytes()) {
    file_.Write(libFrame.data(), libFrame.size());  // even sizes: the same rows
  } else {
    Allocate(packed_, fileShape_.Bytes(), file_.name());
    Repack(libFrame.data(), libShape_, packed_.data(), fileShape_);
    file_.Write(packed_.data(), packed_.size());
  }
  ++written_;
}

FramePick::FramePick(const std::string& where, const Args& args, bool single) : single_(single) {
  if (args.Has("frame")) {
    // Other outputs take every frame, so a single number would have no meaning for them.
    if (!single) throw UsageError(where, "--frame is for PNG output");
    int64_t n = 0;
    if (!ParseInt(args.Get("frame"), 0, INT32_MAX, &n)) {
      throw UsageError(where, "--frame " + args.Get("frame") + " is not a frame number");
    }
    pick_ = static_cast<uint64_t>(n);
  }
}

void FramePick::CheckFound(const std::string& name, uint64_t written, uint64_t read) const {
  // Meant for after the input has ended, when nothing written means that the frame asked for never
  // came. Frames count from 0: a clip of 10 ends at frame 9, so --frame 10 reports that it holds
  // 10.
  if (single_ && written == 0) {
    throw ToolError(name, "has no frame " + std::to_string(pick_) + " (it holds " +
                              std::to_string(read) + ")");
  }
}

}  // namespace yuv565::tool
