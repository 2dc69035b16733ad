// KOVA library as a whole: initialisation, the error list fed from HDF5's
// error stack, and the routines that act on the library or on every object
// open in a file.
//
// The state below is process-wide by nature (HDF5 itself is): the
// initialised flag and the error list.  It is touched from the control
// thread only.
#include <cstdio>
#include <cstdarg>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
namespace kova {
namespace {

struct LibraryState {
  int initialised = 0;
  std::vector<std::string> errors;  // at most KV_ERROR_LIST_LINES lines
};

LibraryState& state() {
  static LibraryState s;
  return s;
}

void add_formatted(const char* fmt, ...) {
  char buf[KV_ERROR_LINE_CHARS + 1];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  error_list_add(buf);
}

// One error-stack entry becomes three lines of the error list.
herr_t record_entry(unsigned n, const H5E_error2_t* e, void*) {
  char maj[160] = "", min[160] = "";
  H5Eget_msg(e->maj_num, nullptr, maj, sizeof maj);
  H5Eget_msg(e->min_num, nullptr, min, sizeof min);
  add_formatted("%*s#%03u: %s line %u in %s(): %s\n", 2, "", n, e->file_name ? e->file_name : "",
                e->line, e->func_name ? e->func_name : "", e->desc ? e->desc : "");
  add_formatted("%*smajor(%02lld): %s\n", 4, "", static_cast<long long>(e->maj_num), maj);
  add_formatted("%*sminor(%02lld): %s\n", 4, "", static_cast<long long>(e->min_num), min);
  return 0;
}

// The automatic handler: walk the stack from the innermost entry upwards.
herr_t record_stack(hid_t estack, void*) {
  H5Ewalk2(estack, H5E_WALK_UPWARD, record_entry, nullptr);
  return 0;
}

}  // namespace

void ensure_initialised() {
  auto& s = state();
  if (s.initialised) return;
  H5open();
  s.initialised = 1;
  // HDF5 never prints on its own while the library is in use.
  install_error_handler();
}

void install_error_handler() { H5Eset_auto2(H5E_DEFAULT, record_stack, nullptr); }

void error_list_clear() { state().errors.clear(); }

void error_list_add(std::string_view line) {
  auto& errors = state().errors;
  if (static_cast<int>(errors.size()) >= KV_ERROR_LIST_LINES) return;
  errors.emplace_back(line.substr(0, KV_ERROR_LINE_CHARS));
}

// HDF5's predefined types are fetched afresh at each use, so they stay valid
// even after a KV_CLOSE and a later re-opening of HDF5.
hid_t float_file_type() { return H5T_IEEE_F32LE; }
hid_t double_file_type() { return H5T_IEEE_F64LE; }

QuietErrors::QuietErrors() {
  H5Eget_auto2(H5E_DEFAULT, &func_, &data_);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}
QuietErrors::~QuietErrors() { H5Eset_auto2(H5E_DEFAULT, func_, data_); }

std::string trim_text(std::string_view s) {
  auto end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

}  // namespace kova

const std::vector<std::string>& kova_error_list() { return kova::state().errors; }

void KV_INITIALIZE(int& error) {
  kova::ensure_initialised();
  error = 0;
}

void KV_CLOSE(int& error) { error = kova::h5status(H5close()); }

void KV_GET_LIBRARY_VERSION(float& version, int& error) {
  version = KV_LIBRARY_VERSION;
  error = 1;
}

void KV_GET_NUM_OPEN_IDENTIFIERS(hid_t fid, int& count, int& error) {
  count = 0;
  ssize_t n = H5Fget_obj_count(fid, H5F_OBJ_ALL);
  if (n < 0) { error = kova::h5status(n); return; }
  count = static_cast<int>(n);
  error = count;
}

void KVI_CLOSE_OPEN_IDENTIFIERS(hid_t fid, int& error) {
  ssize_t n = H5Fget_obj_count(fid, H5F_OBJ_ALL);
  if (n < 0) { error = KV_ERR_OBJ_COUNT; return; }
  std::vector<hid_t> ids(static_cast<size_t>(n));
  ssize_t listed = n > 0 ? H5Fget_obj_ids(fid, H5F_OBJ_ALL, static_cast<size_t>(n), ids.data()) : 0;
  if (listed != n) { error = KV_ERR_OBJ_COUNT; return; }
  std::vector<H5I_type_t> kinds;
  for (hid_t id : ids) {
    H5I_type_t kind = H5Iget_type(id);
    if (kind == H5I_BADID) { error = KV_ERR_OBJ_KIND; return; }
    char name[513];
    if (kind != H5I_FILE) {
      ssize_t len = H5Iget_name(id, name, sizeof name);
      if (len < 0) { error = kova::h5status(len); return; }
    }
    kinds.push_back(kind);
  }
  // Objects inside the file first, the file identifiers last: closing a file
  // with the strong degree would close the rest under our feet.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < ids.size(); ++i) {
      bool is_file = kinds[i] == H5I_FILE;
      if ((pass == 0) == is_file) continue;
      switch (kinds[i]) {
        case H5I_FILE: H5Fclose(ids[i]); break;
        case H5I_GROUP: H5Gclose(ids[i]); break;
        case H5I_DATATYPE: H5Tclose(ids[i]); break;
        case H5I_DATASPACE: H5Sclose(ids[i]); break;
        case H5I_DATASET: H5Dclose(ids[i]); break;
        case H5I_ATTR: H5Aclose(ids[i]); break;
        default: break;
      }
    }
  }
  kova::error_list_clear();
  error = 1;
}

}  // namespace zeb
