// SPDX-License-Identifier: BSD-3-Clause
// Tests of the tool's frame pipeline: on any number of threads, frames are written in order, each
// from its own read, and a failure is reported as one thread would report it.
#include "pipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using yuv565::tool::ConversionThreads;
using yuv565::tool::FrameSteps;
using yuv565::tool::RunFrames;
using yuv565::tool::SlotsFor;

struct Fault {
  const char* name;
  int readFails = -1;     // the frame whose read throws
  int convertFails = -1;  // the frame whose conversion throws
  int writeFails = -1;    // the frame whose write throws
};

// What a run did: the frames written, in order, and the failure it reported.
struct Outcome {
  std::vector<int> written;
  std::string error;
};

constexpr int kFrames = 40;

Outcome RunClip(unsigned threads, const Fault& fault) {
  struct Slot {
    int frame = -1;
    int result = -1;
  };
  std::vector<Slot> slots(SlotsFor(threads));
  Outcome o;
  int next = 0;
  FrameSteps steps;
  steps.read = [&](size_t i) {
    if (next == kFrames) return false;
    const int frame = next++;
    if (frame == fault.readFails) throw std::runtime_error("read " + std::to_string(frame));
    EXPECT_EQ(slots[i].result, -1) << "slot " << i << " reused before it was written";
    slots[i].frame = frame;
    return true;
  };
  steps.convert = [&](size_t i) {
    // Later frames finish first now and then, so results come back out of order.
    std::this_thread::sleep_for(std::chrono::microseconds((slots[i].frame * 7919) % 300));
    if (slots[i].frame == fault.convertFails) {
      throw std::runtime_error("convert " + std::to_string(slots[i].frame));
    }
    slots[i].result = slots[i].frame * 3;
  };
  steps.write = [&](size_t i) {
    if (slots[i].frame == fault.writeFails) {
      throw std::runtime_error("write " + std::to_string(slots[i].frame));
    }
    EXPECT_EQ(slots[i].result, slots[i].frame * 3);
    o.written.push_back(slots[i].frame);
    slots[i].result = -1;
  };
  try {
    RunFrames(threads, steps);
  } catch (const std::runtime_error& e) {
    o.error = e.what();
  }
  return o;
}

class Pipeline : public testing::TestWithParam<Fault> {};

// Every thread count writes what one thread writes and reports the same failure.
TEST_P(Pipeline, WritesAndFailsAsOneThreadDoes) {
  const Outcome one = RunClip(1, GetParam());
  for (unsigned threads : {2u, 3u, 8u}) {
    const Outcome many = RunClip(threads, GetParam());
    EXPECT_EQ(many.written, one.written) << threads << " threads";
    EXPECT_EQ(many.error, one.error) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Pipeline,
    testing::Values(Fault{"None"}, Fault{"ReadMidClip", 17}, Fault{"ReadFirst", 0},
                    Fault{"ConvertMidClip", -1, 9}, Fault{"ConvertLast", -1, kFrames - 1},
                    Fault{"WriteMidClip", -1, -1, 12},
                    // The earliest frame's failure wins, whatever failed later.
                    Fault{"ConvertBeforeRead", 14, 11}, Fault{"ReadBeforeConvert", 11, 14},
                    Fault{"WriteBeforeConvert", -1, 6, 5}, Fault{"ConvertBeforeWrite", -1, 5, 6}),
    [](const testing::TestParamInfo<Fault>& param) { return param.param.name; });

TEST(PipelineThreads, DefaultKeepsWithinTheBudgetAndTheClip) {
  const unsigned machine = yuv565::tool::MachineThreads();
  // As asked, never more than the frames; one frame takes the one-thread path.
  EXPECT_EQ(ConversionThreads(4, 0, 1), 4u);
  EXPECT_EQ(ConversionThreads(4, 3, 1), 3u);
  EXPECT_EQ(ConversionThreads(4, 1, 1), 1u);
  // By default: the machine's threads, a worker for every 8 frames of a clip of known length, and
  // slots (one a worker and two) within 1 GiB.
  EXPECT_EQ(ConversionThreads(0, 1, 1), 1u);
  EXPECT_EQ(ConversionThreads(0, 47, 1), std::min(5u, machine));
  EXPECT_EQ(ConversionThreads(0, 0, 1), machine);
  EXPECT_EQ(ConversionThreads(0, 0, uint64_t{1} << 29), 1u);
  EXPECT_EQ(ConversionThreads(0, 0, uint64_t{1} << 27), std::min(6u, machine));
  EXPECT_EQ(SlotsFor(1), 1u);
  EXPECT_EQ(SlotsFor(4), 6u);
}

}  // namespace
