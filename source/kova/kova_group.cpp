// KOVA groups: creation along a path with its "Grouptype", opening, closing,
// absolute names, and the walk that lists the groups of one type below a
// file or group.
#include <algorithm>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
namespace kova {

// Creates typed groups in an HDF5 file and finds them again. Creation runs through
// create_group_path, which opens or creates each path component and marks a newly made last one
// with "Grouptype"; listing runs through walk_groups, which reads that attribute to select groups
// and to decide where to descend. Listing takes two calls: count_paths yields the number and
// width, then list_paths fills that many slots and reports an error if the walk does not match
// them. Group ids handed back on success stay open until the caller closes them, for instance with
// KV_CLOSE_GROUP.
hid_t create_group_path(hid_t parent, std::string_view path, const char* type) {
  // Components up to the first empty one (a doubled or trailing "/").
  std::vector<std::string> parts;
  size_t pos = 0;
  // The bound includes path.size() so that a trailing "/" ends cleanly: for "a/b/" pos reaches 4,
  // substr yields an empty part, and the loop stops with "a" and "b".
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (part.empty()) break;
    parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  // An empty or absolute path names no group to create; refusing it keeps the
  // caller from receiving (and later closing) its own parent.
  if (parts.empty()) return KV_ERR_SHAPE;

  hid_t current = parent;
  bool created = false;
  for (const auto& part : parts) {
    hid_t next;
    {
      // A missing component is an expected case here, so its error is muted. The scope closes
      // before H5Gcreate2, which lets a real creation failure reach the error handler.
      QuietErrors quiet;
      next = H5Gopen2(current, part.c_str(), H5P_DEFAULT);
    }
    created = next < 0;
    if (created) next = H5Gcreate2(current, part.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    // Runs before the check on next, so a failure halfway down leaves no intermediate id open. The
    // parent belongs to the caller and is never closed.
    if (current != parent) H5Gclose(current);
    if (next < 0) return next;
    current = next;
  }

  // The flag describes the last component alone. Intermediate groups made on the way get no
  // "Grouptype", and walk_group relies on descending into such untyped groups.
  if (created) {
    int s = write_string_attr(current, "Grouptype", type);
    if (s < 0) { H5Gclose(current); return s; }
    return current;
  }
  // The last group already existed: it is handed back only if its stored type matches, so
  // repeating a call with the same path and type reopens the group instead of failing.
  std::string stored;
  int s = read_string_attr(current, "Grouptype", stored);
  if (s < 0) { H5Gclose(current); return s; }
  if (stored != type) { H5Gclose(current); return KV_ERR_SHAPE; }  // a group of another type
  return current;
}

// On success gid is open and error is 1. On failure gid is -1 and every cause is reported as
// KV_ERR_GENERAL; groups already made remain in the file, as nothing is unlinked.
void create_group_with_subgroups(hid_t parent, std::string_view path, const char* type,
                                 std::initializer_list<std::array<const char*, 2>> subgroups, hid_t& gid,
                                 int& error) {
  gid = -1;
  hid_t g = create_group_path(parent, path, type);
  if (g < 0) { error = KV_ERR_GENERAL; return; }
  for (const auto& sg : subgroups) {
    hid_t s = create_group_path(g, sg[0], sg[1]);
    if (s < 0) { H5Gclose(g); error = KV_ERR_GENERAL; return; }
    H5Gclose(s);
  }
  gid = g;
  error = 1;
}

// Opens the group if it is there and creates it otherwise, so one routine serves both create and
// get calls. The type is not compared when the open succeeds.
void property_group(hid_t gid, const char* path, hid_t& pid, int& error) {
  hid_t p;
  {
    QuietErrors quiet;
    p = H5Gopen2(gid, path, H5P_DEFAULT);
  }
  if (p < 0) p = create_group_path(gid, path, KV_GT_PROPERTIES);
  pid = p < 0 ? -1 : p;
  error = p < 0 ? h5status(p) : 1;
}

namespace {

std::string object_name(hid_t id) {
  // The first call only measures. HDF5 returns the length without the terminator, hence the extra
  // byte in the buffer and the final resize that drops it.
  ssize_t len = H5Iget_name(id, nullptr, 0);
  if (len <= 0) return std::string();
  std::string name(static_cast<size_t>(len) + 1, '\0');
  H5Iget_name(id, name.data(), name.size());
  name.resize(static_cast<size_t>(len));
  return name;
}

// With slots null it only counts and measures; otherwise it stores paths, using r.count as the
// next free index. Recursion shares the same r, so totals run across all levels.
void walk_group(hid_t g, const char* type, std::vector<std::string>* slots, int width,
                WalkResult& r) {
  H5G_info_t info;
  if (H5Gget_info(g, &info) < 0) return;
  // Members are visited in increasing name order, which gives the counting walk and the filling
  // walk the same sequence.
  for (hsize_t i = 0; i < info.nlinks; ++i) {
    char member_name[1024];
    hid_t member;
    {
      QuietErrors quiet;
      if (H5Lget_name_by_idx(g, ".", H5_INDEX_NAME, H5_ITER_INC, i, member_name, sizeof member_name,
                             H5P_DEFAULT) < 0)
        continue;
      member = H5Gopen2(g, member_name, H5P_DEFAULT);  // fails for datasets: skipped
    }
    if (member < 0) continue;
    Handle m = group_handle(member);
    std::string gtype;
    // An untyped group is usually an intermediate path component, so it is never a match itself
    // but is searched for matches below it.
    if (read_string_attr(member, "Grouptype", gtype) < 0) {
      walk_group(member, type, slots, width, r);
      continue;
    }
    if (gtype == type) {
      std::string name = object_name(member);
      if (name.size() > 1) {
        // Drops the leading "/", so "/Geometry/A1" is reported as "Geometry/A1". The size test
        // above rules out an empty name and the bare root.
        std::string path = name.substr(1);
        if (!slots) {
          ++r.count;
          // Width counts one character beyond the path: a longest path of 10 gives width 11, and
          // the filling walk's test against width then accepts lengths up to 10.
          r.width = std::max(r.width, static_cast<int>(path.size()) + 1);
        } else if (static_cast<int>(path.size()) >= width) {
          // The return ends the loop for this group only; the flag in r survives, so list_paths
          // still reports the failure whatever the outer levels go on to add.
          r.too_long = true;
          return;
        } else if (r.count >= static_cast<int>(slots->size())) {
          r.too_many = true;
          return;
        } else {
          (*slots)[static_cast<size_t>(r.count++)] = path;
        }
      }
    }
    // Of the typed groups only generic ones are searched further. Anything nested in a mesh, for
    // example, is found only when the walk starts at that mesh or inside it.
    if (gtype == KV_GT_GENERIC) walk_group(member, type, slots, width, r);
  }
}

}  // namespace

int walk_groups(hid_t start, const char* type, std::vector<std::string>* slots, int width,
                WalkResult& result) {
  result = WalkResult{};
  H5I_type_t kind;
  {
    QuietErrors quiet;
    // An invalid id yields a kind that is neither file nor group and ends in KV_ERR_GENERAL,
    // without an entry in the error list.
    kind = H5Iget_type(start);
  }
  if (kind == H5I_FILE) {
    Handle root = group_handle(H5Gopen2(start, "/", H5P_DEFAULT));
    if (!root.ok()) return KV_ERR_GENERAL;
    walk_group(root.get(), type, slots, width, result);
  } else if (kind == H5I_GROUP) {
    walk_group(start, type, slots, width, result);
  } else {
    return KV_ERR_GENERAL;
  }
  // Stripping comes after the walk because width was measured on paths from the root. Starting at
  // "/Geometry", the stored "Geometry/2D/M" becomes "2D/M"; a start at the root has no prefix to
  // remove.
  if (slots) {
    // Paths relative to the start group.
    std::string base = object_name(start);
    if (base.size() > 1) {
      std::string prefix = base.substr(1) + "/";
      for (int i = 0; i < result.count; ++i) {
        auto& p = (*slots)[static_cast<size_t>(i)];
        if (p.compare(0, prefix.size(), prefix) == 0) p.erase(0, prefix.size());
      }
    }
  }
  return 0;
}

}  // namespace kova

using namespace kova;

void KV_CREATE_GENERIC_GROUP(hid_t parent, std::string_view path, hid_t& gid, int& error) {
  hid_t g = create_group_path(parent, trim_text(path), KV_GT_GENERIC);
  gid = g < 0 ? -1 : g;
  error = g < 0 ? h5status(g) : 1;
}

void KV_OPEN_GROUP(hid_t parent, std::string_view path, hid_t& gid, int& error) {
  const std::string p = trim_text(path);
  // Callers use a failed open as the test for absence; the failure goes to
  // the error list, nothing is printed.
  hid_t g = H5Gopen2(parent, p.c_str(), H5P_DEFAULT);
  gid = g;
  error = g < 0 ? h5status(g) : 1;
}

void KV_CREATE_GROUP_FOR_XSEC(hid_t parent, std::string_view path, hid_t& gid, int& error) {
  create_group_with_subgroups(parent, trim_text(path), KV_GT_MESH,
                              {{"CrossSectionGeometry", "GeomGroup"},
                               {"LineProperties", "LineGroup"},
                               {"PointProperties", "PointGroup"},
                               {"Profiles", "ProfilesGroup"},
                               {"XSECS", "XSECSGroup"}},
                              gid, error);
}

void KV_CLOSE_GROUP(hid_t gid, int& error) { error = h5status(H5Gclose(gid)); }

// On success error carries the length itself rather than 1. The length includes the leading "/",
// as KV_GET_GROUP_ABSOLUTE_PATH expects.
void KV_GET_GROUP_ABSOLUTE_PATH_SIZE(hid_t id, int& length, int& error) {
  ssize_t len = H5Iget_name(id, nullptr, 0);
  if (len < 0) { error = h5status(len); return; }
  length = static_cast<int>(len);
  error = length;
}

void KV_GET_GROUP_ABSOLUTE_PATH(hid_t id, int length, std::string& path, int& error) {
  if (length < 2) { error = KV_ERR_GENERAL; return; }
  std::string name(static_cast<size_t>(length) + 1, '\0');
  ssize_t len = H5Iget_name(id, name.data(), name.size());
  if (len < 0) { error = h5status(len); return; }
  // HDF5 returns the full name length even when the buffer was too short, so the result is capped
  // at what was asked for. Then the "/" goes: "/A/B" with length 4 gives "A/B".
  name.resize(std::min(static_cast<size_t>(len), static_cast<size_t>(length)));
  path = name.substr(1);
  error = 0;
}

namespace kova {

// Finding no group is a success with count 0 and error 1. After a failed walk of a bad id both
// outputs are 0, since walk_groups resets its result first.
void count_paths(hid_t id, const char* type, int& count, int& width, int& error) {
  WalkResult r;
  int s = walk_groups(id, type, nullptr, 0, r);
  count = r.count;
  width = r.width;
  error = s < 0 ? s : 1;
}

// Fills the slots; every slot that receives no path is left empty.
void list_paths(hid_t id, const char* type, int count, int width, std::vector<std::string>& paths,
                int& error) {
  paths.assign(static_cast<size_t>(std::max(count, 0)), std::string());
  WalkResult r;
  int s = walk_groups(id, type, &paths, width, r);
  // A failed walk takes precedence, then a path too long for width, then a count mismatch. The
  // number must agree exactly: asking for 3 when 2 exist gives KV_ERR_COUNT, though the 2 paths
  // are in place.
  if (s < 0) error = s;
  else if (r.too_long) error = KV_ERR_SHAPE;
  else if (r.too_many || r.count < count) error = KV_ERR_COUNT;
  else error = 1;
}

}  // namespace kova

void KV_GRP_PTHS_SZ_FOR_MESHES(hid_t id, int& count, int& width, int& error) { count_paths(id, KV_GT_MESH, count, width, error); }
void KV_GRP_PTHS_SZ_FOR_GRIDS(hid_t id, int& count, int& width, int& error) { count_paths(id, KV_GT_GRID, count, width, error); }
void KV_GRP_PTHS_SZ_FOR_XSECS(hid_t id, int& count, int& width, int& error) { count_paths(id, KV_GT_XSECS, count, width, error); }
void KV_GRP_PTHS_SZ_FOR_GEOM_PTHS(hid_t id, int& count, int& width, int& error) { count_paths(id, KV_GT_GEOM_PATHS, count, width, error); }

// The count and width passed here should come from KV_GRP_PTHS_SZ_FOR_MESHES on the same id; other
// values lead to the errors of list_paths.
void KV_GET_GROUP_PATHS_FOR_MESHES(hid_t id, int count, int width, std::vector<std::string>& paths, int& error) {
  list_paths(id, KV_GT_MESH, count, width, paths, error);
}
void KV_GET_GROUP_PATHS_FOR_GRIDS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error) {
  list_paths(id, KV_GT_GRID, count, width, paths, error);
}
void KV_GET_GROUP_PATHS_FOR_XSECS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error) {
  list_paths(id, KV_GT_XSECS, count, width, paths, error);
}
void KV_GRP_PTHS_FOR_GEOM_PTHS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error) {
  list_paths(id, KV_GT_GEOM_PATHS, count, width, paths, error);
}

}  // namespace zeb
