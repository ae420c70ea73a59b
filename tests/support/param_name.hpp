#pragma once
// Names a parameterised case by its printed value, so a failing case says which one it is
// ("table 50/30/10 score 60" becomes table_50_30_10_score_60; -1 becomes Minus1).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace test {

struct PrintedName {
    std::string prefix;

    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        const std::string printed = ::testing::PrintToString(info.param);
        std::string name = prefix;
        for (char c : printed) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
            else if (c == '-' && (name.empty() || name.back() == '_' || name == prefix)) name += "Minus";
            else if (!name.empty() && name.back() != '_') name += '_';
        }
        while (!name.empty() && name.back() == '_') name.pop_back();
        return name.empty() ? std::to_string(info.index) : name;
    }
};

}  // namespace test
