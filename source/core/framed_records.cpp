/*
 * Reads and writes records whose payload sits between two equal 4-byte counts. The reader loads
 * the file into data_ and steps pos_ from record to record: next checks the frames and copies the
 * payload out, and the other reads go through it with buf_ as scratch. The writer lays values out
 * in buf_ and passes them to write. Words are built by shifts, so the host's own byte order does
 * not matter.
 */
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
  // k counts from the least significant byte: for 0x01020304 in big-endian order, 04 goes to p[3]
  // and 01 to p[0].
  for (int k = 0; k < 4; ++k) {
    const unsigned char b = static_cast<unsigned char>(v >> (8 * k));
    p[order == ByteOrder::little ? k : 3 - k] = b;
  }
}

FramedRecordReader::FramedRecordReader(const std::string& path, ByteOrder order) : order_(order) {
  std::ifstream f;
  if (!open_input_file(path, f).empty()) return;
  f.seekg(0, std::ios::end);
  const std::streamoff end = f.tellg();
  f.seekg(0);
  if (end < 0 || !f) return;
  data_.resize(static_cast<std::size_t>(end));
  if (end > 0 && !f.read(reinterpret_cast<char*>(data_.data()), end)) return;
  // Set last, so after a failed open or a short read next returns false. An empty file does open
  // and has no records.
  open_ = true;
}

bool FramedRecordReader::next(std::vector<unsigned char>& payload) {
  if (!open_ || data_.size() - pos_ < 8u) return false;
  const std::uint32_t n = load_u32(data_.data() + pos_, order_);
  // A count that reaches past the end of the file is a damaged record.
  if (data_.size() - pos_ - 8u < n) return false;
  // A 12-byte payload has its second count at pos_ + 16 and takes 20 bytes in all. On a mismatch
  // pos_ stays, so a later call meets the same record.
  if (load_u32(data_.data() + pos_ + 4u + n, order_) != n) return false;
  payload.assign(data_.begin() + static_cast<long>(pos_ + 4u), data_.begin() + static_cast<long>(pos_ + 4u + n));
  pos_ += 8u + n;
  ++nread_;
  return true;
}

bool FramedRecordReader::skip() { return next(buf_); }

bool FramedRecordReader::next_ints(int n, std::int32_t* v) {
  // The record is consumed before its length is tested: with a wrong n, v is untouched but the
  // next read starts at the following record.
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
  // An empty record is two zero counts back to back; payload is not used then and may be null.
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
