// Runs every fuzz target over its seed corpus (corpus/<target>/) and over every input that once made it
// fail (regressions/<target>/): each file is one test, so a fault that comes back names its input.
#include "FuzzTargets.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// One test's parameter: the target to run and the file it is fed.
struct Input
{
    tovra_fuzz::NamedTarget target;
    fs::path file;
};

// Collects each target's corpus files, then its regression files. A missing folder adds nothing
// and files starting with a dot are skipped. Sorting keeps test order and names the same from run
// to run.
std::vector<Input> allInputs()
{
    std::vector<Input> inputs;
    for (const auto& target : tovra_fuzz::allTargets)
        for (const char* kind : { "corpus", "regressions" })
        {
            const auto folder = fs::path (TOVRA_FUZZ_DIR) / kind / target.name;
            if (! fs::is_directory (folder))
                continue;
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator (folder))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                    files.push_back (entry.path());
            std::sort (files.begin(), files.end());
            for (auto& f : files)
                inputs.push_back ({ target, f });
        }
    return inputs;
}

// For example, corpus/preset_file/a.bin becomes preset_file_corpus_a_bin: the target, the kind
// folder two levels up, then the file name, with each non-alphanumeric character turned into an
// underscore.
std::string testName (const testing::TestParamInfo<Input>& info)
{
    auto name = std::string (info.param.target.name) + "_" + info.param.file.parent_path().parent_path().filename().string()
              + "_" + info.param.file.filename().string();
    for (auto& c : name)
        if (! std::isalnum ((unsigned char) c))
            c = '_';
    return name;
}

class FuzzReplay : public testing::TestWithParam<Input>
{
protected:
    // Targets use JUCE message-thread objects, which need the message manager before the first
    // input runs.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }
};
} // namespace

TEST_P (FuzzReplay, RunsCleanly)
{
    const auto& input = GetParam();
    std::ifstream stream (input.file, std::ios::binary);
    const std::vector<char> bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());
    // A stream stopped only by end-of-file passes. Any other read failure ends the test before the
    // target runs.
    ASSERT_TRUE (stream.good() || stream.eof());
    input.target.run (reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P (Inputs, FuzzReplay, testing::ValuesIn (allInputs()), testName);
