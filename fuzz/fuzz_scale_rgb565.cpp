// SPDX-License-Identifier: BSD-3-Clause
// gScaleRGB565Frame: see fuzz_scale_rgb565.h.
#include "fuzz_scale_rgb565.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  // False selects gScaleRGB565Frame, so the model and kernel take the whole source as crop.
  yuv565_fuzz::FuzzScaleRGB565(fdp, false);
  return 0;
}
