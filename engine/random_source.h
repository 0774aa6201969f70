#pragma once
// The game's source of uniform 32-bit unsigned numbers. Seeded from the
// system by default, seedable for a reproducible run, and scriptable with an
// exact list of values that are drawn first. Nothing else in the engine draws
// from it.
#include <cstdint>
#include <random>
#include <vector>

namespace eng {

class RandomSource {
public:
    static RandomSource& instance();
    std::uint32_t next();
    // A draw among n places (n > 0): next() % n, taken on unsigned values,
    // so a value with the top bit set still lands on one of them.
    std::uint32_t draw(std::uint32_t n) { return next() % n; }
    void seed(std::uint64_t seed);
    void seed_from_system();
    // These values come first, in order; seeded draws follow.
    void script(const std::vector<std::uint32_t>& values);
    std::uint64_t draws() const { return draws_; }

private:
    RandomSource();
    std::mt19937 generator_;
    std::vector<std::uint32_t> script_;
    std::size_t script_pos_ = 0;
    std::uint64_t draws_ = 0;
};

}  // namespace eng
