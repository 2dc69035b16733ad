// The sediment state of a hot start: what the KOVA and DEK ASCII hot-start
// files hold of it, how it is read back, and the start state it gives.
//
// KOVA hot-start datasets after the flow (path <path><name>):
//   Depth                       -zb over every cell         m
//   Concentration               Ctk of the one class        kg/m^3
//   Concentration_01 ...        Ctk of each class           kg/m^3   (several classes)
//   Thickness (1), Fraction_01 (1) ... Fraction_NN (1), Thickness (2) ...
//                               db of each layer, then pbk of each class in it
// DEK ASCII: the same fields in files "<prefix>_depth.dat", "_conc.dat" or
// "_conc_01.dat" ..., "_thick(1).dat", "_frac_01(1).dat" ...
//
// Every dataset that is missing falls back with a warning: the grid's bed,
// equilibrium concentrations, layer thicknesses from the settings, the bed
// composition from the percentile datasets or the set-up's.
#include <cmath>
#include <string>

#include "core/model.h"
#include "hot_start/hot_lib.h"
#include "kova/kova.h"
#include "input/in_kova_lib.h"
#include "main/subsystems.h"
#include "output/out_dek.h"
#include "output/out_lib.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_step.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

std::string two_digits(int k) { return (k < 10 ? "_0" : "_") + std::to_string(k); }

// Column k of a class array into a cell array.
Array<float> class_column(const Array<float, 2>& a, int k, int n) {
  Array<float> c(n);
  for (int i = 1; i <= n; ++i) c(i) = a(i, k);
  return c;
}
Array<float> layer_column(const Array<float, 3>& a, int k, int l, int n) {
  Array<float> c(n);
  for (int i = 1; i <= n; ++i) c(i) = a(i, k, l);
  return c;
}

// Whether the file holds the dataset group path (no HDF5 report when not).
bool has_group(hid_t fid, const std::string& path) {
  hid_t gid = -1;
  int err = 0;
  KV_OPEN_GROUP(fid, path, gid, err);
  if (err < 0) return false;
  KV_CLOSE_GROUP(gid, err);
  return true;
}

// The size classes a KOVA hot-start file was written with: the count of its
// class concentrations "Concentration_01" ... (or bed fractions of the top
// layer), 1 for the one-class "Concentration", 0 when it holds no sediment.
int kova_hot_class_count(const std::string& file, const std::string& base) {
  hid_t fid = -1;
  int err = 0;
  KV_OPEN_FILE(file, true, fid, err);
  if (err < 0) return 0;
  int n = 0;
  while (n < 99 && (has_group(fid, base + "Concentration" + two_digits(n + 1)) ||
                    has_group(fid, base + "Fraction" + two_digits(n + 1) + " (1)")))
    ++n;
  if (n == 0 && has_group(fid, base + "Concentration")) n = 1;
  KV_CLOSE_FILE(fid, err);
  return n;
}

}  // namespace

// A hot start takes the sediment state class by class: a file of other
// classes would drop some of them (the fractions left no longer add up to 1)
// or leave some unset.  A file without sediment (a flow-only hot start) is
// no such case: the run's set-up gives the sediment state, as it warns.
void hot_check_class_count(Model& m, int file_classes, const std::string& file) {
  const int run_classes = m.sed.nsed;
  if (file_classes == 0 || file_classes == run_classes) return;
  DIAG_PRINT_ERROR(m, "The hot-start file holds another number of sediment size classes than the run: " + file,
                   "  Size classes in the file: " + std::to_string(file_classes) +
                       ", size classes of the run: " + std::to_string(run_classes),
                   "  The bed composition and concentrations cannot be carried over class by class.",
                   "  Start the run cold, or give it the size classes of the run that wrote the file.");
}

void hot_write_kova_sediment(Model& m, const std::string& file, const std::string& path, float t) {
  const auto& sed = m.sed;
  if (!sed.sedtrans) return;
  const int n = m.geo.ncellsD;
  Array<float> depth(n);
  for (int i = 1; i <= n; ++i) depth(i) = -m.geo.zb(i);
  WRITESCALH5(m, file, path, "Depth", depth, "m", t, 1);
  if (sed.nsed == 1) {
    WRITESCALH5(m, file, path, "Concentration", class_column(sed.Ctk, 1, n), "kg/m^3", t, 1);
    return;
  }
  for (int k = 1; k <= sed.nsed; ++k)
    WRITESCALH5(m, file, path, "Concentration" + two_digits(k), class_column(sed.Ctk, k, n), "kg/m^3", t, 1);
  for (int l = 1; l <= sed.nlay; ++l) {
    const std::string L = " (" + std::to_string(l) + ")";
    Array<float> db(n);
    for (int i = 1; i <= n; ++i) db(i) = sed.db(i, l);
    WRITESCALH5(m, file, path, "Thickness" + L, db, "m", t, 1);
    for (int k = 1; k <= sed.nsed; ++k)
      WRITESCALH5(m, file, path, "Fraction" + two_digits(k) + L, layer_column(sed.pbk, k, l, n), "none", t, 1);
  }
}

void hot_write_sup_sediment(Model& m, const std::string& stage) {
  const auto& sed = m.sed;
  if (!sed.sedtrans) return;
  const int n = dek_count(m);
  const int nd = m.geo.ncellsD;
  Array<float> depth(nd);
  for (int i = 1; i <= nd; ++i) depth(i) = -m.geo.zb(i);
  WRITE_SCAL_DAT_FILE(m, stage, "Depth", "depth", dek_values(depth, n), DekFile::hot_start);
  if (sed.nsed == 1) {
    WRITE_SCAL_DAT_FILE(m, stage, "Concentration", "conc", dek_values(class_column(sed.Ctk, 1, nd), n),
                        DekFile::hot_start);
    return;
  }
  for (int k = 1; k <= sed.nsed; ++k)
    WRITE_SCAL_DAT_FILE(m, stage, "Concentration" + two_digits(k), "conc" + two_digits(k),
                        dek_values(class_column(sed.Ctk, k, nd), n), DekFile::hot_start);
  for (int l = 1; l <= sed.nlay; ++l) {
    const std::string L = "(" + std::to_string(l) + ")";
    Array<float> db(nd);
    for (int i = 1; i <= nd; ++i) db(i) = sed.db(i, l);
    WRITE_SCAL_DAT_FILE(m, stage, "Thickness" + L, "thick" + L, dek_values(db, n), DekFile::hot_start);
    for (int k = 1; k <= sed.nsed; ++k)
      WRITE_SCAL_DAT_FILE(m, stage, "Fraction" + two_digits(k) + L, "frac" + two_digits(k) + L,
                          dek_values(layer_column(sed.pbk, k, l, nd), n), DekFile::hot_start);
  }
}

// Thickness fallback: every layer dbmax, layer 2 dbmax - dmconst, the mixing layer dmconst.
void hot_default_thickness(Model& m) {
  auto& sed = m.sed;
  DIAG_PRINT_WARNING(m, "Unable to find initial bed layer thickness",
                     "  Setting thickness of layers to maximum thickness except for mixing layer thickness");
  const int n = m.geo.ncellsD;
  for (int i = 1; i <= n; ++i) {
    for (int l = 1; l <= sed.nlay; ++l) sed.db(i, l) = sed.dbmax;
    if (sed.nlay >= 2) sed.db(i, 2) = sed.dbmax - sed.dmconst;
    sed.db(i, 1) = sed.dmconst;
  }
}

void hot_derived_sediment(Model& m) {
  auto& sed = m.sed;
  if (sed.diamlim.allocated()) {
    if (!sed.logdiamlim.allocated()) sed.logdiamlim.allocate(static_cast<int>(sed.diamlim.size()));
    for (int k = 1; k <= static_cast<int>(sed.diamlim.size()); ++k) sed.logdiamlim(k) = std::log(sed.diamlim(k));
  }
  if (sed.nsed > 1) {
    if (sed.d50.allocated()) SEDPERCENTILE(m, 50, sed.d50);
    if (sed.d90.allocated()) SEDPERCENTILE(m, 90, sed.d90);
  }
  const int n = m.geo.ncellsD;
  for (int k = 1; k <= sed.nsed; ++k)
    for (int i = 1; i <= n; ++i) {
      sed.Ctk1(i, k) = sed.Ctk(i, k);
      if (sed.pbk1.allocated()) sed.pbk1(i, k) = sed.pbk(i, k, 1);
    }
  if (sed.db1.allocated() && sed.db.allocated()) sed.db1 = sed.db;
}

void hot_read_kova_sediment(Model& m, const std::string& file, const std::string& base) {
  auto& sed = m.sed;
  auto& geo = m.geo;
  auto& hot = m.hot;
  if (!sed.sedtrans) return;
  hot_check_class_count(m, kova_hot_class_count(file, base), std::string(rtrim(hot.icfile)));
  const int n = geo.ncellsD;
  int nsteps = 0, status = -1;
  double reftime = 0.0;
  float time = 0.0f;
  Array<float> work(n);
  auto read = [&](const std::string& name, Array<float>& into) {
    READSCALLASTH5(m, file, base + name, nsteps, into, reftime, time, status);
    return status >= 0;
  };

  // a. Bed from the depths; the dummy cells keep theirs.
  for (int i = 1; i <= n; ++i) work(i) = -geo.zb(i);
  if (read("Depth", work)) {
    DIAG_PRINT_MESSAGE(m, "Read initial water depths: " + base + "Depth");
    for (int i = 1; i <= geo.ncells; ++i) geo.zb(i) = -work(i);
    sed.zb1 = geo.zb;
  } else {
    DIAG_PRINT_WARNING(m, "Unable to find depths ", "   Using grid depths as depths");
  }

  // b. One class.
  if (sed.nsed == 1) {
    for (int i = 1; i <= n; ++i) work(i) = sed.Ctk(i, 1);
    if (read("Concentration", work)) {
      DIAG_PRINT_MESSAGE(m, "Read sediment concentrations: " + base + "Concentration");
      for (int i = 1; i <= n; ++i) sed.Ctk(i, 1) = work(i);
    } else {
      DIAG_PRINT_WARNING(m, "Unable to find initial sediment concentrations",
                         "   Setting initial sediment concentrations to equilibrium concentration");
      hot.hotsedequil = true;
    }
    hot_derived_sediment(m);
    return;
  }

  // c. Layer thicknesses, in the three name forms.
  auto layer_text = [](int l, int form) {
    const std::string num = "(" + std::to_string(l) + ")";
    return form == 0 ? num : (form == 1 ? " " + num : "_" + num);
  };
  for (int l = 1; l <= sed.nlay; ++l) {
    bool found = false;
    for (int form = 0; form < 3 && !found; ++form) {
      const std::string name = "Thickness" + layer_text(l, form);
      for (int i = 1; i <= n; ++i) work(i) = sed.db(i, l);
      if (read(name, work)) {
        found = true;
        DIAG_PRINT_MESSAGE(m, "Read bed layer thickness: " + base + name);
        for (int i = 1; i <= n; ++i) sed.db(i, l) = work(i);
      }
    }
    if (!found) {
      hot_default_thickness(m);
      break;
    }
  }

  // d. Bed composition, class by class in every layer.
  bool complete = true;
  for (int l = 1; l <= sed.nlay && complete; ++l) {
    for (int k = 1; k <= sed.nsed && complete; ++k) {
      bool found = false;
      for (int form = 0; form < 3 && !found; ++form) {
        const std::string name = "Fraction" + two_digits(k) + layer_text(l, form);
        for (int i = 1; i <= n; ++i) work(i) = sed.pbk(i, k, l);
        if (read(name, work)) {
          found = true;
          DIAG_PRINT_MESSAGE(m, "Read bed composition: " + base + name);
          for (int i = 1; i <= n; ++i) sed.pbk(i, k, l) = work(i);
        }
      }
      if (!found) {
        DIAG_PRINT_WARNING(m, "Problem reading bed composition", "  Setting the bed composition to the default values");
        complete = false;
      }
    }
  }

  // e. The composition from percentile datasets (millimetres).
  if (!complete) {
    Array<float> d35(n);
    if (sed.d50.size() != static_cast<std::size_t>(n)) sed.d50.allocate(n);
    if (sed.d90.size() != static_cast<std::size_t>(n)) sed.d90.allocate(n);
    auto composition = [&](auto compute) {
      for (int k = 1; k <= static_cast<int>(sed.diam.size()); ++k) sed.diam(k) *= 1000.0f;
      for (int k = 1; k <= static_cast<int>(sed.diamlim.size()); ++k) sed.diamlim(k) *= 1000.0f;
      compute();
      for (int k = 1; k <= static_cast<int>(sed.diam.size()); ++k) sed.diam(k) /= 1000.0f;
      for (int k = 1; k <= static_cast<int>(sed.diamlim.size()); ++k) sed.diamlim(k) /= 1000.0f;
      for (int l = 2; l <= sed.nlay; ++l)
        for (int k = 1; k <= sed.nsed; ++k)
          for (int i = 1; i <= n; ++i) sed.pbk(i, k, l) = sed.pbk(i, k, 1);
    };
    if (read("D35", d35) && status == 0) {
      if (read("D90", sed.d90)) DIAG_PRINT_MESSAGE(m, "Read D90 dataset: " + base + "D90");
      else DIAG_PRINT_WARNING(m, "Unable to find initial D90 dataset");
      read("D50", sed.d50);
      DIAG_PRINT_MESSAGE(m, "  Read initial D35, D50 and D90 datasets ",
                         "    Calculating bed composition based on D35, D50, and D90 datasets");
      composition([&] { BED_D35D50D90(sed.nsed, geo.ncells, sed.diam, sed.diamlim, d35, sed.d50, sed.d90, sed.pbk, 1); });
    } else {
      DIAG_PRINT_WARNING(m, "Unable to find initial D35 dataset");
      if (read("D50", sed.d50)) {
        DIAG_PRINT_MESSAGE(m, "Read D50 dataset ", "   Calculating bed composition based on D50 dataset and standard deviation");
        const float sigma = sed.bedlay.empty() ? 1.0f : sed.bedlay.front().sigma;
        composition([&] { BED_D50SIGMA(sed.nsed, geo.ncells, sed.diam, sed.diamlim, sed.d50, sigma, sed.pbk, 1); });
      } else {
        DIAG_PRINT_WARNING(m, "Unable to find initial D50 dataset");
      }
    }
  }

  // f. Concentrations: the total split by the mixing layer, else per class.
  for (int i = 1; i <= n; ++i) work(i) = 0.0f;
  if (read("Concentration", work)) {
    DIAG_PRINT_MESSAGE(m, "Read sediment concentration: " + base + "Concentration");
    for (int k = 1; k <= sed.nsed; ++k)
      for (int i = 1; i <= n; ++i) {
        sed.Ctkstar(i, k) = work(i) * sed.pbk(i, k, 1);
        sed.Ctk(i, k) = sed.Ctkstar(i, k);
      }
  } else {
    for (int k = 1; k <= sed.nsed; ++k) {
      const std::string name = "Concentration" + two_digits(k);
      for (int i = 1; i <= n; ++i) work(i) = sed.Ctk(i, k);
      if (!read(name, work)) {
        DIAG_PRINT_WARNING(m, "Unable to find initial sediment concentrations",
                           "   Setting initial sediment concentrations to equilibrium concentration");
        hot.hotsedequil = true;
        break;
      }
      DIAG_PRINT_MESSAGE(m, "Read sediment concentration: " + base + name);
      for (int i = 1; i <= n; ++i) sed.Ctk(i, k) = work(i);
    }
  }

  // g. What follows from the state read.
  hot_derived_sediment(m);
}

void hot_sup_sediment_fallbacks(Model& m, const HotSupSeen& seen) {
  auto& sed = m.sed;
  if (!sed.sedtrans) return;
  // The super file lists one concentration file per class of the run that wrote it.
  hot_check_class_count(m, seen.conc, std::string(rtrim(m.hot.icfile)));
  if (!seen.depth) DIAG_PRINT_WARNING(m, "Unable to find depths ", "   Using grid depths as depths");
  bool conc = seen.conc >= sed.nsed;
  if (!conc) {
    DIAG_PRINT_WARNING(m, "Unable to find initial sediment concentrations",
                       "   Setting initial sediment concentrations to equilibrium concentration");
    m.hot.hotsedequil = true;
  }
  if (sed.nsed > 1) {
    if (seen.thick < sed.nlay) hot_default_thickness(m);
    if (seen.frac < sed.nsed * sed.nlay)
      DIAG_PRINT_WARNING(m, "Problem reading bed composition", "  Keeping the bed composition of the set-up");
  }
  hot_derived_sediment(m);
}

void hot_init_sediment(Model& m) {
  if (!m.sed.sedtrans) return;
  if (m.hot.hotsedequil) sed_hot_equilibrium(m);
}

}  // namespace zeb
