#pragma once
// Names of value-parameterised cases. A parameter prints itself (a PrintTo
// beside its type) and its case is named after that text, so the case reads
// the same in the test list, in a failure and in ctest, is the same in every
// build, and a name copied from a log runs it again with `ctest -R` or
// --gtest_filter.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Printed text as a test name: letters and digits kept, every other run of
// characters one '_', a minus sign before a number written "minus".
inline std::string case_name(const std::string& text) {
    auto alnum = [&text](std::size_t i) { return std::isalnum(static_cast<unsigned char>(text[i])) != 0; };
    std::string name;
    bool gap = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool minus = text[i] == '-' && i + 1 < text.size() &&
                           std::isdigit(static_cast<unsigned char>(text[i + 1])) && (i == 0 || !alnum(i - 1));
        if (!alnum(i) && !minus) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        gap = false;
        if (minus)
            name += "minus";
        else
            name += text[i];
    }
    return name;
}

// Names a case after its printed parameter.
struct PrintedName {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& info) const {
        return case_name(testing::PrintToString(info.param));
    }
};

// Names a case whose parameter is a level number: level_3.
struct LevelNumberName {
    std::string operator()(const testing::TestParamInfo<int>& info) const {
        return "level_" + std::to_string(info.param);
    }
};
