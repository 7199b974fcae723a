// libFuzzer target over the runner's options (built by scripts/fuzz with clang).

#include "app/tokis/RunnerOptionsFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return ParseRunnerOptionsForFuzz(data, size);
}
