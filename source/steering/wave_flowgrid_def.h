// Wave fields on the flow cells, their two time copies and the scalars of
// the coupling (wave times, constant waves).
//
// Where the waves come from depends on the run mode: the coupled wave model
// (3), datasets of a KOVA file (4) or the constant-wave cards (5).  In modes 3
// and 4 each wave field X has a previous-time copy X1 valid at twave1 and a
// next-time copy X2 valid at twave2; at every flow step the current field is
//   X = X1 + w (X2 - X1),   w = (t - twave1) / (twave2 - twave1) in [0, 1],
// and then ramped (forcing by r, height by sqrt(r)).  Mode 5 has no copies:
// height, period and direction are set once, and only the depth-dependent
// wave length and orbital velocities follow the flow.
//
// Every other subsystem reads the current fields and never writes them; the
// read-only view wave_fields() (below) serves them in every run mode.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct Model;

struct WAVE_FLOWGRID_DEF {
  bool waveconst = false;       // constant waves on
  float whgtconst = 0.0f;       // significant wave height [m]
  float wperconst = 0.0f;       // peak wave period [s]
  float wdirconst = 0.0f;       // mean wave direction, projected frame [deg]
  bool ignore_brkrestr = false;

  // ---- Current wave quantities on the flow cells (ncellsD) -------------------
  Array<float> Worb;            // bottom orbital velocity by linear theory [m/s]
  Array<float> Worbrep;         // representative bottom orbital velocity [m/s]
  Array<float> Wper;            // wave period [s]; at least 1 s in active cells after an evaluation
  Array<float> Wang;            // wave direction [rad from the grid x axis], in (-pi, pi]
  Array<float> Wlen;            // wave length [m]
  Array<float> Whgt;            // significant wave height [m]
  Array<float> wunitx, wunity;  // unit vector of the wave direction, local axes [-]
  Array<float> wavestrx, wavestry;  // wave forcing per cell, ramped, over water density [m^2/s^2]
  Array<float> wavediss;        // wave-breaking dissipation, positive [W/m^2]; surf zone above 0.001
  Array<float> wavebrk;         // breaking indicator, 0 to 1 [-]
  Array<float> rolener_fl;      // roller energy on the flow cells [J/m^2] (run mode 3 with the roller)

  // ---- Time copies (modes 3 and 4): previous (1, at twave1), next (2, at twave2)
  Array<float> Whgt1, Whgt2;
  Array<float> Wper1, Wper2;
  Array<float> wunitx1, wunitx2, wunity1, wunity2;
  Array<float> wavestrx1, wavestrx2, wavestry1, wavestry2;
  Array<float> wavediss1, wavediss2;
  Array<float> wavebrk1, wavebrk2;

  // Direction of the last dataset record read, projected frame [deg] (mode 4).
  Array<float> wdirrec;

  // ---- Cells seen by the flow-to-wave transfer --------------------------------
  Array<float> ucur_fl, vcur_fl;  // current without the wave mass flux, u - us, v - vs [m/s]
  Array<float> everwet;           // 1 where the cell was wet at some step since the last wave field [-]

  // Filled only by the radiation-stress routine of the wave library.
  Array<float> wavstrx, wavstry;

  // ---- Coupling scalars -------------------------------------------------------
  float twave1 = 0.0f, twave2 = 0.0f;  // times of the previous and next copies [s]
  float tide1 = 0.0f, tide2 = 0.0f;    // boundary water level at the last wave run and at twave2 [m]
  int waveidx = 0;                     // date index of the wave model's last input spectrum
  bool wavedataend = false;            // mode 4: the datasets hold no further record

  // Zeros over the cells: what wave_fields() shows for a field the mode does not keep.
  Array<float> nofield;

  // ---- Workspace of the flow-grid vector smoothing (ncellsD, sized on first use)
  Array<float> smooth_x, smooth_y;
};

// Allocates every array above over the cells (ncellsD) with its first values:
// Wper, Wper1, Wper2 and Wlen 1, everything else 0, and everwet 1 in every
// cell as soon as one active cell has still water deeper than hdry.
void WAVE_FLGRID_INIT(Model& m);

// The flow side's wave fields as every reader sees them, in every run mode:
// `on` when waves reach the flow (modes 3, 4 and 5), each pointer the
// 1-based cell field (index with p[i - 1]); a field the mode does not keep
// (the breaking field of constant waves, the roller energy outside the
// coupled run) reads as zeros.  With `on` false every pointer is null.
struct WaveFields {
  bool on = false;
  const float* Whgt = nullptr;
  const float* Wper = nullptr;
  const float* Wang = nullptr;
  const float* wunitx = nullptr;
  const float* wunity = nullptr;
  const float* Wlen = nullptr;
  const float* Worb = nullptr;
  const float* Worbrep = nullptr;
  const float* wavestrx = nullptr;
  const float* wavestry = nullptr;
  const float* wavediss = nullptr;
  const float* wavebrk = nullptr;
  const float* rolener_fl = nullptr;
};
WaveFields wave_fields(const Model& m);

}  // namespace zeb
