#include "particle_system.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

#include "plist_reader.h"
#include "texture_cache.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadiansPerDegree = kPi / 180.f;

// The number an element holds: <real>, <integer>, a numeric <string>,
// <true/> or <false/>.
bool element_number(const XmlElement& e, double* out) {
    if (e.name == "true") {
        *out = 1.0;
        return true;
    }
    if (e.name == "false") {
        *out = 0.0;
        return true;
    }
    const char* text = e.text.c_str();
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Beyond a float's range the value cannot be stored; it counts as none.
    if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return false;
    *out = v;
    return true;
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// The field of a configuration that a key of the file sets to a number; null
// for any other key.
float* float_field(const std::string& key, ParticleConfig& c) {
    struct FloatKey {
        const char* key;
        float* field;
    };
    const FloatKey floats[] = {
        {"duration", &c.duration},
        {"particleLifespan", &c.lifespan},
        {"particleLifespanVariance", &c.lifespan_variance},
        {"speed", &c.speed},
        {"speedVariance", &c.speed_variance},
        {"angle", &c.angle},
        {"angleVariance", &c.angle_variance},
        {"gravityx", &c.gravity.x},
        {"gravityy", &c.gravity.y},
        {"sourcePositionx", &c.source_position.x},
        {"sourcePositiony", &c.source_position.y},
        {"sourcePositionVariancex", &c.source_variance.x},
        {"sourcePositionVariancey", &c.source_variance.y},
        {"startColorRed", &c.start_color.r},
        {"startColorGreen", &c.start_color.g},
        {"startColorBlue", &c.start_color.b},
        {"startColorAlpha", &c.start_color.a},
        {"startColorVarianceRed", &c.start_color_variance.r},
        {"startColorVarianceGreen", &c.start_color_variance.g},
        {"startColorVarianceBlue", &c.start_color_variance.b},
        {"startColorVarianceAlpha", &c.start_color_variance.a},
        {"finishColorRed", &c.finish_color.r},
        {"finishColorGreen", &c.finish_color.g},
        {"finishColorBlue", &c.finish_color.b},
        {"finishColorAlpha", &c.finish_color.a},
        {"finishColorVarianceRed", &c.finish_color_variance.r},
        {"finishColorVarianceGreen", &c.finish_color_variance.g},
        {"finishColorVarianceBlue", &c.finish_color_variance.b},
        {"finishColorVarianceAlpha", &c.finish_color_variance.a},
        {"startParticleSize", &c.start_size},
        {"startParticleSizeVariance", &c.start_size_variance},
        {"finishParticleSize", &c.finish_size},
        {"finishParticleSizeVariance", &c.finish_size_variance},
        {"emissionRate", &c.emission_rate},
        {"maxRadius", &c.max_radius},
        {"maxRadiusVariance", &c.max_radius_variance},
        {"minRadius", &c.min_radius},
        {"rotatePerSecond", &c.rotate_per_second},
        {"rotatePerSecondVariance", &c.rotate_per_second_variance},
    };
    for (const FloatKey& f : floats)
        if (key == f.key) return f.field;
    return nullptr;
}

// Sets what one key of the file gives; a value of the wrong kind, or a key
// the engine does not use, changes nothing.
void apply_key(const std::string& key, const XmlElement& value, ParticleConfig& c) {
    if (key == "textureFileName") {
        c.texture_file = value.text;
        return;
    }
    double number = 0.0;
    if (!element_number(value, &number)) return;
    if (key == "emitterType") {
        c.emitter_type = number == 1.0 ? 1 : 0;
    } else if (key == "maxParticles") {
        c.max_particles = static_cast<int>(std::clamp(number, 0.0, double(kMaxParticlesPerSystem)));
    } else if (float* field = float_field(key, c)) {
        *field = static_cast<float>(number);
    }
}

}  // namespace

bool ParticleSystem::parse_plist(const std::string& xml_text, ParticleConfig* out) {
    XmlElement plist;
    if (!parse_xml(xml_text, &plist) || plist.name != "plist") return false;
    const XmlElement* dict = plist.child("dict");
    if (!dict) return false;

    ParticleConfig c = out ? *out : ParticleConfig();
    // Each <key> is followed by its value; a key followed by another key,
    // or by nothing, has none.
    const std::vector<XmlElement>& items = dict->children;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name != "key" || i + 1 >= items.size() || items[i + 1].name == "key") continue;
        apply_key(items[i].text, items[i + 1], c);
    }
    if (out) *out = c;
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plist_file) {
    ParticleSystem* system = new (std::nothrow) ParticleSystem();
    if (!system) return nullptr;
    if (!system->init()) {
        system->release();
        return nullptr;
    }
    system->set_anchor_point(Vec2(0.5f, 0.5f));
    system->file_ = plist_file;

    Assets& assets = Assets::instance();
    const std::string path = assets.find(plist_file);
    if (path.empty()) {
        assets.report_missing(plist_file);
    } else {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ParticleConfig parsed;
        if (in && parse_plist(text.str(), &parsed))
            system->config_ = parsed;
        else
            assets.report_unreadable(plist_file, "not a particle property list");
    }

    ParticleConfig& c = system->config_;
    if (c.emission_rate <= 0.f && c.lifespan > 0.f) c.emission_rate = static_cast<float>(c.max_particles) / c.lifespan;
    // The only allocation of the system's life: frames reuse these slots.
    system->particles_.assign(static_cast<std::size_t>(c.max_particles), Particle());
    system->autorelease();
    return system;
}

void ParticleSystem::on_enter() {
    Node::on_enter();
    // Updates reach only nodes that ask for them, so without this call the emitter would stay
    // frozen.
    schedule_update();
}

float ParticleSystem::random_minus1_1() {
    // xorshift32: the emitter's own stream, the same on every run.
    std::uint32_t x = rng_;
    // Zero would map to itself forever, so the state must start nonzero; the shifts then never
    // bring it to zero.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng_ = x;
    // The division is done in double because a float cannot hold all 32 bits of the state.
    return static_cast<float>(static_cast<double>(x) / 4294967295.0 * 2.0 - 1.0);
}

void ParticleSystem::emit_one() {
    if (count_ >= particles_.size()) return;
    const ParticleConfig& c = config_;
    const float life = c.lifespan + c.lifespan_variance * random_minus1_1();
    if (!(life > 0.f)) return;

    Particle& p = particles_[count_++];
    p.life = life;
    // The node's position places the emitter; particles start around its
    // origin within the source variance.
    p.position = Vec2(c.source_variance.x * random_minus1_1(), c.source_variance.y * random_minus1_1());

    const float angle = (c.angle + c.angle_variance * random_minus1_1()) * kRadiansPerDegree;
    const float speed = c.speed + c.speed_variance * random_minus1_1();
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);

    Color4F start{clamp01(c.start_color.r + c.start_color_variance.r * random_minus1_1()),
                  clamp01(c.start_color.g + c.start_color_variance.g * random_minus1_1()),
                  clamp01(c.start_color.b + c.start_color_variance.b * random_minus1_1()),
                  clamp01(c.start_color.a + c.start_color_variance.a * random_minus1_1())};
    Color4F finish{clamp01(c.finish_color.r + c.finish_color_variance.r * random_minus1_1()),
                   clamp01(c.finish_color.g + c.finish_color_variance.g * random_minus1_1()),
                   clamp01(c.finish_color.b + c.finish_color_variance.b * random_minus1_1()),
                   clamp01(c.finish_color.a + c.finish_color_variance.a * random_minus1_1())};
    p.color = start;
    p.color_delta = Color4F{(finish.r - start.r) / life, (finish.g - start.g) / life, (finish.b - start.b) / life,
                            (finish.a - start.a) / life};

    const float start_size = std::max(0.f, c.start_size + c.start_size_variance * random_minus1_1());
    const float finish_size = std::max(0.f, c.finish_size + c.finish_size_variance * random_minus1_1());
    p.size = start_size;
    p.size_delta = (finish_size - start_size) / life;

    if (c.emitter_type == 1) {
        p.angle = angle;
        p.angle_speed = (c.rotate_per_second + c.rotate_per_second_variance * random_minus1_1()) * kRadiansPerDegree;
        p.radius = std::max(0.f, c.max_radius + c.max_radius_variance * random_minus1_1());
        p.radius_delta = (c.min_radius - p.radius) / life;
        p.position = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
}

void ParticleSystem::update(float dt) {
    // Zero, negative and NaN steps are ignored, and a finished emitter does no more work.
    if (!(dt > 0.f) || !active_) return;
    const ParticleConfig& c = config_;

    // Age and move the living particles; a dead one takes the last slot's
    // particle, so the live ones stay packed at the front.
    for (std::size_t i = 0; i < count_;) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0.f) {
            // The index stays put, because the particle moved in here has not been aged yet this
            // frame. When the dead one is already last, it is copied onto itself and the loop
            // ends.
            p = particles_[--count_];
            continue;
        }
        if (c.emitter_type == 1) {
            p.angle += p.angle_speed * dt;
            p.radius = std::max(0.f, p.radius + p.radius_delta * dt);
            p.position = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        } else {
            // Velocity changes before position, so gravity acts within the same frame: from rest,
            // gravity -100 over 0.1 seconds gives velocity -10 and a move of -1.
            p.velocity = p.velocity + c.gravity * dt;
            p.position = p.position + p.velocity * dt;
        }
        p.color.r = clamp01(p.color.r + p.color_delta.r * dt);
        p.color.g = clamp01(p.color.g + p.color_delta.g * dt);
        p.color.b = clamp01(p.color.b + p.color_delta.b * dt);
        p.color.a = clamp01(p.color.a + p.color_delta.a * dt);
        p.size = std::max(0.f, p.size + p.size_delta * dt);
        ++i;
    }

    // A negative duration emits forever; a duration of 0 emits nothing.
    const bool emitting = c.duration < 0.f || elapsed_ < c.duration;
    if (emitting) {
        // Emission time is clipped to the duration, so a long frame at the
        // end does not emit past it.
        float span = dt;
        // With duration 1, elapsed 0.95 and a step of 0.1, only 0.05 seconds count.
        if (c.duration >= 0.f) span = std::min(dt, c.duration - elapsed_);
        // Fractions of a particle carry over between frames: at 50 per second and steps of 0.016,
        // the counter reads 0.8, then 1.6, which emits one and keeps 0.6.
        emit_counter_ += span * c.emission_rate;
        // At most the free slots are tried: a particle whose drawn life is
        // not positive takes no slot, and a huge rate must not spin here.
        emit_counter_ = std::min(emit_counter_, static_cast<float>(particles_.size() - count_) + 1.f);
        while (emit_counter_ >= 1.f && count_ < particles_.size()) {
            emit_one();
            // Paid even when the particle took no slot, so the loop ends whatever lives are drawn.
            // New particles are first aged on the next update.
            emit_counter_ -= 1.f;
        }
        // A full emitter does not save up a burst for when slots free.
        if (count_ >= particles_.size()) emit_counter_ = std::min(emit_counter_, 1.f);
    }
    elapsed_ += dt;
    const bool still_emitting = c.duration < 0.f || elapsed_ < c.duration;
    // Waits for the last particle to die, so those already emitted live out their time after
    // emission stops.
    if (!still_emitting && count_ == 0) active_ = false;
}

}  // namespace eng
