// Cost of appending time steps to a compressed KOVA dataset.
//
// Each iteration writes 20 steps of 1,000,000 single-precision values
// (80 MB) into a new file at deflate level 1 and 5:
//   BM_KovaAppend  through KV_WRITE_SCALAR_TIMESTEP (checks, min/max, Times,
//                  Mins, Maxs, Values);
//   BM_Hdf5Append  the bare HDF5 equivalent: one extendible chunked, deflated
//                  dataset, extended and written one row per step;
//   BM_Deflate     zlib alone on the same bytes, the floor of both.
// Throughput is reported as bytes of values per second.
#include <benchmark/benchmark.h>
#include <hdf5.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kova/kova.h"

namespace {

constexpr int kSteps = 20;
constexpr int kValues = 1000000;

// A smooth field with some small-scale texture, changing from step to step.
std::vector<float> field(int step) {
  std::vector<float> v(kValues);
  for (int i = 0; i < kValues; ++i)
    v[i] = static_cast<float>(2.0 * std::sin(0.0007 * i + 0.1 * step) + 0.01 * ((i * 7 + step) % 13));
  return v;
}

const std::vector<std::vector<float>>& steps() {
  static const std::vector<std::vector<float>> s = [] {
    std::vector<std::vector<float>> all;
    for (int k = 0; k < kSteps; ++k) all.push_back(field(k));
    return all;
  }();
  return s;
}

std::string scratch_file(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("bench_kova_" + std::to_string(getpid()) + "_" + name + ".h5")).string();
}

void BM_KovaAppend(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::string file = scratch_file("kova");
  steps();  // the data are made before the clock starts
  for (auto _ : state) {
    int err = 0;
    hid_t fid = -1, gid = -1, pid = -1;
    zeb::KV_CREATE_FILE(file, true, fid, err);
    zeb::KV_CREATE_SCALAR_DATASET(fid, "Run1/Water_Elevation", "m", "Hours", level, gid, err);
    zeb::KV_CREATE_PROPERTY_GROUP(gid, pid, err);
    const float null_value = -999.0f;
    zeb::KV_WRITE_PROPERTY_FLOAT(pid, "nullvalue", 1, &null_value, -1, err);
    for (int k = 0; k < kSteps; ++k) {
      zeb::KV_WRITE_SCALAR_TIMESTEP(gid, 0.5 * k, kValues, steps()[k].data(), err);
      if (err < 0) state.SkipWithError("append failed");
    }
    zeb::KV_CLOSE_FILE(fid, err);
  }
  std::remove(file.c_str());
  state.SetBytesProcessed(state.iterations() * int64_t(kSteps) * kValues * sizeof(float));
}

void BM_Hdf5Append(benchmark::State& state) {
  const unsigned level = static_cast<unsigned>(state.range(0));
  const std::string file = scratch_file("hdf5");
  steps();
  for (auto _ : state) {
    hid_t fid = H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    const hsize_t dims[2] = {1, kValues}, maxdims[2] = {H5S_UNLIMITED, kValues};
    hid_t space = H5Screate_simple(2, dims, maxdims);
    hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_chunk(dcpl, 2, dims);
    H5Pset_deflate(dcpl, level);
    hid_t dset = H5Dcreate2(fid, "Values", H5T_NATIVE_FLOAT, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
    H5Pclose(dcpl);
    H5Sclose(space);
    hid_t mspace = H5Screate_simple(2, dims, nullptr);
    for (hsize_t k = 0; k < kSteps; ++k) {
      const hsize_t extent[2] = {k + 1, kValues}, start[2] = {k, 0};
      H5Dset_extent(dset, extent);
      hid_t fspace = H5Dget_space(dset);
      H5Sselect_hyperslab(fspace, H5S_SELECT_SET, start, nullptr, dims, nullptr);
      H5Dwrite(dset, H5T_NATIVE_FLOAT, mspace, fspace, H5P_DEFAULT, steps()[k].data());
      H5Sclose(fspace);
    }
    H5Sclose(mspace);
    H5Dclose(dset);
    H5Fclose(fid);
  }
  std::remove(file.c_str());
  state.SetBytesProcessed(state.iterations() * int64_t(kSteps) * kValues * sizeof(float));
}

void BM_Deflate(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const uLong size = kValues * sizeof(float);
  std::vector<Bytef> out(compressBound(size));
  steps();
  for (auto _ : state) {
    for (int k = 0; k < kSteps; ++k) {
      uLongf out_size = out.size();
      compress2(out.data(), &out_size, reinterpret_cast<const Bytef*>(steps()[k].data()), size, level);
      benchmark::DoNotOptimize(out_size);
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSteps) * kValues * sizeof(float));
}

}  // namespace

BENCHMARK(BM_KovaAppend)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hdf5Append)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deflate)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
