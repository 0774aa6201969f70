#pragma once
// A particle emitter loaded from a particle property-list file (the usual
// key set: emitterType, maxParticles, duration, particleLifespan, speed,
// angle, gravityx/y, start/finish colours, start/finish sizes, source
// position and variance, with their variances). Simulated every frame with a
// generator of its own, so it never draws from the game's random source.
// When the file is missing or unreadable the system still exists, logged
// once, with a small default emitter. A finished emitter stays in the tree.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry.h"
#include "node.h"

namespace eng {

struct ParticleConfig {
    int emitter_type = 0;  // 0 gravity, 1 radius
    int max_particles = 50;
    float duration = -1.f;  // -1: forever
    float lifespan = 1.f, lifespan_variance = 0.f;
    float speed = 50.f, speed_variance = 0.f;
    float angle = 90.f, angle_variance = 0.f;
    Vec2 gravity;
    Vec2 source_position;
    Vec2 source_variance;
    Color4F start_color{1, 1, 1, 1}, start_color_variance;
    Color4F finish_color{1, 1, 1, 0}, finish_color_variance;
    float start_size = 16.f, start_size_variance = 0.f;
    float finish_size = 16.f, finish_size_variance = 0.f;
    float emission_rate = 0.f;  // particles per second; lifespan-derived when 0
    // Radius mode: particles circle the emitter while their radius goes from
    // max_radius to min_radius over their life.
    float max_radius = 0.f, max_radius_variance = 0.f, min_radius = 0.f;
    float rotate_per_second = 0.f, rotate_per_second_variance = 0.f;
    std::string texture_file;
};

struct Particle {
    Vec2 position;  // relative to the emitter's node origin
    Vec2 velocity;
    Color4F color;
    Color4F color_delta;
    float size = 0.f;
    float size_delta = 0.f;
    float life = 0.f;
    // Radius mode only (radians, points).
    float angle = 0.f, angle_speed = 0.f;
    float radius = 0.f, radius_delta = 0.f;
};

// The largest emitter a file may ask for; larger counts are cut to this.
constexpr int kMaxParticlesPerSystem = 10000;

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plist_file);
    bool init() override { return true; }
    const char* kind() const override { return "particles"; }

    // Parses the property-list text; false when it is not one.
    static bool parse_plist(const std::string& xml_text, ParticleConfig* out);

    const ParticleConfig& config() const { return config_; }
    const std::string& file() const { return file_; }
    bool active() const { return active_; }
    std::size_t particle_count() const { return count_; }
    const Particle* particles() const { return particles_.data(); }
    void update(float dt) override;
    void on_enter() override;

protected:
    ParticleSystem() = default;

private:
    void emit_one();
    float random_minus1_1();
    std::string file_;
    ParticleConfig config_;
    std::vector<Particle> particles_;  // sized once to max_particles
    std::size_t count_ = 0;
    float elapsed_ = 0.f;
    float emit_counter_ = 0.f;
    bool active_ = true;
    std::uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace eng
