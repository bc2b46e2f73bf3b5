// SPDX-License-Identifier: BSD-3-Clause
// gScaleFrame: see fuzz_scale_frame.h.
#include "fuzz_scale_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  yuv565_fuzz::FuzzScaleFrame(fdp, false);
  return 0;
}
