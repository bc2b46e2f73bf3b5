// SPDX-License-Identifier: BSD-3-Clause
// yuv565_bench: every export beside libyuv, libswscale and memcpy over the whole matrix of
// sizes, ratios, turns and layouts, contenders interleaved, medians of single calls.
//   yuv565_bench [--min-time=SECONDS] [--filter=TEXT] [--sizes=WxH,...] [--out=FILE] [--list]
// --min-time: timed seconds per contender and cell (default 0.25); --filter: only cells whose
// id ("gScaleFrame/1/3/1920x1080") contains TEXT; --out: JSON results (default stdout).
//
// Per cell, the contenders take turns: each turn is one untimed call, then timed samples for
// about a millisecond; turns go round, in a shuffled order, until every contender has min-time
// of samples and at least three of them. A sample is a batch of calls lasting at least 20 us,
// timed as a whole, so the clock's own cost stays small; its time per call counts. Calls over
// 2 ms skip the untimed call: a frame that large has left the caches anyway.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"

namespace yuv565::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int64_t kMaxScaledPixels = int64_t{7680} * 4320;
constexpr double kTurn = 1e-3, kMinSample = 20e-6, kWarmLimit = 2e-3;
constexpr size_t kMinSamples = 3;

struct Contender {
  Impl impl;
  Run run;
  int batch = 1;
  bool warm = true;             // make the untimed call at each turn's start
  std::vector<double> perCall;  // seconds per call, one per sample
  double timed = 0;
  int64_t calls = 0;
};

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(at);
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

void Calibrate(Contender& c) {
  c.run();  // first touch of every page it uses
  const Clock::time_point t0 = Clock::now();
  c.run();
  const double once = std::max(Seconds(Clock::now() - t0), 1e-9);
  c.batch = static_cast<int>(std::max(1.0, kMinSample / once + 0.5));
  c.warm = once < kWarmLimit;
}

void Turn(Contender& c) {
  if (c.warm) c.run();
  const Clock::time_point start = Clock::now();
  Clock::time_point end;
  do {
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < c.batch; ++i) c.run();
    end = Clock::now();
    const double took = Seconds(end - t0);
    c.perCall.push_back(took / c.batch);
    c.timed += took;
    c.calls += c.batch;
  } while (Seconds(end - start) < kTurn);
}

bool Done(const Contender& c, double minTime) {
  return c.timed >= minTime && c.perCall.size() >= kMinSamples;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (const char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

std::string SizeText(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Runs one cell and returns its JSON object.
std::string Measure(Scene& scene, const Cell& cell, double minTime, uint32_t seed) {
  Target target(scene, cell);
  std::vector<Contender> cs;
  std::vector<Impl> impls = {OursImpl(cell)};
  for (auto& i : LibyuvImpls(cell)) impls.push_back(std::move(i));
  for (auto& i : SwscaleImpls(cell)) impls.push_back(std::move(i));
  impls.push_back(MemcpyImpl(cell));
  for (Impl& i : impls) {
    Contender c;
    c.run = i.make(target);
    c.impl = std::move(i);
    Calibrate(c);
    cs.push_back(std::move(c));
  }
  std::vector<size_t> order(cs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffle(seed);
  for (;;) {
    bool all = true;
    for (const Contender& c : cs) all = all && Done(c, minTime);
    if (all) break;
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const size_t k : order) Turn(cs[k]);
  }
  std::string j = "{\"table\": " + JsonString(cell.table) + ", \"case\": " + JsonString(cell.name) +
                  ", \"export\": " + JsonString(cell.symbol) + ", \"variant\": " +
                  JsonString(cell.variant) + ", \"src\": " + JsonString(SizeText(cell.src)) +
                  ", \"dst\": " + JsonString(SizeText(cell.dst)) +
                  ", \"out_bytes\": " + std::to_string(cell.outBytes) + ", \"impls\": [";
  char line[512];
  for (size_t i = 0; i < cs.size(); ++i) {
    const Contender& c = cs[i];
    std::snprintf(line, sizeof line,
                  "%s{\"name\": %s, \"median_ns\": %.1f, \"best_ns\": %.1f, \"q1_ns\": %.1f, "
                  "\"q3_ns\": %.1f, \"samples\": %zu, \"calls\": %lld}",
                  i ? ", " : "", JsonString(c.impl.name).c_str(), 1e9 * Quantile(c.perCall, 0.5),
                  1e9 * *std::min_element(c.perCall.begin(), c.perCall.end()),
                  1e9 * Quantile(c.perCall, 0.25), 1e9 * Quantile(c.perCall, 0.75),
                  c.perCall.size(), static_cast<long long>(c.calls));
    j += line;
  }
  j += "]}";
  // Progress: ours over the fastest peer, by medians.
  double peer = 0;
  std::string peerName = "-";
  for (size_t i = 1; i + 1 < cs.size(); ++i) {
    const double m = Quantile(cs[i].perCall, 0.5);
    if (peer == 0 || m < peer) peer = m, peerName = cs[i].impl.name;
  }
  const double ours = Quantile(cs[0].perCall, 0.5);
  std::fprintf(stderr, "%-44s ours %9.1f us  %s %9.1f us  ours/peer %.2f  ours/memcpy %.2f\n",
               cell.Id().c_str(), 1e6 * ours, peerName.c_str(), 1e6 * peer,
               peer > 0 ? peer / ours : 0.0, Quantile(cs.back().perCall, 0.5) / ours);
  return j;
}

int Main(int argc, char** argv) {
  double minTime = 0.25;
  std::string filter, out;
  std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--min-time=", 11) == 0) {
      minTime = std::atof(a + 11);
    } else if (std::strncmp(a, "--filter=", 9) == 0) {
      filter = a + 9;
    } else if (std::strncmp(a, "--sizes=", 8) == 0) {
      sizes = ParseSizes(a + 8);
      if (sizes.empty()) {
        std::fprintf(stderr, "yuv565_bench: bad --sizes (WxH,WxH,...)\n");
        return 2;
      }
    } else if (std::strncmp(a, "--out=", 6) == 0) {
      out = a + 6;
    } else if (std::strcmp(a, "--list") == 0) {
      list = true;
    } else {
      std::fprintf(stderr, "yuv565_bench: unknown argument %s (see the source's first lines)\n", a);
      return 2;
    }
  }
  if (list) {
    for (const Size s : sizes)
      for (const Cell& c : Cells(s, kMaxScaledPixels)) std::printf("%s\n", c.Id().c_str());
    return 0;
  }
  FILE* f = out.empty() ? stdout : std::fopen(out.c_str(), "w");
  if (f == nullptr) {
    std::fprintf(stderr, "yuv565_bench: cannot write %s\n", out.c_str());
    return 1;
  }
  std::fprintf(f, "{\"min_time\": %g, \"cells\": [\n", minTime);
  bool first = true;
  uint32_t seed = 1;
  for (const Size s : sizes) {
    std::vector<Cell> cells;
    for (Cell& c : Cells(s, kMaxScaledPixels))
      if (c.Id().find(filter) != std::string::npos) cells.push_back(std::move(c));
    if (cells.empty()) continue;
    Scene scene(s);
    for (const Cell& c : cells) {
      std::fprintf(f, "%s%s", first ? "" : ",\n", Measure(scene, c, minTime, seed++).c_str());
      std::fflush(f);
      first = false;
    }
  }
  std::fprintf(f, "\n]}\n");
  if (f != stdout) std::fclose(f);
  return 0;
}

}  // namespace
}  // namespace yuv565::bench

int main(int argc, char** argv) { return yuv565::bench::Main(argc, argv); }
