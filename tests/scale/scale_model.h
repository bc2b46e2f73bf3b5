// A plain per-sample model of the bilinear scalers for the tests: the clipping, the Q18 walk in
// 64 bits (the n-th position computed as 1 + n * step), the weights as products of eighths.
#ifndef YUV565_TESTS_SCALE_SCALE_MODEL_H_
#define YUV565_TESTS_SCALE_SCALE_MODEL_H_

#include <algorithm>
#include <cstdint>
#include <vector>

namespace yuv565_test {

struct ModelAxis {
  int64_t origin = 0, size = 0, step = 0;
};

// False when nothing is to be written.
inline bool ModelClip(int64_t src, int64_t dst, int64_t origin, int64_t size, ModelAxis* a) {
  const int64_t first = std::max<int64_t>(origin, 0);
  const int64_t end = std::min<int64_t>(origin + size, src);
  if (dst < 2 || end - first < 2) return false;
  a->origin = first;
  a->size = end - first;
  a->step = (a->size << 18) / dst;
  return true;
}

inline uint8_t ModelMix8(const uint8_t p[4], int64_t fx, int64_t fy) {
  const int64_t sum = (8 - fy) * (8 - fx) * p[0] + (8 - fy) * fx * p[1] + fy * (8 - fx) * p[2] +
                      fy * fx * p[3];
  return static_cast<uint8_t>(sum / 64);
}

// Each field is the weighted mean of the four fields, truncated.
inline uint16_t ModelMix565(const uint16_t p[4], int64_t fx, int64_t fy) {
  const int64_t w[4] = {(8 - fy) * (8 - fx), (8 - fy) * fx, fy * (8 - fx), fy * fx};
  auto field = [&](int shift, int mask) {
    int64_t sum = 0;
    for (int n = 0; n < 4; ++n) sum += w[n] * ((p[n] >> shift) & mask);
    return static_cast<uint16_t>(sum / 64);
  };
  return static_cast<uint16_t>(field(11, 31) << 11 | field(5, 63) << 5 | field(0, 31));
}

// The scaled crop as dh rows of dw samples, or empty when the call writes nothing.
template <typename Sample, typename Mix>
std::vector<Sample> ModelScale(const Sample* src, int32_t sw, int32_t sh, int32_t dw, int32_t dh,
                               int32_t cx, int32_t cy, int32_t cw, int32_t ch, Mix mix) {
  ModelAxis ax, ay;
  if (src == nullptr || !ModelClip(sw, dw, cx, cw, &ax) || !ModelClip(sh, dh, cy, ch, &ay)) {
    return {};
  }
  std::vector<Sample> out(static_cast<size_t>(dw) * static_cast<size_t>(dh));
  auto at = [&](int64_t r, int64_t c) {
    return src[static_cast<size_t>((ay.origin + r) * sw + ax.origin + c)];
  };
  for (int64_t j = 0; j + 1 < dh; ++j) {
    const int64_t py = 1 + j * ay.step;
    const int64_t sy = std::min(py >> 18, ay.size - 2);
    for (int64_t i = 0; i + 1 < dw; ++i) {
      const int64_t px = 1 + i * ax.step;
      const int64_t sx = std::min(px >> 18, ax.size - 2);
      const Sample p[4] = {at(sy, sx), at(sy, sx + 1), at(sy + 1, sx), at(sy + 1, sx + 1)};
      out[static_cast<size_t>(j * dw + i)] = mix(p, (px >> 15) & 7, (py >> 15) & 7);
    }
    out[static_cast<size_t>(j * dw + dw - 1)] = out[static_cast<size_t>(j * dw + dw - 2)];
  }
  std::copy_n(out.begin() + (dh - 2) * dw, dw, out.begin() + (dh - 1) * dw);
  return out;
}

}  // namespace yuv565_test

#endif  // YUV565_TESTS_SCALE_SCALE_MODEL_H_
