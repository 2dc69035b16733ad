// Sequential unformatted files: each record is its payload framed by a
// 4-byte byte count before and after it.  The counts and the values are
// little-endian, or big-endian on request; values are 4-byte integers and
// IEEE reals.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zeb {

enum class ByteOrder { little, big };

// Reads records one after the other.  Every read checks both frames against
// each other and against the length the caller expects.  The file is read
// into memory whole when opened (the model's unformatted files are caches
// and daily fields of tens of megabytes; millions of small records then cost
// no stream call each).
class FramedRecordReader {
 public:
  FramedRecordReader(const std::string& path, ByteOrder order);
  bool is_open() const { return open_; }
  // The next record's payload; false at the end of the file, on a short
  // record or when the two frames differ.
  bool next(std::vector<unsigned char>& payload);
  // The next record as n int32 or n float values; false also when its length
  // is not 4 n bytes.
  bool next_ints(int n, std::int32_t* v);
  bool next_floats(int n, float* v);
  // Skips a record (frames checked).
  bool skip();
  long records_read() const { return nread_; }

 private:
  std::vector<unsigned char> data_;  // the whole file
  ByteOrder order_;
  bool open_ = false;
  long nread_ = 0;
  std::size_t pos_ = 0;               // read position [bytes]
  std::vector<unsigned char> buf_;
};

// Writes records; good() is false once any write failed.
class FramedRecordWriter {
 public:
  FramedRecordWriter(const std::string& path, ByteOrder order);
  bool good() const { return static_cast<bool>(f_); }
  void write(const void* payload, std::uint32_t nbytes);
  void write_ints(int n, const std::int32_t* v);
  void write_floats(int n, const float* v);
  void close() { f_.close(); }

 private:
  std::ofstream f_;
  ByteOrder order_;
  std::vector<unsigned char> buf_;
};

// A 4-byte word in the given order.
std::uint32_t load_u32(const unsigned char* p, ByteOrder order);
void store_u32(std::uint32_t v, unsigned char* p, ByteOrder order);

}  // namespace zeb
