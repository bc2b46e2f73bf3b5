/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * yuv565: integer-only pixel-format routines for RGB565 displays and YUV video.
 *
 * Eight plain C functions over buffers the caller owns. Nothing is allocated, nothing is kept
 * between calls, no floating point is used, and any number of calls may run at once on any
 * threads as long as no call writes memory that another call reads or writes.
 *
 * Every image has its row stride implied by its width; no function takes a stride argument.
 * RGB565 pixels are 16-bit words in the machine's byte order: red in bits 15..11, green in
 * bits 10..5, blue in bits 4..0. RGB24 pixels are three bytes: red, green, blue.
 *
 * The header compiles as C89 and as C++.
 */
#ifndef YUV565_H
#define YUV565_H

#include <stdint.h>

#define YUV565_VERSION_MAJOR 1
#define YUV565_VERSION_MINOR 0
#define YUV565_VERSION_PATCH 0
#define YUV565_VERSION_STRING "1.0.0"
/* One number that grows with every release: major * 10000 + minor * 100 + patch. */
#define YUV565_VERSION_NUMBER \
  (YUV565_VERSION_MAJOR * 10000 + YUV565_VERSION_MINOR * 100 + YUV565_VERSION_PATCH)

#if defined(_WIN32)
/* Windows: the DLL's .def file names its exports, so each DLL exports only its own. */
#define YUV565_API
#elif defined(__GNUC__)
#define YUV565_API __attribute__((visibility("default")))
#else
#define YUV565_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * A YUV frame. No stride field: each function derives its row strides from width (see the
 * function). width and height are at most 65535.
 */
typedef struct FrameDesc {
  uint8_t* plane0; /* luma (Y) of planar data; all samples of packed 4:2:2 data */
  uint8_t* plane1; /* first chroma plane: U, except V in YVU422_PLANAR */
  uint8_t* plane2; /* second chroma plane: V, except U in YVU422_PLANAR */
  uint16_t width;  /* pixels */
  uint16_t height; /* rows */
} FrameDesc;

/*
 * The four YUV-to-RGB factors in Q14 (the real factor times 16384):
 *   red   = Y + ((vToR * (V - 128)) >> 14)
 *   green = Y - ((uToG * (U - 128) + vToG * (V - 128)) >> 14)
 *   blue  = Y + ((uToB * (U - 128)) >> 14)
 * each clamped to 0..255. Shifts round toward minus infinity.
 */
typedef struct ConvCoeffs {
  int32_t vToR;
  int32_t uToG;
  int32_t vToG;
  int32_t uToB;
} ConvCoeffs;

/*
 * Factor presets, as initialisers: ConvCoeffs c = YUV565_COEFFS_BT709_FULL;
 * Luma is taken unchanged by the arithmetic above, so these match full-range ("JPEG") YUV.
 *   BT601_FULL: the default of gColorConv_YUVtoRGB (1.402, 0.344, 0.714, 1.772); what JPEG
 *               (JFIF) pictures and most webcams' full-range streams use.
 *   BT709_FULL: the fixed set of gYUV420toRGB16Rotate (about 1.575, 0.187, 0.468, 1.855); HD
 *               video colour in full range.
 */
#define YUV565_COEFFS_BT601_FULL { 22973, 5637, 11699, 29032 }
#define YUV565_COEFFS_BT709_FULL { 25802, 3072, 7671, 30397 }

/* Source layouts of gColorConv_YUVtoRGB. */
typedef enum YUVLayout {
  YUV420_PLANAR = 1, /* Y in plane0, U in plane1, V in plane2; chroma halved both ways */
  YUV422_PLANAR = 2, /* Y in plane0, U in plane1, V in plane2; chroma halved across */
  YVU422_PLANAR = 3, /* Y in plane0, V in plane1, U in plane2; chroma halved across */
  YUYV_PACKED = 9,   /* plane0, every two pixels as bytes Y0 U Y1 V */
  UYVY_PACKED = 10,  /* plane0, every two pixels as bytes U Y0 V Y1 */
  VY1UY0_PACKED = 11 /* plane0, every two pixels as bytes V Y1 U Y0 */
} YUVLayout;

/* Output formats of gColorConv_YUVtoRGB. */
typedef enum RGBFormat {
  RGB565_OUT = 6, /* one 16-bit word per pixel, ordered-dithered */
  RGB24_OUT = 7   /* three bytes per pixel, red, green, blue; no dither */
} RGBFormat;

/* Rotations of gYUV420toRGB16Rotate and gRotateRGB16, clockwise. */
typedef enum RotationCode {
  ROTATE_0 = 0,   /* no turn */
  ROTATE_90 = 1,  /* a quarter turn clockwise: the top row becomes the right-hand column */
  ROTATE_180 = 2, /* a half turn */
  ROTATE_270 = 3  /* a quarter turn counter-clockwise: the top row becomes the left column */
} RotationCode;

/*
 * gColorConv_YUVtoRGB: converts a whole YUV frame into a width x height RGB picture.
 *
 * frame   the source; its planes are read at these row strides, with WE = width rounded down
 *         to even and WH = width / 2:
 *           YUV420_PLANAR   Y rows of WE bytes, U and V rows of WH bytes, one chroma row per
 *                           two luma rows; luma rows up to height rounded down to even.
 *           YUV422_PLANAR,  Y rows of WE bytes, U and V rows of WH bytes, one chroma row per
 *           YVU422_PLANAR   luma row; all height rows.
 *           packed layouts  rows of 2 * WE bytes in plane0; rows up to height rounded down
 *                           to even. plane1 and plane2 are not read and may be null.
 *         An odd last column is not read: it repeats the column before it. Where only an even
 *         number of rows is read, an odd last row repeats the row above it.
 * dst     width x height pixels, rows back to back: uint16_t words for RGB565_OUT (2 * width
 *         bytes a row), bytes for RGB24_OUT (3 * width bytes a row).
 * layout  a YUVLayout; only the low 8 bits count (257 is YUV420_PLANAR).
 * output  an RGBFormat; only the low 8 bits count.
 * coeffs  the factors, or null for YUV565_COEFFS_BT601_FULL. Read once, before any pixel.
 *
 * RGB565 output adds an ordered dither before the clamp: a 2x2 pattern for 4:2:0 and packed
 * sources, a 1x2 pattern for planar 4:2:2.
 *
 * Returns 0 when converted; -2 when frame, plane0 or dst is null, or when the layout is
 * planar (1, 2, 3) and plane1 or plane2 is null; -1 for an unsupported layout or output. The
 * pointer tests come before the code tests. A refused call writes nothing.
 *
 * Small frames and large factors:
 *   - A frame of width 0 or height 0 writes nothing and returns 0.
 *   - A frame 1 pixel wide writes nothing and returns 0: its rows hold no samples (WE = 0).
 *   - A frame 1 row high writes nothing and returns 0 for YUV420_PLANAR and the packed
 *     layouts, which read no row of it; planar 4:2:2 converts it.
 *   - Any factor values are accepted: the terms are computed exactly, as if in unlimited
 *     precision, and the channels clamp to 0..255. Factors below 2^23 in magnitude give the
 *     32-bit formula above to the bit.
 */
YUV565_API int32_t gColorConv_YUVtoRGB(const FrameDesc* frame, void* dst, uint32_t layout,
                                       uint32_t output, const ConvCoeffs* coeffs);

/*
 * gYUV420toRGB16Rotate: converts a window of a planar 4:2:0 frame to RGB565, turned by
 * rotation, into a larger RGB565 image with its top-left corner at (dstX, dstY).
 *
 * frame      planar 4:2:0: Y rows of width bytes (the full width), U and V rows of width / 2
 *            bytes, one chroma row per two luma rows.
 * dst        dstWidth x dstHeight pixels, rows dstWidth pixels apart.
 * srcX, srcY, winWidth, winHeight   the window in the frame.
 * rotation   a RotationCode, compared as unsigned.
 *
 * The factors are fixed (YUV565_COEFFS_BT709_FULL) and the 2x2 dither belongs to the source
 * pixel, so it turns with the picture. The window is clipped at its right and bottom edges to
 * the frame, then to the destination (for ROTATE_90 and ROTATE_270 the window's width against
 * the destination's height and its height against the destination's width), and its size is
 * rounded down to even. The output rectangle is W x H (H x W when turned by a quarter); no
 * other pixel is written.
 *
 * Returns 1 when done (also when nothing was left to convert) and -1, writing nothing, when
 * frame, dst or a plane is null, rotation is above 3, or srcX, srcY, dstX or dstY is negative
 * (nothing is clipped at the top or left; a negative position is refused rather than moved).
 * A window that clips to fewer than 2 columns or rows, including one that starts at or past
 * an edge, and negative sizes write nothing and return 1. The chroma of a window that starts
 * on an odd row is taken from chroma row srcY / 2, the row that holds that luma row's colour.
 */
YUV565_API int32_t gYUV420toRGB16Rotate(const FrameDesc* frame, uint16_t* dst,
                                        int32_t dstWidth, int32_t dstHeight, int32_t dstX,
                                        int32_t dstY, int32_t srcX, int32_t srcY,
                                        int32_t winWidth, int32_t winHeight,
                                        uint32_t rotation);

/*
 * gRotateRGB16: copies a window of a 16-bit image into another, turned by rotation, with its
 * top-left corner at (dstX, dstY). Pixels are opaque words; any 16-bit format passes.
 *
 * src        srcWidth x srcHeight pixels, rows srcWidth pixels apart.
 * dst        dstWidth x dstHeight pixels, rows dstWidth pixels apart.
 *
 * Positions past an image's right or bottom edge are moved to that edge; the window is then
 * clipped at its right and bottom edges to the source and to the destination (swapped extents
 * for ROTATE_90 and ROTATE_270). Odd sizes are copied whole.
 *
 * Returns 0 when done (also when nothing was left to copy) and -1, writing nothing, when src
 * or dst is null, rotation is above 3, or srcX, srcY, dstX or dstY is negative. Negative sizes
 * write nothing and return 0. Overlapping source and destination: ROTATE_0 copies as memmove
 * does, correct for any overlap; for the turned codes only the output rectangle is written,
 * but where it overlaps the window its pixels are unspecified.
 */
YUV565_API int32_t gRotateRGB16(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                                int32_t srcHeight, int32_t srcX, int32_t srcY,
                                int32_t winWidth, int32_t winHeight, int32_t dstX, int32_t dstY,
                                int32_t dstWidth, int32_t dstHeight, uint32_t rotation);

/*
 * gScaleFrame: scales a planar 4:2:0 frame to the size of dstFrame by bilinear interpolation.
 * Each plane is scaled on its own: luma at the frames' sizes, chroma at the sizes halved
 * (rounded down). Planes: Y rows of width bytes, U and V rows of width / 2 bytes and height / 2
 * rows. A plane whose source or destination pointer is null is skipped.
 *
 * Weights are in eighths of a sample; the last destination column and row repeat their
 * neighbours. Limits, each applied per plane, writing nothing to that plane:
 *   - a destination plane under 2 samples wide or high (0 included);
 *   - a source plane under 2 samples wide or high.
 * Any size up to 65535 is scaled (positions are kept in 64 bits). A null srcFrame or
 * dstFrame does nothing.
 */
YUV565_API void gScaleFrame(const FrameDesc* srcFrame, const FrameDesc* dstFrame);

/*
 * gScaleCroppedFrame: as gScaleFrame, but scales only the crop (cropX, cropY, cropWidth,
 * cropHeight) of the source, in luma samples, onto the whole destination frame. Only the low
 * 16 bits of each crop value count; the chroma crop is each value halved, rounded down.
 * The crop is clipped to the source's right and bottom edges; a crop that starts at or past
 * an edge, or clips to under 2 samples in either direction, writes nothing to that plane.
 */
YUV565_API void gScaleCroppedFrame(const FrameDesc* srcFrame, const FrameDesc* dstFrame,
                                   uint32_t cropX, uint32_t cropY, uint32_t cropWidth,
                                   uint32_t cropHeight);

/*
 * gScaleRGB565Frame: scales a srcWidth x srcHeight RGB565 image to dstWidth x dstHeight by
 * bilinear interpolation of each colour field. Rows are width pixels apart. Nothing is done
 * when src or dst is null, the destination is under 2 pixels in either direction, or the
 * source is under 2 pixels in either direction.
 */
YUV565_API void gScaleRGB565Frame(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                                  int32_t srcHeight, int32_t dstWidth, int32_t dstHeight);

/*
 * gScaleRGB565CroppedFrame: as gScaleRGB565Frame, scaling only the crop of the source onto the
 * whole destination. The crop values keep all 32 bits. The crop is clipped to the source on
 * every side: a negative origin moves to 0 and the size shrinks by as much. A crop that
 * clips to under 2 pixels in either direction writes nothing.
 */
YUV565_API void gScaleRGB565CroppedFrame(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                                         int32_t srcHeight, int32_t dstWidth,
                                         int32_t dstHeight, int32_t cropX, int32_t cropY,
                                         int32_t cropWidth, int32_t cropHeight);

/*
 * gRGB565toYUV420: converts a width x height RGB565 image into planar 4:2:0 in one buffer:
 * the Y plane (width x height bytes, rows of width), then U, then V (each width / 2 x
 * height / 2 bytes, rows of width / 2, sizes rounded down). For even sizes dst holds
 * width * height * 3 / 2 bytes. Studio-range BT.709 by table lookup; U and V of each 2x2
 * block come from its top-left pixel.
 *
 * Odd sizes: every pixel gets its luma; an odd last column or row has no chroma of its own.
 * Nothing is written when src or dst is null or a size is 0 or negative.
 */
YUV565_API void gRGB565toYUV420(const uint16_t* src, uint8_t* dst, int32_t width,
                                int32_t height);

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus) && __cplusplus >= 201103L
#include <cstddef>
static_assert(offsetof(FrameDesc, plane0) == 0, "FrameDesc field order");
static_assert(offsetof(FrameDesc, plane1) == sizeof(uint8_t*), "FrameDesc field order");
static_assert(offsetof(FrameDesc, plane2) == 2 * sizeof(uint8_t*), "FrameDesc field order");
static_assert(offsetof(FrameDesc, width) == 3 * sizeof(uint8_t*),
              "FrameDesc: width directly follows plane2");
static_assert(offsetof(FrameDesc, height) == 3 * sizeof(uint8_t*) + 2,
              "FrameDesc: height directly follows width");
static_assert(sizeof(ConvCoeffs) == 16, "ConvCoeffs holds four 32-bit factors");
#endif

#endif /* YUV565_H */
