// SPDX-License-Identifier: BSD-3-Clause
// PNG pictures through libpng, read and written one row at a time, and the RGB565 conversions
// the tool applies at its edges.
#ifndef YUV565_TOOLS_PNG_IO_H_
#define YUV565_TOOLS_PNG_IO_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files.h"

namespace yuv565::tool {

// The first bytes of every PNG file.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Called once with the picture's size, before any row: allocates where the rows go.
using PngSizeFn = std::function<void(uint32_t width, uint32_t height)>;
// Called for each run of pixels decoded: `count` pixels of 8-bit RGB at `rgb` that belong at
// columns x, x + step, x + 2 * step, ... of row y (step is 1 but for interlaced pictures).
using PngPixelsFn =
    std::function<void(uint32_t y, uint32_t x, uint32_t step, uint32_t count, const uint8_t* rgb)>;

// Reads a PNG from `in` (nothing of it read yet): any bit depth and colour type, as 8-bit RGB,
// 16-bit samples rounded to 8 bits, transparency laid over black (each channel times alpha).
// Holds two rows of its own. Refuses pictures over 65535 in either direction and, for a
// regular file, ones whose stated size the file is too small to hold, before `size` is called.
void ReadPng(InputFile& in, const PngSizeFn& size, const PngPixelsFn& pixels);

// Reads a PNG into RGB565 words (each channel cut to its top bits), the picture's size only.
void ReadPng565(InputFile& in, std::vector<uint16_t>& words, uint32_t* width, uint32_t* height);

// Writes a width x height 8-bit RGB PNG whose rows `row(y, rgb)` fills (3 * width bytes), in
// order; holds one row of its own.
void WritePng(OutputFile& out, uint32_t width, uint32_t height,
              const std::function<void(uint32_t y, uint8_t* rgb)>& row);
// The PNG of an RGB565 picture (fields widened as Rgb565ToRgb24 does) or of RGB24 bytes.
void WritePng565(OutputFile& out, uint32_t width, uint32_t height, const uint16_t* words);
void WritePng24(OutputFile& out, uint32_t width, uint32_t height, const uint8_t* rgb);

// RGB565 words to RGB24 bytes, each field widened by repeating its top bits (31 -> 255).
void Rgb565ToRgb24(const uint16_t* words, size_t count, uint8_t* rgb);
// RGB24 bytes to RGB565 words, each channel cut to its top bits (no dither).
void Rgb24ToRgb565(const uint8_t* rgb, size_t count, uint16_t* words);
// Exchanges the two bytes of every word.
void SwapBytes(uint16_t* words, size_t count);

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_PNG_IO_H_
