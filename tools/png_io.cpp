#include "png_io.h"

#include <png.h>

#include <cstring>

namespace yuv565::tool {

RgbPicture ReadPng(const std::string& path) {
  InputFile in(path);  // the size, and a clear message for a missing file
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t signature[8] = {};
  if (in.size() < sizeof signature) throw ToolError(path, "not a PNG file (too short)");
  in.Read(signature, sizeof signature, "PNG signature");
  if (std::memcmp(signature, kSignature, sizeof signature) != 0) {
    throw ToolError(path, "not a PNG file (no PNG signature)");
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw ToolError(path, std::string("unreadable PNG (libpng: ") + image.message + ")");
  }
  RgbPicture picture;
  picture.width = image.width;
  picture.height = image.height;
  if (image.width > 65535 || image.height > 65535) {
    png_image_free(&image);
    throw ToolError(path, "PNG is " + std::to_string(image.width) + "x" +
                              std::to_string(image.height) + ", over the limit of 65535");
  }
  // Deflate packs at most about 1032 bytes into one, so a file much smaller than its pixels
  // over 1032 is corrupt or hostile; refuse it before allocating.
  const uint64_t pixelBytes = uint64_t{image.width} * image.height * 3;
  if (pixelBytes / 1024 > in.size() + 65536) {
    png_image_free(&image);
    throw ToolError(path, "PNG claims " + std::to_string(image.width) + "x" +
                              std::to_string(image.height) +
                              " pixels, more than the file can hold");
  }
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(CheckedCount(path, pixelBytes, 1));
  const png_color black = {0, 0, 0};
  if (png_image_finish_read(&image, &black, picture.rgb.data(), 0, nullptr) == 0) {
    throw ToolError(path, std::string("truncated or corrupt PNG (libpng: ") + image.message + ")");
  }
  return picture;
}

void WritePng(OutputFile& out, uint32_t width, uint32_t height, const uint8_t* rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_stdio(&image, out.stream(), 0, rgb, 0, nullptr) == 0) {
    throw ToolError(out.path(), std::string("cannot write PNG: ") + image.message);
  }
}

void Rgb565ToRgb24(const uint16_t* words, size_t count, uint8_t* rgb) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned p = words[i];
    const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    rgb[3 * i] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[3 * i + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[3 * i + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
  }
}

void Rgb24ToRgb565(const uint8_t* rgb, size_t count, uint16_t* words) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    words[i] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  }
}

void SwapBytes(uint16_t* words, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    words[i] = static_cast<uint16_t>((words[i] >> 8) | (words[i] << 8));
  }
}

}  // namespace yuv565::tool
