// SPDX-License-Identifier: BSD-3-Clause
// Whole-clip commands on several threads: the calling thread reads every frame and writes every
// result, in frame order; worker threads convert the frames in between. The library's calls keep no
// state, so frames convert independently; the bytes written are those of one thread.
//
// Memory: a frame and its result (a slot) for each worker, and two more: one being read, one
// written. Errors: the first in frame order wins, as on one thread. A frame's conversion failing, a
// read failing after earlier frames were read, or a write failing are reported for the earliest
// frame: frames before a failed read are still converted and written, as one thread would have
// written them, and nothing after a failure is written. The workers block every signal, so the
// signals that end the tool reach the calling thread (its handler removes a temporary output), and
// a failed write raises SIGPIPE where it would on one thread.
#ifndef YUV565_TOOLS_PIPELINE_H_
#define YUV565_TOOLS_PIPELINE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "options.h"

namespace yuv565::tool {

// The slots beside one for each worker: the frame being read and the one being written.
constexpr size_t kExtraSlots = 2;

// The logical CPUs this process may run on (its affinity mask), at least 1.
unsigned MachineThreads();

// --threads N (1 to 1024), or 0 when the option is absent; throws UsageError otherwise.
unsigned ThreadsOption(const std::string& where, const Args& args);

// The threads a command converts on: `requested` (from ThreadsOption), or when 0 the machine's
// threads, as many as keep their slots of `slotBytes` each within 1 GiB, and for a clip of known
// length one for every 8 of its `frames` (at least 1); never more than `frames` when that is
// known (not 0).
unsigned ConversionThreads(unsigned requested, uint64_t frames, uint64_t slotBytes);

// One frame's steps, each given the index of the slot that holds its buffers.
struct FrameSteps {
  // On the calling thread, in frame order: takes the next frame into the slot (its bytes may be
  // left to Convert to read, see PendingRead); false after the last frame.
  std::function<bool(size_t slot)> read;
  // On any thread: converts the slot's frame, making its result buffers; touches nothing but the
  // slot's buffers and what no step changes (reads of what Read left pending may run alongside
  // Read).
  std::function<void(size_t slot)> convert;
  // On the calling thread, in frame order: writes the slot's result.
  std::function<void(size_t slot)> write;
};

// Slots for `threads` (1: one slot, no worker).
inline size_t SlotsFor(unsigned threads) { return threads <= 1 ? 1 : threads + kExtraSlots; }

// Runs every frame through `steps` with `threads` workers over SlotsFor(threads) slots; with 1,
// reads, converts and writes each frame in turn on the calling thread. Should the system refuse to
// start a worker, the frames go to those started (or the calling thread alone). Returns once every
// frame read has been written; rethrows the first failure in frame order.
void RunFrames(unsigned threads, const FrameSteps& steps);

// RunFrames over a vector of SlotsFor(threads) `Slot`s, each step given its slot.
template <class Slot, class Read, class Convert, class Write>
void RunFrameSlots(unsigned threads, Read read, Convert convert, Write write) {
  std::vector<Slot> slots(SlotsFor(threads));
  RunFrames(threads,
            FrameSteps{[&](size_t i) { return read(slots[i]); },
                       [&](size_t i) { convert(slots[i]); }, [&](size_t i) { write(slots[i]); }});
}

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_PIPELINE_H_
