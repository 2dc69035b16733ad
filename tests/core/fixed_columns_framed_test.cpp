// Fixed-column fields and framed unformatted records in both byte orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/fixed_columns.h"
#include "core/framed_records.h"
#include "support/run_program.h"

using namespace zeb;

TEST(FixedColumns, FieldsOfALine) {
  const std::string line = "ab  12  -3.5  2500 1e2  x";
  int i = 0;
  double d = 0.0;
  EXPECT_TRUE(fixed_int(line, 3, 6, i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(fixed_real(line, 7, 12, 4, d));  // a decimal point: no implied decimals
  EXPECT_DOUBLE_EQ(d, -3.5);
  EXPECT_TRUE(fixed_real(line, 13, 18, 4, d));  // "2500" with four implied decimals
  EXPECT_DOUBLE_EQ(d, 0.25);
  EXPECT_TRUE(fixed_real(line, 19, 22, 4, d));  // an exponent: as written
  EXPECT_DOUBLE_EQ(d, 100.0);
  EXPECT_TRUE(fixed_int(line, 40, 45, i));  // beyond the line: blank, zero
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(fixed_int(line, 1, 4, i));   // "ab 1"
  EXPECT_FALSE(fixed_real(line, 23, 26, 0, d));  // " x"
  EXPECT_FALSE(fixed_int("99999999999", 1, 11, i));
}

TEST(FramedRecords, RoundTripInBothByteOrdersAndDamage) {
  const std::string dir = zeb::test::fresh_dir("framed");
  for (const ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    const std::string file = dir + (order == ByteOrder::little ? "/le.bin" : "/be.bin");
    const std::int32_t ints[3] = {1, -2, 70000};
    const float reals[2] = {1.5f, -0.25f};
    {
      FramedRecordWriter w(file, order);
      w.write_ints(3, ints);
      w.write_floats(2, reals);
      w.close();
      ASSERT_TRUE(w.good());
    }
    const std::string bytes = zeb::test::read_file(file);
    ASSERT_EQ(bytes.size(), 4u + 12u + 4u + 4u + 8u + 4u);
    // The frame of the first record: 12 in the chosen order.
    EXPECT_EQ(static_cast<unsigned char>(bytes[order == ByteOrder::little ? 0 : 3]), 12u);
    FramedRecordReader r(file, order);
    std::int32_t gi[3];
    float gr[2];
    ASSERT_TRUE(r.next_ints(3, gi));
    EXPECT_EQ(gi[2], 70000);
    EXPECT_EQ(gi[1], -2);
    EXPECT_FALSE(r.next_ints(3, gi));  // a record of two reals is not three values
    FramedRecordReader r2(file, order);
    EXPECT_TRUE(r2.skip());
    ASSERT_TRUE(r2.next_floats(2, gr));
    EXPECT_EQ(gr[0], 1.5f);
    EXPECT_EQ(gr[1], -0.25f);
    EXPECT_FALSE(r2.skip());  // the end
    // Cut short, or a tail frame that differs: refused.
    zeb::test::write_file(file, bytes.substr(0, bytes.size() - 1));
    FramedRecordReader r3(file, order);
    EXPECT_TRUE(r3.skip());
    EXPECT_FALSE(r3.skip());
    std::string bad = bytes;
    bad[order == ByteOrder::little ? 16 : 19] = 13;
    zeb::test::write_file(file, bad);
    FramedRecordReader r4(file, order);
    EXPECT_FALSE(r4.skip());
  }
}
