// The coupled run (mode 3): its start and its steering cycle.
//
// Each wave run forecasts the waves at the next wave time twave2: the flow
// state goes to the wave grid (with the boundary level at twave2), the wave
// model runs, and its field becomes the next-time copy; the previous copy is
// the field of the run before.  The flow moves linearly from one to the
// other over the steering interval dtsteer.  The start runs the wave model on
// its own inputs alone, sets up the grids and coefficients and holds the
// first field at the start time, so the first flow step runs the cycle.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/drivers.h"
#include "roller/rol_lib.h"
#include "steering/steering.h"
#include "steering/wave_datasets.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The wave model writes its own lines into the log, held open meanwhile.
struct HeldLog {
  Model& m;
  explicit HeldLog(Model& model) : m(model) { m.log.hold(m.run.dgfile); }
  ~HeldLog() { m.log.release(); }
  HeldLog(const HeldLog&) = delete;
  HeldLog& operator=(const HeldLog&) = delete;
};

}  // namespace

void steer_wave_run(Model& m) {
  HeldLog held(m);
  if (m.wave.inline_run) m.wave.inline_run(m);
  else ZEB_WAVE_INLINE(m);
}

void steer_start(Model& m) {
  auto& run = m.run;
  auto& com = m.com;
  auto& wave = m.wave;
  run.nsteer += 1;
  steer_wave_run(m);
  STEER_INIT(m);
  wave_check_grid_overlap(m);
  INTERP_COEF_FLWAV(m);
  INTERP_COEF_WAVFL(m);
  ROL_INIT(m);
  FREEMEMORY_FL_WAV(m);
  GETWAVE(m);
  DIAG_PRINT_MESSAGE(m, "*** Finished ZEB-Wave Run ***", " ", "*** Starting ZEB-Flow Run ***");

  com.timehrs = com.ctime / 3600.0f;
  com.ramp = com.rampdur > 0.0f ? std::min(com.timehrs / com.rampdur, 1.0f) : 1.0f;
  wave.twave1 = wave.twave2 = com.ctime;
  wave.tide2 = TIDEVALUE(m, wave.twave2);
  wave.tide1 = wave.tide2;
  wave_copy_side(m, 2, 1);
  const float r = com.ramp, sr = std::sqrt(com.ramp);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    wave.Wper(i) = wave.Wper2(i);
    wave.wunitx(i) = wave.wunitx2(i);
    wave.wunity(i) = wave.wunity2(i);
    wave.wavebrk(i) = wave.wavebrk2(i);
    wave.wavestrx(i) = r * wave.wavestrx2(i);
    wave.wavestry(i) = r * wave.wavestry2(i);
    wave.wavediss(i) = r * wave.wavediss2(i);
    wave.Whgt(i) = sr * wave.Whgt2(i);
  }
}

void steer_cycle(Model& m) {
  auto& run = m.run;
  auto& wave = m.wave;
  const float t = m.com.ctime;
  DIAG_PRINT_MESSAGE(m, " ", "*** ZEB-Flow run successful ***");
  run.nsteer += 1;
  wave.twave1 = wave.twave2;
  wave.tide1 = TIDEVALUE(m, t);
  wave_copy_side(m, 2, 1);
  wave.twave2 = wave.twave2 + run.dtsteer;
  wave.tide2 = TIDEVALUE(m, wave.twave2);
  SETWAVE(m);
  DIAG_PRINT_MESSAGE(m, "*** Starting ZEB-Wave run ***", " ");
  steer_wave_run(m);
  DIAG_PRINT_MESSAGE(m, " ", "*** ZEB-Wave run successful ***");
  GETWAVE(m);
  if (m.sed.sedtrans) wave.everwet.fill(0.0f);
  DIAG_PRINT_MESSAGE(m, " ", "*** Starting ZEB-Flow Run ***");
  if (wave.twave1 > wave.twave2) {
    DIAG_PRINT_ERROR(m, "Wave boundary input time series is wrong at: ", list_directed(wave.twave2));
  }
}

}  // namespace zeb
