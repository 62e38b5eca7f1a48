// Every kept fuzz input replayed through its target: none may crash, hang or break a promise
// (a broken promise aborts the program, after the line naming the input).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class KeptFuzzInputs : public testing::TestWithParam<const char*> {};

TEST_P(KeptFuzzInputs, LoadWithoutFault) {
    const fuzz::Target target = fuzz::targetNamed(GetParam());
    ASSERT_NE(target, nullptr);
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(fs::path(GLIMMER_FUZZ_CORPUS) / GetParam()))
        inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& input : inputs) {
        std::fprintf(stderr, "replaying %s\n", input.c_str());
        const std::string bytes = testsupport::readFile(input);
        target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(EachTarget, KeptFuzzInputs, testing::Values("property_list", "settings", "script", "picture"),
                         [](const testing::TestParamInfo<const char*>& test) { return std::string(test.param); });

}  // namespace
