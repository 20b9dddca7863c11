/*
 * Produces repeatable pseudo-random integers, reals and GUID text from one 64-bit seed. Every draw
 * goes through nextU64 and advances the shared state, so adding, removing or reordering draws
 * changes all later results for that seed.
 */
#include "engine/random.h"

#include <random>

namespace engine {

namespace {

std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, as a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

Random::Random(std::uint64_t seed) {
    // splitMix advances seed by reference, so the four words differ; an all-zero state would yield
    // zeros forever.
    for (auto& word : state_)
        word = splitMix(seed);
}

std::uint64_t Random::freshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::rangeInclusive(int lo, int hi) {
    // Returns without drawing, so the sequence does not advance.
    if (hi <= lo)
        return lo;
    // Widened first because hi - lo can overflow int; the full int range gives a span of 2^32.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo)) +
        1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    do {
        draw = nextU64();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(draw % span));
}

double Random::rangeReal(double lo, double hi) {
    // The top 53 bits fill a double's precision, giving a unit from 0 up to but excluding 1.
    const double unit = static_cast<double>(nextU64() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * unit;
}

std::string Random::guidText() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t high = nextU64();
    std::uint64_t low = nextU64();
    // Version 4 (random) and the RFC 4122 variant.
    high = (high & ~0xF000ull) | 0x4000ull;
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);
    std::string text;
    text.reserve(36);
    auto put = [&](std::uint64_t word, int fromNibble, int toNibble) {
        for (int i = fromNibble; i < toNibble; ++i)
            text.push_back(kHex[(word >> (60 - 4 * i)) & 0xF]);
    };
    put(high, 0, 8);
    text.push_back('-');
    put(high, 8, 12);
    text.push_back('-');
    put(high, 12, 16);
    text.push_back('-');
    put(low, 0, 4);
    text.push_back('-');
    put(low, 4, 16);
    return text;
}

} // namespace engine
