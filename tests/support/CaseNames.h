// Test names made of the names of a table's rows, which are plain
// sentences: GoogleTest takes only letters, digits and "_" in a name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// The row's name with letters and digits kept and everything else "_".
std::string CaseName(std::string_view name);

// The name generator of a table whose rows each have a `name`.
struct RowName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return CaseName(info.param.name);
  }
};
