// SPDX-License-Identifier: BSD-3-Clause
#include "pipeline.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "files.h"

namespace yuv565::tool {
namespace {

constexpr uint64_t kInFlightBudget = uint64_t{1} << 30;
// A worker's buffers are first touched once, which costs about as much as converting a few frames
// of their size: by default a file gets a worker for each this many of its frames.
constexpr uint64_t kFramesPerThread = 8;

// Worker threads that run the jobs submitted to them (a slot's conversion), each slot's last result
// (done, or its failure) kept until the slot is submitted again.
class Workers {
 public:
  Workers(unsigned threads, size_t slots) : done_(slots, 0), errors_(slots) {
    // Started with every signal blocked, which they keep.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    for (unsigned i = 0; i < threads; ++i) {
      try {
        threads_.emplace_back([this] { Loop(); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the ones started do the work
      }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  size_t started() const { return threads_.size(); }

  // Runs `job(slot)` on a worker; `job` must outlive the workers.
  void Submit(size_t slot, const std::function<void(size_t)>& job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_[slot] = 0;
      errors_[slot] = nullptr;
      queue_.push_back({slot, &job});
    }
    work_.notify_one();
  }
  bool Done(size_t slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_[slot] != 0;
  }
  // Waits for the slot's job; rethrows its failure.
  void Wait(size_t slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done_[slot] != 0; });
    if (errors_[slot]) std::rethrow_exception(errors_[slot]);
  }

 private:
  struct Job {
    size_t slot;
    const std::function<void(size_t)>* run;
  };

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      const Job job = queue_.front();
      queue_.pop_front();
      lock.unlock();
      std::exception_ptr error;
      try {
        (*job.run)(job.slot);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      errors_[job.slot] = error;
      done_[job.slot] = 1;
      finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_, finished_;
  std::deque<Job> queue_;
  std::vector<char> done_;
  std::vector<std::exception_ptr> errors_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

void RunInTurn(const FrameSteps& steps) {
  while (steps.read(0)) {
    steps.convert(0);
    steps.write(0);
  }
}

}  // namespace

unsigned MachineThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

unsigned ThreadsOption(const std::string& where, const Args& args) {
  if (!args.Has("threads")) return 0;
  int64_t n = 0;
  if (!ParseInt(args.Get("threads"), 1, 1024, &n)) {
    throw UsageError(where, "--threads " + args.Get("threads") + " is not 1 to 1024");
  }
  return static_cast<unsigned>(n);
}

unsigned ConversionThreads(unsigned requested, uint64_t frames, uint64_t slotBytes) {
  uint64_t threads = requested;
  if (threads == 0) {
    const uint64_t fit = kInFlightBudget / std::max<uint64_t>(slotBytes, 1);
    threads = std::clamp<uint64_t>(fit > kExtraSlots ? fit - kExtraSlots : 1, 1, MachineThreads());
    if (frames != 0) threads = std::min(threads, std::max<uint64_t>(frames / kFramesPerThread, 1));
  }
  if (frames != 0) threads = std::min(threads, frames);
  return static_cast<unsigned>(std::max<uint64_t>(threads, 1));
}

void RunFrames(unsigned threads, const FrameSteps& steps) {
  if (threads <= 1) return RunInTurn(steps);
  const size_t slots = SlotsFor(threads);
  Workers workers(threads, slots);
  if (workers.started() == 0) return RunInTurn(steps);
  uint64_t submitted = 0, written = 0;
  const auto writeOldest = [&] {
    const size_t slot = static_cast<size_t>(written % slots);
    workers.Wait(slot);
    steps.write(slot);
    ++written;
  };
  std::exception_ptr readError;
  for (;;) {
    while (written < submitted && workers.Done(static_cast<size_t>(written % slots))) {
      writeOldest();
    }
    if (submitted - written == slots) {
      writeOldest();
      continue;
    }
    const size_t slot = static_cast<size_t>(submitted % slots);
    bool more = false;
    try {
      more = steps.read(slot);
    } catch (...) {
      readError = std::current_exception();  // reported after the frames before it
    }
    if (!more) break;
    workers.Submit(slot, steps.convert);
    ++submitted;
  }
  while (written < submitted) writeOldest();
  if (readError) std::rethrow_exception(readError);
}

}  // namespace yuv565::tool
