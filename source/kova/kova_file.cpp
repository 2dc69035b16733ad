// KOVA files: creation, recognition, opening and closing.
//
// Every file is opened with HDF5's strong close degree, so closing the file
// closes every group, dataset and attribute still open in it.
#include <filesystem>
#include <system_error>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

void start_file_call(hid_t& fid) {
  fid = -1;
  ensure_initialised();
  error_list_clear();
  install_error_handler();
}

hid_t strong_close_fapl() {
  hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
  if (fapl >= 0) H5Pset_fclose_degree(fapl, H5F_CLOSE_STRONG);
  return fapl;
}

}  // namespace

void KV_CREATE_FILE(std::string_view name, bool overwrite, hid_t& fid, int& error) {
  start_file_call(fid);
  const std::string fname = trim_text(name);
  Handle fapl = plist_handle(strong_close_fapl());
  hid_t f = H5Fcreate(fname.c_str(), overwrite ? H5F_ACC_TRUNC : H5F_ACC_EXCL, H5P_DEFAULT, fapl.get());
  fapl.reset();
  if (f < 0) { error = h5status(f); return; }

  int s = write_string_dataset(f, "File Type", "Kova");
  if (s >= 0) {
    CreationRecord rec(1, false, -1);
    rec.set_dim(0, 1, 1, 0);
    const float version = KV_LIBRARY_VERSION;
    s = write_array(f, "File Version", rec, H5T_NATIVE_FLOAT, H5T_NATIVE_FLOAT, &version);
  }
  if (s < 0) {
    H5Fclose(f);
    error = s;
    return;
  }
  fid = f;
  error = 1;
}

void KV_OPEN_FILE(std::string_view name, bool read_only, hid_t& fid, int& error) {
  start_file_call(fid);
  const std::string fname = trim_text(name);
  // Only a regular file can be a data file: opening a FIFO would wait for a
  // writer for ever, and a device would be read without end.
  {
    std::error_code ec;
    const auto st = std::filesystem::status(fname, ec);
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
      error = KV_ERR_NOT_HDF5;
      return;
    }
  }
  htri_t is_hdf5;
  {
    QuietErrors quiet;  // a missing file is an expected answer here
    is_hdf5 = H5Fis_hdf5(fname.c_str());
  }
  if (is_hdf5 <= 0) { error = KV_ERR_NOT_HDF5; return; }

  Handle fapl = plist_handle(strong_close_fapl());
  hid_t f = H5Fopen(fname.c_str(), read_only ? H5F_ACC_RDONLY : H5F_ACC_RDWR, fapl.get());
  fapl.reset();
  if (f < 0) { error = KV_ERR_NOT_KOVA; return; }

  std::string type;
  int s;
  {
    QuietErrors quiet;
    s = read_string_dataset(f, "File Type", type);
  }
  if (s < 0 || type != "Kova") {
    H5Fclose(f);
    error = KV_ERR_NOT_KOVA;
    return;
  }
  fid = f;
  error = 1;
}

void KV_CLOSE_FILE(hid_t fid, int& error) { error = h5status(H5Fclose(fid)); }

void KV_GET_LIBRARY_VERSION_FILE(hid_t fid, float& version, int& error) {
  error = read_1d_by_class(fid, "File Version", 1, H5T_FLOAT, H5T_NATIVE_FLOAT, &version);
}

}  // namespace zeb
