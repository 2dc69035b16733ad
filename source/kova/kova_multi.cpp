// KOVA multi-dataset groups: the dataset groups that belong to one mesh or
// grid, gathered under a group of type "MULTI DATASETS" that carries the
// mesh's or grid's GUID in its dataset "Guid" (at most 36 characters).
#include <filesystem>
#include <system_error>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

constexpr int kGuidWidth = 37;

int read_guid(hid_t gid, const char* name, std::string& guid) {
  std::vector<std::string> texts;
  int err = 0;
  KV_READ_PROPERTY_STRING(gid, name, 1, kGuidWidth, texts, err);
  if (err >= 0) guid = texts.front();
  return err;
}

// Creates a multi-dataset group with its "Guid"; the id or a negative status.
hid_t create_multi(hid_t parent, const std::string& path, const std::string& guid) {
  hid_t g = create_group_path(parent, path, KV_GT_MULTI_DATASETS);
  if (g < 0) return g;
  int s = write_string_dataset(g, "Guid", guid);
  if (s < 0) { H5Gclose(g); return s; }
  return g;
}

// Unlinks every member of a group (their space is not reclaimed).
int remove_members(hid_t gid) {
  for (;;) {
    H5G_info_t info;
    herr_t s = H5Gget_info(gid, &info);
    if (s < 0) return h5status(s);
    if (info.nlinks == 0) return 0;
    char name[1024];
    ssize_t len = H5Lget_name_by_idx(gid, ".", H5_INDEX_NAME, H5_ITER_INC, 0, name, sizeof name, H5P_DEFAULT);
    if (len < 0) return h5status(len);
    s = H5Ldelete(gid, name, H5P_DEFAULT);
    if (s < 0) return h5status(s);
  }
}

}  // namespace

void KV_CREATE_MULTI_DATASETS_GROUP(hid_t parent, std::string_view path, std::string_view guid, hid_t& gid,
                                    int& error) {
  hid_t g = create_multi(parent, trim_text(path), trim_text(guid));
  gid = g < 0 ? -1 : g;
  error = g < 0 ? h5status(g) : 0;
}

void KV_OPEN_MULTI_DATASETS_GROUP(hid_t mid, hid_t& gid, int& error) {
  gid = -1;
  if (!group_type_is(mid, KV_GT_MESH) && !group_type_is(mid, KV_GT_GRID)) { error = KV_ERR_GENERAL; return; }
  hid_t g;
  {
    QuietErrors quiet;
    g = H5Gopen2(mid, "Datasets", H5P_DEFAULT);
  }
  if (g < 0) {
    std::string guid;
    int s = read_guid(mid, "PROPERTIES/Guid", guid);
    if (s < 0) { error = s; return; }
    g = create_multi(mid, "Datasets", guid);
    if (g < 0) { error = h5status(g); return; }
  }
  gid = g;
  error = 1;
}

void KV_GET_DATASETS_SDO_GUID(hid_t gid, std::string& guid, int& error) {
  error = read_guid(gid, "Guid", guid);
  if (error > 0) error = 0;
}

void KV_GET_GRP_PTHS_SZ_MLT_DSETS(hid_t id, int& count, int& width, int& error) {
  count_paths(id, KV_GT_MULTI_DATASETS, count, width, error);
}
void KV_GET_ALL_GRP_PATHS_MLT_DSETS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error) {
  list_paths(id, KV_GT_MULTI_DATASETS, count, width, paths, error);
}

// Modes: 1 a new file (an existing one is replaced); 2 an existing KOVA file
// whose target group is emptied; others an existing KOVA file whose target
// group keeps what it holds.  Outside mode 1 a file that exists but is not
// HDF5 (-4001) or not KOVA (-4002) is refused and left as it is; a missing
// file is created.
void KV_SETUP_TO_WRITE_DATASETS(std::string_view file, std::string_view multi_path, std::string_view sub_path,
                                std::string_view guid_text, int mode, hid_t& fid, hid_t& gid, int& error) {
  fid = gid = -1;
  const std::string fname = trim_text(file), mpath = trim_text(multi_path), spath = trim_text(sub_path),
                    guid = trim_text(guid_text);
  hid_t f = -1, multi = -1;
  bool is_new = false;
  std::error_code ec;
  const bool exists = std::filesystem::exists(fname, ec);
  if (mode != 1 && exists) {
    int s = 0;
    KV_OPEN_FILE(fname, false, f, s);
    if (s < 0) { error = s; return; }
    {
      QuietErrors quiet;
      multi = H5Gopen2(f, mpath.c_str(), H5P_DEFAULT);
    }
    if (multi >= 0) {
      std::string stored;
      if (!group_type_is(multi, KV_GT_MULTI_DATASETS) || read_guid(multi, "Guid", stored) < 0 || stored != guid) {
        H5Fclose(f);
        error = KV_ERR_GENERAL;
        return;
      }
    } else {
      multi = create_multi(f, mpath, guid);
      if (multi < 0) { H5Fclose(f); error = KV_ERR_GENERAL; return; }
      is_new = true;
    }
  } else {
    int s = 0;
    KV_CREATE_FILE(fname, true, f, s);
    if (s < 0) { error = s; return; }
    multi = create_multi(f, mpath, guid);
    if (multi < 0) { H5Fclose(f); error = KV_ERR_GENERAL; return; }
    is_new = true;
  }

  hid_t result = multi;
  if (!spath.empty()) {
    hid_t sub = -1;
    if (!is_new) {
      QuietErrors quiet;
      sub = H5Gopen2(multi, spath.c_str(), H5P_DEFAULT);
    }
    if (sub < 0) {
      sub = create_group_path(multi, spath, KV_GT_GENERIC);
      if (sub < 0) { H5Fclose(f); error = KV_ERR_GENERAL; return; }
    } else if (mode == 2) {
      int s = remove_members(sub);
      if (s < 0) { H5Fclose(f); error = s; return; }
    }
    H5Gclose(multi);
    result = sub;
  } else if (mode == 2 && !is_new) {
    int s = remove_members(multi);
    if (s >= 0) s = write_string_dataset(multi, "Guid", guid);
    if (s < 0) { H5Fclose(f); error = s; return; }
  }
  fid = f;
  gid = result;
  error = 1;
}

}  // namespace zeb
