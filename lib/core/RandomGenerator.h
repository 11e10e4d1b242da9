#pragma once

#include <cstdint>
#include <random>

// The program's pseudo-random generator; its owner decides the seed, so a test
// can replay a sequence.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0);

    void Seed(std::uint32_t seed);
    // A uniformly distributed integer in [0, range); 0 when range is not positive.
    int Random(int range);

private:
    std::mt19937 engine_;
};
