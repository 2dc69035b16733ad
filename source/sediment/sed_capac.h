// Transport capacity and hiding of the sediment step.  For every active cell
// i and class k a capacity formula gives the potential equilibrium
// concentration CtstarP(i,k) [kg/m^3] (the depth-averaged concentration the
// flow would carry over a bed of that class alone) and the suspended share
// rsk(i,k) of the load; a load q [m^2/s] becomes CtstarP = rho_s q / (U h).
// The hiding factor varsigma(i,k) multiplies the critical shear of a class.
//
// Forms: waves and current when runmode >= 3, current alone otherwise.
// Every driver is one parallel loop over the active cells 1..ncells with a
// static schedule; a cell writes only its own entries; ghost cells are not
// touched.
#pragma once

namespace zeb {

struct Model;

// ---- Capacity drivers (icapac) --------------------------------------------------------
void SEDCAPAC_LUNDDRUX(Model& m);  // 1 LUND-DRUX
void SEDCAPAC_VANRIJN(Model& m);   // 2 VAN_RIJN
void SEDCAPAC_WATANABE(Model& m);  // 3 WATANABE
void SEDCAPAC_SOULSBY(Model& m);   // 4 SOULSBY
void WUCAPAC(Model& m);            // 5 WU
void SEDCAPAC_CSHORE(Model& m);    // 6 CSHORE

// ---- Hiding and exposure drivers (ihidexpform) -------------------------------------------
void HIDEXPEGIAZAROFF(Model& m);     // 1
void HIDEXPPARKER(Model& m);         // 2
void HIDEXPWU(Model& m);             // 3
void HIDEXPASHIDAMICHIUE(Model& m);  // 4
void HIDEXPHAYASHI(Model& m);        // 5

// The waves-and-current forms run: runmode >= 3 and the wave fields of the
// flow cells exist.
bool sed_wave_forms(const Model& m);

// The capacity of the formula icapac: what the sediment step, the hot start
// and the explicit solver call once per sediment update, after the hiding.
void sed_capacity(Model& m);
// The hiding factors of the formula ihidexpform.  With no formula in force
// (0 or any other code) every active cell and class gets 1, so that a slope
// correction that multiplies varsigma afterwards starts from 1 every step.
void sed_hiding(Model& m);

}  // namespace zeb
