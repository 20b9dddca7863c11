#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A seedable random source (xoshiro256**): the same seed gives the same draws on every
// machine and compiler, which keeps seeded runs repeatable.
class Random {
  public:
    explicit Random(std::uint64_t seed);
    // A seed from the operating system's entropy source.
    static std::uint64_t freshSeed();

    std::uint64_t nextU64();
    // A uniform integer from lo to hi, both included (lo > hi gives lo).
    int rangeInclusive(int lo, int hi);
    // A uniform real number from lo to hi.
    double rangeReal(double lo, double hi);
    // A random version-4 GUID in its 36-character text form, lower-case hexadecimal.
    std::string guidText();

  private:
    std::uint64_t state_[4];
};

} // namespace engine
