// Friction set-up: the per-cell arrays and the roughness input (a constant,
// or one value per cell from a KOVA or a text dataset).
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "friction/fric_lib.h"
#include "input/in_kova_lib.h"
#include "input/in_lib.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void ROUGH_READ_ERROR_MSG(Model& m, const std::string& file, const std::string& path) {
  DIAG_PRINT_ERROR(m, "Could not find roughness dataset ", "        File: " + std::string(trim(file)),
                   "        Path: " + std::string(trim(path)), "  Check input files and restart");
}

void ROUGH_READ_ERROR_MSG2(Model& m, const std::string& file) {
  DIAG_PRINT_ERROR(m, "Could not find roughness dataset ", "        File: " + std::string(trim(file)),
                   "  Check input files and restart");
}

namespace {

// The array that holds the input of the method (1..3).
Array<float>& input_array(FRIC_DEF& fric) {
  return fric.ifric == 1 ? fric.cfrict : fric.ifric == 2 ? fric.coefman : fric.rough;
}

void load_dataset(Model& m) {
  auto& fric = m.fric;
  const std::string file(trim(fric.fricfile));
  const std::string name = kFricRoughNames[fric.ifric];
  if (file.empty()) {
    DIAG_PRINT_ERROR(m, "No roughness input for the bottom roughness method " + name,
                     "  Give a constant or a dataset for this method in the card file.");
  }
  Array<float>& target = input_array(fric);
  const std::string ext = TOLOWER(FILEEXT(file));
  int status = 0;
  if (ext == "h5") {
    READSCALH5(m, file, fric.fricpath, target, status);
    if (status < 0) ROUGH_READ_ERROR_MSG(m, file, fric.fricpath);
  } else if (ext == "txt") {
    READSCALTXT(m, file, target, status);
    if (status < 0) ROUGH_READ_ERROR_MSG2(m, file);
  } else {
    DIAG_PRINT_ERROR(m, "Unsupported roughness dataset file: " + file,
                     "  Extension: \"" + FILEEXT(file) + "\"  (method " + name + ")",
                     "  A roughness dataset is a KOVA file (.h5) or a text file (.txt).");
  }
  // A drag coefficient, a Manning n or a roughness height is a finite value
  // that is not negative, cell by cell.
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const float v = target(i);
    if (!(std::isfinite(v) && v >= 0.0f)) {
      DIAG_PRINT_ERROR(m, "Invalid value in the roughness dataset (" + name + "): " + list_directed(v),
                       "  File: " + file + (ext == "h5" ? "  Path: " + std::string(trim(fric.fricpath)) : ""),
                       "  Cell " + std::to_string(i) + " of " + std::to_string(m.geo.ncells),
                       "  The value must be a finite number that is not negative.");
    }
  }
  if (fric.ifric == 3) {
    // The dataset holds roughness heights; rough holds roughness lengths.
    for (Index i = target.lbound(1); i <= target.ubound(1); ++i) target(i) = std::max(target(i), 1.0e-5f) / 30.0f;
  }
}

// Dummy cells take the roughness of the first active cell they border, so
// that the three forms describe the bottom on both sides of a boundary face.
void fill_dummy_cells(Model& m) {
  const auto& geo = m.geo;
  auto& fric = m.fric;
  if (!geo.cell2cell.allocated()) return;
  for (int i = geo.ncells + 1; i <= geo.ncellsD; ++i) {
    for (int k = 1; k <= geo.nmaxfaces; ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb >= 1 && nb <= geo.ncells) {
        fric.cfrict(i) = fric.cfrict(nb);
        fric.coefman(i) = fric.coefman(nb);
        fric.rough(i) = fric.rough(nb);
        break;
      }
    }
  }
}

}  // namespace

void FRIC_INIT(Model& m) {
  auto& fric = m.fric;
  auto& sed = m.sed;
  const int n = m.geo.ncellsD;

  // 1-2. The per-cell state.
  for (auto* a : {&fric.coefman, &fric.cfrict, &fric.uelwc, &fric.taub, &fric.ustar}) {
    a->allocate(n);
    a->fill(0.0f);
  }
  fric.rough.allocate(n);
  fric.rough.fill(1.0e-5f);
  if (m.com.nfsch == 0) {
    fric.fdrag.allocate(n);
    fric.fdrag.fill(0.0f);
  }

  // 3. The roughness input.
  if (fric.fricconst) {
    if (fric.ifric == 1) fric.cfrict.fill(fric.fricval);
    else if (fric.ifric == 2) fric.coefman.fill(fric.fricval);
    else if (fric.ifric == 3) fric.rough.fill(fric.fricval / 30.0f);
  } else if (fric.ifric >= 1 && fric.ifric <= 3) {
    load_dataset(m);
    fill_dummy_cells(m);
  }

  // 4. Bed-slope factor.
  fric.fbslope.allocate(n);
  fric.fbslope.fill(1.0f);

  // 5. Wave-current coefficients.
  if (fric.iwavcur > 1) FRIC_WAVCUR_INIT(fric);

  // 6. Bedform state of the dynamic roughness, and grain sizes when the
  // sediment model does not provide them.
  if (fric.ifric == 0) {
    for (auto* a : {&fric.riplen, &fric.riphgt, &fric.ripaux, &fric.dunelen, &fric.dunehgt, &fric.megalen,
                    &fric.megahgt, &fric.rhripple, &fric.rhmegarip, &fric.rhdune, &fric.rhgrain, &fric.rhtrans}) {
      a->allocate(n);
      a->fill(0.0f);
    }
    if (!sed.sedtrans) {
      sed.d50.allocate(n);
      sed.d90.allocate(n);
      sed.d50.fill(sed.singlesize ? sed.d50const / 1000.0f : 0.2f / 1000.0f);
      for (int i = 1; i <= n; ++i) sed.d90(i) = 1.5f * sed.d50(i);
    }
  }
}

}  // namespace zeb
