// The roller datasets of the inline wave model's KOVA output file: after each
// solve one time step, at (nsteer - 1) dtsteer hours, of "Roller_Energy"
// (0.5 E), "Roller_Stress_Mag", "Dissipation" (the wave dissipation as the
// roller leaves it) and the vector "Roller_Stress" in group "Dataset", one
// value per wave cell, the first index fastest.
//
// A file, group or dataset that cannot be created stops the run; a time step
// that cannot be appended is a warning naming the file and the dataset.
#include <cmath>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/model.h"
#include "kova/kova.h"
#include "output/out_kova_stop.h"
#include "roller/rol_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "waves/wave_out_parts.h"

namespace zeb {

namespace {

constexpr const char* kGroup = "Dataset";

// Opens the dataset name in the group, creating it (units "none", hours,
// no compression, the run's reference time, data at the cells) when it is
// not there.
hid_t open_or_create(Model& m, hid_t fid, hid_t gid, const std::string& file, const std::string& name, bool vector) {
  hid_t did = -1;
  int err = 0;
  KV_OPEN_GROUP(gid, name, did, err);
  if (err >= 0) return did;
  if (vector) KV_CREATE_VECTOR_DATASET(gid, name, "none", "Hours", 0, did, err);
  else KV_CREATE_SCALAR_DATASET(gid, name, "none", "Hours", 0, did, err);
  if (err <= 0) {
    int e = 0;
    KV_CLOSE_GROUP(gid, e);
    KV_CLOSE_FILE(fid, e);
    DIAG_PRINT_ERROR(m, "COULD NOT CREATE DATASET - " + name, "  File: " + file,
                     "  KOVA status " + std::to_string(err));
  }
  console_line(" CREATED DATASET - " + name);
  KV_DATASET_REFTIME(did, m.com.reftime, err);
  if (vector) KV_VECTOR_2D_DATA_LOCS(did, 0, 0, err);
  else KV_SCALAR_DATA_LOCATION(did, 0, err);
  return did;
}

}  // namespace

void ROL_WRITE(Model& m) {
  const auto& rol = m.rol;
  const auto& wg = m.wavegrid;
  const int n = wg.nwi * wg.nwj;
  // Only with the wave model's KOVA output.
  if (m.waveglobal.ikova != 1) return;

  // 1. The four fields, in the order of the wave grid's storage.
  std::vector<float> energy(n), magnitude(n), dissipation(n), stress(2 * static_cast<std::size_t>(n));
  for (int j = 1, k = 0; j <= wg.nwj; ++j) {
    for (int i = 1; i <= wg.nwi; ++i, ++k) {
      const float sx = rol.rolstrx(i, j), sy = rol.rolstry(i, j);
      energy[k] = 0.5f * rol.rolener(i, j);
      magnitude[k] = std::sqrt(sx * sx + sy * sy);
      dissipation[k] = wg.wdiss_wav(i, j);
      stress[2 * k] = sx;
      stress[2 * k + 1] = sy;
    }
  }
  // 2. The time of the record [h].
  const float time = static_cast<float>(m.run.nsteer - 1) * m.run.dtsteer / 3600.0f;

  // 3. The file and 4. its group, those of the wave model's results.
  const std::string file(rtrim(m.waveglobal.kovafile));
  hid_t fid = -1, gid = -1;
  int err = 0;
  wave_result_file_open(m, setup_file(m, file, true), fid, gid);

  // 5. The datasets, one time step each.
  struct Out {
    const char* name;
    const std::vector<float>* values;
    bool vector;
  };
  const Out outs[] = {{"Roller_Energy", &energy, false},
                      {"Roller_Stress_Mag", &magnitude, false},
                      {"Dissipation", &dissipation, false},
                      {"Roller_Stress", &stress, true}};
  for (const auto& o : outs) {
    const hid_t did = open_or_create(m, fid, gid, file, o.name, o.vector);
    if (o.vector) KV_WRITE_VECTOR_TIMESTEP(did, time, n, 2, o.values->data(), err);
    else KV_WRITE_SCALAR_TIMESTEP(did, time, n, o.values->data(), err);
    if (err < 0) {
      DIAG_PRINT_WARNING(m, "The roller time step could not be written (KOVA status " + std::to_string(err) + ")",
                         "  File: " + file, "  Dataset: " + std::string(kGroup) + "/" + o.name);
    }
    KV_CLOSE_GROUP(did, err);
  }

  // 6.  A close that fails (a full disk) stops the run.
  KV_CLOSE_GROUP(gid, err);
  kova_close_or_stop(m, fid, file, kGroup);
}

}  // namespace zeb
