// The output of one step, in a fixed order: Tecplot files, global KOVA
// datasets, global DEK ASCII datasets, observation cells, save points.  The KOVA and ASCII writers share one
// announcement flag, so a step's output is announced once whichever writes
// first.  At the end of the run: the highest water level of every cell, and
// the files kept open are closed.
#include "core/model.h"
#include "main/subsystems.h"
#include "output/out_dek.h"
#include "output/out_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void WRITE_OUTPUT_TECPLOT(Model& m) {
  const int ntime = m.com.ntime;
  if (ntime % 2 == 0) WRITE_TECPLOT_DAT(m);
  if (ntime % 12 == 0) WRITE_TECPLOT_HIS(m);
}

void WRITE_OUTPUT(Model& m) {
  const auto& out = m.out;
  bool header = false;
  // A continued run writes no solution output up to the last time its
  // solution files already hold.
  if (m.com.timehrs > m.hot.hstarttime) {
    if (out.write_tecplot) WRITE_OUTPUT_TECPLOT(m);
    if (out.write_kova) WRITE_OUTPUT_KOVA(m, header);
    if (out.write_sup) WRITE_OUTPUT_SUP(m, header);
  }
  // Observation cells and save points keep their own intervals: they are
  // offered every step.  Their files were cut back to the start of the run
  // (out_series_resume), so they go on from there whatever the solution
  // files hold.
  if (out.write_obscells) WRITE_OBS_CELL(m);
  if (out.write_savepts) WRITE_SAVE_POINT(m);
}

void write_max_water_level(Model& m) {
  auto& out = m.out;
  if (out.write_kova) {
    const std::string path = std::string(rtrim(out.simlabel)) + "/";
    WRITESCALH5(m, out.outgrp[kGrpWse].file, path, "Maximum Water_Elevation", m.flow.maxeta, "m", m.com.timehrs, 1);
  }
  if (out.write_sup) {
    WRITE_SCAL_DAT_FILE(m, dek_prefix(m), "Maximum_Water_Elevation", "maxeta", dek_values(m.flow.maxeta, dek_count(m)));
  }
}

void out_close_files(Model& m) { m.out.tec_his.reset(); }

}  // namespace zeb
