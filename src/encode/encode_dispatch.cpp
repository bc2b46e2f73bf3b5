// Which rows each CPU level converts with. Tables are filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load.
#include "encode/encode_rows.h"

namespace yuv565 {

EncodeRows EncodeRowsFor(Isa level) {
  EncodeRows rows{};
  rows.RGB565toYUV420RowPair = scalar::RGB565toYUV420RowPair;
  rows.RGB565toYUV420RowPairTail = scalar::RGB565toYUV420RowPairTail;
  rows.RGB565toYRow = scalar::RGB565toYRow;
  // Each level replaces the members it has SIMD rows for; the rest stay scalar.
  switch (level) {
    case Isa::kScalar:
    case Isa::kSse2:
    case Isa::kAvx2:
    case Isa::kNeon:
      break;
  }
  return rows;
}

}  // namespace yuv565
