#include "core/RandomGenerator.h"

RandomGenerator::RandomGenerator(std::uint32_t seed) : engine_(seed)
{
}

void RandomGenerator::Seed(std::uint32_t seed)
{
    engine_.seed(seed);
}

int RandomGenerator::Random(int range)
{
    if (range <= 0)
        return 0;
    // Multiply-shift keeps the draw uniform without the implementation-defined
    // algorithm of std::uniform_int_distribution, so a seed replays the same
    // sequence with every standard library.
    const std::uint64_t draw = static_cast<std::uint32_t>(engine_());
    return static_cast<int>((draw * static_cast<std::uint64_t>(range)) >> 32);
}
