// The result fields of the inline copy after a spectrum (the merge steps of
// the output sequence), worked by hand on a grid of 4 x 3 cells: the height of a half-plane run with reflected waves,
// the two passes of a full plane (energies adding, the first pass turned by
// half a turn), the breaking of both passes kept, and the leading columns of
// a grid uniform alongshore taking the middle row.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/model.h"
#include "waves/wave_global_def.h"
#include "waves/wave_march.h"
#include "waves/wave_output.h"

namespace {

constexpr int kNi = 4, kNj = 3;

struct Results {
  std::unique_ptr<zeb::Model> m = std::make_unique<zeb::Model>();
  zeb::GLOBAL_INLINE& w = m->waveglobal;
  zeb::WaveMarch* mr = nullptr;

  Results() {
    zeb::wave_allocate_grid(w, kNi, kNj);
    w.nic = kNi, w.njc = kNj;
    w.march = std::make_shared<zeb::WaveMarch>();
    mr = w.march.get();
    for (zeb::WPlane* p : {&mr->hback, &mr->tback, &mr->dback, &mr->diss1}) p->allocate(kNi + 1, kNj + 1), p->fill(0.0f);
    mr->brk1.allocate(kNi + 1, kNj + 1);
    mr->brk1.fill(0);
    std::fill(w.ivary2.begin(), w.ivary2.end(), 1);  // no alongshore-uniform columns
    std::fill(w.ivary3.begin(), w.ivary3.end(), 1);
    w.ibk = 2;
  }
};

// The steps of the inline output sequence that finish the fields.
void finish_fields(zeb::GLOBAL_INLINE& w) {
  zeb::wave_merge_results(w);
  zeb::wave_merge_breaking(w);
  zeb::wave_uniform_columns(w);
}

}  // namespace

TEST(WaveResults, HalfPlaneHeightAddsTheReflectedWaves) {
  Results r;
  r.w.iview = 0, r.w.ipass = 0;
  r.w.hwp(2, 2) = 0.6f, r.mr->hback(2, 2) = 0.15f;
  r.w.hwp(3, 1) = 0.4f;
  r.w.dirw(2, 2) = 10.0f;
  finish_fields(r.w);
  EXPECT_FLOAT_EQ(r.w.hsw(2, 2), 0.75f);
  EXPECT_FLOAT_EQ(r.w.hsw(3, 1), 0.4f);
  EXPECT_FLOAT_EQ(r.w.dirw(2, 2), 10.0f) << "no reflection option: the direction stays";
}

TEST(WaveResults, FullPlaneSecondPassAddsTheTurnedFirstPass) {
  Results r;
  auto& w = r.w;
  w.iview = 1;
  // First pass: cell (1, 1) breaks, dissipation -2, with a height of 4 m,
  // direction 90 degrees and period 10 s.
  w.ipass = 1;
  w.hwp(1, 1) = 4.0f, w.dirw(1, 1) = 90.0f, w.tpw(1, 1) = 10.0f;
  w.ibrw(1, 1) = 1;
  w.dissw(1, 1) = -2.0f;
  finish_fields(r.w);
  EXPECT_FLOAT_EQ(w.hsw(1, 1), 4.0f) << "the first pass's own height";

  // Second pass: its own clearing, then 3 m at 0 degrees and 8 s at the
  // turned cell (4, 3), which does not break but dissipates -0.5.
  w.ipass = 2;
  w.ibrw.fill(0);
  w.dissw.fill(0.0f);
  w.hwp.fill(0.0f);
  w.tpw.fill(0.0f);
  w.dirw.fill(0.0f);
  w.hwp(4, 3) = 3.0f, w.dirw(4, 3) = 0.0f, w.tpw(4, 3) = 8.0f, w.dissw(4, 3) = -0.5f;
  finish_fields(r.w);
  // Energies 9 and 16 add; the first pass's direction turned by pi is
  // -pi/2: atan2(-16, 9); the period weighted by energy, (72 + 160) / 25.
  EXPECT_NEAR(w.hsw(4, 3), 5.0f, 1e-6);
  EXPECT_NEAR(w.dirw(4, 3), std::atan2(-16.0, 9.0) * 180.0 / M_PI, 1e-4);
  EXPECT_NEAR(w.tpw(4, 3), 232.0 / 25.0, 1e-5);
  EXPECT_EQ(w.ibrw(4, 3), 1) << "the first pass broke there";
  EXPECT_FLOAT_EQ(w.dissw(4, 3), -2.5f);
  EXPECT_EQ(w.ibrw(1, 1), 0);
  EXPECT_FLOAT_EQ(w.hsw(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(w.tpw(1, 1), 0.0f) << "no waves in either pass: period 0";
}

TEST(WaveResults, UniformLeadingColumnsTakeTheMiddleRow) {
  Results r;
  auto& w = r.w;
  w.iview = 0, w.ipass = 0, w.irs = 1;
  std::fill(w.ivary2.begin(), w.ivary2.end(), 0);
  std::fill(w.ivary3.begin(), w.ivary3.end(), 0);
  w.ivary2[2] = w.ivary2[3] = 1;  // the depth varies from column 3 on
  w.ivary3[1] = 1;                // and over columns 2-4
  for (int i = 1; i <= kNi; ++i)
    for (int j = 1; j <= kNj; ++j) {
      w.hwp(i, j) = 0.1f * static_cast<float>(10 * i + j);
      w.sxw(i, j) = static_cast<float>(10 * i + j);
      w.dissw(i, j) = -static_cast<float>(j);
    }
  finish_fields(r.w);
  for (int j = 1; j <= kNj; ++j) {
    SCOPED_TRACE(j);
    EXPECT_FLOAT_EQ(w.hsw(1, j), 1.1f) << "row 1 of column 1: njc / 2 = 1 is the middle row";
    EXPECT_FLOAT_EQ(w.hsw(2, j), 2.1f);
    EXPECT_FLOAT_EQ(w.dissw(2, j), -1.0f) << "ibk 2: the dissipation too";
    EXPECT_FLOAT_EQ(w.sxw(1, j), 11.0f) << "the forcing of column 1";
    EXPECT_FLOAT_EQ(w.sxw(2, j), static_cast<float>(20 + j)) << "column 2 keeps its forcing (three-column stencil varies)";
    EXPECT_FLOAT_EQ(w.hsw(3, j), 0.1f * static_cast<float>(30 + j)) << "column 3 varies";
  }
}
