// The output block of the set-up summary: where and what the run writes.
// Labels begin in column 2, values in column 40.
#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The blank put in front fills column 1, so a label's text starts in column 2 plus its own leading
// blanks: "  Output Path:" has its O in column 4. Indenting is therefore done in the label text,
// and the value's column does not move with it.
std::string labelled(std::string_view label, std::string_view value) {
  return at_column(" " + std::string(label), 40, value);
}

// A file's name and extension without its directory.
std::string file_only(const std::string& file) {
  // FILEPARTS hands back the extension without its dot, so the dot is put back when the two parts
  // are joined.
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  return std::string(rtrim(name + "." + ext));
}

std::string seconds_text(float s) { return fmt_f_widening(s, 0, 2) + " sec"; }

}  // namespace

// Reads the model and changes nothing in it. What it lists for the save points depends on when it
// is called, because SAVE_POINT_INIT fills their file names, raises intervals below the time step
// and switches off groups whose process is not run.
void OUT_PRINT(Model& m) {
  const auto& out = m.out;
  const auto& grp = out.outgrp;
  ReportBlock block(m);
  block.line("");
  block.line(" Global Output");
  block.line(labelled("  Simulation Label:", rtrim(out.simlabel)));
  if (out.write_kova) {
    if (!trim(out.outpath).empty()) block.line(labelled("  Output Path:", rtrim(out.outpath)));
    // Water level and velocity are listed without a test. The other groups need their active flag,
    // the running process, or both: sediment and salinity need both, temperature and morphology
    // change only the process.
    block.line(labelled("  Water Level File:", file_only(grp[kGrpWse].file)));
    block.line(labelled("  Current Velocity File:", file_only(grp[kGrpVel].file)));
    if (grp[kGrpEddy].active) block.line(labelled("  Eddy Viscosity File:", file_only(grp[kGrpEddy].file)));
    // The transport group's list (TRANS_OUT_TIMES_LIST) only lends its times
    // to the sediment and salinity groups: their datasets go to their files.
    if (m.sed.sedtrans && grp[kGrpSed].active) block.line(labelled("  Sediment File:", file_only(grp[kGrpSed].file)));
    if (m.sal.saltrans && grp[kGrpSalt].active) block.line(labelled("  Salinity File:", file_only(grp[kGrpSalt].file)));
    if (m.heat.heattrans) block.line(labelled("  Temperature File:", file_only(grp[kGrpTemperature].file)));
    if (m.sed.sedtrans) block.line(labelled("  Morphology Change File:", file_only(grp[kGrpMorph].file)));
    if (grp[kGrpWave].active) block.line(labelled("  Wave File:", file_only(grp[kGrpWave].file)));
    if (grp[kGrpMet].active) block.line(labelled("  Meteorological File:", file_only(grp[kGrpMet].file)));
    if (grp[kGrpBedcomp].active) block.line(labelled("  Bed Composition File:", file_only(grp[kGrpBedcomp].file)));
    if (grp[kGrpFric].active) block.line(labelled("  Bed Friction/Roughness File:", file_only(grp[kGrpFric].file)));
    if (out.write_tecplot) block.line(labelled("  Tecplot Snapshot File:", rtrim(out.tecfile_dat)));
    if (m.diag.debug_mode) block.line(labelled("  Diagnostic File:", rtrim(out.diagfile)));
  } else {
    block.line(labelled("  Output Path:", "ASCII_Solutions/"));
  }
  if (out.write_obscells) {
    block.line(labelled("Observation Cells:", "ON"));
    static const char* labels[] = {"  Time series increment:", "  Flow rate increment:", "  Transport increment:",
                                   "  Bed increment:"};
    // The observation groups count from 1 and the labels from 0, hence k - 1: group 2 takes "
    // Flow rate increment:". A new group needs a label at the same place and a higher loop bound.
    for (int k = 1; k <= 4; ++k)
      if (out.obscell[k].on) block.line(labelled(labels[k - 1], seconds_text(out.obscell[k].increment)));
  }
  if (out.out_maxwse) block.line(labelled("  Maximum Water Level Output:", "ON"));
  if (out.write_savepts) {
    block.line("");
    block.line(labelled("Save Points:", "ON"));
    for (int g = 1; g <= 5; ++g) {
      const SAVE_PT_GROUP& s = out.savept[g];
      if (!s.on) continue;
      block.line(labelled("  Group:", rtrim(s.name)));
      block.line(labelled("   Output Interval:", seconds_text(s.interval)));
      block.line(labelled("   Number of variables:", std::to_string(s.nvar)));
      block.line(" " + std::string("    Variable,   File,                                   Units"));
      // vars and units must hold nvar entries, as they are indexed without a test.
      for (int v = 0; v < s.nvar; ++v) {
        // files gets its nvar entries in SAVE_POINT_INIT. Before that it may be shorter, and the
        // file column is then left blank instead of reading past the end.
        const std::string file = v < static_cast<int>(s.files.size()) ? file_only(s.files[v]) : std::string();
        block.line("       " + pad_to(s.vars[v], 10) + pad_to(file, 40) + "'" +
                   std::string(rtrim(s.units[v])) + "'");
      }
      block.line(labelled("   Number of Points:", std::to_string(s.npts)));
      block.line(" " +
                 std::string("  Point ID, Point Name,         Cell ID,   X-Coordinate (m),  Y-Coordinate (m)"));
      for (int p = 0; p < s.npts; ++p) {
        // This is the number held at the time of the call: SAVE_POINT_INIT replaces the one given
        // in the input with the active cell nearest to the point.
        const int id = s.ids[p];
        // The first column is the point's place in the group, counted from 1. Names are cut to 20
        // characters so that a long one does not push the cell and the coordinates out of line.
        block.line("  " + fmt_i(p + 1, 6) + "     " + pad_to(s.names[p].substr(0, 20), 20) + fmt_i(id, 6) +
                   "      " + fmt_f(s.x[p], 12, 3) + "        " + fmt_f(s.y[p], 12, 3));
      }
    }
  }
}

}  // namespace zeb
