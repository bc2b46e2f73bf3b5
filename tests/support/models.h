// SPDX-License-Identifier: BSD-3-Clause
// One independent per-pixel model of each of the eight exports, shared by the module tests,
// the conformance suite, the huge-image tests and the fuzz targets. Each export-shaped model
// takes the export's own arguments and writes through the same pointers, so a test runs the
// library on one buffer and the model on a copy and compares the two byte for byte. Beneath
// each is a core over planes and pictures with row strides (ConvertRegion, ConvertRotateRegion,
// RotateRegion, BilinearRegion, EncodeRegion). Everything is computed in 64 bits, so every
// argument the exports accept is modelled exactly.
#ifndef YUV565_TESTS_SUPPORT_MODELS_H_
#define YUV565_TESTS_SUPPORT_MODELS_H_

#include "support/model_convert.h"
#include "support/model_encode.h"
#include "support/model_pixel.h"
#include "support/model_rotate.h"
#include "support/model_scale.h"

#endif  // YUV565_TESTS_SUPPORT_MODELS_H_
