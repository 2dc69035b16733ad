// Bed composition from distributions and datasets, percentile diameters and
// the mixing layer.
#include "sediment/sed_bed.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "input/in_kova_lib.h"
#include "input/in_lib.h"
#include "input/kova_input.h"
#include "sediment/sed_formulas.h"
#include "utilities/diag_lib.h"
#include "utilities/special_functions.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Fractions of one cell from the log-normal density at the class diameters
// times the class widths; the raw weights over their floored sum.
void lognormal_cell(int nsed, const Array<float>& diam, const Array<float>& diamlim, float mu, float s,
                    Array<float, 3>& pbk, int i, int layer) {
  // The weights are stored unnormalised on the first pass and divided by their sum on the second,
  // so the fractions of the cell add up to 1.
  float sum = 0.0f;
  for (int k = 1; k <= nsed; ++k) {
    const float w = (diamlim(k + 1) - diamlim(k)) * LOGNPDF(diam(k), mu, s);
    pbk(i, k, layer) = w;
    // The floor applies to the sum only, not to the stored weight: when every density underflows
    // to 0 the division gives fractions of 0 instead of 0/0.
    sum += std::max(w, 1.0e-20f);
  }
  for (int k = 1; k <= nsed; ++k) pbk(i, k, layer) /= sum;
}

}  // namespace

void D50SIGMA2DIAMLIM(int nsed, int ncells, const Array<float>& d50, float sigma, Array<float>& diamlim) {
  float dmin = 1000.0f, dmax = -1000.0f;
  for (int i = 1; i <= ncells; ++i) {
    dmin = std::min(dmin, d50(i));
    dmax = std::max(dmax, d50(i));
  }
  const float s = std::log(sigma);
  // The 0.05 floor holds the centre of the first class; diamlim(1) can still fall below it by half
  // a step.
  const float dlow = std::max(LOGNINV(0.001f, std::log(dmin), s), 0.05f);
  const float dhigh = LOGNINV(0.98f, std::log(dmax), s);
  const float delta = (std::log(dhigh) - std::log(dlow)) / static_cast<float>(nsed - 1);
  for (int i = 1; i <= nsed + 1; ++i)
    diamlim(i) = std::exp(std::log(dlow) + (static_cast<float>(i) - 1.5f) * delta);
}

// The median of a log-normal distribution is exp(mu), so ln d50 serves as mu cell by cell, while
// one sigma, a geometric standard deviation, serves the whole grid.
void BED_D50SIGMA(int nsed, int ncells, const Array<float>& diam, const Array<float>& diamlim,
                  const Array<float>& d50, float sigma, Array<float, 3>& pbk, int layer) {
  const float s = std::log(sigma);
  for (int i = 1; i <= ncells; ++i) lognormal_cell(nsed, diam, diamlim, std::log(d50(i)), s, pbk, i, layer);
}

// In a log-normal distribution d16 and d84 lie about one standard deviation either side of the
// median in log space, so s is half of ln(d84/d16). For d16 = 0.1 and d84 = 0.4, s = ln 2 = 0.693.
void BED_D16D50D84(int nsed, int ncells, const Array<float>& diam, const Array<float>& diamlim,
                   const Array<float>& d16, const Array<float>& d50, const Array<float>& d84, Array<float, 3>& pbk,
                   int layer) {
  for (int i = 1; i <= ncells; ++i)
    lognormal_cell(nsed, diam, diamlim, std::log(d50(i)), std::log(std::sqrt(d84(i) / d16(i))), pbk, i, layer);
}

// Here the spread is s = 0.61 ln(d90/d35), again cell by cell; a ratio of 4 gives s = 0.846.
void BED_D35D50D90(int nsed, int ncells, const Array<float>& diam, const Array<float>& diamlim,
                   const Array<float>& d35, const Array<float>& d50, const Array<float>& d90, Array<float, 3>& pbk,
                   int layer) {
  for (int i = 1; i <= ncells; ++i)
    lognormal_cell(nsed, diam, diamlim, std::log(d50(i)), std::log(std::pow(d90(i) / d35(i), 0.61f)), pbk, i,
                   layer);
}

// Lower case lets callers compare with "h5" and "txt" whatever the case in the file name.
std::string sed_file_ext(const std::string& file) { return TOLOWER(rtrim(FILEEXT(file))); }

// The extension picks the reader, and path matters only for h5. Callers take a negative status as
// failure.
int sed_read_cell_dataset(Model& m, const std::string& file, const std::string& path, Array<float>& values) {
  const std::string ext = sed_file_ext(file);
  int status = 0;
  if (ext == "h5") READSCALH5(m, file, path, values, status);
  else if (ext == "txt") READSCALTXT(m, file, values, status);
  else DIAG_PRINT_ERROR(m, "Unknown file", "  File: " + std::string(rtrim(file)),
                        "  A dataset file must have the extension h5 or txt");
  return status;
}

void DPER_READ_ERROR_MSG(Model& m, const std::string& file, const std::string& path) {
  {
    // The inner scope ends the report block before the log is released below.
    ReportBlock block(m);
    block.line(" ERROR: Could not find percentile dataset");
    block.line("        File: " + std::string(rtrim(file)));
    block.line("        Path: " + std::string(rtrim(path)));
    block.line(" Check input files and restart");
  }
  m.log.release();
  console_pause("Press <RETURN> to continue...");
  // The throw means control does not come back to the caller, so BED_PERDIAM goes on only with
  // datasets that were read.
  throw RunStopped(" ERROR: Could not find percentile dataset", 1);
}

// Each cell's percentile diameters form a cumulative curve, which is interpolated linearly at the
// class limits; the differences between neighbouring limits are the class fractions. With D16 =
// 0.1, D50 = 0.2 and D84 = 0.4, limits 0.15 and 0.3 give 33 % and 67 %, so the class between them
// holds 0.34. The class limits must be set, in increasing order, beforehand.
void BED_PERDIAM(Model& m, int layer) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
  auto& lay = sed.bedlay[static_cast<std::size_t>(layer - 1)];

  // The datasets, in increasing percentile.
  std::vector<int> slots;
  sed.nperdata = 0;
  for (int k = 1; k <= 13; ++k) {
    auto& slot = lay.dper[static_cast<std::size_t>(k - 1)];
    if (!slot.isset) continue;
    Array<float> v(m.geo.ncellsD);
    if (sed_read_cell_dataset(m, slot.file, slot.path, v) < 0) {
      slot.isset = false;
      DPER_READ_ERROR_MSG(m, slot.file, slot.path);
    }
    slot.val = std::move(v);
    ++sed.nperdata;
    // Slot numbers are kept because P and D are packed without the unset percentiles.
    slots.push_back(k);
  }
  const int n = sed.nperdata;
  if (n == 0)
    DIAG_PRINT_ERROR(m, "No percentile diameter datasets for bed layer composition PERCENTILES",
                     "  Bed Layer: " + std::to_string(layer));

  std::vector<float> P(static_cast<std::size_t>(n)), D(static_cast<std::size_t>(n));
  // C is indexed by limit number, 1 to nsed + 1; entry 0 is unused padding.
  std::vector<float> C(static_cast<std::size_t>(nsed) + 2);
  for (int i = 1; i <= ncells; ++i) {
    for (int j = 0; j < n; ++j) {
      const int k = slots[static_cast<std::size_t>(j)];
      P[static_cast<std::size_t>(j)] = static_cast<float>(SED_DEF::iper[static_cast<std::size_t>(k - 1)]);
      D[static_cast<std::size_t>(j)] = lay.dper[static_cast<std::size_t>(k - 1)].val(i);
      // A curve needs positive diameters that grow with the percentile.
      if (!(D[static_cast<std::size_t>(j)] > 0.0f) || (j > 0 && !(D[static_cast<std::size_t>(j)] >
                                                                   D[static_cast<std::size_t>(j - 1)])))
        DIAG_PRINT_ERROR(m, "Invalid percentile diameters for bed layer composition",
                         "  Bed Layer: " + std::to_string(layer), "  Cell: " + std::to_string(i),
                         "  D" + std::to_string(static_cast<int>(P[static_cast<std::size_t>(j)])) + ": " +
                             VSTRLZ(D[static_cast<std::size_t>(j)], "(f0.4)") + " mm",
                         "  Percentile diameters must be positive and grow with the percentile");
    }
    std::fill(C.begin(), C.end(), 0.0f);
    // Limits grow with l, so the search for the next one can start at the interval that held the
    // last.
    int g = 1;
    for (int l = 1; l <= nsed + 1; ++l) {
      const float x = sed.diamlim(l);
      // A limit finer than the first percentile stays at 0 %, so the class that spans D[0]
      // receives the whole fine tail.
      if (x < D[0]) continue;
      if (x > D[static_cast<std::size_t>(n - 1)]) {
        // Past the last percentile the curve is taken as complete: this limit and all coarser ones
        // get 100 %, which puts the coarse tail in the class that spans the last diameter.
        for (int ll = l; ll <= nsed + 1; ++ll) C[static_cast<std::size_t>(ll)] = 100.0f;
        break;
      }
      for (int j = g; j <= n - 1; ++j) {
        const float dj = D[static_cast<std::size_t>(j - 1)], dj1 = D[static_cast<std::size_t>(j)];
        if (dj < x && x <= dj1) {
          // The check above made the diameters strictly increasing, so the divisor is positive.
          const float w = std::clamp((x - dj) / (dj1 - dj), 0.0f, 1.0f);
          C[static_cast<std::size_t>(l)] = (1.0f - w) * P[static_cast<std::size_t>(j - 1)] +
                                           w * P[static_cast<std::size_t>(j)];
          g = j;
          break;
        }
      }
    }
    float sum = 0.0f;
    for (int k = 1; k <= nsed; ++k) {
      sed.pbk(i, k, layer) = (C[static_cast<std::size_t>(k + 1)] - C[static_cast<std::size_t>(k)]) / 100.0f;
      sum += std::max(sed.pbk(i, k, layer), 1.0e-20f);
    }
    // The sum falls short when the class limits do not cover the curve: a top limit at 67 % gives
    // 0.67. The fractions are still rescaled to 1 after the warning.
    if (sum < 0.8f) DIAG_PRINT_WARNING(m, "Sum of fractions is less than 0.8", " for cellID " + INT2STR(i));
    for (int k = 1; k <= nsed; ++k) sed.pbk(i, k, layer) /= sum;
  }
}

// Fills one layer class by class through a scratch column, then normalises the active cells; the
// entries beyond ncells are copied back but not rescaled.
void READ_PBK(Model& m, int layer, const std::string& file, const std::string& path) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
  const std::string ext = sed_file_ext(file);
  std::string laytext = layer < 10 ? " (" + std::to_string(layer) + ")" : " (" + std::to_string(layer) + ")";
  Array<float> col(m.geo.ncellsD);
  for (int k = 1; k <= nsed; ++k) {
    // Starting from the present fractions means that entries the reader leaves untouched keep
    // their values.
    for (int i = 1; i <= m.geo.ncellsD; ++i) col(i) = sed.pbk(i, k, layer);
    if (ext == "h5") {
      const std::string cls = std::string("_") + (k < 10 ? "0" : "") + std::to_string(k);
      const std::string stem = std::string(rtrim(path)) + cls;
      // The dataset with the layer number, else the one without it.
      std::string name;
      // For path P, class 3 and layer 2 this tries "P_03 (2)" and then "P_03". The order matters,
      // since a dataset without a layer number can serve several layers and must not hide a
      // layer's own.
      for (const std::string& candidate : {stem + laytext, stem}) {
        KovaInput in(file);
        if (in.open_file() < 0) DIAG_PRINT_ERROR(m, "Could not open file: ", file);
        if (in.open_group(candidate) >= 0) {
          name = candidate;
          break;
        }
      }
      if (name.empty())
        DIAG_PRINT_ERROR(m, "Could not read sediment fraction dataset", "  File: " + std::string(rtrim(file)),
                         "  Path: " + stem + laytext, "  Path: " + stem,
                         "  Bed Layer: " + std::to_string(layer) + "  Size class: " + std::to_string(k));
      int status = 0;
      READSCALH5(m, file, name, col, status);
      if (status < 0)
        DIAG_PRINT_ERROR(m, "Could not read sediment fraction dataset", "  File: " + std::string(rtrim(file)),
                         "  Path: " + name);
    } else {
      // A text file holds one field: every class reads the same file.
      sed_read_cell_dataset(m, file, path, col);
    }
    for (int i = 1; i <= m.geo.ncellsD; ++i) sed.pbk(i, k, layer) = col(i);
  }
  for (int i = 1; i <= ncells; ++i) {
    float sum = 0.0f;
    for (int k = 1; k <= nsed; ++k) sum += std::max(sed.pbk(i, k, layer), 1.0e-20f);
    for (int k = 1; k <= nsed; ++k) sed.pbk(i, k, layer) /= sum;
  }
}

// The percentile ip is passed on as a fraction, 50 becoming 0.5. Iterations only read the shared
// fractions and write their own dper(i), so they can run in parallel.
void SEDPERCENTILE_BEDLAYER(Model& m, int ip, int layer, Array<float>& dper) {
  const auto& sed = m.sed;
  const int ncells = m.geo.ncells, nsed = sed.nsed;
  const float p = static_cast<float>(ip) / 100.0f;
  const float* diam = sed.diam.data();
  const float* lim = sed.diamlim.data();
  const float* loglim = sed.logdiamlim.data();
  // The classes of one cell lie a full first dimension apart in pbk, so class k of cell i is at
  // base[(i - 1) + (k - 1) * stride].
  const long stride = sed.pbk.size(1);
  const float* base = &sed.pbk(1, 1, layer);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i)
    dper(i) = sed_percentile_diameter(nsed, diam, lim, loglim, base + (i - 1), stride, p);
}

void SEDPERCENTILE(Model& m, int ip, Array<float>& dper) { SEDPERCENTILE_BEDLAYER(m, ip, 1, dper); }

// Sets the thickness of layer 1 from the median diameter, so d50 must be up to date. In every
// branch the cap dbmax is applied last and wins over the lower bounds.
void MIXING_LAYER(Model& m) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells;
  // Without both wave arrays a run falls back to the formula without waves, whatever its mode.
  const bool waves = m.run.runmode >= 3 && m.wave.Worb.allocated() && m.wave.Wper.allocated();
  if (sed.mixconst) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i)
      sed.db(i, 1) = std::min(std::max(sed.dmconst, 2.0f * sed.d50(i)), sed.dbmax);
  } else if (!waves) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      const float d = sed.d50(i);
      // The ripple height grows with the grain alone and half of it is the layer: d = 0.0002 gives
      // a ripple of 0.0286 and a layer of 0.0143 before the bounds.
      const float ripple = 142.85715f * d;
      sed.db(i, 1) = std::min(std::max(0.5f * ripple, std::max(2.0f * d, sed.dmmin)), sed.dbmax);
    }
  } else {
    const auto& wave = m.wave;
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      const float d = sed.d50(i);
      // The small term keeps the divisor above zero when d is 0.
      const float psi = wave.Worb(i) * wave.Worb(i) / (sed.redgrav * d + 1.0e-15f);
      // Orbital velocity times period over 2 pi is the amplitude of the sinusoidal orbital motion
      // near the bed.
      const float a = wave.Worb(i) * wave.Wper(i) / 6.2831855f;
      float dw = 0.0f;
      // Wave ripples are 0.22 a up to psi = 10, then shrink to nothing at 250. The two pieces
      // nearly meet: at psi = 10 the second gives 2.8e-13 * 240^5 = 0.223. At psi = 150 it is down
      // to 0.0028 a.
      if (psi <= 10.0f) {
        dw = 0.22f * a;
      } else if (psi < 250.0f) {
        const float r = 250.0f - psi;
        dw = 2.8e-13f * a * r * r * r * r * r;
      }
      // Where the waves wash the ripples out (dw = 0) the grain-based height still applies, so the
      // layer does not collapse under strong waves.
      const float ripple = std::max(dw, 142.85715f * d);
      sed.db(i, 1) = std::min(std::max(0.5f * ripple, std::max(2.0f * d, sed.dmmin)), sed.dbmax);
    }
  }
}

}  // namespace zeb
