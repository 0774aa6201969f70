// The explosion and the smoke are particle systems read from files that
// may be missing or broken; none of that may take a node away or touch the
// game's random draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/random_source.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Wraps the body in the header and the one outer dict that a property list needs. The body goes in
// as it is, with no escaping, which lets tests pass malformed entries on purpose.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n" +
           body + "</dict></plist>\n";
}

// std::to_string writes six decimals, so 0.125 becomes 0.125000 and anything finer than a
// millionth is lost.
std::string real(const char* key, double v) {
    return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>\n";
}

// Gives no emission rate, so a loaded system has to work it out as 120 / 0.75 = 160 a second. With
// the variance, lifespans run from 0.5 to 1 second.
const std::string kExplosion = plist(
    "<key>emitterType</key><integer>0</integer>\n"
    "<key>maxParticles</key><integer>120</integer>\n" +
    real("duration", 0.5) + real("particleLifespan", 0.75) + real("particleLifespanVariance", 0.25) +
    real("speed", 200) + real("speedVariance", 40) + real("angle", 45) + real("angleVariance", 360) +
    real("gravityx", 0) + real("gravityy", -300) + real("sourcePositionx", 160) + real("sourcePositiony", 240) +
    real("sourcePositionVariancex", 8) + real("sourcePositionVariancey", 4) + real("startColorRed", 1) +
    real("startColorGreen", 0.5) + real("startColorBlue", 0.25) + real("startColorAlpha", 1) +
    real("startColorVarianceRed", 0.1) + real("startColorVarianceGreen", 0.2) + real("startColorVarianceBlue", 0.3) +
    real("startColorVarianceAlpha", 0) + real("finishColorRed", 0.5) + real("finishColorGreen", 0.125) +
    real("finishColorBlue", 0) + real("finishColorAlpha", 0) + real("finishColorVarianceRed", 0.05) +
    real("finishColorVarianceGreen", 0) + real("finishColorVarianceBlue", 0) + real("finishColorVarianceAlpha", 0) +
    real("startParticleSize", 40) + real("startParticleSizeVariance", 10) + real("finishParticleSize", 5) +
    real("finishParticleSizeVariance", 2) +
    "<key>textureFileName</key><string>fire.png</string>\n"
    "<key>textureImageData</key><string>H4sIAAAAAAAAA</string>\n");

// Gives each test an empty folder as the only search path and collects every log line as "tag:
// text". Tests can thus write the files they load and check exactly what was reported about them.
class ServicesParticles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its folder.
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        eng::Director::instance().reset();
        eng::TextureCache::instance().clear();
        eng::Assets::instance().reset();
        eng::Assets::instance().set_search_paths({dir_.string()});
        sink_ = eng::install_log_sink(
            [this](const std::string& tag, const std::string& text) { lines_.push_back(tag + ": " + text); });
    }
    void TearDown() override {
        // The test's own references go first, then the director lets go of its scene, then the
        // pool is drained. The sink is released last and so still catches lines logged on the way.
        for (eng::Ref* r : held_) r->release();
        eng::Director::instance().reset();
        eng::AutoreleasePool::instance().drain();
        eng::Assets::instance().reset();
        sink_.release();
    }
    void write(const std::string& name, const std::string& text) { write_text_file((dir_ / name).string(), text); }
    // Kept past the autorelease pool for the length of the test.
    eng::ParticleSystem* make(const std::string& file) {
        eng::ParticleSystem* ps = eng::ParticleSystem::create(file);
        // A null result is handed back unheld, which leaves it to the test to assert on it.
        if (ps) {
            ps->retain();
            held_.push_back(ps);
        }
        return ps;
    }
    // Steps the system directly at 60 frames a second, without a scene or the director.
    static void run(eng::ParticleSystem* ps, int frames) {
        for (int i = 0; i < frames; ++i) ps->update(1.f / 60.f);
    }
    int count_logged(const std::string& part) const {
        int n = 0;
        // The comparison adds 1 or 0, so this counts matching lines, not matches within a line.
        for (const auto& line : lines_) n += line.find(part) != std::string::npos;
        return n;
    }

    fs::path dir_;
    TempFolder folder_{"particles"};
    std::vector<std::string> lines_;
    // Declared after lines_, so it is destroyed before the vector its lambda writes to.
    eng::LogSink sink_;  // into lines_
    // Holds one reference per entry, given back in TearDown.
    std::vector<eng::Ref*> held_;
};

TEST_F(ServicesParticles, ParsesTheUsualKeys) {
    eng::ParticleConfig c;
    ASSERT_TRUE(eng::ParticleSystem::parse_plist(kExplosion, &c));
    EXPECT_EQ(c.emitter_type, 0);
    EXPECT_EQ(c.max_particles, 120);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_FLOAT_EQ(c.lifespan, 0.75f);
    EXPECT_FLOAT_EQ(c.lifespan_variance, 0.25f);
    EXPECT_FLOAT_EQ(c.speed, 200.f);
    EXPECT_FLOAT_EQ(c.speed_variance, 40.f);
    EXPECT_FLOAT_EQ(c.angle, 45.f);
    EXPECT_FLOAT_EQ(c.angle_variance, 360.f);
    // Two keys feed one vector here: gravityx gives 0 and gravityy gives -300. The source position
    // and its variance are read the same way.
    EXPECT_EQ(c.gravity, eng::Vec2(0, -300));
    EXPECT_EQ(c.source_position, eng::Vec2(160, 240));
    EXPECT_EQ(c.source_variance, eng::Vec2(8, 4));
    EXPECT_FLOAT_EQ(c.start_color.g, 0.5f);
    EXPECT_FLOAT_EQ(c.start_color.b, 0.25f);
    EXPECT_FLOAT_EQ(c.start_color_variance.b, 0.3f);
    EXPECT_FLOAT_EQ(c.finish_color.g, 0.125f);
    EXPECT_FLOAT_EQ(c.finish_color.a, 0.f);
    EXPECT_FLOAT_EQ(c.finish_color_variance.r, 0.05f);
    EXPECT_FLOAT_EQ(c.start_size, 40.f);
    EXPECT_FLOAT_EQ(c.start_size_variance, 10.f);
    EXPECT_FLOAT_EQ(c.finish_size, 5.f);
    EXPECT_FLOAT_EQ(c.finish_size_variance, 2.f);
    EXPECT_EQ(c.texture_file, "fire.png");
    EXPECT_FLOAT_EQ(c.emission_rate, 0.f);  // the file gives none
}

TEST_F(ServicesParticles, OddValuesInAFileAreBoundedOrSkipped) {
    eng::ParticleConfig c;
    // Text that is no number and "nan" leave the default in place, while a number inside a string
    // is taken with its spaces trimmed. 1e39 fits a double but not a float, whose limit is about
    // 3.4e38. The last key has no value at all and must not upset the rest.
    ASSERT_TRUE(eng::ParticleSystem::parse_plist(plist("<key>maxParticles</key><integer>99999999</integer>\n"
                                                       "<key>speed</key><string>fast</string>\n"
                                                       "<key>angle</key><real>nan</real>\n"
                                                       "<key>duration</key><string> 2.5 </string>\n"
                                                       "<key>emitterType</key><real>1</real>\n"
                                                       "<key>unknownKey</key><real>3</real>\n"
                                                       "<key>speedVariance</key><real>1e39</real>\n"
                                                       "<key>gravityx</key><real>-1e300</real>\n"
                                                       "<key>gravityy</key>\n"),
                                                 &c));
    EXPECT_EQ(c.max_particles, eng::kMaxParticlesPerSystem);
    EXPECT_FLOAT_EQ(c.speed, eng::ParticleConfig().speed);
    EXPECT_FLOAT_EQ(c.angle, eng::ParticleConfig().angle);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_EQ(c.emitter_type, 1);
    EXPECT_FLOAT_EQ(c.gravity.y, 0.f);
    // Numbers a float cannot hold count as none.
    EXPECT_FLOAT_EQ(c.speed_variance, 0.f);
    EXPECT_FLOAT_EQ(c.gravity.x, 0.f);
}

TEST_F(ServicesParticles, AHugeEmissionRateNeverStallsAFrame) {
    struct Case {
        const char* file;
        double lifespan;
        std::size_t expected;  // particles after one frame
    };
    // At 1e12 a second, one frame of 1/60 s owes over 16 billion births. A loop that made them one
    // by one would hang, and one that waited for the slots to fill would never end when the
    // lifespan is 0 or less.
    const Case cases[] = {
        {"lifeless.plist", 0.0, 0},  // no particle can be born
        {"negative.plist", -1.0, 0},
        {"flood.plist", 1.0, 10},  // the slots fill, no more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, plist("<key>maxParticles</key><integer>10</integer>\n" + real("particleLifespan", c.lifespan) +
                            real("emissionRate", 1e12)));
        eng::ParticleSystem* ps = make(c.file);
        // In the flood case the second frame starts with all ten slots taken and must add nothing.
        run(ps, 2);
        EXPECT_EQ(ps->particle_count(), c.expected);
    }
}

TEST_F(ServicesParticles, TextThatIsNotAPropertyListIsRefused) {
    // Cut short, the wrong kind of root value, or a dict without the plist element around it: all
    // of these are refused.
    const char* cases[] = {"", "not xml at all", "<plist><dict>", "<plist><array/></plist>",
                           "<dict><key>speed</key><real>1</real></dict>"};
    for (const char* text : cases) {
        eng::ParticleConfig c;
        // A mark set beforehand: a refused text must leave the caller's config as it was, not half
        // filled.
        c.speed = 7.f;
        EXPECT_FALSE(eng::ParticleSystem::parse_plist(text, &c)) << text;
        EXPECT_FLOAT_EQ(c.speed, 7.f) << text;
    }
}

TEST_F(ServicesParticles, ALoadedSystemEmitsAtMaxOverLifespanAndIsCentred) {
    write("trnwk_particl.plist", kExplosion);
    eng::ParticleSystem* ps = make("trnwk_particl.plist");
    ASSERT_NE(ps, nullptr);
    // Loading must be silent, although the texture the file names was never written to the folder.
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(ps->file(), "trnwk_particl.plist");
    EXPECT_EQ(ps->config().max_particles, 120);
    EXPECT_FLOAT_EQ(ps->config().emission_rate, 160.f);
    EXPECT_EQ(ps->anchor_point(), eng::Vec2(0.5f, 0.5f));
    EXPECT_STREQ(ps->kind(), "particles");

    run(ps, 6);  // 0.1 s at 160 a second
    // 0.1 * 160 = 16, with one particle of slack for rounding in the summed time steps. The
    // shortest lifespan is 0.5 s, so none has died yet.
    EXPECT_NEAR(static_cast<double>(ps->particle_count()), 16.0, 1.0);
    for (std::size_t i = 0; i < ps->particle_count(); ++i) {
        const eng::Particle& p = ps->particles()[i];
        EXPECT_GT(p.life, 0.f);
        // Red starts at 1 with a variance of 0.1, so a raw value could reach 1.1; it has to be
        // held to 1.
        EXPECT_LE(p.color.r, 1.f);
        EXPECT_GE(p.size, 0.f);
    }
    run(ps, 60);
    EXPECT_LE(ps->particle_count(), 120u);
}

TEST_F(ServicesParticles, MissingOrBrokenFileGivesADefaultEmitterLoggedOnce) {
    // Ends in the middle of an entry, so the file exists but cannot be parsed. That gives a
    // different message from a missing file.
    write("broken.plist", "<plist><dict><key>speed</key>");
    struct Case {
        const char* file;
        const char* message;
    };
    // A name that climbs out of the search folder is reported just like a missing file.
    const Case cases[] = {
        {"nope.plist", "engine: missing asset: nope.plist"},
        {"broken.plist", "engine: unreadable asset: broken.plist"},
        {"../escape.plist", "engine: missing asset: ../escape.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        eng::ParticleSystem* a = make(c.file);
        // A second system from the same bad file must work like the first but add no second line
        // to the log.
        eng::ParticleSystem* b = make(c.file);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(count_logged(c.message), 1);
        EXPECT_EQ(a->config().max_particles, eng::ParticleConfig().max_particles);
        EXPECT_EQ(a->file(), c.file);
        // Half a second on the default settings: the fallback has to be a working emitter, not
        // just a node that exists.
        run(a, 30);
        EXPECT_GT(a->particle_count(), 0u);
        EXPECT_TRUE(a->active());
    }
    // One line for each of the three files and nothing else.
    EXPECT_EQ(lines_.size(), 3u);
}

TEST_F(ServicesParticles, AFinishedEmitterStaysInItsScene) {
    // 20 particles over 0.5 s make 40 a second, for a quarter of a second. After the 12 frames
    // below, 0.2 s have passed and it is still emitting.
    write("burst.plist", plist("<key>maxParticles</key><integer>20</integer>\n" + real("duration", 0.25) +
                               real("particleLifespan", 0.5)));
    eng::Scene* scene = eng::Scene::create();
    eng::ParticleSystem* ps = eng::ParticleSystem::create("burst.plist");
    scene->add_child(ps);
    eng::Director::instance().run_with_scene(scene);
    // Keeps the pointer valid for the checks below even if the scene were to drop its child.
    ps->retain();
    held_.push_back(ps);

    // The scene steps the emitter on its own: on_enter asked for updates.
    for (int i = 0; i < 12; ++i) eng::Director::instance().step(1.0 / 60.0);
    EXPECT_GT(ps->particle_count(), 0u);
    EXPECT_TRUE(ps->active());
    // Brings the total to 2.2 s, well past the 0.75 s at which emission and the last lifespan have
    // run out.
    for (int i = 0; i < 120; ++i) eng::Director::instance().step(1.0 / 60.0);
    EXPECT_FALSE(ps->active());
    EXPECT_EQ(ps->particle_count(), 0u);
    // Having finished, the emitter must still be attached and running; it does not remove itself
    // from the tree.
    EXPECT_EQ(ps->parent(), scene);
    EXPECT_TRUE(ps->running());
    ASSERT_EQ(scene->children().size(), 1u);
    EXPECT_EQ(scene->children()[0], ps);
    eng::Director::instance().step(1.0 / 60.0);
    EXPECT_EQ(ps->particle_count(), 0u);
}

TEST_F(ServicesParticles, RunsAreRepeatableAndLeaveTheGamesDrawsAlone) {
    write("trnwk_particl.plist", kExplosion);
    auto& rng = eng::RandomSource::instance();
    // The script makes a stray draw easy to see: it would raise the count and take 11 away from
    // the check at the end.
    rng.script({11, 22, 33});
    const std::uint64_t draws = rng.draws();

    eng::ParticleSystem* a = make("trnwk_particl.plist");
    eng::ParticleSystem* b = make("trnwk_particl.plist");
    for (int frame = 0; frame < 40; ++frame) {
        a->update(1.f / 60.f);
        b->update(1.f / 60.f);
        // Fatal and checked first, because the comparison below uses the first system's count for
        // both arrays.
        ASSERT_EQ(a->particle_count(), b->particle_count());
        // Compared byte for byte with no tolerance, so the two runs must do the same arithmetic
        // from the same starting state.
        ASSERT_EQ(std::memcmp(a->particles(), b->particles(), a->particle_count() * sizeof(eng::Particle)), 0)
            << "frame " << frame;
    }
    EXPECT_EQ(rng.draws(), draws);
    EXPECT_EQ(rng.next(), 11u);
    // 22 and 33 are still waiting in the shared generator, and this fixture does not clear it.
    rng.script({});
}

TEST_F(ServicesParticles, BadTimeStepsChangeNothing) {
    // The file does not exist, so this runs on the default emitter.
    eng::ParticleSystem* ps = make("nope.plist");
    run(ps, 10);
    const std::size_t count = ps->particle_count();
    ASSERT_GT(count, 0u);
    // A copy, not a reference, or it would change along with the particle it is compared with.
    const eng::Particle first = ps->particles()[0];
    // NaN fails every comparison, so a check such as dt <= 0 alone would let it through and spoil
    // the positions.
    for (float dt : {0.f, -1.f, std::nanf("")}) ps->update(dt);
    EXPECT_EQ(ps->particle_count(), count);
    EXPECT_EQ(std::memcmp(&ps->particles()[0], &first, sizeof first), 0);
}

TEST_F(ServicesParticles, RadiusModeCirclesTheEmitter) {
    write("ring.plist", plist("<key>emitterType</key><integer>1</integer>\n"
                              "<key>maxParticles</key><integer>10</integer>\n" +
                              real("particleLifespan", 1) + real("maxRadius", 100) + real("minRadius", 0) +
                              real("rotatePerSecond", 90)));
    eng::ParticleSystem* ps = make("ring.plist");
    // 0.2 s at 10 / 1 = 10 a second gives about two particles, enough to check.
    run(ps, 12);
    ASSERT_GT(ps->particle_count(), 0u);
    for (std::size_t i = 0; i < ps->particle_count(); ++i) {
        const eng::Particle& p = ps->particles()[i];
        // Positions are relative to the emitter, so the distance from the origin must match the
        // particle's stored radius, apart from float rounding.
        const float r = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
        EXPECT_NEAR(r, p.radius, 1e-3f);
        EXPECT_LE(p.radius, 100.f);
    }
}

}  // namespace
