// The initial bed of a sediment run: class fractions of a bed layer from a
// log-normal distribution or from datasets, percentile diameters of the
// mixing layer and the mixing-layer thickness.
//
// Log-normal layers: in each cell, with mu = ln d50 and the log-spread s,
//   w(k) = (diamlim(k+1) - diamlim(k)) f_LN(diam(k); mu, s),   frac(k) = w(k) / sum_k max(w(k), 1e-20)
// where s = ln sigma (D50_SIGMA), ln sqrt(d84/d16) (D16_D50_D84) or
// ln (d90/d35)^0.61 (D35_D50_D90).  Diameters of one call share one unit
// (millimetres during the initialisation).
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct Model;

// Class limits spread evenly in ln d between the 0.1 % quantile of the finest
// cell (at least 0.05) and the 98 % quantile of the coarsest, the outer limits
// half a step beyond; nsed >= 2.
void D50SIGMA2DIAMLIM(int nsed, int ncells, const Array<float>& d50, float sigma, Array<float>& diamlim);
// Fractions of layer `layer` of pbk on cells 1..ncells.
void BED_D50SIGMA(int nsed, int ncells, const Array<float>& diam, const Array<float>& diamlim,
                  const Array<float>& d50, float sigma, Array<float, 3>& pbk, int layer);
void BED_D16D50D84(int nsed, int ncells, const Array<float>& diam, const Array<float>& diamlim,
                   const Array<float>& d16, const Array<float>& d50, const Array<float>& d84, Array<float, 3>& pbk,
                   int layer);
void BED_D35D50D90(int nsed, int ncells, const Array<float>& diam, const Array<float>& diamlim,
                   const Array<float>& d35, const Array<float>& d50, const Array<float>& d90, Array<float, 3>& pbk,
                   int layer);

// Layer `layer` from its percentile datasets (PERCENTILES): the cumulative
// curve, linear in d between the given percentiles, read at the class limits.
void BED_PERDIAM(Model& m, int layer);
// Layer `layer` from one fraction dataset per class ("<path>_01 (1)", else
// "<path>_01"), normalised in every cell.
void READ_PBK(Model& m, int layer, const std::string& file, const std::string& path);
// A percentile dataset that could not be read: reports it and stops the run.
[[noreturn]] void DPER_READ_ERROR_MSG(Model& m, const std::string& file, const std::string& path);

// Percentile ip (1..99) of the mixing layer (or of bed layer `layer`) into
// dper on the active cells [m].
void SEDPERCENTILE(Model& m, int ip, Array<float>& dper);
void SEDPERCENTILE_BEDLAYER(Model& m, int ip, int layer, Array<float>& dper);

// Mixing-layer thickness db(:, 1) of the active cells: constant, or half the
// ripple height (current ripples 1000/7 d50; wave ripples from the mobility
// number when waves act), between max(2 d50, dmmin) and dbmax.
void MIXING_LAYER(Model& m);

// A scalar cell dataset read by the extension of its file ("h5" or "txt",
// any letter case): the reader's status, or 1 for another extension.
int sed_read_cell_dataset(Model& m, const std::string& file, const std::string& path, Array<float>& values);
// The extension of a file in lower case.
std::string sed_file_ext(const std::string& file);

}  // namespace zeb
