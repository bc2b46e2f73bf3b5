// SPDX-License-Identifier: BSD-3-Clause
#include "files.h"
#include "tool.h"

// Runs two process-wide preparations first, then returns ToolMain's result as exit status.
int main(int argc, char** argv) {
  yuv565::tool::ReserveStandardDescriptors();
  yuv565::tool::RemoveTemporaryFileOnSignals();
  return ToolMain(argc, argv);
}
