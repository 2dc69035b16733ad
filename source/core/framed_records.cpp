#include "core/framed_records.h"

#include <cstring>

#include "core/text_file.h"

namespace zeb {

std::uint32_t load_u32(const unsigned char* p, ByteOrder order) {
  if (order == ByteOrder::little)
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
  return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24;
}

void store_u32(std::uint32_t v, unsigned char* p, ByteOrder order) {
  for (int k = 0; k < 4; ++k) {
    const unsigned char b = static_cast<unsigned char>(v >> (8 * k));
    p[order == ByteOrder::little ? k : 3 - k] = b;
  }
}

FramedRecordReader::FramedRecordReader(const std::string& path, ByteOrder order) : order_(order) {
  open_ = open_input_file(path, f_).empty();
}

bool FramedRecordReader::next(std::vector<unsigned char>& payload) {
  if (!open_) return false;
  unsigned char head[4], tail[4];
  if (!f_.read(reinterpret_cast<char*>(head), 4)) return false;
  const std::uint32_t n = load_u32(head, order_);
  // A count that reaches past the end of the file is a damaged record, not a
  // reason to allocate gigabytes.
  const std::streampos here = f_.tellg();
  f_.seekg(0, std::ios::end);
  const std::streampos end = f_.tellg();
  f_.seekg(here);
  if (here < 0 || end < 0 || static_cast<std::uint64_t>(end - here) < std::uint64_t(n) + 4u) return false;
  payload.resize(n);
  if (n > 0 && !f_.read(reinterpret_cast<char*>(payload.data()), n)) return false;
  if (!f_.read(reinterpret_cast<char*>(tail), 4)) return false;
  if (load_u32(tail, order_) != n) return false;
  ++nread_;
  return true;
}

bool FramedRecordReader::skip() { return next(buf_); }

bool FramedRecordReader::next_ints(int n, std::int32_t* v) {
  if (!next(buf_) || n < 0 || buf_.size() != 4u * static_cast<std::size_t>(n)) return false;
  for (int k = 0; k < n; ++k) v[k] = static_cast<std::int32_t>(load_u32(buf_.data() + 4 * k, order_));
  return true;
}

bool FramedRecordReader::next_floats(int n, float* v) {
  if (!next(buf_) || n < 0 || buf_.size() != 4u * static_cast<std::size_t>(n)) return false;
  for (int k = 0; k < n; ++k) {
    const std::uint32_t u = load_u32(buf_.data() + 4 * k, order_);
    std::memcpy(&v[k], &u, 4);
  }
  return true;
}

FramedRecordWriter::FramedRecordWriter(const std::string& path, ByteOrder order)
    : f_(path, std::ios::out | std::ios::binary | std::ios::trunc), order_(order) {}

void FramedRecordWriter::write(const void* payload, std::uint32_t nbytes) {
  unsigned char frame[4];
  store_u32(nbytes, frame, order_);
  f_.write(reinterpret_cast<const char*>(frame), 4);
  if (nbytes > 0) f_.write(static_cast<const char*>(payload), nbytes);
  f_.write(reinterpret_cast<const char*>(frame), 4);
}

void FramedRecordWriter::write_ints(int n, const std::int32_t* v) {
  buf_.resize(4u * static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) store_u32(static_cast<std::uint32_t>(v[k]), buf_.data() + 4 * k, order_);
  write(buf_.data(), static_cast<std::uint32_t>(buf_.size()));
}

void FramedRecordWriter::write_floats(int n, const float* v) {
  buf_.resize(4u * static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v[k], 4);
    store_u32(u, buf_.data() + 4 * k, order_);
  }
  write(buf_.data(), static_cast<std::uint32_t>(buf_.size()));
}

}  // namespace zeb
