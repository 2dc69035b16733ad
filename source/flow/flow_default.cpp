// Hydrodynamic defaults, and the allocation and release of the flow arrays.
#include "core/model.h"
#include "main/subsystems.h"

#include <cmath>

namespace zeb {

void FLOW_DEFAULT(Model& m) {
  auto& flow = m.flow;
  auto& com = m.com;

  // Settings of the flow model.
  flow.grav = 9.81f;
  flow.gravinv = 1.0f / flow.grav;
  flow.sqrtgrav = std::sqrt(flow.grav);
  flow.idensity = 2;    // UNESCO
  flow.iviscosity = 2;  // dynamic viscosity of temperature and salinity over density
  flow.rhow = 1025.0f;
  flow.watertemp = 15.0f;
  flow.viscos = 1.1812e-6f;
  flow.watersalt = 35.0f;
  flow.dekversion = -1.0f;
  flow.ponding = false;
  flow.narrowchan = false;
  flow.hmin = 0.05f;
  flow.hdry = 0.05f;
  flow.hdry1cell = 5.0f * flow.hdry;
  flow.hdry2cell = 2.0f * flow.hdry;
  flow.waveflux = false;
  flow.volcorr = false;
  flow.waterbal = false;
  flow.crossdiff = false;
  flow.iturb = 5;  // SUBGRID
  flow.visconst = 1.0e-6f;
  flow.visbotcoef = 0.0667f;
  flow.vishorcoef = 0.2f;
  flow.viswavcoef = 0.5f;
  flow.visbrkcoef = 0.1f;
  flow.vismax = 20.0f;
  flow.icorplane = 1;  // f-plane
  flow.fc0 = 0.0f;

  // Run-wide settings given through the hydrodynamic cards.
  com.tstart = 0.0f;
  com.elapsedint = 21600.0f;
  com.nmorframp = 0;
  com.rampdur = 0.0f;
  com.ramp = 0.0f;
  com.nspinup = 0;
  com.nprt = 20;
  com.skewcor = true;
  com.nfsch = 0;
  com.predcor = false;
  com.vartimestep = true;
  com.ntsch = 1;
  com.advscheme = 4;  // EXPONENTIAL
  com.nprtiter = 10;
  com.isolver = 4;  // GMRES
  com.maxiter = 0;
  com.maxiterset = 0;
  com.maxitvar = {0, 0, 0, 0, 0};
  com.maxitset = {0, 0, 0, 0, 0};
  com.wtsch = -1.0f;
  com.rsnorm = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  com.resmaxp = 1.0e-3f;
  com.resminp = 1.0e-8f;
  com.restargetp = 1.0e-4f;
  com.rsratiop = 0.5f;
  com.resmaxv = 1.0e-2f;
  com.resminv = 1.0e-7f;
  com.restargetv = 1.0e-3f;
  com.rsratiov = 1.0f;
  com.relax = {1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 1.0f, 0.6f, 0.6f};
  com.relaxvel = com.relax[1];
  com.relaxpres = com.relax[7];
  com.sorconst = 1.8f;
  com.prescorfac = 0.2f;
  com.wsemax = 20.0f * flow.grav;  // a water level of 20 m in pressure form
  com.velmax = 10.0f;
  com.explicit_order = 1;
  com.iriemann = 2;  // HLL
  com.nthreads = 1;
  com.flow1d = false;

  // The advanced card file is looked for beside the card file, like every
  // other file that the card file names.
  m.run.advfile = m.run.flowpath + "advanced.zbcards";
}

void FLOW_ALLOC(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& com = m.com;
  const int n = geo.ncellsD;
  const int nf = geo.nmaxfaces;

  // Allocation zeroes every element.
  auto cells = [n](auto&... a) { (a.allocate(n), ...); };
  auto faces = [n, nf](auto&... a) { (a.allocate(nf, n), ...); };

  // 1. Wet/dry flags: every cell starts wet.
  cells(flow.iwet, flow.iwet1, flow.idry2nbr);
  flow.iwet.fill(1);
  flow.iwet1.fill(1);

  // 2. The state of every scheme.
  faces(flow.flux, flow.flux1, flow.pk, flow.hk);
  cells(flow.p, flow.p1, flow.dpx, flow.dpy, flow.eta, flow.uv, flow.maxeta, flow.h, flow.h1, flow.u, flow.u1,
        flow.hheld, flow.dux, flow.duy, flow.v, flow.v1, flow.dvx, flow.dvy, flow.su, flow.sv, flow.sp);

  // 3. Water balance.
  if (flow.waterbal) {
    cells(flow.hstart);
    flow.volstore = flow.voleffbnd = flow.volefffaces = flow.volprecip = flow.volprecipdry = flow.volevap = 0.0f;
    flow.volstoremax = flow.voleffbndmax = flow.volwatermax = 0.0f;
  }

  // 4. By solution scheme.
  if (com.nfsch == 1) {
    cells(flow.detax, flow.detay);
  } else if (com.nfsch == 2) {
    cells(flow.detax, flow.detay, flow.spu, flow.spv);
    faces(flow.acoef);
  } else if (com.nfsch == 0) {
    faces(flow.acoef);
    // The gradients of dcoef, uhat and vhat are sized by the face-offset
    // flux form, the only one that uses them.
    cells(flow.spu, flow.spv, flow.su0, flow.sv0, flow.sup0, flow.sp0, flow.spp0, flow.pp, flow.dppx, flow.dppy,
          flow.anbratio, flow.dcoef, flow.uhat, flow.vhat, flow.rsp, flow.rsu, flow.rsv);
    if (com.ntsch == 2) {
      cells(flow.u2, flow.v2, flow.p2);
      flow.h2 = flow.h;
    }
  }

  // 5. Eddy viscosity.
  cells(flow.vis);
  faces(flow.visktr, flow.visk);

  // 6. Mixing length: the wall distance starts larger than any grid.
  if (flow.iturb == 4) {
    cells(flow.dwall);
    flow.dwall.fill(1.0e8f);
  }

  // 7. Wave mass-flux velocities.
  cells(flow.us, flow.vs);
}

void FLOW_CLEANUP(Model& m) {
  auto& flow = m.flow;
  const auto& com = m.com;
  auto release = [](auto&... a) { (a.deallocate(), ...); };
  release(flow.iwet, flow.iwet1, flow.idry2nbr, flow.eta, flow.uv, flow.flux, flow.flux1, flow.h, flow.h1, flow.hheld, flow.hk,
          flow.p, flow.p1, flow.dpx, flow.dpy, flow.pk, flow.u, flow.u1, flow.dux, flow.duy, flow.v, flow.v1,
          flow.dvx, flow.dvy);
  if (com.nfsch == 0) {
    release(flow.acoef, flow.su, flow.sv, flow.sp, flow.spu, flow.spv, flow.su0, flow.sv0, flow.sup0, flow.sp0,
            flow.spp0, flow.pp, flow.dppx, flow.dppy, flow.anbratio, flow.dcoef, flow.dcoefx, flow.dcoefy,
            flow.uhat, flow.uhatx, flow.uhaty, flow.vhat, flow.vhatx, flow.vhaty, flow.rsp, flow.rsu, flow.rsv);
    if (com.ntsch == 2) release(flow.u2, flow.v2, flow.p2, flow.h2);
  }
  release(flow.vis, flow.visktr, flow.visk);
  if (flow.iturb == 4) release(flow.dwall);
}

}  // namespace zeb
