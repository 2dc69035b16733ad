// The coupling state on the flow cells: allocation with first values, the
// release of the set-up arrays of the wave grid, and the readers' view.
#include "core/model.h"
#include "steering/steering.h"

namespace zeb {

void WAVE_FLGRID_INIT(Model& m) {
  const auto& geo = m.geo;
  auto& wave = m.wave;
  const int nd = geo.ncellsD;
  for (Array<float>* a :
       {&wave.Whgt, &wave.Wper, &wave.Wang, &wave.wunitx, &wave.wunity, &wave.wavestrx, &wave.wavestry,
        &wave.wavediss, &wave.wavebrk, &wave.Wlen, &wave.Worb, &wave.Worbrep, &wave.rolener_fl, &wave.Whgt1,
        &wave.Whgt2, &wave.Wper1, &wave.Wper2, &wave.wunitx1, &wave.wunitx2, &wave.wunity1, &wave.wunity2,
        &wave.wavestrx1, &wave.wavestrx2, &wave.wavestry1, &wave.wavestry2, &wave.wavediss1, &wave.wavediss2,
        &wave.wavebrk1, &wave.wavebrk2, &wave.ucur_fl, &wave.vcur_fl, &wave.everwet, &wave.wdirrec, &wave.nofield})
    a->allocate(nd);
  wave.Wlen.fill(1.0f);
  wave.Wper.fill(1.0f);
  wave.Wper1.fill(1.0f);
  wave.Wper2.fill(1.0f);
  wave.wavedataend = false;
  // Every cell counts as wet once the grid holds any water at rest.
  for (int i = 1; i <= geo.ncells; ++i) {
    if (-geo.zb(i) > m.flow.hdry) {
      wave.everwet.fill(1.0f);
      break;
    }
  }
}

void FREEMEMORY_FL_WAV(Model& m) {
  auto& wg = m.wavegrid;
  wg.xc_wav.deallocate();
  wg.yc_wav.deallocate();
  wg.dx_wav.deallocate();
  wg.dy_wav.deallocate();
}

WaveFields wave_fields(const Model& m) {
  const auto& wave = m.wave;
  WaveFields f;
  const int mode = m.run.runmode;
  f.on = (mode >= 3 && mode <= 5) && wave.Worb.allocated();
  if (!f.on) return f;
  const float* zero = wave.nofield.data();
  auto field = [zero](const Array<float>& a) { return a.allocated() ? a.data() : zero; };
  f.Whgt = field(wave.Whgt);
  f.Wper = field(wave.Wper);
  f.Wang = field(wave.Wang);
  f.wunitx = field(wave.wunitx);
  f.wunity = field(wave.wunity);
  f.Wlen = field(wave.Wlen);
  f.Worb = field(wave.Worb);
  f.Worbrep = field(wave.Worbrep);
  f.wavestrx = field(wave.wavestrx);
  f.wavestry = field(wave.wavestry);
  f.wavediss = field(wave.wavediss);
  f.wavebrk = field(wave.wavebrk);
  f.rolener_fl = field(wave.rolener_fl);
  return f;
}

}  // namespace zeb
