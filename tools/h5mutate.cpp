// h5mutate: lists the datasets of an HDF5 file, or changes one of them, for
// the input-mutation campaign (scripts/mutate-inputs).
//
//   h5mutate list FILE
//       one line per dataset: path, class (float, integer, string, other),
//       element size in bytes, dimensions (e.g. 1x60; "scalar")
//   h5mutate apply FILE MUTATION DATASET SEED
//       changes the file in place and prints what it changed; status 3 when
//       the mutation does not apply to that dataset, 2 on an HDF5 failure.
//
// Mutations: nan, inf, huge, negative (one element or all of them, by the
// seed), shrink, grow (one element fewer or more along one dimension),
// swap_dims, rank (one dimension added or the dimensions flattened),
// to_int, to_string (the type changed), delete, delete_group, rename,
// rename_group, times_decreasing (a time array made to run backwards).
// A rewritten dataset keeps its name and attributes; it is stored contiguous.
#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds one attribute in memory while its dataset is deleted and created again. type and space are
// open HDF5 handles: copying the struct copies only the ids, so they are closed once, at the end
// of apply. Empty bytes mean the value was not read, and rewrite skips it.
struct Attr {
  std::string name;
  hid_t type = -1, space = -1;
  std::vector<unsigned char> bytes;
};

// Empty dims stand for a scalar. vals is row-major and, for a class that is not numeric, holds
// zeros, so its size still gives the element count. file_type stays open so that rewrite can store
// a new shape in the old type.
struct Data {
  std::vector<hsize_t> dims;
  std::vector<double> vals;
  H5T_class_t cls = H5T_NO_CLASS;
  hid_t file_type = -1;
  std::vector<Attr> attrs;
};

// The 2 it returns is the exit status for a failure, so a caller can report and return in one
// statement.
int fail(const std::string& what) {
  std::fprintf(stderr, "h5mutate: %s\n", what.c_str());
  return 2;
}

const char* class_name(H5T_class_t c) {
  switch (c) {
    case H5T_FLOAT: return "float";
    case H5T_INTEGER: return "integer";
    case H5T_STRING: return "string";
    default: return "other";
  }
}

std::string dims_text(const std::vector<hsize_t>& d) {
  if (d.empty()) return "scalar";
  std::string s;
  for (size_t i = 0; i < d.size(); ++i) s += (i ? "x" : "") + std::to_string(d[i]);
  return s;
}

// Visitor for H5Ovisit2; returning 0 keeps the walk going, even past a dataset that does not open.
// The root group arrives as "." and is passed over. The names have no leading slash, the form
// apply reduces its own path to.
herr_t list_one(hid_t obj, const char* name, const H5O_info_t* info, void*) {
  if (info->type != H5O_TYPE_DATASET || std::strcmp(name, ".") == 0) return 0;
  hid_t ds = H5Dopen2(obj, name, H5P_DEFAULT);
  if (ds < 0) return 0;
  hid_t t = H5Dget_type(ds), sp = H5Dget_space(ds);
  int rank = H5Sget_simple_extent_ndims(sp);
  std::vector<hsize_t> d(rank > 0 ? rank : 0);
  if (rank > 0) H5Sget_simple_extent_dims(sp, d.data(), nullptr);
  std::printf("%s\t%s\t%zu\t%s\n", name, class_name(H5Tget_class(t)), H5Tget_size(t), dims_text(d).c_str());
  H5Tclose(t);
  H5Sclose(sp);
  H5Dclose(ds);
  return 0;
}

herr_t keep_attr(hid_t loc, const char* name, const H5A_info_t*, void* p) {
  auto* out = static_cast<std::vector<Attr>*>(p);
  hid_t a = H5Aopen(loc, name, H5P_DEFAULT);
  Attr at;
  at.name = name;
  at.type = H5Aget_type(a);
  at.space = H5Aget_space(a);
  hssize_t n = H5Sget_simple_extent_npoints(at.space);
  // The extra byte keeps the buffer non-empty for an attribute with no elements, since empty is
  // the mark for a skipped one. Three 8-byte values give 25 bytes.
  at.bytes.resize(size_t(n > 0 ? n : 0) * H5Tget_size(at.type) + 1);
  // A variable-length string would be read as a pointer, not as its characters, so it is left out
  // and rewrite does not recreate it.
  if (H5Tis_variable_str(at.type) <= 0) H5Aread(a, at.type, at.bytes.data());
  else at.bytes.clear();
  H5Aclose(a);
  out->push_back(at);
  return 0;
}

bool read_data(hid_t file, const std::string& path, Data& d) {
  hid_t ds = H5Dopen2(file, path.c_str(), H5P_DEFAULT);
  if (ds < 0) return false;
  d.file_type = H5Dget_type(ds);
  d.cls = H5Tget_class(d.file_type);
  hid_t sp = H5Dget_space(ds);
  int rank = H5Sget_simple_extent_ndims(sp);
  d.dims.assign(rank > 0 ? rank : 0, 0);
  if (rank > 0) H5Sget_simple_extent_dims(sp, d.dims.data(), nullptr);
  hssize_t n = H5Sget_simple_extent_npoints(sp);
  d.vals.assign(size_t(n > 0 ? n : 0), 0.0);
  // HDF5 converts from the stored type while reading, so the mutations handle float and integer
  // data alike as doubles.
  if ((d.cls == H5T_FLOAT || d.cls == H5T_INTEGER) && n > 0)
    H5Dread(ds, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, d.vals.data());
  H5Aiterate2(ds, H5_INDEX_NAME, H5_ITER_NATIVE, nullptr, keep_attr, &d.attrs);
  H5Sclose(sp);
  H5Dclose(ds);
  return true;
}

// Replaces the dataset at path by one of the given type and dimensions,
// holding vals (numbers) or text (strings), with the old attributes.
bool rewrite(hid_t file, const std::string& path, const Data& d, hid_t mem_type, hid_t file_type,
             const std::vector<hsize_t>& dims, const void* buf) {
  // The type and rank of a dataset are fixed when it is created, so a change means unlinking it
  // and creating another under the same name. The attributes go with the old one, which is why d
  // must have been read before.
  if (H5Ldelete(file, path.c_str(), H5P_DEFAULT) < 0) return false;
  hid_t sp = dims.empty() ? H5Screate(H5S_SCALAR) : H5Screate_simple(int(dims.size()), dims.data(), nullptr);
  hid_t ds = H5Dcreate2(file, path.c_str(), file_type, sp, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  if (ds < 0) return false;
  // Starting at 1 makes a scalar count as one element, while a zero dimension gives 0 and skips
  // the write: 1x60 shrunk along its first axis is 0x60.
  hsize_t n = 1;
  for (hsize_t x : dims) n *= x;
  if (n > 0) H5Dwrite(ds, mem_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, buf);
  for (const Attr& a : d.attrs) {
    if (a.bytes.empty()) continue;
    hid_t at = H5Acreate2(ds, a.name.c_str(), a.type, a.space, H5P_DEFAULT, H5P_DEFAULT);
    if (at >= 0) {
      H5Awrite(at, a.type, a.bytes.data());
      H5Aclose(at);
    }
  }
  H5Dclose(ds);
  H5Sclose(sp);
  return true;
}

// New values for the dataset as it stands (same type and shape).
void write_values(hid_t file, const std::string& path, const std::vector<double>& vals) {
  // Writing into the existing dataset leaves its type, shape, layout and attributes alone; vals
  // needs one number per stored element.
  hid_t ds = H5Dopen2(file, path.c_str(), H5P_DEFAULT);
  H5Dwrite(ds, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, vals.data());
  H5Dclose(ds);
}

// Gives "a/b" for "a/b/c" and an empty string for a top-level name, which the group mutations
// answer with status 3.
std::string parent_of(const std::string& p) {
  size_t k = p.find_last_of('/');
  return k == std::string::npos || k == 0 ? std::string() : p.substr(0, k);
}

// Reads the dataset whole, changes the copy and writes it back, or edits the links directly. Each
// return of 3 comes before the first write, so a mutation that does not apply leaves the contents
// as they were.
int apply(const char* fname, const std::string& mut, std::string path, unsigned seed) {
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  // The same seed on the same input gives the same change. Adding, removing or reordering draws
  // alters what existing seeds produce.
  std::mt19937 rng(seed);
  auto pick = [&](size_t n) { return size_t(rng() % (n ? n : 1)); };
  hid_t file = H5Fopen(fname, H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) return fail(std::string("cannot open ") + fname);
  Data d;
  if (!read_data(file, path, d)) return fail("no dataset " + path);
  const bool numeric = d.cls == H5T_FLOAT || d.cls == H5T_INTEGER;
  const size_t n = d.vals.size();
  std::string what;
  int rc = 0;

  if (mut == "nan" || mut == "inf" || mut == "huge" || mut == "negative") {
    // Integers have no NaN or infinity, so those two mutations apply to floats only.
    if (!numeric || n == 0 || (d.cls == H5T_INTEGER && (mut == "nan" || mut == "inf"))) return 3;
    const bool all = rng() % 3 == 0;
    const size_t k = pick(n);
    for (size_t i = 0; i < n; ++i) {
      if (!all && i != k) continue;
      // With all set, inf draws a sign for each element. The negative case also moves values that
      // are not positive: 5 becomes -5, 0 becomes -1 and -2 becomes -3.
      double& v = d.vals[i];
      if (mut == "nan") v = std::nan("");
      else if (mut == "inf") v = (rng() % 2) ? INFINITY : -INFINITY;
      else if (mut == "huge") v = d.cls == H5T_INTEGER ? 2147483647.0 : 1e38;
      else v = v > 0 ? -v : (v == 0 ? -1.0 : v - 1.0);
    }
    write_values(file, path, d.vals);
    what = all ? "all " + std::to_string(n) + " values" : "element " + std::to_string(k);
    what += mut == "negative" ? " made negative" : " set to " + std::string(mut == "huge" ? (d.cls == H5T_INTEGER ? "2147483647" : "1e38") : mut);
  } else if (mut == "shrink" || mut == "grow" || mut == "swap_dims" || mut == "rank") {
    if (!numeric) return 3;
    std::vector<hsize_t> nd = d.dims;
    std::vector<double> nv;
    if (mut == "swap_dims") {
      // Equal outer dimensions would swap to the same shape. Only the shape changes, not the order
      // of the values: 0 to 5 stored as 2x3 reads as rows 0 1, 2 3, 4 5 in 3x2.
      if (nd.size() < 2 || nd[0] == nd[nd.size() - 1]) return 3;
      std::swap(nd[0], nd[nd.size() - 1]);
      nv = d.vals;
    } else if (mut == "rank") {
      if (nd.size() >= 2) {
        nd.assign(1, hsize_t(n));
      } else {
        // A vector of 60 becomes 1x60 or 60x1; a scalar becomes a vector of one.
        nd.insert(rng() % 2 ? nd.begin() : nd.end(), 1);
      }
      nv = d.vals;
    } else {
      if (nd.empty()) return 3;
      const size_t ax = pick(nd.size());
      if (mut == "shrink" && nd[ax] == 0) return 3;
      std::vector<hsize_t> od = d.dims;
      // hsize_t is unsigned, so adding hsize_t(-1) wraps round to one less, 60 to 59; the check
      // above keeps 0 from wrapping to a huge size.
      nd[ax] += mut == "grow" ? 1 : hsize_t(-1);
      size_t total = 1;
      for (hsize_t x : nd) total *= size_t(x);
      nv.assign(total, 0.0);
      // Copies element by element (row-major); a new element repeats the last one on its axis.
      std::vector<hsize_t> idx(nd.size(), 0);
      // Splits the new flat index into one index per axis, last axis fastest, then rebuilds the
      // flat index with the old extents. For 2x3 grown to 2x4, i = 7 gives (1,3), clamped to
      // (1,2), so src = 1*3 + 2 = 5.
      for (size_t i = 0; i < total; ++i) {
        size_t r = i, src = 0;
        for (size_t a = nd.size(); a-- > 0;) {
          idx[a] = r % nd[a];
          r /= nd[a];
        }
        for (size_t a = 0; a < nd.size(); ++a) src = src * od[a] + std::min<hsize_t>(idx[a], od[a] - 1);
        nv[i] = d.vals[src];
      }
      what = "dimension " + std::to_string(ax) + " ";
    }
    if (!rewrite(file, path, d, H5T_NATIVE_DOUBLE, d.file_type, nd, nv.data())) rc = fail("rewrite failed");
    what += "shape " + dims_text(d.dims) + " -> " + dims_text(nd);
  } else if (mut == "to_int") {
    if (d.cls != H5T_FLOAT) return 3;
    std::vector<int32_t> iv(n);
    // Truncates toward zero, 2.7 to 2. NaN, infinities and magnitudes from 2e9 up become 0,
    // because converting a double outside the int32_t range is undefined.
    for (size_t i = 0; i < n; ++i)
      iv[i] = std::isfinite(d.vals[i]) && std::fabs(d.vals[i]) < 2e9 ? int32_t(d.vals[i]) : 0;
    if (!rewrite(file, path, d, H5T_NATIVE_INT32, H5T_STD_I32LE, d.dims, iv.data())) rc = fail("rewrite failed");
    what = "type float -> 32-bit integer (values truncated)";
  } else if (mut == "to_string") {
    if (!numeric) return 3;
    const size_t w = 24;
    std::vector<char> buf(n * w + 1, 0);
    for (size_t i = 0; i < n; ++i) std::snprintf(&buf[i * w], w, "%.9g", d.vals[i]);
    // The predefined string type cannot be modified, so a copy gets the width. It serves as both
    // memory and file type, and each number fills one zero-padded slot of buf.
    hid_t st = H5Tcopy(H5T_C_S1);
    H5Tset_size(st, w);
    if (!rewrite(file, path, d, st, st, d.dims, buf.data())) rc = fail("rewrite failed");
    H5Tclose(st);
    what = std::string("type ") + class_name(d.cls) + " -> 24-byte string (the numbers as text)";
  } else if (mut == "delete") {
    if (H5Ldelete(file, path.c_str(), H5P_DEFAULT) < 0) rc = fail("delete failed");
    what = "dataset deleted";
  } else if (mut == "delete_group") {
    std::string g = parent_of(path);
    if (g.empty()) return 3;
    if (H5Ldelete(file, g.c_str(), H5P_DEFAULT) < 0) rc = fail("delete failed");
    what = "group /" + g + " deleted";
  } else if (mut == "rename" || mut == "rename_group") {
    std::string from = mut == "rename" ? path : parent_of(path);
    if (from.empty()) return 3;
    // Moving a group's link changes the path of everything below it. The quotes in the message
    // make an added trailing space visible.
    std::string to = from + (rng() % 2 ? "_x" : " ");
    if (H5Lmove(file, from.c_str(), file, to.c_str(), H5P_DEFAULT, H5P_DEFAULT) < 0) rc = fail("rename failed");
    what = "/" + from + " renamed to '/" + to + "'";
  } else if (mut == "times_decreasing") {
    // Without a slash, npos + 1 wraps to 0 and the whole path is the leaf.
    const std::string leaf = path.substr(path.find_last_of('/') + 1);
    if (!numeric || n < 2 || leaf.find("Time") == std::string::npos) return 3;
    if (rng() % 2) {
      for (size_t i = 0; i < n / 2; ++i) std::swap(d.vals[i], d.vals[n - 1 - i]);
      what = "values reversed";
    } else {
      // Drawing from n - 1 keeps k + 1 within the array; with two values k is 0.
      const size_t k = pick(n - 1);
      std::swap(d.vals[k], d.vals[k + 1]);
      what = "elements " + std::to_string(k) + " and " + std::to_string(k + 1) + " swapped";
    }
    write_values(file, path, d.vals);
  } else {
    H5Fclose(file);
    return fail("unknown mutation " + mut);
  }
  for (Attr& a : d.attrs) {
    H5Tclose(a.type);
    H5Sclose(a.space);
  }
  H5Tclose(d.file_type);
  H5Fclose(file);
  // d.dims still holds the shape as read, since the reshaping works on nd, so the line describes
  // the dataset before the change.
  if (rc == 0) std::printf("/%s (%s %s): %s\n", path.c_str(), class_name(d.cls), dims_text(d.dims).c_str(), what.c_str());
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // Turns off HDF5's automatic error printing, leaving the messages from fail.
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  if (argc == 3 && std::string(argv[1]) == "list") {
    hid_t f = H5Fopen(argv[2], H5F_ACC_RDONLY, H5P_DEFAULT);
    if (f < 0) return fail(std::string("cannot open ") + argv[2]);
    H5Ovisit2(f, H5_INDEX_NAME, H5_ITER_INC, list_one, nullptr, H5O_INFO_BASIC);
    H5Fclose(f);
    return 0;
  }
  if (argc == 6 && std::string(argv[1]) == "apply")
    return apply(argv[2], argv[3], argv[4], unsigned(std::stoul(argv[5])));
  std::fprintf(stderr, "usage: h5mutate list FILE\n       h5mutate apply FILE MUTATION DATASET SEED\n");
  return 2;
}
