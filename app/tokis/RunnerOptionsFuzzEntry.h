#pragma once
// The runner options' fuzz entry, shared by the libFuzzer target (RunnerOptionsFuzz.cpp, built by
// scripts/fuzz) and the test that replays its corpus: the bytes split at zero bytes into arguments.

#include "app/tokis/RunnerOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

inline int ParseRunnerOptionsForFuzz(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    try
    {
        RunnerOptions options = ParseRunnerOptions(args);
        // What the runner does with accepted numbers must be defined.
        if (!(options.seconds >= 0) || !(options.step > 0)) std::abort();
        volatile auto frames = static_cast<std::int64_t>(options.seconds / options.step);
        (void)frames;
    }
    catch (const std::invalid_argument&)
    {
    }
    return 0;
}
