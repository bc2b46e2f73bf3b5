// SPDX-License-Identifier: BSD-3-Clause
// The bilinear weights of both scalers, in 64ths, made at compile time. Index fy * 8 + fx, with
// fx and fy the position's fraction in eighths: the four weights of one index add up to 64.
#ifndef YUV565_SRC_SCALE_BILINEAR_H_
#define YUV565_SRC_SCALE_BILINEAR_H_

#include <array>
#include <cstdint>

namespace yuv565 {

// One of the four weight tables.
using BilinearWeights = std::array<int32_t, 64>;

// The weight of the sample at (column + right, row + below): (8 - fx) or fx across times
// (8 - fy) or fy down.
constexpr BilinearWeights MakeBilinearWeights(bool right, bool below) {
  BilinearWeights table{};
  for (int32_t fy = 0; fy < 8; ++fy) {
    for (int32_t fx = 0; fx < 8; ++fx) {
      table[static_cast<size_t>(fy * 8 + fx)] = (below ? fy : 8 - fy) * (right ? fx : 8 - fx);
    }
  }
  return table;
}

// Namespace-scope constexpr: internal linkage, read-only data in each object that uses them.
constexpr BilinearWeights WeightTL = MakeBilinearWeights(false, false);  // row sy, column sx
constexpr BilinearWeights WeightTR = MakeBilinearWeights(true, false);   // row sy, column sx + 1
constexpr BilinearWeights WeightBL = MakeBilinearWeights(false, true);   // row sy + 1, column sx
constexpr BilinearWeights WeightBR = MakeBilinearWeights(true, true);    // row sy + 1, sx + 1

}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_BILINEAR_H_
