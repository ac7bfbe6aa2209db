// SPDX-License-Identifier: GPL-3.0-or-later
// Names each case of a parameterised test after the case's own `name` field.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& testCase) const {
    return testCase.param.name;
  }
};
