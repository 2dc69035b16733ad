// The boundary module's defaults and the growers that append one record with
// its defaults to the array of its type.
#include "core/model.h"
#include "geospatial/proj_blocks.h"
#include "main/subsystems.h"

namespace zeb {

void BND_DEFAULT(Model& m) {
  auto& bnd = m.bnd;
  bnd.bnd_veldamp = 0.0f;
  bnd.nbnd_list = 0;
  bnd.nnodestr_2dm = 0;
  bnd.nodestr_2dm.clear();
  bnd.bnd_list.clear();
  bnd.nbnd_q = bnd.nbnd_th = bnd.nbnd_h = bnd.nbnd_mh = bnd.nbnd_mhv = bnd.nbnd_cs = 0;
  bnd.nbnd_parsim = bnd.nbnd_nh = bnd.nbnd_nhv = bnd.nbnd_nth = bnd.nbnd_nthv = 0;
  bnd.bnd_q.clear();
  bnd.bnd_th.clear();
  bnd.bnd_h.clear();
  bnd.bnd_mh.clear();
  bnd.bnd_mhv.clear();
  bnd.bnd_cs.clear();
  bnd.bnd_parsim.clear();
  bnd.bnd_nh.clear();
  bnd.bnd_nhv.clear();
  bnd.bnd_nth.clear();
  bnd.bnd_nthv.clear();
  bnd.tread = false;
  bnd.tide_read = false;
  bnd.tide_pending = 0;
}

namespace {
// Appends a value-initialised record (the member defaults of its type) and
// keeps the count equal to the array's size.
template <class R>
R& append(std::vector<R>& list, int& count) {
  list.emplace_back();
  count = static_cast<int>(list.size());
  return list.back();
}
}  // namespace

// Every record type's member defaults are the grower defaults; the growers
// that reset a projection do so explicitly.  A legacy card gives no water-level
// offset, so offsetmode starts at 0; a boundary block sets its own kind.
void FLUX_ALLOC(Model& m) { append(m.bnd.bnd_q, m.bnd.nbnd_q); }
void TIDAL_ALLOC(Model& m) { append(m.bnd.bnd_th, m.bnd.nbnd_th); }
void SINGLEWSE_ALLOC(Model& m) { append(m.bnd.bnd_h, m.bnd.nbnd_h); }
void MULTIWSE_ALLOC(Model& m) { append(m.bnd.bnd_mh, m.bnd.nbnd_mh); }
void MULTIWSEVEL_ALLOC(Model& m) { append(m.bnd.bnd_mhv, m.bnd.nbnd_mhv); }
void XSHORE_ALLOC(Model& m) { append(m.bnd.bnd_cs, m.bnd.nbnd_cs); }
void NESTWSE_INIT(Model& m) { append(m.bnd.bnd_nh, m.bnd.nbnd_nh); }
void NESTWSEVEL_INIT(Model& m) { append(m.bnd.bnd_nhv, m.bnd.nbnd_nhv); }
void TIDALWSE_INIT(Model& m) { PROJ_DEFAULT(append(m.bnd.bnd_nth, m.bnd.nbnd_nth).tdbproj); }
void TIDALWSEVEL_INIT(Model& m) { PROJ_DEFAULT(append(m.bnd.bnd_nthv, m.bnd.nbnd_nthv).tdbproj); }
void PARSIM_INIT(Model& m) { PROJ_DEFAULT(append(m.bnd.bnd_parsim, m.bnd.nbnd_parsim).parproj); }

}  // namespace zeb
