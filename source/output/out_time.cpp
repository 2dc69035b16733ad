// The output-time test of a global output group and the output announcement.
//
// A listed time t [h] is due when the clock lies within tol of it, where tol
// is a third of a step for the implicit scheme and half a step otherwise.
// On a hit timehrs and ctime take the listed time exactly, so that every
// dataset of the step carries it; timesec, from which the loop advances, is
// never changed.  The group's next index does not move on a hit: a second
// writer testing the same group in the same step fires too.
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

bool CHECK_TIME_LIST(Model& m, int k) {
  auto& com = m.com;
  OUTPUT_TIME_LIST& g = m.out.outgrp[k];
  if (!g.active) return false;
  const float tol = com.nfsch == 0 ? com.dt / (3600.0f * 3.0f) : com.dt / (3600.0f * 2.0f);
  while (g.nextidx <= g.ntimes &&
         static_cast<double>(com.timehrs) > g.times[g.nextidx - 1] + static_cast<double>(tol)) {
    if (g.hitidx != g.nextidx) {
      // No step came within the tolerance of this time: say so rather than
      // leave a gap in the file unexplained.
      DIAG_PRINT_WARNING(m, "Output time " + list_directed(g.times[g.nextidx - 1]) + " hrs of output group " +
                                g.name + " was not reached by any time step and is skipped",
                         "  Time step: " + list_directed(com.dt) + " sec; file: " + g.file);
    }
    g.nextidx += 1;
  }
  if (g.nextidx > g.ntimes) return false;
  const float t = static_cast<float>(g.times[g.nextidx - 1]);
  if (std::fabs(com.timehrs - t) < tol) {
    com.timehrs = t;
    com.ctime = t * 3600.0f;
    g.hitidx = g.nextidx;
    return true;
  }
  return false;
}

void PRINT_OUTPUT_HEADER(Model& m, bool& done) {
  if (done) return;
  std::string text;
  TIME_SEC2STR(m, m.com.timesec, text, 50);
  const std::string when(rtrim(text));
  const float morfac = m.sed.morfac;
  if (!(morfac == 1.0f)) {
    std::string morph;
    TIME_SEC2STR(m, static_cast<double>(morfac) * m.com.timesec, morph, 50);
    DIAG_PRINT_MESSAGE(m, " ", " WRITING GLOBAL OUTPUT -        " + when,
                       " - EFFECTIVE MORPHOLOGIC TIME - " + std::string(rtrim(morph)));
  } else {
    DIAG_PRINT_MESSAGE(m, " ", " WRITING GLOBAL OUTPUT - " + when);
  }
  done = true;
}

}  // namespace zeb
