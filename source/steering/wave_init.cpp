// The wave fields on the flow cells at the start of the run, by run mode:
// constant waves from the cards (mode 5, which wins over a simulation file or
// dataset cards), the first run of the inline wave model (mode 3, see
// steer_cycle.cpp), or the first two records of the wave datasets (mode 4): the
// first, valid at the earlier of its time and the start, makes the current
// fields; the second is the next-time copy the flow moves towards.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "steering/steering.h"
#include "steering/wave_datasets.h"

namespace zeb {

namespace {

void init_datasets(Model& m) {
  auto& run = m.run;
  auto& com = m.com;
  auto& wave = m.wave;
  com.timehrs = com.ctime / 3600.0f;
  com.ramp = com.rampdur > 0.0f ? std::min(com.timehrs / com.rampdur, 1.0f) : 1.0f;
  run.nsteer += 1;
  WAVE_FLGRID_INIT(m);
  wave_check_datasets(m);

  // First record, previous-time side; the statuses are not needed: a missing
  // dataset leaves the first values (period 1 s, everything else 0).
  const WaveSide prev = wave_side(m, 1);
  wave.twave1 = com.ctime;
  wave_read_height(m, run.nsteer, prev, wave.twave1);
  wave_read_rest(m, run.nsteer, prev, wave.twave1);
  wave_record_ab(m, prev);
  wave.twave2 = std::max(wave.twave1, com.ctime);
  wave.twave1 = std::min(wave.twave1, com.ctime);
  wave_record_cd(m, prev);

  const float r = com.ramp, sr = std::sqrt(com.ramp);
  const int nd = m.geo.ncellsD;
  for (int i = 1; i <= nd; ++i) {
    wave.wavestrx(i) = r * wave.wavestrx1(i);
    wave.wavestry(i) = r * wave.wavestry1(i);
    wave.Whgt(i) = sr * wave.Whgt1(i);
    wave.Wper(i) = wave.Wper1(i);
    wave.wunitx(i) = wave.wunitx1(i);
    wave.wunity(i) = wave.wunity1(i);
    wave.wavediss(i) = r * wave.wavediss1(i);
    wave.wavebrk(i) = wave.wavebrk1(i);
  }

  // Second record, next-time side.
  run.nsteer += 1;
  const WaveSide next = wave_side(m, 2);
  if (wave_read_height(m, run.nsteer, next, wave.twave2) != 0) {
    // One record only: the run keeps it.
    wave_copy_side(m, 1, 2);
    wave.wavedataend = true;
    return;
  }
  wave_read_rest(m, run.nsteer, next, wave.twave2);
  wave_record_ab(m, next);
  wave_record_cd(m, next);
}

}  // namespace

void WAVE_INIT(Model& m) {
  if (m.wave.waveconst) {
    WAVE_CONST_INIT(m);
    return;
  }
  if (m.run.runmode == 3) steer_start(m);
  else if (m.run.runmode == 4) init_datasets(m);
}

}  // namespace zeb
