// PNG pictures through libpng's simplified interface, as 8-bit RGB, and the RGB565 conversions
// the tool applies at its edges.
#ifndef YUV565_TOOLS_PNG_IO_H_
#define YUV565_TOOLS_PNG_IO_H_

#include <cstdint>
#include <string>
#include <vector>

#include "files.h"

namespace yuv565::tool {

struct RgbPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes: red, green, blue
};

// Reads any PNG as 8-bit RGB; transparency is laid over black. Refuses pictures over 65535 in
// either direction and ones whose stated size the file is too small to hold.
RgbPicture ReadPng(const std::string& path);
// Writes 8-bit RGB rows back to back.
void WritePng(OutputFile& out, uint32_t width, uint32_t height, const uint8_t* rgb);

// RGB565 words to RGB24 bytes, each field widened by repeating its top bits (31 -> 255).
void Rgb565ToRgb24(const uint16_t* words, size_t count, uint8_t* rgb);
// RGB24 bytes to RGB565 words, each channel cut to its top bits (no dither).
void Rgb24ToRgb565(const uint8_t* rgb, size_t count, uint16_t* words);
// Exchanges the two bytes of every word.
void SwapBytes(uint16_t* words, size_t count);

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_PNG_IO_H_
