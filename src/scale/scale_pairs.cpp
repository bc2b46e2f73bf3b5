// SPDX-License-Identifier: BSD-3-Clause
// ScalePairs8: the bilinear walk of scale_walk.h over planes of interleaved sample pairs (the
// chroma plane of NV12 and NV21), each of a pair's two samples scaled as its own plane. The
// walk plans each strip from its first column and at most kPairColumns columns wide; the rows
// split the columns a strip reads into two planes on the stack (ScalePairs8Split), run the
// table's 8-bit rows over each with the strip's taps, and join the outputs (ScalePairs8Join).
// So each sample is the one ScalePlane8 gives the plane of that sample alone, by the rows of
// the same level.
#include <cstddef>
#include <cstdint>

#include "common/section.h"
#include "scale/scale.h"

namespace yuv565 {

// Two samples that share a column.
struct SamplePair {
  uint8_t first, second;
};

// The columns a strip of pairs may read: its split planes, four of them for a fused row, and
// its two output runs stay within kScaleFrameBudget with the 8-bit rows' frames.
constexpr int64_t kPairColumns = 2048;
YUV565_INLINE int64_t StripColumns(const SamplePair*) { return kPairColumns; }

}  // namespace yuv565

#include "scale/scale_walk.h"

namespace yuv565 {
namespace {

// The two planes of a strip's columns 0 .. taps.lastColumn (the most its rows read).
struct SplitRow {
  alignas(32) uint8_t first[kPairColumns];
  alignas(32) uint8_t second[kPairColumns];
};
YUV565_INLINE void Split(const ScaleRows& r, const SamplePair* src, const ScaleTaps& taps,
                         SplitRow* row) {
  r.ScalePairs8Split(reinterpret_cast<const uint8_t*>(src), row->first, row->second,
                     static_cast<int32_t>(taps.lastColumn + 1));
}

// The two output runs of a strip, joined into pairs.
struct OutputRuns {
  alignas(32) uint8_t first[kScaleStrip];
  alignas(32) uint8_t second[kScaleStrip];
};
YUV565_INLINE void Join(const ScaleRows& r, const OutputRuns& out, SamplePair* dst,
                        int32_t width) {
  r.ScalePairs8Join(out.first, out.second, reinterpret_cast<uint8_t*>(dst), width);
}

}  // namespace

// The walk's rows for pairs, found by the walk through their argument types.
YUV565_NOINLINE void FusedRow(const ScaleRows& r, const SamplePair* top, const SamplePair* bottom,
                              SamplePair* dst, const ScaleTaps& taps, int32_t fy) {
  SplitRow t, b;
  OutputRuns out;
  Split(r, top, taps, &t);
  Split(r, bottom, taps, &b);
  r.ScalePlane8Row(t.first, b.first, out.first, taps, fy);
  r.ScalePlane8Row(t.second, b.second, out.second, taps, fy);
  Join(r, out, dst, taps.width);
}
YUV565_NOINLINE void AcrossRow(const ScaleRows& r, const SamplePair* src,
                               uint16_t (*sums)[kScaleStrip], const ScaleTaps& taps) {
  SplitRow s;
  Split(r, src, taps, &s);
  r.ScalePlane8Across(s.first, sums[0], taps);
  r.ScalePlane8Across(s.second, sums[1], taps);
}
YUV565_NOINLINE void DownRow(const ScaleRows& r, uint16_t (*up)[kScaleStrip],
                             uint16_t (*down)[kScaleStrip], SamplePair* dst, int32_t width,
                             int32_t fy) {
  OutputRuns out;
  r.ScalePlane8Down(up[0], down[0], out.first, width, fy);
  r.ScalePlane8Down(up[1], down[1], out.second, width, fy);
  Join(r, out, dst, width);
}

void ScalePairs8(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride,
                 int32_t srcWidth, int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                 const ScaleRows& rows) {
  ScaleSamples(reinterpret_cast<const SamplePair*>(src), srcStride,
               reinterpret_cast<SamplePair*>(dst), dstStride, srcWidth, srcHeight, dstWidth,
               dstHeight, 0, 0, srcWidth, srcHeight, rows);
}

namespace scalar {

void ScalePairs8Split(const uint8_t* pairs, uint8_t* first, uint8_t* second, int32_t width) {
  for (int32_t i = 0; i < width; ++i) {
    first[i] = pairs[2 * i];
    second[i] = pairs[2 * i + 1];
  }
}

void ScalePairs8Join(const uint8_t* first, const uint8_t* second, uint8_t* pairs, int32_t width) {
  for (int32_t i = 0; i < width; ++i) {
    pairs[2 * i] = first[i];
    pairs[2 * i + 1] = second[i];
  }
}

}  // namespace scalar
}  // namespace yuv565
