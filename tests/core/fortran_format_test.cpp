// Fortran edit descriptors: the texts the model's reports and files carry.
#include <gtest/gtest.h>

#include "core/fortran_format.h"

TEST(FortranFormat, EditDescriptors) {
  struct Case {
    std::string got;
    const char* want;
  };
  const Case cases[] = {
      {zeb::fmt_i(42, 5), "   42"},
      {zeb::fmt_i(-42, 3), "-42"},
      {zeb::fmt_i(123456, 4), "****"},
      {zeb::fmt_f(3.14159, 8, 3), "   3.142"},
      {zeb::fmt_f(0.5, 0, 2), "0.50"},
      {zeb::fmt_f(-0.25, 0, 2), "-0.25"},
      {zeb::fmt_f(0.5, 3, 2), ".50"},      // the leading zero goes when the field is full
      {zeb::fmt_f(12345.6, 6, 2), "******"},
      {zeb::fmt_f(2.5, 8, 4), "  2.5000"},
      {zeb::fmt_f(-999.0, 12, 0), "       -999."},
      {zeb::fmt_f(7.0, 0, 0), "7."},
      {zeb::fmt_e(123.456, 11, 4), " 0.1235E+03"},
      {zeb::fmt_e(-0.001, 11, 3), " -0.100E-02"},
      {zeb::fmt_e(0.0, 10, 3), " 0.000E+00"},
      {zeb::fmt_pe(123.456, 10, 3), " 1.235E+02"},
      {zeb::fmt_pe(0.5, 10, 3), " 5.000E-01"},
      {zeb::fmt_pe(1.0e120, 10, 3), " 1.000+120"},
      {zeb::fmt_pe(1.0, 5, 3), "*****"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FortranFormat, LabelsAndColumns) {
  EXPECT_EQ(zeb::at_column("Debug Mode:", 40, "ON"), "Debug Mode:" + std::string(28, ' ') + "ON");
  EXPECT_EQ(zeb::at_column("Debug Mode:", 40, "ON").find("ON"), 39u);
  EXPECT_EQ(zeb::pad_to("abc", 5), "abc  ");
  EXPECT_EQ(zeb::pad_to("abcdef", 3), "abc");
}

TEST(FortranFormat, WideningFixedPointWidensInsteadOfAsterisks) {
  struct Case {
    double v;
    int w, d;
    const char* want;
  };
  const Case cases[] = {
      {3.14159, 8, 2, "    3.14"},         // fits: as F8.2
      {99999.994, 8, 2, "99999.99"},       // fills the field exactly
      {99999.996, 8, 2, "100000.00"},      // rounds up past the field: one wider
      {123456789.0, 8, 2, "123456789.00"},
      {-12345.678, 8, 2, "-12345.68"},
      {0.5, 3, 2, ".50"},                  // fits without its leading zero, as F3.2 writes it
      {1234.5, 0, 3, "1234.500"},          // minimal width as F0.3
  };
  for (const auto& c : cases) EXPECT_EQ(zeb::fmt_f_widening(c.v, c.w, c.d), c.want) << c.v << " F" << c.w << "." << c.d;
}
