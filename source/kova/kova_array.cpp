// KOVA core: the creation record of a new array, the array writers, the
// one-dimensional readers and the extension of extendible datasets.
#include <algorithm>
#include <cstring>

#include "kova/kova_core.h"

namespace zeb::kova {

// Builds new HDF5 arrays from a reusable creation record, writes text datasets, reads
// one-dimensional ones back after checking them, and grows extendible ones. A caller sizes the
// record, gives every dimension its extents, optionally sets a fill value, and passes it to
// write_array, which turns it into a dataspace and a creation property list. Resizing drops the
// fill value, so that must be set afterwards. The readers compare stored class and extent with
// what the caller expects before any data reaches the caller's buffer.
CreationRecord::CreationRecord(int rank_, bool chunked_, int level_) { resize(rank_, chunked_, level_); }

// With an unchanged rank the current and maximum extents survive, so a record can be reused for
// arrays of the same shape; a new rank resets them to kUnset.
void CreationRecord::resize(int rank_, bool chunked_, int level_) {
  if (rank_ != rank) {
    current.assign(static_cast<size_t>(rank_), kUnset);
    maximum.assign(static_cast<size_t>(rank_), kUnset);
    chunk.clear();
    chunked = false;
  }
  rank = rank_;
  // Filled only on the switch to chunked, so chunk extents already set are kept when the record
  // stays chunked.
  if (chunked_ && !chunked) chunk.assign(static_cast<size_t>(rank), kUnset);
  if (!chunked_) chunk.clear();
  chunked = chunked_;
  level = level_;
  fill_set = false;
  fill_type = -1;
  fill_value = nullptr;
}

// index is 0-based. chunk_extent is ignored unless the record is chunked.
int CreationRecord::set_dim(int index, hsize_t cur, hsize_t max, hsize_t chunk_extent) {
  if (index < 0 || index >= rank) return KV_ERR_COUNT;
  current[static_cast<size_t>(index)] = cur;
  maximum[static_cast<size_t>(index)] = max;
  if (chunked) chunk[static_cast<size_t>(index)] = chunk_extent;
  return 1;
}

// Keeps only the pointer: the value must stay alive until make_dcpl has run.
void CreationRecord::set_fill(hid_t type, const void* value) {
  fill_type = type;
  fill_value = value;
  fill_set = true;
}

// The caller owns the returned list and must close it; on failure the negative HDF5 status comes
// back instead.
hid_t CreationRecord::make_dcpl() const {
  hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
  if (dcpl < 0) return dcpl;
  if (chunked) {
    herr_t s = H5Pset_chunk(dcpl, rank, chunk.data());
    if (s < 0) { H5Pclose(dcpl); return s; }
  }
  // Level -1 means no compression. HDF5 filters need a chunked layout, so any other level belongs
  // with a chunked record.
  if (level != -1) {
    herr_t s = H5Pset_deflate(dcpl, static_cast<unsigned>(level));
    if (s < 0) { H5Pclose(dcpl); return s; }
  }
  if (fill_set) {
    herr_t s = H5Pset_fill_value(dcpl, fill_type, fill_value);
    if (s < 0) { H5Pclose(dcpl); return s; }
  }
  return dcpl;
}

int write_array(hid_t loc, const char* name, const CreationRecord& rec, hid_t file_type,
                hid_t mem_type, const void* values) {
  Handle space = space_handle(H5Screate_simple(rec.rank, rec.current.data(), rec.maximum.data()));
  if (!space.ok()) return h5status(space.get());
  Handle dcpl = plist_handle(rec.make_dcpl());
  if (!dcpl.ok()) return h5status(dcpl.get());
  Handle dset = dset_handle(
      H5Dcreate2(loc, name, file_type, space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
  if (!dset.ok()) return h5status(dset.get());
  return h5status(H5Dwrite(dset.get(), mem_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

int write_string_dataset(hid_t loc, const char* name, const std::string& text) {
  Handle type = type_handle(H5Tcopy(H5T_C_S1));
  // One byte more than the text for the terminating null: "abc" is stored in 4 bytes.
  H5Tset_size(type.get(), text.size() + 1);
  H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
  hsize_t one = 1;
  Handle space = space_handle(H5Screate_simple(1, &one, &one));
  Handle dset = dset_handle(
      H5Dcreate2(loc, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
  if (!dset.ok()) return h5status(dset.get());
  return h5status(H5Dwrite(dset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, text.c_str()));
}

// Packs the texts into equal null-padded slots of width + 1 bytes. With width 5, three texts fill
// an 18-byte buffer, and a text of 8 characters is cut to its first 5.
int write_string_array(hid_t loc, const char* name, const std::vector<std::string>& texts,
                       int width) {
  const size_t slot = static_cast<size_t>(width) + 1;
  std::vector<char> buf(texts.size() * slot, '\0');
  for (size_t i = 0; i < texts.size(); ++i)
    std::memcpy(&buf[i * slot], texts[i].data(), std::min(texts[i].size(), slot - 1));
  Handle type = type_handle(H5Tcopy(H5T_C_S1));
  H5Tset_size(type.get(), slot);
  H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
  hsize_t n = texts.size();
  Handle space = space_handle(H5Screate_simple(1, &n, &n));
  Handle dcpl = plist_handle(H5Pcreate(H5P_DATASET_CREATE));
  // The whole array is one chunk; deflate requires chunking.
  H5Pset_chunk(dcpl.get(), 1, &n);
  H5Pset_deflate(dcpl.get(), 9);
  Handle dset = dset_handle(
      H5Dcreate2(loc, name, type.get(), space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
  if (!dset.ok()) return h5status(dset.get());
  return h5status(H5Dwrite(dset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, buf.data()));
}

int read_1d_by_class(hid_t loc, const char* name, int n, H5T_class_t cls, hid_t mem_type,
                     void* out) {
  Handle dset = dset_handle(H5Dopen2(loc, name, H5P_DEFAULT));
  if (!dset.ok()) return h5status(dset.get());
  Handle type = type_handle(H5Dget_type(dset.get()));
  // HDF5 converts between integers and floats on reading, so a mismatch must be refused here.
  // Sizes within a class may differ: stored floats can be read as doubles.
  if (H5Tget_class(type.get()) != cls) return KV_ERR_TYPE_CLASS;
  Handle space = space_handle(H5Dget_space(dset.get()));
  if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != 1)
    return KV_ERR_SHAPE;
  hsize_t extent = 0;
  H5Sget_simple_extent_dims(space.get(), &extent, nullptr);
  // H5S_ALL transfers the full extent, so out must hold exactly that many values.
  if (extent != static_cast<hsize_t>(n)) return KV_ERR_SHAPE;
  return h5status(H5Dread(dset.get(), mem_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, out));
}

// Reports a missing dataset or a wrong number class as KV_ERR_SHAPE too, while other statuses pass
// through.
int read_1d_double_checked(hid_t loc, const char* name, int n, double* out) {
  if (!dataset_exists(loc, name)) return KV_ERR_SHAPE;
  int s = read_1d_by_class(loc, name, n, H5T_FLOAT, H5T_NATIVE_DOUBLE, out);
  return s == KV_ERR_TYPE_CLASS ? KV_ERR_SHAPE : s;
}

int read_string_dataset(hid_t loc, const char* name, std::string& text) {
  Handle dset = dset_handle(H5Dopen2(loc, name, H5P_DEFAULT));
  if (!dset.ok()) return h5status(dset.get());
  Handle type = type_handle(H5Dget_type(dset.get()));
  if (H5Tget_class(type.get()) != H5T_STRING) return KV_ERR_TYPE_CLASS;
  Handle space = space_handle(H5Dget_space(dset.get()));
  if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != 1)
    return KV_ERR_SPACE;
  hsize_t extent = 0;
  H5Sget_simple_extent_dims(space.get(), &extent, nullptr);
  if (extent != 1) return KV_ERR_COUNT;
  // read_one_string supplies the memory type and buffer; the lambda only performs the transfer.
  return read_one_string(type.get(), [&](hid_t mem, void* buf) {
    return H5Dread(dset.get(), mem, H5S_ALL, H5S_ALL, H5P_DEFAULT, buf);
  }, text);
}

// Never shrinks a dimension: extents {3, 10} with target {4, 8} become {4, 10}. Returns 0 when
// nothing has to grow.
int extend_at_least(hid_t dset, int rank, const hsize_t* target) {
  Handle space = space_handle(H5Dget_space(dset));
  if (!space.ok()) return h5status(space.get());
  if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != rank)
    return KV_ERR_SHAPE;
  std::vector<hsize_t> cur(static_cast<size_t>(rank)), max(static_cast<size_t>(rank));
  H5Sget_simple_extent_dims(space.get(), cur.data(), max.data());
  bool grow = false;
  for (int i = 0; i < rank; ++i) {
    if (target[i] <= cur[i]) continue;
    // Checked before H5Dset_extent is called, so a refusal leaves the dataset unchanged.
    if (max[i] != H5S_UNLIMITED && target[i] > max[i]) return KV_ERR_SHAPE;
    cur[i] = target[i];
    grow = true;
  }
  if (!grow) return 0;
  return h5status(H5Dset_extent(dset, cur.data()));
}

}  // namespace zeb::kova
