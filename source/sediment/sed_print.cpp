// The sediment block of the set-up summary, written to the screen and then to
// the diagnostic log: model, formula, timing, properties, size classes,
// adaptation, hard bottom, avalanching, scaling, bed slope, hiding, mixing,
// bed layers with their composition, and numerical settings, as the
// initialisation left them.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_def.h"
#include "main/subsystems.h"
#include "schemes/comp_lib.h"
#include "solvers/solv_def.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// One blank, the label, the value from column 40 (over the end of a longer label).
std::string labelled(std::string_view label, std::string_view value) {
  // Index 39 is column 40, so the padding comes first: replace throws std::out_of_range when its
  // start lies beyond the end of the string. A longer label gives way to the value. "  Constant
  // Total Load Correction Factor: " with its leading blank fills 42 columns, so a four-character
  // value overwrites columns 40 to 42 and ends in column 43.
  std::string s = " " + std::string(label);
  if (s.size() < 39) s.resize(39, ' ');
  const std::size_t end = 39 + value.size();
  if (s.size() < end) s.resize(end, ' ');
  s.replace(39, value.size(), value);
  return s;
}
std::string f2(float v) { return VSTRLZ(v, "(f0.2)"); }
std::string f3(float v) { return VSTRLZ(v, "(f0.3)"); }
std::string f4(float v) { return VSTRLZ(v, "(f0.4)"); }

template <class Table>
std::string name_of(const Table& names, int k) {
  // k counts from 0 here. A code outside the table gives an empty text, so an unexpected option
  // prints as a bare label instead of reading past the table.
  return k >= 0 && k < static_cast<int>(names.size()) ? std::string(rtrim(names[static_cast<std::size_t>(k)])) : "";
}
// Option codes that count from 1.
template <class Table>
std::string name_from_1(const Table& names, int k) {
  // Code 1 picks the first entry; code 0 becomes -1 and so ends as an empty text in name_of.
  return name_of(names, k - 1);
}

// The list holds four values in the table with Shields columns and three in the one without. In
// the short table the shape factor is therefore the last list value, with four decimals, while as
// fifth value it gets three.
std::string class_row(int k, std::initializer_list<float> four, float fifth, bool has_fifth) {
  std::string s = "    " + fmt_i(k, 3) + " ";
  for (float v : four) s += "   " + fmt_f(v, 10, 4);
  if (has_fifth) s += "  " + fmt_f(fifth, 10, 3);
  return s;
}

// Bounds and diameter arrive in mm. pct holds three values for a computed distribution (minimum,
// maximum, mean) and a single one for a composition given directly as class fractions.
std::string dist_row(int k, float lo, float hi, float d, std::initializer_list<float> pct) {
  std::string s = "    " + fmt_i(k, 5);
  for (float v : {lo, hi, d}) s += "  " + fmt_f(v, 8, 3);
  s += "    ";
  for (float v : pct) s += "   " + fmt_f(v, 8, 2);
  return s;
}

// Minimum, maximum and mean share one flat layout, with the class running fastest. The vectors
// stay empty for a single grain size, so they may be read only where singlesize is false.
struct LayerStats {
  int nsed = 0;
  std::vector<float> lo, hi, mean;  // (k, l) at (l - 1) nsed + k - 1 [%]
  // k and l count from 1 and are not checked. With 5 classes, class 2 of layer 3 lies at 2 * 5 + 2
  // - 1 = 11.
  float& at(std::vector<float>& v, int k, int l) {
    return v[static_cast<std::size_t>((l - 1) * nsed + k - 1)];
  }
};

// Collects the finished lines without writing any, which leaves the output to SED_PRINT. The order
// of the calls below is the order of the report, and many lines depend on the option printed just
// before them.
std::vector<std::string> sed_summary_lines(Model& m) {
  const auto& sed = m.sed;
  std::vector<std::string> out;
  // add puts a value into the aligned column; head writes free text, used for section titles,
  // table headings and rows whose value follows directly.
  auto add = [&out](std::string_view label, const std::string& value) { out.push_back(labelled(label, value)); };
  auto head = [&out](std::string_view text) { out.push_back(" " + std::string(text)); };

  out.emplace_back("");
  // With transport off the function ends here, before it reads any size, layer or option of the
  // sediment model.
  if (!sed.sedtrans) {
    add("Sediment Transport:", "OFF");
    return out;
  }
  const int nsed = sed.nsed, nlay = sed.nlay, ncells = m.geo.ncells;

  // Layer statistics of the fractions [%].
  LayerStats st;
  // The statistics are gathered in one go before any line is made, since the layer tables further
  // down look them up by class and layer.
  if (!sed.singlesize) {
    st.nsed = nsed;
    const std::size_t sz = static_cast<std::size_t>(nsed) * static_cast<std::size_t>(nlay);
    // The start values lie far outside 0 to 100 %, so the first cell replaces both the minimum and
    // the maximum.
    st.lo.assign(sz, 1.0e6f);
    st.hi.assign(sz, -1.0e6f);
    st.mean.assign(sz, 0.0f);
    for (int l = 1; l <= nlay; ++l)
      for (int k = 1; k <= nsed; ++k) {
        float sum = 0.0f;
        // Every cell counts the same whatever its area, so the mean is one over cells and not over
        // bed surface.
        for (int i = 1; i <= ncells; ++i) {
          const float p = sed.pbk(i, k, l) * 100.0f;
          st.at(st.lo, k, l) = std::min(st.at(st.lo, k, l), p);
          st.at(st.hi, k, l) = std::max(st.at(st.hi, k, l), p);
          sum += sed.pbk(i, k, l);
        }
        // The sum is kept in fractions and turned into percent once. Fractions 0.2 and 0.3 in two
        // cells give a minimum of 20, a maximum of 30 and a mean of 0.5 * 100 / 2 = 25.
        st.at(st.mean, k, l) = sum * 100.0f / static_cast<float>(ncells);
      }
  }

  add("Sediment Transport:", "ON");
  add("  Transport Model:", name_from_1(kSedModelNames, sed.isedmodel));
  if (sed.isedmodel == 1) add("  Max Total-load Conc. Capacity:", f2(sed.capmax) + " kg/m^3");
  add("  Transport Capacity Formula:", name_from_1(kCapacityNames, sed.icapac));
  head("  Timing");
  // Both time step lines print the same value, the model step m.com.dt.
  add("    Transport Time Step:", f2(m.com.dt) + " sec");
  add("    Morphologic Time Step:", f2(m.com.dt) + " sec");
  add("    Morphology Starting Time:", f2(sed.tstartmorph) + " hrs");
  if (nsed > 1) add("    Composition Starting Time:", f2(sed.tstartbedcomp) + " hrs");
  head("  Sediment Properties");
  add("    Density:", f2(sed.rhosed) + " kg/m^3");
  add("    Porosity:", f2(sed.poros));

  // Decides for the whole block whether the threshold of motion is shown, in the class table as
  // well as in the single-size list.
  const bool shields = sed.icapac == 1 || sed.icapac == 3;
  if (!sed.singlesize) {
    if (shields) {
      head("    Size   Characteristic    Fall        Shields    Critical   Corey Shape");
      head("    Class   Diameter,mm   Velocity,m/s  Parameter   Stress,Pa     Factor");
      for (int k = 1; k <= nsed; ++k)
        out.push_back(class_row(k, {sed.diam(k) * 1000.0f, sed.wsfall(k), sed.thetacr(k), sed.taucr(k)},
                                sed.coreyshape(k), true));
    } else {
      head("    Size   Characteristic    Fall      Corey Shape");
      head("    Class   Diameter,mm   Velocity,m/s   Factor");
      for (int k = 1; k <= nsed; ++k)
        out.push_back(class_row(k, {sed.diam(k) * 1000.0f, sed.wsfall(k), sed.coreyshape(k)}, 0.0f, false));
    }
  } else {
    // Diameters are held in metres, so 0.0002 prints as 0.2 mm to three decimals.
    add("    Characteristic Diameter:", f3(sed.diam(1) * 1000.0f) + "mm");
    add("    Fall Velocity:", f4(sed.wsfall(1)) + " m/s");
    add("    Corey Shape Factor:", f4(sed.coreyshape(1)));
    if (shields) {
      add("    Shields Parameter:", f4(sed.thetacr(1)));
      add("    Critical Shear Stress:", f4(sed.taucr(1)) + " Pa");
    }
    // The first flag that is set wins, and with none set no origin is printed. The warning about
    // the D50 dataset belongs to the constant grain size alone.
    if (sed.d50avgdiam) {
      head("    Grain Size Determined from D50 Dataset");
    } else if (sed.transgrain) {
      head("    Transport Grain Size Specified");
    } else if (sed.constgrain) {
      head("    Constant Grain Size Specified");
      if (sed.vard50) head("      WARNING: D50 Dataset will be Ignored");
    }
  }

  head("  Total-load Adaptation Coefficient");
  add("    Method:", name_from_1(kAdaptTotNames, sed.iadapttot));
  // Methods 1 to 4 are described by their own length, time or files. Methods 5 and 6 instead list
  // a bed-load and a suspended-load method, each with the parameter its own code calls for; other
  // codes there show the method name only.
  switch (sed.iadapttot) {
    case 1: add("    Adaptation length:", f2(sed.Ltot) + " m"); break;
    case 2: add("    Adaptation time:", f2(sed.Ttot) + " sec"); break;
    case 3:
      add("    Adaptation length file:", std::string(rtrim(sed.adaptlenfile)));
      add("    Adaptation length path:", std::string(rtrim(sed.adaptlenpath)));
      break;
    case 4:
      add("    Erosion length:", f2(sed.Ltoteros) + " m");
      add("    Deposition length:", f2(sed.Ltotdepo) + " m");
      break;
    case 5:
    case 6:
      head("  Bed-load Adaptation Coefficient");
      add("    Method:", name_from_1(kAdaptBedNames, sed.iadaptbed));
      if (sed.iadaptbed == 1) add("    Adaptation length:", f2(sed.Lbed) + " m");
      else if (sed.iadaptbed == 2) add("    Adaptation time:", f2(sed.Tbed) + " sec");
      else if (sed.iadaptbed == 5) add("    Depth dependant factor:", f2(sed.fdepthbed));
      head("  Suspended-load Adaptation Coefficient ");
      add("    Method:", name_from_1(kAdaptSusNames, sed.iadaptsus));
      if (sed.iadaptsus == 1) add("    Adaptation length:", f2(sed.Lsus) + " m");
      else if (sed.iadaptsus == 2) add("    Adaptation time:", f2(sed.Tsus) + " sec");
      else if (sed.iadaptsus == 3) add("    Adaptation coefficient:", f2(sed.alphasus));
      break;
    default: break;
  }

  if (sed.hardbottom) {
    add("  Hardbottom:", "ON");
    add("    Hardbottom file:", std::string(rtrim(sed.hardbottomfile)));
    // The path gets a line only if something is left after trimming, whereas the file line appears
    // even when blank.
    if (!rtrim(sed.hardbottompath).empty()) add("    Hardbottom path:", std::string(rtrim(sed.hardbottompath)));
  } else {
    add("  Hardbottom:", "OFF");
  }
  if (sed.useaval) {
    add("  Avalanching:", "ON");
    // The model keeps the tangent of the repose angle. The arctangent gives radians, and
    // 0.017453292 is pi/180: a tangent of 0.6249 prints as 32 degrees.
    add("    Repose angle:", f2(std::atan(sed.tanrepose) / 0.017453292f) + " deg");
    add("    Relaxation coefficient:", f2(sed.avalrelax));
    add("    Maximum iterations:", std::to_string(sed.navalmax));
  } else {
    add("  Avalanching:", "OFF");
  }

  head("  Scaling factors ");
  add("    Suspended Load:", f2(sed.scalesus));
  add("    Bed Load:", f2(sed.scalebed));
  add("    Morphologic:", f2(sed.morfac0));
  if (sed.morfacrampdur > 0.0f) add("      Ramp duration (hrs):", f2(sed.morfacrampdur));

  head("  Bed slope effects");
  add("    Diffusion coefficient:", f2(sed.bedslopecoef));
  // This name table is indexed from 0, unlike the transport and adaptation methods above, so it
  // goes through name_of directly.
  add("    Transport Correction:", name_of(kBedSlopeNames, sed.ibedslope));
  // These are the two factors that BEDSLOPECOR_BAILARD reads, one for each part of the load.
  if (sed.ibedslope == 2) {
    add("    Bed-load coefficient:", f2(sed.slopecoefbed));
    add("    Susp-load coefficient:", f2(sed.slopecoefsus));
  }

  // Hiding and exposure matter once grain sizes differ, either from cell to cell (vard50) or
  // between classes in a cell.
  if (sed.vard50 || !sed.singlesize) {
    head("  Hiding and Exposure");
    add("    Formulation:", name_of(kHidExpNames, sed.ihidexpform));
    if (sed.ihidexpform == 2 || sed.ihidexpform == 3) add("    Coefficient:", f2(sed.hidexpcoef));
  }
  if (sed.isedmodel < 3) {
    if (sed.constmix) add("  Constant Mixing Coefficient:", f2(sed.mixcoefconst));
    else add("  Schmidt Number:", f2(sed.schmidt));
  }
  add("  Inflow Loading Factor:", f2(sed.sedinflowfac));
  if (sed.isedmodel < 3) {
    if (sed.ibtk == 0) add("  Constant Total Load Correction Factor: ", f2(sed.btkconst));
    else if (sed.ibtk == 1) add("  Concentration profile:", "EXPONENTIAL    (Used for Total Load Correction Factor)");
    else add("  Concentration profile:", "ROUSE    (Used for Total Load Correction Factor)");
  }

  if (!sed.singlesize) {
    head("  Mixing Layer");
    if (sed.mixconst) {
      add("    Formulation:", "CONSTANT");
      add("    Thickness:", f2(sed.dmconst));
    } else {
      add("    Formulation:", "AUTOMATIC");
    }
    add("  Minimum Layer Thickness:", f2(sed.dbmin));
    add("  Maximum Layer Thickness:", f2(sed.dbmax));
    add("  Number of Bed Layers:", std::to_string(nlay));

    // iperpos is indexed by the percentile itself and holds a position counted from 1, hence the -
    // 1. The result refers to the dataset inside the layer and is not a copy.
    auto slot = [&](const BED_LAYER& lay, int p) -> const DPER_DATASET& {
      return lay.dper[static_cast<std::size_t>(sed.iperpos[static_cast<std::size_t>(p)] - 1)];
    };
    // Class k lies between limits k and k + 1, so diamlim must hold one entry more than there are
    // classes.
    auto distribution = [&](int l) {
      head("    Layer grain size distribution summary (all cells)");
      head("            Lower     Upper  Characteristic   Minimum    Maximum     Mean");
      head("    Class  bound,mm  bound,mm  diameter,mm   fraction,% fraction,% fraction,%");
      for (int k = 1; k <= nsed; ++k)
        out.push_back(dist_row(k, sed.diamlim(k) * 1000.0f, sed.diamlim(k + 1) * 1000.0f, sed.diam(k) * 1000.0f,
                               {st.at(st.lo, k, l), st.at(st.hi, k, l), st.at(st.mean, k, l)}));
    };
    auto files = [&](const BED_LAYER& lay, std::initializer_list<int> pcts) {
      for (int p : pcts) {
        const auto& s = slot(lay, p);
        add("    D" + fmt_i(p, 2) + " Dataset File:", std::string(rtrim(s.file)));
        add("    ----------- Path:", std::string(rtrim(s.path)));
      }
    };
    for (int l = 1; l <= std::min(nlay, static_cast<int>(sed.bedlay.size())); ++l) {
      const auto& lay = sed.bedlay[static_cast<std::size_t>(l - 1)];
      // A layer with code 0 has no composition of its own and gets no block; it is covered by the
      // range in the heading of the described layer above it.
      if (lay.icomp == 0) continue;
      // The range runs to just before the next described layer, or to the bottom. With codes 1, 0,
      // 0, 4, 0 the headings read 1 - 3 and 4 - 5. The statistics under a heading are those of its
      // first layer only.
      int last = nlay;
      for (int j = l + 1; j <= nlay; ++j)
        if (sed.bedlay[static_cast<std::size_t>(j - 1)].icomp != 0) {
          last = j - 1;
          break;
        }
      if (last == l) add("   Bed Layer: ", std::to_string(l));
      else add("   Bed Layers: ", fmt_i(l, 2) + " - " + fmt_i(last, 2));
      add("    Layer Thickness Method:", name_of(kThickNames, lay.ithick));
      // Method codes below 3 print a thickness in metres; from 3 on the thickness comes from a
      // dataset, so its file and path are shown instead.
      if (lay.ithick < 3) {
        add("    Layer Thickness:", f2(lay.thick) + " m");
      } else {
        add("    Layer Thickness Dataset File:", std::string(rtrim(lay.thickfile)));
        add("    ----------------------- Path:", std::string(rtrim(lay.thickpath)));
      }
      add("    Composition Method:", name_of(kCompNames, lay.icomp));
      switch (lay.icomp) {
        case 1:
          add("    D50 Dataset File:", std::string(rtrim(slot(lay, 50).file)));
          add("    ----------- Path:", std::string(rtrim(slot(lay, 50).path)));
          // A negative sigma suppresses the line.
          if (lay.sigma >= 0.0f) add("    Geometric standard deviation:", f3(lay.sigma) + " mm");
          distribution(l);
          break;
        case 2:
          files(lay, {16, 50, 84});
          distribution(l);
          break;
        case 3:
          files(lay, {35, 50, 90});
          distribution(l);
          break;
        case 4:
          head("            Lower     Upper  Characteristic  Size Class");
          head("    Class  bound,mm  bound,mm  diameter,mm   Fraction,% ");
          // The fractions come from the layer's own list and not from the cell statistics. A class
          // beyond the end of that list prints as 0 %.
          for (int k = 1; k <= nsed; ++k) {
            const float f = k <= static_cast<int>(lay.frac.size()) ? lay.frac[static_cast<std::size_t>(k - 1)] : 0.0f;
            out.push_back(dist_row(k, sed.diamlim(k) * 1000.0f, sed.diamlim(k + 1) * 1000.0f, sed.diam(k) * 1000.0f,
                                   {f * 100.0f}));
          }
          break;
        case 6:
          // Goes through all 13 percentile slots and shows those that were set. These rows use
          // head, so the file name follows the colon without alignment.
          for (int j = 1; j <= 13; ++j) {
            const auto& s = lay.dper[static_cast<std::size_t>(j - 1)];
            if (!s.isset) continue;
            const std::string d = "    D" + fmt_i(SED_DEF::iper[static_cast<std::size_t>(j - 1)], 2) + " Dataset";
            head(d + " File:" + std::string(rtrim(s.file)));
            head(d + " Path:" + std::string(rtrim(s.path)));
          }
          distribution(l);
          break;
        default: break;
      }
    }
  } else {
    if (sed.vard50) {
      add("  Variable D50:", "ON");
      // With a single grain size the D50 dataset is taken from the first bed layer, whatever the
      // number of layers.
      const auto& s = sed.bedlay[0].dper[static_cast<std::size_t>(sed.iperpos[50] - 1)];
      add("    D50 Dataset File:", std::string(rtrim(s.file)));
      add("    D50 Dataset Path:", std::string(rtrim(s.path)));
    } else {
      add("  Variable D50:", "OFF");
    }
  }

  add("  Global Sediment Balance Log:", sed.sedbalance ? "ON" : "OFF");
  head("  Numerical Methods");
  add("    Matrix Solver:", name_of(SOLV_DEF::solvnames, m.com.isolver));
  // The weighting factor is printed only for the three-level scheme, which stands for every value
  // of ntsch other than 1.
  if (m.com.ntsch == 1) {
    add("    Temporal Scheme:", "TWO-LEVEL");
  } else {
    add("    Temporal Scheme:", "THREE-LEVEL");
    add("    Implicit Weighting Factor:", f2(m.com.wtsch));
  }
  add("    Advection Scheme:", name_of(advnames, m.com.advscheme));
  add("    Spatial Derivative Scheme:", name_of(DER_DEF::dernames, m.der.dermethod));
  add("    Maximum transport iterations:", std::to_string(sed.maxitsed));
  if (!sed.singlesize) add("    Maximum bed iterations:", std::to_string(sed.maxitbed));
  return out;
}

}  // namespace

void SED_PRINT(Model& m) {
  // All lines are complete before the report block is opened, so a failure while building them
  // leaves no half-written block.
  const auto lines = sed_summary_lines(m);
  ReportBlock block(m);
  for (const auto& l : lines) block.line(l);
}

}  // namespace zeb
