// The scalers' SIMD rows against the scalar rows: every row of each level's table on random
// samples, every width up to three blocks plus three and some larger ones, every start offset
// within a vector, steps inside and at the edges of each level's reach (1:1, 2:1, 1.5,
// enlarging, beyond two and four columns, 0), start positions other than 1 and runs whose
// positions pass 2^31 and 2^32, a crop's last column reached (the step-back) or not, sources that
// end at (or start after) a protected page and destinations with canary borders.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "scale/scale_rows.h"
#include "scale/scale_taps.h"

namespace yuv565_test {
namespace {

using yuv565::ScaleRows;

constexpr int64_t kOne = int64_t{1} << 18;
constexpr int32_t kVectorBytes = 32;  // the widest vector, bytes
constexpr int32_t kBlock = 16;        // outputs per SIMD block

// The step of case k: fixed edges first, then random ones in each range.
int64_t PickStep(int k, std::mt19937& rng) {
  auto in = [&rng](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  switch (k % 14) {
    case 0: return kOne;              // same size
    case 1: return 2 * kOne;          // exactly 2:1
    case 2: return 3 * kOne / 2;      // 1920 onto 1280
    case 3: return 2 * kOne + 1;      // just past the windows' reach
    case 4: return 4 * kOne;          // the blended chunks' reach
    case 5: return 4 * kOne + 1;
    case 6: return in(1, kOne - 1);   // enlarging
    case 7: return in(1, kOne / 8);   // enlarging many times: the last column reached often
    case 8: return in(kOne, 2 * kOne);
    case 9: return in(2 * kOne, 4 * kOne);
    case 10: return in(4 * kOne, 40 * kOne);
    case 11: return 0;
    case 12: return in(kOne / 2, 3 * kOne / 2);
    default: return in(1, 4 * kOne);
  }
}

// The first position of case k: the kernels' 1, then other starts, some whose runs pass 2^31,
// end just below it (the position after the last does not fit 31 bits) or start beyond 2^32.
int64_t PickStart(int k, int64_t span, int64_t step, std::mt19937& rng) {
  auto in = [&rng](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  constexpr int64_t kMax32 = (int64_t{1} << 31) - 1;
  if (k % 7 == 6 && span + step <= kMax32) {
    return kMax32 - span - in(0, std::max<int64_t>(step - 1, 0));
  }
  switch (k % 7) {
    case 0: return 1;
    case 1: return 0;
    case 2: return in(0, kOne - 1);
    case 3: return in(0, 70 * kOne);
    case 4: return (int64_t{1} << 31) - in(0, std::min<int64_t>(span, int64_t{1} << 30));
    default: return (int64_t{1} << 32) + in(0, 3 * kOne);
  }
}

struct Case {
  int32_t width;
  int64_t posX;
  int64_t stepX;
  int64_t lastColumn;
  int32_t fy;
  size_t srcOffset;  // bytes after a protected page, or 0 with the run ending at one
  bool endAtGuard;
  size_t dstOffset;
};

std::string Describe(const char* level, const char* row, const Case& c) {
  return std::string(level) + " " + row + " width " + std::to_string(c.width) + " posX " +
         std::to_string(c.posX) + " stepX " + std::to_string(c.stepX) + " lastColumn " +
         std::to_string(c.lastColumn) + " fy " + std::to_string(c.fy) + " src " +
         (c.endAtGuard ? "ends at guard" : "after guard +" + std::to_string(c.srcOffset)) +
         " dst +" + std::to_string(c.dstOffset);
}

// Every case for one sample size: widths (random ones folded to at most maxWidth), offsets
// within a vector, steps and starts.
template <typename Check>
void ForEachCase(size_t sampleBytes, std::mt19937& rng, Check check, int32_t maxWidth = 4096) {
  const std::vector<int32_t> widths = CheckWidths(kBlock, 1, rng);
  int k = 0;
  for (int32_t w : widths) {
    const int32_t width = w > maxWidth ? w % (maxWidth + 1) : w;
    for (size_t offset = 0; offset < static_cast<size_t>(kVectorBytes); offset += sampleBytes) {
      ++k;
      Case c{};
      c.width = width;
      c.stepX = PickStep(k, rng);
      const int64_t span = static_cast<int64_t>(std::max(width - 1, 0)) * c.stepX;
      c.posX = PickStart(k / 14, span, c.stepX, rng);
      const int64_t lastWhole = (c.posX + span) >> 18;
      const int64_t extra = k % 3 == 0 ? 0 : k % 3 == 1 ? 1 : rng() % 40;
      c.lastColumn = std::max<int64_t>(lastWhole + extra, 1);
      c.fy = k % 9 == 8 ? static_cast<int32_t>(rng() % 8) : k % 8;
      c.endAtGuard = k % 2 == 0;
      c.srcOffset = c.endAtGuard ? 0 : offset;
      c.dstOffset = (offset * 7) % static_cast<size_t>(kVectorBytes) / sampleBytes * sampleBytes;
      check(c);
    }
  }
}

// The taps of a case, planned for the level's rows (the scalar rows read the same columns and
// weights from them).
const yuv565::ScaleTaps& Plan(yuv565::ScaleTaps* taps, const Case& c, const ScaleRows& rows) {
  yuv565::PlanScaleTaps(taps, c.width, c.posX, c.stepX, c.lastColumn, rows.stepOutputs);
  return *taps;
}

// Fused runs take at most one strip of outputs, as the kernels plan them.
TEST(ScaleRowsChecker, EveryRowOfEveryLevelMatchesScalar) {
  const ScaleRows ref = yuv565::ScaleRowsFor(yuv565::Isa::kScalar);
  auto taps = std::make_unique<yuv565::ScaleTaps>();
  for (yuv565::Isa level : SimdLevels()) {
    const ScaleRows rows = yuv565::ScaleRowsFor(level);
    std::mt19937 rng(TestSeed());
    bool failed = false;
    ForEachCase(1, rng, [&](const Case& c) {
      if (failed) return;
      const yuv565::ScaleTaps& t = Plan(taps.get(), c, rows);
      const auto columns = static_cast<size_t>(c.lastColumn + 1);
      SourceRun top(columns, c.srcOffset, c.endAtGuard, rng);
      SourceRun bottom(columns, c.srcOffset, c.endAtGuard, rng);
      const auto bytes = static_cast<size_t>(c.width);
      CanaryDest want(bytes, c.dstOffset, 0xA5), got(bytes, c.dstOffset, 0xA5);
      ref.ScalePlane8Row(top.data(), bottom.data(), want.data(), t, c.fy);
      rows.ScalePlane8Row(top.data(), bottom.data(), got.data(), t, c.fy);
      failed = want.all() != got.all();
      YUV565_EXPECT_SAME(want, got, Describe(IsaName(level), "ScalePlane8Row", c));
    }, yuv565::kScaleStrip);
    ForEachCase(2, rng, [&](const Case& c) {
      if (failed) return;
      const yuv565::ScaleTaps& t = Plan(taps.get(), c, rows);
      const auto bytes = static_cast<size_t>(c.lastColumn + 1) * 2;
      SourceRun top(bytes, c.srcOffset, c.endAtGuard, rng);
      SourceRun bottom(bytes, c.srcOffset, c.endAtGuard, rng);
      auto words = [](const SourceRun& s) { return reinterpret_cast<const uint16_t*>(s.data()); };
      const auto out = static_cast<size_t>(c.width) * 2;
      CanaryDest want(out, c.dstOffset, 0x5A), got(out, c.dstOffset, 0x5A);
      ref.ScaleRGB565Row(words(top), words(bottom), want.words(), t, c.fy);
      rows.ScaleRGB565Row(words(top), words(bottom), got.words(), t, c.fy);
      failed = want.all() != got.all();
      YUV565_EXPECT_SAME(want, got, Describe(IsaName(level), "ScaleRGB565Row", c));
    }, yuv565::kScaleStrip);
  }
}

TEST(ScaleRowsChecker, AcrossRowsMatchScalar) {
  const ScaleRows ref = yuv565::ScaleRowsFor(yuv565::Isa::kScalar);
  auto taps = std::make_unique<yuv565::ScaleTaps>();
  for (yuv565::Isa level : SimdLevels()) {
    const ScaleRows rows = yuv565::ScaleRowsFor(level);
    std::mt19937 rng(TestSeed() + 1);
    bool failed = false;
    ForEachCase(1, rng, [&](const Case& c) {
      if (failed) return;
      const yuv565::ScaleTaps& t = Plan(taps.get(), c, rows);
      SourceRun src(static_cast<size_t>(c.lastColumn + 1), c.srcOffset, c.endAtGuard, rng);
      const auto bytes = static_cast<size_t>(c.width) * 2;
      const size_t dstOffset = c.dstOffset & ~size_t{1};  // sums are 16-bit
      CanaryDest want(bytes, dstOffset, 0xA5), got(bytes, dstOffset, 0xA5);
      ref.ScalePlane8Across(src.data(), want.words(), t);
      rows.ScalePlane8Across(src.data(), got.words(), t);
      failed = want.all() != got.all();
      YUV565_EXPECT_SAME(want, got, Describe(IsaName(level), "ScalePlane8Across", c));
    }, yuv565::kScaleStrip);
    ForEachCase(2, rng, [&](const Case& c) {
      if (failed) return;
      const yuv565::ScaleTaps& t = Plan(taps.get(), c, rows);
      SourceRun src(static_cast<size_t>(c.lastColumn + 1) * 2, c.srcOffset, c.endAtGuard, rng);
      const auto* pixels = reinterpret_cast<const uint16_t*>(src.data());
      const auto bytes = static_cast<size_t>(c.width) * 2;
      std::vector<CanaryDest> want, got;
      for (int f = 0; f < 3; ++f) {
        want.emplace_back(bytes, c.dstOffset, 0x5A);
        got.emplace_back(bytes, c.dstOffset, 0x5A);
      }
      ref.ScaleRGB565Across(pixels, {want[0].words(), want[1].words(), want[2].words()}, t);
      rows.ScaleRGB565Across(pixels, {got[0].words(), got[1].words(), got[2].words()}, t);
      for (int f = 0; f < 3 && !failed; ++f) {
        failed = want[f].all() != got[f].all();
        const char* names[] = {"ScaleRGB565Across red", "ScaleRGB565Across green",
                               "ScaleRGB565Across blue"};
        YUV565_EXPECT_SAME(want[f], got[f], Describe(IsaName(level), names[f], c));
      }
    }, yuv565::kScaleStrip);
  }
}

// A run of `count` across sums, each at most `largest`, ending at a protected page.
class SumRun {
 public:
  SumRun(size_t count, uint16_t largest, std::mt19937& rng) : buf_(count * 2) {
    for (size_t i = 0; i < count; ++i) {
      buf_.words()[i] = static_cast<uint16_t>(rng() % (largest + 1u));
    }
  }
  uint16_t* data() { return buf_.words(); }

 private:
  GuardedBuffer buf_;
};

TEST(ScaleRowsChecker, DownRowsMatchScalar) {
  const ScaleRows ref = yuv565::ScaleRowsFor(yuv565::Isa::kScalar);
  for (yuv565::Isa level : SimdLevels()) {
    const ScaleRows rows = yuv565::ScaleRowsFor(level);
    std::mt19937 rng(TestSeed() + 2);
    GuardedBuffer unreadable(0);  // with fy == 0 the down run is not read
    for (int32_t width : CheckWidths(2 * kBlock, 1, rng)) {
      for (size_t offset = 0; offset < static_cast<size_t>(kVectorBytes); offset += 2) {
        const auto fy = static_cast<int32_t>((width + offset / 2) % 8);
        const auto n = static_cast<size_t>(width);
        const std::string context = std::string(IsaName(level)) + " width " +
                                    std::to_string(width) + " fy " + std::to_string(fy) +
                                    " dst +" + std::to_string(offset);
        SumRun up(n, 2040, rng), down(n, 2040, rng);
        uint16_t* downRun = fy == 0 ? unreadable.words() : down.data();
        CanaryDest want(n, offset, 0xA5), got(n, offset, 0xA5);
        ref.ScalePlane8Down(up.data(), downRun, want.data(), width, fy);
        rows.ScalePlane8Down(up.data(), downRun, got.data(), width, fy);
        YUV565_EXPECT_SAME(want, got, "ScalePlane8Down " + context);

        SumRun upR(n, 248, rng), upG(n, 504, rng), upB(n, 248, rng);
        SumRun downR(n, 248, rng), downG(n, 504, rng), downB(n, 248, rng);
        const yuv565::FieldSums upSums{upR.data(), upG.data(), upB.data()};
        const yuv565::FieldSums downSums =
            fy == 0 ? yuv565::FieldSums{downRun, downRun, downRun}
                    : yuv565::FieldSums{downR.data(), downG.data(), downB.data()};
        CanaryDest want565(2 * n, offset, 0x5A), got565(2 * n, offset, 0x5A);
        ref.ScaleRGB565Down(upSums, downSums, want565.words(), width, fy);
        rows.ScaleRGB565Down(upSums, downSums, got565.words(), width, fy);
        YUV565_EXPECT_SAME(want565, got565, "ScaleRGB565Down " + context);
      }
    }
  }
}

}  // namespace
}  // namespace yuv565_test
