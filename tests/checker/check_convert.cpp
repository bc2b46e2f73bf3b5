// The colour converter's SIMD rows against the scalar rows: every row of each level's table in
// every form (range, byte order), on random samples and random factor sets inside and at the
// edges of the range the form's SIMD rows take, every
// even width up to three vectors plus three and some larger ones, every start offset within a
// vector, sources that end at a protected page and destinations with canary borders.
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "convert/convert_rows.h"
#include "yuv565.h"

namespace yuv565_test {
namespace {

using yuv565::ConvertForm;
using yuv565::ConvertRows;

// Up to four source runs and two destination runs, as the row takes them.
using RowCall = void (*)(const ConvertRows& rows, const uint8_t* const* s, uint8_t* const* d,
                         int32_t width, const ConvCoeffs& c);

struct RowCase {
  const char* name;
  int sources;
  int halvesPerPixel[4];  // bytes of each source run per two pixels
  int destinations;
  int destBytesPerPixel;
  RowCall call;
};

uint16_t* Words(uint8_t* p) { return reinterpret_cast<uint16_t*>(p); }

const RowCase kRowCases[] = {
    {"YUV420toRGB565RowPair", 4, {2, 2, 1, 1}, 2, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) {
       r.YUV420toRGB565RowPair(s[0], s[1], s[2], s[3], Words(d[0]), Words(d[1]), w, c);
     }},
    {"YUV420toRGB24RowPair", 4, {2, 2, 1, 1}, 2, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.YUV420toRGB24RowPair(s[0], s[1], s[2], s[3], d[0], d[1], w, c); }},
    {"NV12toRGB565RowPair", 3, {2, 2, 2, 0}, 2, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) {
       r.NV12toRGB565RowPair(s[0], s[1], s[2], Words(d[0]), Words(d[1]), w, c);
     }},
    {"NV21toRGB565RowPair", 3, {2, 2, 2, 0}, 2, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) {
       r.NV21toRGB565RowPair(s[0], s[1], s[2], Words(d[0]), Words(d[1]), w, c);
     }},
    {"NV12toRGB24RowPair", 3, {2, 2, 2, 0}, 2, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.NV12toRGB24RowPair(s[0], s[1], s[2], d[0], d[1], w, c); }},
    {"NV21toRGB24RowPair", 3, {2, 2, 2, 0}, 2, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.NV21toRGB24RowPair(s[0], s[1], s[2], d[0], d[1], w, c); }},
    {"YUV422toRGB565Row", 3, {2, 1, 1, 0}, 1, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.YUV422toRGB565Row(s[0], s[1], s[2], Words(d[0]), w, c); }},
    {"YUV422toRGB24Row", 3, {2, 1, 1, 0}, 1, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.YUV422toRGB24Row(s[0], s[1], s[2], d[0], w, c); }},
    {"YUYVtoRGB565RowPair", 2, {4, 4, 0, 0}, 2, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) {
       r.YUYVtoRGB565RowPair(s[0], s[1], Words(d[0]), Words(d[1]), w, c);
     }},
    {"UYVYtoRGB565RowPair", 2, {4, 4, 0, 0}, 2, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) {
       r.UYVYtoRGB565RowPair(s[0], s[1], Words(d[0]), Words(d[1]), w, c);
     }},
    {"YVYUtoRGB565RowPair", 2, {4, 4, 0, 0}, 2, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) {
       r.YVYUtoRGB565RowPair(s[0], s[1], Words(d[0]), Words(d[1]), w, c);
     }},
    {"VYUYtoRGB565RowPair", 2, {4, 4, 0, 0}, 2, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) {
       r.VYUYtoRGB565RowPair(s[0], s[1], Words(d[0]), Words(d[1]), w, c);
     }},
    {"VY1UY0toRGB565RowPair", 2, {4, 4, 0, 0}, 2, 2,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) {
       r.VY1UY0toRGB565RowPair(s[0], s[1], Words(d[0]), Words(d[1]), w, c);
     }},
    {"YUYVtoRGB24Row", 1, {4, 0, 0, 0}, 1, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.YUYVtoRGB24Row(s[0], d[0], w, c); }},
    {"UYVYtoRGB24Row", 1, {4, 0, 0, 0}, 1, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.UYVYtoRGB24Row(s[0], d[0], w, c); }},
    {"YVYUtoRGB24Row", 1, {4, 0, 0, 0}, 1, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.YVYUtoRGB24Row(s[0], d[0], w, c); }},
    {"VYUYtoRGB24Row", 1, {4, 0, 0, 0}, 1, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.VYUYtoRGB24Row(s[0], d[0], w, c); }},
    {"VY1UY0toRGB24Row", 1, {4, 0, 0, 0}, 1, 3,
     [](const ConvertRows& r, const uint8_t* const* s, uint8_t* const* d, int32_t w,
        const ConvCoeffs& c) { r.VY1UY0toRGB24Row(s[0], d[0], w, c); }},
};

// Pixels per step of the level's rows.
int32_t VectorPixels(yuv565::Isa level) { return level == yuv565::Isa::kAvx2 ? 32 : 16; }

// The presets, the corners of the range the form's SIMD rows take (16 bits; limited range: red
// and blue 16384 higher), and random factors inside it.
std::vector<ConvCoeffs> FactorSets(std::mt19937& rng, ConvertForm form) {
  const int32_t lo = -32768, hi = 32767;
  const int32_t rb = form.limited ? 16384 : 0;
  std::vector<ConvCoeffs> sets = {YUV565_COEFFS_BT601_FULL,
                                  YUV565_COEFFS_BT709_FULL,
                                  {26152, 6417, 13318, 33050},
                                  {29373, 3497, 8733, 34604},
                                  {hi + rb, hi, hi, hi + rb},
                                  {lo + rb, lo, lo, lo + rb},
                                  {hi + rb, lo, hi, lo + rb},
                                  {lo + rb, hi, lo, hi + rb},
                                  {0, 0, 0, 0}};
  std::uniform_int_distribution<int32_t> any(lo, hi);
  for (int i = 0; i < 9; ++i) {
    sets.push_back({any(rng) + rb, any(rng), any(rng), any(rng) + rb});
  }
  return sets;
}

const char* FormName(ConvertForm form) {
  return form.limited ? (form.swapped ? "LimitedSwapped" : "Limited")
                      : (form.swapped ? "Swapped" : "Full");
}

struct FormCase {
  RowCase row;
  ConvertForm form;
};
// Names the case in test output instead of its bytes.
void PrintTo(const FormCase& fc, std::ostream* os) { *os << fc.row.name << FormName(fc.form); }

// Every row in every form; RGB24 rows are the same in both byte orders, so once per range.
std::vector<FormCase> FormCases() {
  std::vector<FormCase> cases;
  for (const ConvertForm& form : yuv565::kConvertForms) {
    for (const RowCase& rc : kRowCases) {
      if (form.swapped && rc.destBytesPerPixel != 2) continue;
      cases.push_back({rc, form});
    }
  }
  return cases;
}

class ConvertRowCheck : public ::testing::TestWithParam<FormCase> {};

TEST_P(ConvertRowCheck, MatchesTheScalarRow) {
  const RowCase& rc = GetParam().row;
  const ConvertForm form = GetParam().form;
  const std::vector<yuv565::Isa> levels = SimdLevels();
  if (levels.empty()) GTEST_SKIP() << "no SIMD level on this machine";
  std::mt19937 rng(TestSeed());
  const std::vector<ConvCoeffs> factors = FactorSets(rng, form);
  const ConvertRows reference = yuv565::scalar::NarrowRows(form);
  size_t pick = 0;
  for (yuv565::Isa level : levels) {
    const int32_t vector = VectorPixels(level);
    // The destination offsets run over one vector of output bytes, in whole pixels of words.
    const int32_t destStep = rc.destBytesPerPixel == 2 ? 2 : 1;
    for (int32_t width : CheckWidths(vector, 2, rng)) {
      for (int32_t offset = 0; offset < vector; ++offset) {
        for (bool endAtGuard : {true, false}) {
          const ConvCoeffs& c = factors[pick++ % factors.size()];
          const ConvertRows rows = yuv565::ConvertRowsFor(level, c, form);
          std::unique_ptr<SourceRun> runs[4];
          const uint8_t* src[4] = {};
          for (int i = 0; i < rc.sources; ++i) {
            const size_t bytes = static_cast<size_t>(width) * rc.halvesPerPixel[i] / 2;
            runs[i] = std::make_unique<SourceRun>(bytes, static_cast<size_t>((offset + i) % vector),
                                                  endAtGuard, rng);
            src[i] = runs[i]->data();
          }
          const size_t destBytes = static_cast<size_t>(width) * rc.destBytesPerPixel;
          const size_t destOffset = static_cast<size_t>(offset * destStep % vector);
          CanaryDest want0(destBytes, destOffset, 0xA5), want1(destBytes, destOffset, 0xA5);
          CanaryDest got0(destBytes, destOffset, 0xA5), got1(destBytes, destOffset, 0xA5);
          uint8_t* const wantDst[2] = {want0.data(), want1.data()};
          uint8_t* const gotDst[2] = {got0.data(), got1.data()};
          rc.call(reference, src, wantDst, width, c);
          rc.call(rows, src, gotDst, width, c);
          const std::string context =
              std::string(rc.name) + FormName(form) + "@" + IsaName(level) + " width " + std::to_string(width) +
              " offset " + std::to_string(offset) + (endAtGuard ? " at guard" : "") +
              " factors " + std::to_string(c.vToR) + "," + std::to_string(c.uToG) + "," +
              std::to_string(c.vToG) + "," + std::to_string(c.uToB);
          YUV565_EXPECT_SAME(want0, got0, context + " row 0");
          YUV565_EXPECT_SAME(want1, got1, context + " row 1");
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Convert, ConvertRowCheck, ::testing::ValuesIn(FormCases()),
                         [](const ::testing::TestParamInfo<FormCase>& p) {
                           return std::string(p.param.row.name) + FormName(p.param.form);
                         });

// Factors that fit 16 bits take each level's own rows; any other factor keeps the scalar rows.
TEST(ConvertRowChoice, SimdRowsOnlyForFactorsThatFit16Bits) {
  const ConvertRows narrow = yuv565::scalar::NarrowRows();
  const ConvertRows wide = yuv565::scalar::WideRows();
  for (yuv565::Isa level : SimdLevels()) {
    const ConvertRows fit = yuv565::ConvertRowsFor(level, {-32768, 32767, 0, 100});
    EXPECT_NE(fit.YUV420toRGB565RowPair, narrow.YUV420toRGB565RowPair) << IsaName(level);
    EXPECT_NE(fit.VY1UY0toRGB24Row, narrow.VY1UY0toRGB24Row) << IsaName(level);
    for (const ConvCoeffs& c : {ConvCoeffs{32768, 0, 0, 0}, ConvCoeffs{0, 0, -32769, 0}}) {
      const ConvertRows rows = yuv565::ConvertRowsFor(level, c);
      EXPECT_EQ(rows.YUV420toRGB565RowPair, narrow.YUV420toRGB565RowPair) << IsaName(level);
      EXPECT_EQ(rows.VY1UY0toRGB24Row, narrow.VY1UY0toRGB24Row) << IsaName(level);
    }
    const ConvertRows big = yuv565::ConvertRowsFor(level, {1 << 23, 0, 0, 0});
    EXPECT_EQ(big.YUYVtoRGB565RowPair, wide.YUYVtoRGB565RowPair) << IsaName(level);
  }
}

// Limited range takes its SIMD rows for red and blue factors up to 49151 (the presets reach
// 34604) and keeps the scalar rows beyond.
TEST(ConvertRowChoice, LimitedRangeSimdRowsTakeTheLimitedPresets) {
  const ConvertForm limited{true, false};
  const ConvertRows scalarRows = yuv565::scalar::NarrowRows(limited);
  for (yuv565::Isa level : SimdLevels()) {
    const ConvertRows fit = yuv565::ConvertRowsFor(level, {29373, 3497, 8733, 34604}, limited);
    EXPECT_NE(fit.NV12toRGB565RowPair, scalarRows.NV12toRGB565RowPair) << IsaName(level);
    const ConvertRows beyond = yuv565::ConvertRowsFor(level, {49152, 0, 0, 0}, limited);
    EXPECT_EQ(beyond.NV12toRGB565RowPair, scalarRows.NV12toRGB565RowPair) << IsaName(level);
  }
}

}  // namespace
}  // namespace yuv565_test
