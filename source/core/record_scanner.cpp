#include "core/record_scanner.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text_file.h"

namespace zeb {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A line the fast path cannot take: separators other than blanks, a slash
// ending the record, quoted text or a repeat count.
bool needs_list_reader(std::string_view s) {
  bool special = false;
  for (char c : s) special |= (c == ',') | (c == '/') | (c == '*') | (c == '\'') | (c == '"');
  return special;
}

// High bit of every byte of t that is zero, and of every byte of w equal to c.
inline std::uint64_t zero_bytes(std::uint64_t t) {
  constexpr std::uint64_t lo7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((t & lo7) + lo7) | t | lo7);
}
inline std::uint64_t bytes_eq(std::uint64_t w, unsigned char c) { return zero_bytes(w ^ (0x0101010101010101ULL * c)); }

inline long popcount16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return static_cast<long>((x + (x >> 8)) & 0x1Fu);
}

// One pass over a line: the items starting on it (a non-blank after a blank
// or at the start of the line) and whether it needs the list-directed reader.
// Eight bytes at a time: each byte's "blank" flag in its high bit, shifted
// one byte up to meet the next byte's "non-blank" flag.
long count_items(std::string_view s, bool& special) {
  const char* p = s.data();
  const std::size_t n = s.size();
  constexpr std::uint64_t kTop = 0x8000000000000000ULL, kHigh = 0x8080808080808080ULL;
  std::uint64_t prev = kTop;  // the byte before the line counts as a blank
  std::uint64_t sp = 0;
  long starts = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: bit k of a mask is byte k.
  {
    const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
    const __m128i c1 = _mm_set1_epi8(','), c2 = _mm_set1_epi8('/'), c3 = _mm_set1_epi8('*'),
                  c4 = _mm_set1_epi8('\''), c5 = _mm_set1_epi8('"');
    __m128i any = _mm_setzero_si128();
    unsigned prevbit = 1;  // the byte before the line counts as a blank
    for (; i + 16 <= n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const unsigned b =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, tab))));
      starts += popcount16(~b & ((b << 1) | prevbit) & 0xFFFFu);
      prevbit = (b >> 15) & 1u;
      any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c1), _mm_cmpeq_epi8(v, c2)),
                                           _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c3), _mm_cmpeq_epi8(v, c4)),
                                                        _mm_cmpeq_epi8(v, c5))));
    }
    if (_mm_movemask_epi8(any) != 0) sp = 1;
    prev = prevbit ? kTop : 0;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      const std::uint64_t b = bytes_eq(w, ' ') | bytes_eq(w, '\t');
      const std::uint64_t first = ~b & kHigh & ((b << 8) | (prev >> 56));
      starts += static_cast<long>((((first >> 7) * 0x0101010101010101ULL) >> 56));  // flags summed by bytes
      sp |= bytes_eq(w, ',') | bytes_eq(w, '/') | bytes_eq(w, '*') | bytes_eq(w, '\'') | bytes_eq(w, '"');
      prev = b & kTop;
    }
  }
  bool prev_blank = prev != 0;
  for (; i < n; ++i) {
    const char c = p[i];
    const bool b = is_blank(c);
    starts += (!b && prev_blank) ? 1 : 0;
    sp |= (c == ',') | (c == '/') | (c == '*') | (c == '\'') | (c == '"');
    prev_blank = b;
  }
  special = sp != 0;
  return starts;
}

bool parse_real(std::string_view t, double& v) {
  const char* b = t.data();
  const char* e = b + t.size();
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec == std::errc() && p == e && std::isfinite(v)) return true;
  return parse_fortran_real(t, v);  // 1.0D+03, +5 and the like
}

}  // namespace

RecordScanner::~RecordScanner() { close(); }

void RecordScanner::close() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

std::string RecordScanner::open(const std::string& path) {
  namespace fs = std::filesystem;
  close();
  beg_ = end_ = 0;
  eof_ = false;
  line_ = 0;
  problem_.clear();
  std::error_code ec;
  if (path.empty()) return "does not exist";
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return "does not exist";
  if (fs::is_directory(st)) return "is a directory";
  if (!fs::is_regular_file(st)) return "is not a regular file";
  f_ = std::fopen(path.c_str(), "rb");
  if (f_ == nullptr) return "cannot be opened";
  std::setvbuf(f_, nullptr, _IONBF, 0);  // blocks go straight into buf_, not through a second buffer
  buf_.resize(kBlock);
  return "";
}

bool RecordScanner::fill() {
  if (eof_ || f_ == nullptr) return false;
  if (beg_ > 0) {
    std::memmove(buf_.data(), buf_.data() + beg_, end_ - beg_);
    end_ -= beg_;
    beg_ = 0;
  }
  if (end_ == buf_.size()) {
    if (buf_.size() > kMaxLineLength + 2) return false;  // the caller reports the long line
    buf_.resize(buf_.size() * 2);
  }
  const std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
  end_ += got;
  if (got == 0) eof_ = true;
  return got > 0;
}

bool RecordScanner::next_line(std::string_view& line) {
  std::size_t scanned = beg_;
  for (;;) {
    const char* p = static_cast<const char*>(std::memchr(buf_.data() + scanned, '\n', end_ - scanned));
    if (p != nullptr) {
      std::size_t n = static_cast<std::size_t>(p - (buf_.data() + beg_));
      line = std::string_view(buf_.data() + beg_, n);
      beg_ += n + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_;
      if (line.size() > kMaxLineLength) {
        problem_ = line_too_long_text(line_);
        return false;
      }
      return true;
    }
    const std::size_t pending = end_ - beg_;
    if (!fill()) {
      if (end_ - beg_ > kMaxLineLength) {
        problem_ = line_too_long_text(line_ + 1);
        return false;
      }
      if (end_ == beg_) return false;
      line = std::string_view(buf_.data() + beg_, end_ - beg_);  // last line without a line end
      beg_ = end_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_;
      return true;
    }
    scanned = beg_ + pending;
  }
}

bool RecordScanner::slow_items(std::string_view rest, long n, double* out, long done) {
  ListReader r(rest, [this](std::string& s) {
    std::string_view v;
    if (!next_line(v)) return false;
    s.assign(v);
    return true;
  });
  for (long k = 0; k < n; ++k) {
    double dummy = 0.0;
    const ReadStatus st = r.read(out != nullptr ? out[k] : dummy);
    if (st == ReadStatus::ok) continue;
    // A slash or an empty item would leave the record's remaining values
    // those of the record before: the record is short.
    const std::string got = std::to_string(done + k) + " of its " + std::to_string(done + n) + " values";
    if (st == ReadStatus::slash) bad_item_ = "a slash after " + got;
    else if (st == ReadStatus::null) bad_item_ = "an empty item after " + got;
    else bad_item_ = st == ReadStatus::end ? std::string("end of file") : r.last_item();
    return false;
  }
  return true;
}

bool RecordScanner::reals_from(std::string_view line, long n, double* out) {
  long k = 0;
  for (;;) {
    if (needs_list_reader(line)) return slow_items(line, n - k, out != nullptr ? out + k : nullptr, k);
    std::size_t i = 0;
    const std::size_t len = line.size();
    while (k < n) {
      while (i < len && is_blank(line[i])) ++i;
      if (i >= len) break;
      std::size_t j = i;
      while (j < len && !is_blank(line[j])) ++j;
      if (out != nullptr) {
        double v = 0.0;
        if (!parse_real(line.substr(i, j - i), v)) {
          bad_item_ = std::string(line.substr(i, j - i));
          return false;
        }
        out[k] = v;
      }
      ++k;
      i = j;
    }
    if (k >= n) return true;
    if (!next_line(line)) {
      bad_item_ = "end of file";
      return false;
    }
  }
}

bool RecordScanner::read_reals(long n, double* out) {
  std::string_view line;
  if (!next_line(line)) {
    bad_item_ = "end of file";
    return false;
  }
  return reals_from(line, n, out);
}

bool RecordScanner::skip_from(std::string_view line, long n) {
  long k = 0;
  for (;;) {
    bool special = false;
    const long starts = count_items(line, special);
    if (special) return slow_items(line, n - k, nullptr, k);
    k += starts;
    if (k >= n) return true;
    if (!next_line(line)) {
      bad_item_ = "end of file";
      return false;
    }
  }
}

bool RecordScanner::skip_records(long nrec, long n) {
  for (long r = 0; r < nrec; ++r) {
    std::string_view line;
    if (!next_line(line)) {
      bad_item_ = "end of file";
      return false;
    }
    if (!skip_from(line, n)) return false;
  }
  return true;
}

bool RecordScanner::leading_int(std::string_view line, long& value) {
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  std::size_t j = i;
  while (j < line.size() && !is_blank(line[j]) && line[j] != ',' && line[j] != '/') ++j;
  const std::string_view t = line.substr(i, j - i);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc() && p == t.data() + t.size() && !t.empty()) return true;
  ListReader r(line);
  if (r.read(value) == ReadStatus::ok) return true;
  bad_item_ = t.empty() ? std::string("a blank line") : std::string(t);
  return false;
}

bool RecordScanner::record(ListReader& r) {
  std::string_view line;
  if (!next_line(line)) return false;
  r = ListReader(line, [this](std::string& s) {
    std::string_view v;
    if (!next_line(v)) return false;
    s.assign(v);
    return true;
  });
  return true;
}

}  // namespace zeb
