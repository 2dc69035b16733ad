// The output-time test of a global output group and the output announcement.
//
// Each listed time t [h] is written once, from the step nearest to it: the
// step at time T of length dt takes every time not written yet with
// t <= T + dt/2.  A time halfway between two steps goes to the earlier one,
// whatever the rounding of the clock, and no time between two steps is
// passed over.  The decision is made from the step's clock (timesec), once
// per step: a second writer testing the group in the same step gets the
// same times.  On a hit timehrs and ctime take the listed time, so that every
// dataset of the step carries it; timesec, from which the loop advances, is
// never changed.
#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

void decide_step(const COMVARBL& com, OUTPUT_TIME_LIST& g) {
  if (g.duesec == com.timesec && g.duestep == com.ntime) return;
  g.duesec = com.timesec;
  g.duestep = com.ntime;
  const double reach = (com.timesec + 0.5 * static_cast<double>(com.dt)) / 3600.0;
  g.duefirst = g.nextidx;
  while (g.nextidx <= g.ntimes && g.times[static_cast<std::size_t>(g.nextidx - 1)] <= reach) g.nextidx += 1;
  g.duelast = g.nextidx - 1;
}

}  // namespace

double out_same_time(double hours) {
  const float h = std::max(std::fabs(static_cast<float>(hours)), 1.0f / 3600.0f);
  return 4.0 * static_cast<double>(std::nextafter(h, 2.0f * h) - h);
}

void out_snap_time(Model& m, double t) {
  const float h = static_cast<float>(t);
  m.com.timehrs = h;
  m.com.ctime = h * 3600.0f;
}

bool CHECK_TIME_LIST(Model& m, int k) {
  OUTPUT_TIME_LIST& g = m.out.outgrp[k];
  if (!g.active) return false;
  decide_step(m.com, g);
  if (g.duelast < g.duefirst) return false;
  out_snap_time(m, g.times[static_cast<std::size_t>(g.duelast - 1)]);
  return true;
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
