/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * yuv565x: the companion of yuv565 for frames as decoders, cameras and framebuffers hand them
 * out: a row stride for every plane, semi-planar and more packed layouts, limited ("studio")
 * range, and RGB565 in either byte order. It is built from the same kernels as yuv565 and
 * keeps its rules: nothing is allocated, nothing is kept between calls, no floating point is
 * used, nothing runs at load, and calls may run at once on any threads as long as no call
 * writes memory that another call reads or writes. Every CPU level gives the same bytes.
 *
 * Link yuv565 for its eight functions over tightly packed frames; link yuv565x (this header)
 * for everything else. The two can be linked together.
 *
 * The header compiles as C89 and as C++.
 *
 * IMAGES
 *
 * Every function takes its images as yuv565x_image descriptors: a format code, a size in
 * pixels, and for each plane a pointer and a row stride in bytes (the distance from the first
 * byte of one row to the first byte of the next). A window of a larger image is a descriptor
 * of its own: move the plane pointers to the window's first pixel and give the window's size
 * with the large image's strides. For formats with halved chroma the window should start on
 * an even column (and for 4:2:0 an even row); the chroma pointer then moves by x / 2 samples
 * and y / 2 rows.
 *
 * Plane p of an image holds `rows` rows of `bytes` bytes each, as the format table below says;
 * its buffer must hold (rows - 1) * stride[p] + bytes bytes from plane[p] (the last row needs
 * no padding after it). stride[p] must be at least `bytes`; planes a format does not use are
 * not read and may be null, their strides are ignored.
 *
 * With W the width, H the height, WE = W rounded down to even and HE = H rounded down to even:
 *
 *   format                 plane 0                      plane 1             plane 2
 *   YUV565X_I420           Y: H rows of W               U: H/2 rows of W/2  V: the same
 *   YUV565X_NV12           Y: H rows of W               U V pairs: H/2 rows of 2 * (W/2)
 *   YUV565X_NV21           Y: H rows of W               V U pairs: H/2 rows of 2 * (W/2)
 *   YUV565X_I422           Y: H rows of W               U: H rows of W/2    V: the same
 *   YUV565X_YV16           Y: H rows of W               V: H rows of W/2    U: the same
 *   YUV565X_YUYV .. VY1UY0 2 * WE bytes, H rows         -                   -
 *   YUV565X_RGB565,        2 * W bytes, H rows          -                   -
 *   YUV565X_RGB565_SWAPPED
 *   YUV565X_RGB24          3 * W bytes, H rows          -                   -
 *
 * (W/2 and H/2 round down.) A function may read less than its planes hold: the YUV-to-RGB
 * converters read WE luma and WE / 2 chroma samples of a row (WE of an NV12 or NV21 row) and,
 * for 4:2:0 and packed sources, rows up to HE only; an odd last column then repeats the column
 * before it and an odd last row the row above it, as in yuv565. The stride checks use the
 * table above, except that a luma stride of WE is accepted where only WE bytes of a row are
 * read (which is what yuv565's converter itself reads).
 *
 * Planes of 16-bit pixels (RGB565, RGB565_SWAPPED) must be 2-byte aligned with even strides.
 *
 * SAMPLES
 *
 * RGB565 pixels are 16-bit words: red in bits 15..11, green in bits 10..5, blue in bits 4..0.
 * YUV565X_RGB565 stores them in the machine's byte order (as yuv565 does); YUV565X_RGB565_SWAPPED
 * stores each word with its two bytes swapped. On a little-endian machine (x86, ARM, RISC-V)
 * that is high byte first, what SPI panels (ST7789, ILI9341, ST7735) take; on a big-endian one
 * the machine's order already is high byte first.
 * RGB24 pixels are three bytes: red, green, blue.
 *
 * Packed 4:2:2 formats name their bytes in memory order, as V4L2 and GStreamer do: YUYV is
 * Y0 U Y1 V, UYVY is U Y0 V Y1, YVYU is Y0 V Y1 U, VYUY is V Y0 U Y1. VY1UY0 is V Y1 U Y0
 * (yuv565's VY1UY0_PACKED), which is not VYUY: its two lumas are the other way round.
 *
 * COLOUR
 *
 * A yuv565x_color names a matrix and a range; a null pointer means BT.601, full range (the
 * default of yuv565's converter). The YUV-to-RGB arithmetic, all integer, Q14 factors
 * (the real factor times 16384), shifts rounding toward minus infinity:
 *
 *   Y' = Y                                          full range
 *   Y' = ((Y - 16) * YUV565X_LIMITED_LUMA + 8192) >> 14      limited range (-19..278)
 *   red   = Y' + ((vToR * (V - 128)) >> 14)
 *   green = Y' - ((uToG * (U - 128) + vToG * (V - 128)) >> 14)
 *   blue  = Y' + ((uToB * (U - 128)) >> 14)
 *
 * each channel then clamped to 0..255 (RGB565: after the dither is added, see below), then
 * RGB565 keeps the top 5, 6 and 5 bits. YUV565X_LIMITED_LUMA is 255/219 in Q14, rounded once,
 * so Y' is luma expanded from 16..235 to 0..255 (16 gives 0, 235 gives 255); the limited-range
 * presets are the full-range ones times 255/224, rounded once, which expands chroma from
 * 16..240. Limited-range white (235, 128, 128) gives 0xffff and black (16, 128, 128) gives
 * 0x0000. Values outside 16..235 and 16..240 are not clamped first: they extrapolate, then the
 * channels clamp.
 *
 * With YUV565X_MATRIX_FACTORS the caller's four factors are used as given, in both ranges
 * (limited range then expands luma only). In full range any factor values are accepted and
 * computed exactly, as yuv565 does; in limited range each must lie within
 * -(2^23 - 1)..2^23 - 1.
 *
 * RGB565 output adds yuv565's ordered dither before the clamp: a 2x2 pattern for 4:2:0 and
 * packed sources whose grid starts at the image's first pixel, a 1x2 pattern for planar 4:2:2.
 *
 * RESULTS
 *
 * Every function returns YUV565X_OK or one of the negative codes below, and a refused call
 * writes nothing. The tests run in this order, the first that fails giving the result:
 *   1. a null descriptor pointer                          YUV565X_E_NULL
 *   2. a format code the function does not take           YUV565X_E_FORMAT
 *   3. a null plane pointer the format uses               YUV565X_E_NULL
 *   4. a rotation code above 3                            YUV565X_E_ROTATION
 *   5. a colour record with an unknown matrix or range,
 *      or limited-range factors out of range              YUV565X_E_COLOR
 *   6. a width or height below 0 or above 65535, or sizes
 *      that do not match as the function requires         YUV565X_E_SIZE
 *   7. a stride below its row's bytes, or a 16-bit plane
 *      misaligned or with an odd stride                   YUV565X_E_STRIDE
 * An image of width or height 0 is tested like any other (its pointers and strides too) and
 * writes nothing. Source and destination must not overlap; where they do, the pixels written
 * are unspecified.
 */
#ifndef YUV565X_H
#define YUV565X_H

#include <stddef.h>
#include <stdint.h>

#define YUV565X_VERSION_MAJOR 1
#define YUV565X_VERSION_MINOR 0
#define YUV565X_VERSION_PATCH 0
#define YUV565X_VERSION_STRING "1.0.0"
/* One number that grows with every release: major * 10000 + minor * 100 + patch. */
#define YUV565X_VERSION_NUMBER \
  (YUV565X_VERSION_MAJOR * 10000 + YUV565X_VERSION_MINOR * 100 + YUV565X_VERSION_PATCH)

#if defined(_WIN32)
/* Windows: the DLL's .def file names its exports, so each DLL exports only its own. */
#define YUV565X_API
#elif defined(__GNUC__)
#define YUV565X_API __attribute__((visibility("default")))
#else
#define YUV565X_API
#endif

/* Formats (yuv565x_image.format). */
#define YUV565X_I420 1            /* planar 4:2:0: Y, U, V */
#define YUV565X_NV12 2            /* semi-planar 4:2:0: Y, then U V pairs */
#define YUV565X_NV21 3            /* semi-planar 4:2:0: Y, then V U pairs */
#define YUV565X_I422 4            /* planar 4:2:2: Y, U, V */
#define YUV565X_YV16 5            /* planar 4:2:2: Y, V, U */
#define YUV565X_YUYV 8            /* packed 4:2:2: Y0 U Y1 V */
#define YUV565X_UYVY 9            /* packed 4:2:2: U Y0 V Y1 */
#define YUV565X_YVYU 10           /* packed 4:2:2: Y0 V Y1 U */
#define YUV565X_VYUY 11           /* packed 4:2:2: V Y0 U Y1 */
#define YUV565X_VY1UY0 12         /* packed 4:2:2: V Y1 U Y0 */
#define YUV565X_RGB565 16         /* 16-bit words, machine byte order */
#define YUV565X_RGB565_SWAPPED 17 /* 16-bit words, bytes swapped (little-endian: high first) */
#define YUV565X_RGB24 18          /* bytes red, green, blue */

/* Matrices and ranges (yuv565x_color). */
#define YUV565X_MATRIX_BT601 1   /* SD video, JPEG */
#define YUV565X_MATRIX_BT709 2   /* HD video */
#define YUV565X_MATRIX_FACTORS 3 /* the record's own four factors */
#define YUV565X_RANGE_FULL 1     /* luma 0..255, chroma 0..255 (JPEG, many webcams) */
#define YUV565X_RANGE_LIMITED 2  /* luma 16..235, chroma 16..240 (nearly all H.264/HEVC) */

/* Rotations, clockwise. */
#define YUV565X_ROTATE_0 0
#define YUV565X_ROTATE_90 1  /* the top row becomes the right-hand column */
#define YUV565X_ROTATE_180 2
#define YUV565X_ROTATE_270 3 /* the top row becomes the left-hand column */

/* Results. */
#define YUV565X_OK 0
#define YUV565X_E_NULL -1
#define YUV565X_E_FORMAT -2
#define YUV565X_E_ROTATION -3
#define YUV565X_E_COLOR -4
#define YUV565X_E_SIZE -5
#define YUV565X_E_STRIDE -6

/* The factors, { vToR, uToG, vToG, uToB } in Q14. The full-range sets are yuv565's
 * YUV565_COEFFS_BT601_FULL and YUV565_COEFFS_BT709_FULL; the limited-range sets are those
 * times 255/224, rounded once. */
#define YUV565X_FACTORS_BT601_FULL { 22973, 5637, 11699, 29032 }
#define YUV565X_FACTORS_BT709_FULL { 25802, 3072, 7671, 30397 }
#define YUV565X_FACTORS_BT601_LIMITED { 26152, 6417, 13318, 33050 }
#define YUV565X_FACTORS_BT709_LIMITED { 29373, 3497, 8733, 34604 }
/* 255/219 in Q14, rounded: the limited-range luma factor. */
#define YUV565X_LIMITED_LUMA 19077

#ifdef __cplusplus
extern "C" {
#endif

/* An image: see IMAGES above. Only plane[0] and stride[0] are used by the one-plane formats,
 * plane[0..1] by NV12 and NV21. Sources are only read, whatever the pointers' type. */
typedef struct yuv565x_image {
  uint32_t format;     /* a YUV565X_ format code */
  int32_t width;       /* pixels, 0..65535 */
  int32_t height;      /* rows, 0..65535 */
  void* plane[3];      /* first byte of each plane's first row */
  ptrdiff_t stride[3]; /* bytes from one row of the plane to the next, >= the row's bytes */
} yuv565x_image;

/* A colour: see COLOUR above. factors is read only with YUV565X_MATRIX_FACTORS. */
typedef struct yuv565x_color {
  uint32_t matrix;    /* YUV565X_MATRIX_BT601, _BT709 or _FACTORS */
  uint32_t range;     /* YUV565X_RANGE_FULL or _LIMITED */
  int32_t factors[4]; /* vToR, uToG, vToG, uToB in Q14 */
} yuv565x_color;

/* The library's version number, as YUV565X_VERSION_NUMBER was when it was built. */
YUV565X_API uint32_t yuv565x_version(void);

/*
 * yuv565x_convert: converts a YUV image into an RGB image of the same size.
 *
 * src    any YUV format: I420, NV12, NV21, I422, YV16, YUYV, UYVY, YVYU, VYUY, VY1UY0.
 * dst    RGB565, RGB565_SWAPPED or RGB24, with src's width and height (else YUV565X_E_SIZE).
 * color  the matrix and range, or null for BT.601 full range.
 *
 * A 4:2:0 or packed source reads rows up to HE and columns up to WE; 4:2:2 planar reads all
 * H rows. An odd last column repeats the pixel before it and, where only HE rows are read, an
 * odd last row repeats the row above it. An image 1 pixel wide writes nothing (it has no
 * sample to repeat), and so does an image 1 row high for 4:2:0 and packed sources.
 *
 * With I420, I422, YV16, YUYV, UYVY or VY1UY0, full range, and the strides gColorConv_YUVtoRGB
 * uses (luma WE, chroma WE / 2, packed 2 * WE, destination the packed width), the bytes are
 * exactly gColorConv_YUVtoRGB's with the same factors; NV12 and NV21 give the bytes of I420
 * holding the same samples, YVYU and VYUY those of YUYV holding them.
 */
YUV565X_API int32_t yuv565x_convert(const yuv565x_image* src, const yuv565x_image* dst,
                                    const yuv565x_color* color);

/*
 * yuv565x_rotate_convert: converts a 4:2:0 image into RGB565 turned by rotation.
 *
 * src       I420, NV12 or NV21.
 * dst       RGB565 or RGB565_SWAPPED; src's size, or src's height x width for a quarter turn
 *           (else YUV565X_E_SIZE).
 * color     the matrix and range, or null for BT.601 full range. gYUV420toRGB16Rotate's fixed
 *           set is BT.709 full range.
 * rotation  YUV565X_ROTATE_0 .. YUV565X_ROTATE_270.
 *
 * The 2x2 dither belongs to the source pixel, so it turns with the picture. Odd sizes are
 * made as yuv565x_convert makes them (the odd column or row repeats its neighbour), then
 * turned. With I420, BT.709 full range, even sizes and strides of the full width (luma) and
 * width / 2 (chroma), the pixels are those gYUV420toRGB16Rotate writes for the whole frame.
 */
YUV565X_API int32_t yuv565x_rotate_convert(const yuv565x_image* src, const yuv565x_image* dst,
                                           const yuv565x_color* color, uint32_t rotation);

/*
 * yuv565x_rotate: copies a 16-bit image (RGB565 or RGB565_SWAPPED; the words are opaque)
 * turned by rotation into an image of the same format: src's size, or src's height x width
 * for a quarter turn (else YUV565X_E_SIZE). With the strides of the full widths, the pixels
 * are those gRotateRGB16 writes for the whole image.
 */
YUV565X_API int32_t yuv565x_rotate(const yuv565x_image* src, const yuv565x_image* dst,
                                   uint32_t rotation);

/*
 * yuv565x_scale: scales an image to the size of dst by bilinear interpolation, weights in
 * eighths, the last column and row repeating their neighbours, as yuv565 scales.
 *
 * src, dst  both I420, both NV12, both NV21 or both RGB565 (else YUV565X_E_FORMAT); any sizes.
 *
 * A 4:2:0 image is scaled plane by plane: luma at the images' sizes, chroma at those sizes
 * halved (rounded down; NV12 and NV21 chroma as pairs, U with U and V with V). A plane whose
 * source or destination is under 2 samples wide or high is left unwritten (the call still
 * returns YUV565X_OK), as yuv565 does. RGB565 interpolates each colour field alone; an image
 * under 2 pixels in either direction writes nothing.
 *
 * To scale a crop, describe the crop as src (see IMAGES). With strides of the full widths
 * (chroma width / 2), I420 gives gScaleFrame's bytes and RGB565 gScaleRGB565Frame's; a crop
 * described this way gives those of gScaleCroppedFrame and gScaleRGB565CroppedFrame.
 */
YUV565X_API int32_t yuv565x_scale(const yuv565x_image* src, const yuv565x_image* dst);

/*
 * yuv565x_from_rgb565: converts an RGB565 image into I420 or NV12 of the same size,
 * studio-range BT.709 by table lookup as gRGB565toYUV420 converts: U and V of each 2x2 block
 * from its top-left pixel; every pixel gets its luma, an odd last column or row has no chroma
 * of its own (chroma planes of W/2 x H/2). With strides of the full width (chroma width / 2)
 * and the planes back to back, the bytes are gRGB565toYUV420's.
 */
YUV565X_API int32_t yuv565x_from_rgb565(const yuv565x_image* src, const yuv565x_image* dst);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* YUV565X_H */
