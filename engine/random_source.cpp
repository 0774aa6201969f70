#include "random_source.h"

namespace eng {

RandomSource& RandomSource::instance() {
    static RandomSource source;
    return source;
}

RandomSource::RandomSource() { seed_from_system(); }

std::uint32_t RandomSource::next() {
    ++draws_;
    if (script_pos_ < script_.size()) return script_[script_pos_++];
    return static_cast<std::uint32_t>(generator_());
}

void RandomSource::seed(std::uint64_t seed) {
    // Both halves of the seed matter, so seeds that differ only above bit 31
    // still give different runs.
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    generator_.seed(seq);
}

void RandomSource::seed_from_system() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    generator_.seed(seq);
}

void RandomSource::script(const std::vector<std::uint32_t>& values) {
    script_ = values;
    script_pos_ = 0;
}

}  // namespace eng
