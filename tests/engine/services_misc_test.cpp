// The smaller services: random draws, labels, the progress bar, the sound
// and ad records, the log, and the application hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/observer.h"
#include "engine/progress_timer.h"
#include "engine/random_source.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/settings_memory.h"
#include "engine/settings_store.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

namespace {

using eng::RandomSource;

// The generator is one object for the whole process, so whatever a test seeds or scripts is still
// there when the next test starts. TearDown therefore empties the script and takes a fresh system
// seed after each of these tests.
class ServicesRandom : public ::testing::Test {
protected:
    void TearDown() override {
        rng().script({});
        rng().seed_from_system();
    }
    static RandomSource& rng() { return RandomSource::instance(); }
    // Pulls n raw values through next(), so it moves the shared stream on and adds n to draws().
    static std::vector<std::uint32_t> take(int n) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(rng().next());
        return out;
    }
};

TEST_F(ServicesRandom, ScriptedValuesComeFirstThenTheSeededStream) {
    rng().script({});
    rng().seed(42);
    const std::vector<std::uint32_t> seeded = take(5);

    // Seeding again rewinds the stream to the start of the five values taken above. If the
    // scripted values used up seeded ones, the take(5) below would begin three values late.
    rng().seed(42);
    rng().script({7, 0xffffffffu, 0});
    // The counter runs on across tests and seeds, so only the difference means anything. Three
    // scripted and five seeded values make 8.
    const std::uint64_t before = rng().draws();
    EXPECT_EQ(take(3), (std::vector<std::uint32_t>{7, 0xffffffffu, 0}));
    EXPECT_EQ(take(5), seeded);
    EXPECT_EQ(rng().draws() - before, 8u);
}

TEST_F(ServicesRandom, SameSeedSameSequenceOtherSeedOtherSequence) {
    rng().script({});
    rng().seed(2024);
    const auto a = take(20);
    rng().seed(2024);
    EXPECT_EQ(take(20), a);
    rng().seed(2025);
    EXPECT_NE(take(20), a);
    // Seeds that differ only in their high half still differ.
    rng().seed(1);
    const auto low = take(20);
    // This is 0x100000001, whose low 32 bits are again 1. A generator that cut its seed to 32 bits
    // would repeat the sequence of seed 1 here.
    rng().seed(1 + (std::uint64_t(1) << 32));
    EXPECT_NE(take(20), low);
}

TEST_F(ServicesRandom, DrawIsTheUnsignedRemainder) {
    struct Case {
        std::uint32_t value, n, expected;
    };
    // Values with the top bit set tell unsigned from signed arithmetic. 0x80000000 is 2147483648,
    // which leaves 2 when divided by 3, while the same bits as a signed int would give -2. A range
    // of 1 leaves only 0.
    const Case cases[] = {
        {0, 3, 0},           {5, 3, 2},           {0x80000000u, 3, 2},     {0xffffffffu, 3, 0}, {0xffffffffu, 10, 5},
        {0x80000001u, 6, 3}, {0xfffffffeu, 1, 0}, {123456789u, 1000, 789},
    };
    for (const auto& c : cases) {
        // One scripted value per case, used up by the one draw that follows, so nothing carries
        // over into the next case.
        rng().script({c.value});
        EXPECT_EQ(rng().draw(c.n), c.expected) << c.value << " % " << c.n;
    }
}

TEST(ServicesLabel, SizeFollowsTextFontSizeAndDimensions) {
    struct Case {
        const char* text;
        float font_size;
        eng::Size dimensions;
        eng::Size expected;
    };
    // The expected sizes follow 0.6 of the font size per character of the longest line and 1.2 per
    // line. "ab\nabcd" at 10 is 4 * 6 = 24 wide and 2 * 12 = 24 high, and empty text still counts
    // as one line. A dimension above zero replaces the measured one on its own axis only: with
    // {100, 0} the width is 100 and the height stays 12.
    const Case cases[] = {
        {"00", 40, {}, {48, 48}},
        {"", 10, {}, {0, 12}},
        {"ab\nabcd", 10, {}, {24, 24}},
        {"caf\xc3\xa9", 10, {}, {24, 12}},  // four characters, five bytes
        {"Level 1", 20, {300, 50}, {300, 50}},
        {"abc", 10, {100, 0}, {100, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Label* label = eng::Label::create_ttf(c.text, "AlphaMaleModern", c.font_size, c.dimensions);
        // Fatal, because the checks below read through the pointer.
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->content_size().width, c.expected.width);
        EXPECT_FLOAT_EQ(label->content_size().height, c.expected.height);
        EXPECT_EQ(label->anchor_point(), eng::Vec2(0.5f, 0.5f));
    }
    // The labels belong to the autorelease pool, so they are usable up to here and let go
    // together.
    eng::AutoreleasePool::instance().drain();
}

TEST(ServicesLabel, SetStringResizesAndKeepsTheRest) {
    eng::Label* label = eng::Label::create_ttf("00", "AlphaMaleModern", 30, eng::Size(), eng::TextHAlign::center,
                                               eng::TextVAlign::bottom);
    // Four characters at size 30 are 4 * 18 = 72 wide, up from 36 for "00". The height stays at
    // one line of 36, and font, size and alignment must come through the change untouched.
    label->set_string("1234");
    EXPECT_EQ(label->string(), "1234");
    EXPECT_FLOAT_EQ(label->content_size().width, 72.f);
    EXPECT_FLOAT_EQ(label->content_size().height, 36.f);
    EXPECT_EQ(label->font_file(), "AlphaMaleModern");
    EXPECT_FLOAT_EQ(label->font_size(), 30.f);
    EXPECT_EQ(label->h_align(), eng::TextHAlign::center);
    EXPECT_EQ(label->v_align(), eng::TextVAlign::bottom);
    eng::AutoreleasePool::instance().drain();
}

// Sprites go through the process-wide texture cache and asset settings, so both are cleared before
// and after each test. The sink swallows whatever is logged meanwhile.
class ServicesProgressTimer : public ::testing::Test {
protected:
    void SetUp() override {
        eng::TextureCache::instance().clear();
        eng::Assets::instance().reset();
        quiet_ = eng::install_log_sink([](const std::string&, const std::string&) {});
    }
    void TearDown() override {
        // Pooled sprites and timers go first, before the cache and the assets are cleared. The
        // sink goes last, so that anything logged during the clean-up is swallowed too.
        eng::AutoreleasePool::instance().drain();
        eng::TextureCache::instance().clear();
        eng::Assets::instance().reset();
        quiet_.release();
    }
    // Owns the place in the single sink slot. It must be released, or a later test that installs
    // its own sink would be refused.
    eng::LogSink quiet_;
};

TEST_F(ServicesProgressTimer, TakesTheSpritesSizeAndKeepsItAlive) {
    eng::Sprite* sprite = eng::Sprite::create("bar.png");
    ASSERT_NE(sprite, nullptr);
    // Taken before the timer exists, so the check below measures only the one reference the timer
    // adds.
    const unsigned refs = sprite->reference_count();
    eng::ProgressTimer* timer = eng::ProgressTimer::create(sprite);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->sprite(), sprite);
    EXPECT_EQ(sprite->reference_count(), refs + 1);
    EXPECT_EQ(timer->content_size(), sprite->content_size());
    EXPECT_EQ(timer->anchor_point(), eng::Vec2(0.5f, 0.5f));
    // Without this extra reference the drain below would take the timer along with the sprite's
    // pooled reference. What is left on the sprite afterwards is the timer's own reference, hence
    // 1.
    timer->retain();
    eng::AutoreleasePool::instance().drain();  // the sprite's own reference goes
    EXPECT_EQ(timer->sprite()->reference_count(), 1u);
    // Gives back the last reference, so the timer must not be touched after this.
    timer->release();
}

TEST_F(ServicesProgressTimer, PercentageIsClamped) {
    eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::create("bar.png"));
    // NaN compares false with both bounds and would slip through a plain clamp, so it needs a rule
    // of its own and ends at 0. Infinity clamps to 100 like any other value that is too large.
    const std::pair<float, float> cases[] = {
        {-5.f, 0.f},          {0.f, 0.f},     {42.5f, 42.5f},
        {100.f, 100.f},       {150.f, 100.f}, {std::numeric_limits<float>::infinity(), 100.f},
        {std::nanf(""), 0.f},
    };
    for (const auto& c : cases) {
        timer->set_percentage(c.first);
        EXPECT_FLOAT_EQ(timer->percentage(), c.second) << c.first;
    }
}

TEST_F(ServicesProgressTimer, BarGrowsFromItsMidpointAlongTheChangingAxis) {
    eng::Sprite* sprite = eng::Sprite::create("bar.png");
    // The expected rectangles are built from the sprite's real size, so the cases do not depend on
    // how large the picture is.
    const float w = sprite->content_size().width, h = sprite->content_size().height;
    eng::ProgressTimer* timer = eng::ProgressTimer::create(sprite);
    timer->set_type(eng::ProgressTimer::Type::bar);
    struct Case {
        eng::Vec2 midpoint, rate;
        float percent;
        eng::Rect expected;
    };
    // On each axis the visible share is 1 - rate * (1 - percent / 100), and the origin is midpoint
    // * (1 - share) of the full length. With midpoint 1, rate 1 and 25 percent the share is 0.25
    // and the origin 0.75 * w. A rate of 0 leaves the axis at full length whatever the percentage.
    const Case cases[] = {
        // Left to right, full height: the loading bar.
        {{0, 0}, {1, 0}, 0, {0, 0, 0, h}},
        {{0, 0}, {1, 0}, 25, {0, 0, w * 0.25f, h}},
        {{0, 0}, {1, 0}, 100, {0, 0, w, h}},
        // Right to left.
        {{1, 0}, {1, 0}, 25, {w * 0.75f, 0, w * 0.25f, h}},
        // From the centre out, both axes.
        {{0.5f, 0.5f}, {1, 1}, 50, {w * 0.25f, h * 0.25f, w * 0.5f, h * 0.5f}},
        // Bottom up.
        {{0, 0}, {0, 1}, 50, {0, 0, w, h * 0.5f}},
    };
    for (const auto& c : cases) {
        timer->set_midpoint(c.midpoint);
        timer->set_bar_change_rate(c.rate);
        timer->set_percentage(c.percent);
        const eng::Rect r = timer->visible_rect();
        SCOPED_TRACE(c.percent);
        EXPECT_FLOAT_EQ(r.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(r.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(r.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(r.size.height, c.expected.size.height);
    }
}

// Turns every call into one line of text, so the size of the list is the number of calls that
// reached the back end. Loop, pitch, pan and gain of an effect are left out here; the tests check
// them on the engine's own records.
class RecordingBackend : public eng::AudioBackend {
public:
    void play_music(const std::string& file, bool loop) override {
        seen.push_back("music " + file + (loop ? " loop" : ""));
    }
    void pause_music() override { seen.push_back("pause"); }
    void resume_music() override { seen.push_back("resume"); }
    void set_music_volume(float v) override { seen.push_back("volume " + std::to_string(v)); }
    void play_effect(const std::string& file, bool, float, float, float) override { seen.push_back("effect " + file); }
    void stop_all_effects() override { seen.push_back("stop"); }
    std::vector<std::string> seen;
};

// Audio, ads and the director that supplies the game time are shared by the whole process. All
// three are reset on both sides of a test, so times start at 0 and the records start empty.
class ServicesAudioAds : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::instance().reset();
        eng::AudioEngine::instance().reset();
        eng::Ads::instance().reset();
    }
    void TearDown() override {
        // The back end in these tests is a local of the test body and is gone by now. reset()
        // keeps the pointer it was given, so the pointer has to be taken out separately, and
        // first.
        eng::AudioEngine::instance().set_backend(nullptr);
        eng::AudioEngine::instance().reset();
        eng::Ads::instance().reset();
        eng::Director::instance().reset();
    }
};

TEST_F(ServicesAudioAds, AudioRecordsEveryCallWithItsGameTime) {
    auto& audio = eng::AudioEngine::instance();
    RecordingBackend backend;
    audio.set_backend(&backend);
    std::vector<eng::AudioCall::Kind> hooked;
    // Declared after the vector it writes to, so it is unhooked before that vector is destroyed.
    const eng::AudioObserver watch(audio.on_call, [&](const eng::AudioCall& call) { hooked.push_back(call.kind); });

    audio.play_background_music("BG.mp3", true);
    EXPECT_TRUE(audio.background_music_playing());
    EXPECT_EQ(audio.background_music(), "BG.mp3");
    // Two steps of 0.25 move the game time to 0.5, the time expected on the volume record; the
    // music before them is recorded at 0.
    eng::Director::instance().step(0.25);
    eng::Director::instance().step(0.25);
    audio.set_background_music_volume(0.f);
    audio.play_effect("button-3.mp3");
    // The arguments after the file are loop, pitch, pan and gain. The call above leaves them out
    // and is recorded with false, 1, 0 and 1.
    audio.play_effect("beep-21.mp3", true, 0.5f, -1.f, 0.25f);
    audio.pause_background_music();
    EXPECT_FALSE(audio.background_music_playing());
    audio.resume_background_music();
    EXPECT_TRUE(audio.background_music_playing());
    audio.stop_all_effects();
    // Volumes are held to at most 1, so 3 is stored as 1, yet the call is still recorded.
    audio.set_background_music_volume(3.f);
    EXPECT_FLOAT_EQ(audio.background_music_volume(), 1.f);

    using K = eng::AudioCall::Kind;
    // Eight calls in the order they were made. The questions asked in between, such as
    // background_music_playing(), leave no record.
    const std::vector<K> kinds = {K::music_play,  K::music_volume, K::effect_play,      K::effect_play,
                                  K::music_pause, K::music_resume, K::effects_stop_all, K::music_volume};
    const auto& calls = audio.calls();
    // Fatal, because the checks below index into the record.
    ASSERT_EQ(calls.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(hooked, kinds);
    EXPECT_TRUE(calls[0].loop);
    EXPECT_DOUBLE_EQ(calls[0].time, 0.0);
    EXPECT_DOUBLE_EQ(calls[1].time, 0.5);
    EXPECT_FLOAT_EQ(calls[1].volume, 0.f);
    EXPECT_EQ(calls[2].file, "button-3.mp3");
    EXPECT_FALSE(calls[2].loop);
    EXPECT_FLOAT_EQ(calls[2].pitch, 1.f);
    EXPECT_FLOAT_EQ(calls[2].pan, 0.f);
    EXPECT_FLOAT_EQ(calls[2].gain, 1.f);
    EXPECT_TRUE(calls[3].loop);
    EXPECT_FLOAT_EQ(calls[3].pitch, 0.5f);
    EXPECT_FLOAT_EQ(calls[3].pan, -1.f);
    EXPECT_FLOAT_EQ(calls[3].gain, 0.25f);
    EXPECT_EQ(backend.seen.size(), kinds.size());
    EXPECT_EQ(backend.seen[0], "music BG.mp3 loop");

    // A reset forgets the record and the music but keeps the host's back end
    // and the observer, which its installer holds.
    audio.reset();
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_FALSE(audio.background_music_playing());
    EXPECT_FLOAT_EQ(audio.background_music_volume(), 1.f);
    // One more call after the reset: the back end's last line and a ninth note in hooked show that
    // both are still attached.
    audio.play_effect("explosion-01.mp3");
    EXPECT_EQ(backend.seen.back(), "effect explosion-01.mp3");
    EXPECT_EQ(hooked.size(), kinds.size() + 1);
}

TEST_F(ServicesAudioAds, AdsRecordEveryRequest) {
    auto& ads = eng::Ads::instance();
    int hooked = 0;
    // Not const, unlike the audio observer, because it is released halfway through the test.
    eng::AdObserver watch(ads.on_call, [&](const eng::AdCall&) { ++hooked; });
    ads.show_banner(1);
    EXPECT_TRUE(ads.banner_visible());
    // Moves the game time to 1.0 between showing and hiding, so the second record must carry 1.0.
    eng::Director::instance().step(1.0);
    ads.hide_banner(1);
    EXPECT_FALSE(ads.banner_visible());
    ads.show_full_screen();
    ASSERT_EQ(ads.calls().size(), 3u);
    EXPECT_EQ(ads.calls()[0].kind, eng::AdCall::Kind::banner_show);
    EXPECT_EQ(ads.calls()[0].argument, 1);
    EXPECT_EQ(ads.calls()[1].kind, eng::AdCall::Kind::banner_hide);
    EXPECT_DOUBLE_EQ(ads.calls()[1].time, 1.0);
    EXPECT_EQ(ads.calls()[2].kind, eng::AdCall::Kind::full_screen);
    EXPECT_EQ(hooked, 3);
    ads.reset();
    EXPECT_TRUE(ads.calls().empty());
    ads.show_banner(1);
    EXPECT_EQ(hooked, 4) << "a reset leaves the observer to its installer";
    // From here the banner is still requested but nobody is told, so the count stays at 4.
    watch.release();
    ads.show_banner(1);
    EXPECT_EQ(hooked, 4);
}

// Calls that come outside frames (nothing clears them) still cannot pile
// up: the record keeps the newest few thousand, and every call reaches its
// hook and the back end.
TEST_F(ServicesAudioAds, RecordsStayBoundedWhenNothingClearsThem) {
    auto& audio = eng::AudioEngine::instance();
    auto& ads = eng::Ads::instance();
    RecordingBackend backend;
    audio.set_backend(&backend);
    int hooked = 0;
    const eng::AudioObserver heard(audio.on_call, [&](const eng::AudioCall&) { ++hooked; });
    const eng::AdObserver seen(ads.on_call, [&](const eng::AdCall&) { ++hooked; });
    // Each round makes one audio call and one ad call, and both observers share a counter, hence
    // 200000. The last i is 99999, which is odd, so the newest effect is "a.mp3".
    for (int i = 0; i < 100000; ++i) {
        audio.play_effect(i % 2 ? "a.mp3" : "b.mp3");
        ads.show_banner(i);
    }
    EXPECT_EQ(hooked, 200000);
    EXPECT_EQ(backend.seen.size(), 100000u);
    EXPECT_LE(audio.calls().size(), 4096u);
    EXPECT_LE(ads.calls().size(), 4096u);
    // A lower bound as well: trimming may drop old records in blocks, but must leave at least 2048
    // of them.
    EXPECT_GE(audio.calls().size(), 2048u);
    ASSERT_FALSE(ads.calls().empty());
    EXPECT_EQ(audio.calls().back().file, "a.mp3");
    EXPECT_EQ(ads.calls().back().argument, 99999);
    // The arguments count up by one, so this shows that only the oldest records went, with no gap.
    // If 4096 are kept, the first must be 100000 - 4096 = 95904.
    EXPECT_EQ(ads.calls().front().argument, 100000 - static_cast<int>(ads.calls().size()));
    // Taken out while the local back end still exists.
    audio.set_backend(nullptr);
}

TEST(ServicesLog, SinkCapturesTaggedLinesAndStderrIsTheDefault) {
    std::vector<std::pair<std::string, std::string>> got;
    eng::LogSink sink =
        eng::install_log_sink([&](const std::string& tag, const std::string& text) { got.emplace_back(tag, text); });
    eng::log("Random No : %d", 4);
    eng::log("X==>%f,Y==%f", 1.5, 2.0);
    eng::log_tag("engine", "%s", "plain");
    // Long enough to outgrow a small fixed buffer, so a formatter that cuts its output would fail
    // here and in the last check.
    const std::string long_text(1000, 'x');
    eng::log("%s!", long_text.c_str());
    ASSERT_EQ(got.size(), 4u);
    // log() adds the game's tag by itself, while log_tag() uses the one it is given.
    EXPECT_EQ(got[0], std::make_pair(std::string(eng::kGameLogTag), std::string("Random No : 4")));
    EXPECT_EQ(got[1].second, "X==>1.500000,Y==2.000000");
    EXPECT_EQ(got[2], std::make_pair(std::string("engine"), std::string("plain")));
    EXPECT_EQ(got[3].second, long_text + "!");

    // With the slot empty again, lines go to stderr as tag, colon, space, text and a newline. The
    // release has to come before the capture, or the sink would still take the line.
    sink.release();
    testing::internal::CaptureStderr();
    eng::log("Level %02d", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(eng::kGameLogTag) + ": Level 03\n");
    EXPECT_EQ(eng::format("%d:%02d", 1, 5), "1:05");
    EXPECT_EQ(eng::format("%s", long_text.c_str()), long_text);
}

// A second sink while one is installed is refused, with a line to the first,
// which keeps every line; the install moves with its object, and once that
// goes the slot takes another.
TEST(ServicesLog, ASecondSinkIsRefusedAndTheFirstKeepsEveryLine) {
    // Declared outside the block because the sinks write to them by reference and must not outlive
    // them.
    std::vector<std::string> first, second;
    {
        eng::LogSink one =
            eng::install_log_sink([&](const std::string&, const std::string& text) { first.push_back(text); });
        ASSERT_TRUE(one.installed());
        // The refused call still returns an object, one that reports installed() as false. The
        // refusal is logged while the first sink is in place, so it becomes the first line that
        // sink receives.
        const eng::LogSink two =
            eng::install_log_sink([&](const std::string&, const std::string& text) { second.push_back(text); });
        EXPECT_FALSE(two.installed());
        // Moving hands the slot over without emptying it: the line logged below still arrives, and
        // the object moved from no longer counts as installed.
        const eng::LogSink moved = std::move(one);
        EXPECT_TRUE(moved.installed());
        EXPECT_FALSE(one.installed());
        eng::log("told");
    }
    EXPECT_EQ(first, (std::vector<std::string>{"a second log sink is refused: the one installed stays", "told"}));
    EXPECT_TRUE(second.empty());
    // The slot was freed when moved left the block.
    EXPECT_FALSE(eng::log_sink_slot().taken());
    const eng::LogSink again =
        eng::install_log_sink([&](const std::string&, const std::string& text) { second.push_back(text); });
    eng::log("told again");
    EXPECT_EQ(second, std::vector<std::string>{"told again"});
}

// Every other slot of the engine's events holds one observer the same way:
// a second is refused with a line that names the slot, the first goes on
// being told, and once it goes the slot is empty and takes another.
struct Installed {
    // Noted once at the moment of installing; false means that the slot was already held.
    bool installed;
    // The void pointer hides the observer's type, so slots with different arguments fit one
    // struct. The shared pointer still destroys the object as the type it was made with.
    std::shared_ptr<void> observer;  // installed while it lives
};

// Builds an installer for any slot, whatever arguments it passes on. The slot is held by reference
// and the counter by pointer, so the slot must outlive the installer and the counter must outlive
// the observer.
template <class... Args>
std::function<Installed(int*)> counting_observer(eng::ObserverSlot<Args...>& slot) {
    return [&slot](int* told) {
        auto observer = std::make_shared<eng::Observer<Args...>>(slot, [told](Args...) { ++*told; });
        return Installed{observer->installed(), observer};
    };
}

struct ObserverCase {
    const char* slot;  // as the log names it
    std::function<Installed(int* told)> install;
    // Must make the slot tell its observer exactly once, since the test compares the counts with
    // 1.
    std::function<void()> event;
};

TEST(ServicesObservers, EachSlotHoldsOneAndRefusesASecondAloud) {
    eng::Director& director = eng::Director::instance();
    director.reset();
    eng::SettingsStore store;
    store.open(std::make_unique<eng::MemoryStorage>(std::make_shared<eng::MemoryShelf>(), "settings"));
    // Each event runs three times: with an observer, with none, and with a new one. Setting the
    // same value again and flushing with nothing new set must therefore still be told.
    const ObserverCase cases[] = {
        {"scene-started observer", counting_observer(director.on_scene_started),
         [&] {
             director.replace_scene(eng::Scene::create());
             director.step(1.0 / 60.0);
         }},
        {"audio observer", counting_observer(eng::AudioEngine::instance().on_call),
         [] { eng::AudioEngine::instance().play_effect("beep.mp3"); }},
        {"ads observer", counting_observer(eng::Ads::instance().on_call), [] { eng::Ads::instance().show_banner(1); }},
        {"settings set observer", counting_observer(store.on_set), [&] { store.set_int("Get_Level", 1); }},
        {"settings flush observer", counting_observer(store.on_flush), [&] { ASSERT_TRUE(store.flush()); }},
    };
    std::vector<std::string> lines;
    const eng::LogSink sink = eng::install_log_sink(
        [&](const std::string& tag, const std::string& text) { lines.push_back(tag + ": " + text); });
    for (const ObserverCase& c : cases) {
        SCOPED_TRACE(c.slot);
        // Drops the lines of the case before, so the list compared below holds just this slot's
        // refusal.
        lines.clear();
        // Outside the block, because an event is fired after the observers are gone and the counts
        // are read then.
        int first = 0, second = 0;
        {
            const Installed one = c.install(&first);
            ASSERT_TRUE(one.installed);
            const Installed two = c.install(&second);
            EXPECT_FALSE(two.installed);
            EXPECT_EQ(lines, std::vector<std::string>{"engine: a second " + std::string(c.slot) +
                                                      " is refused: the one installed stays"});
            c.event();
            EXPECT_EQ(first, 1);
            EXPECT_EQ(second, 0);
        }
        // Both observers ended with the block, so this event finds an empty slot and neither count
        // may move.
        c.event();
        EXPECT_EQ(first, 1) << "told after it went";
        // The same counter serves again: it is still 0, because the refused observer was never
        // told anything.
        const Installed again = c.install(&second);
        EXPECT_TRUE(again.installed);
        c.event();
        EXPECT_EQ(second, 1);
    }
    // There is no fixture here, so the shared objects are put back by hand. The store is a local
    // and goes by itself.
    director.reset();
    eng::AudioEngine::instance().reset();
    eng::Ads::instance().reset();
}

// The least an application needs for these checks: starting returns true, and going to the
// background or back does nothing.
class TestApp : public eng::Application {
public:
    void view_attributes() override { ++hooks; }
    bool app_started() override { return true; }
    void app_to_background() override {}
    void app_to_foreground() override {}
    int hooks = 0;
};

TEST(ServicesApplication, RegistersItselfAndStoresViewAttributes) {
    EXPECT_EQ(eng::Application::instance(), nullptr);
    {
        // Constructing the object is what registers it and the end of the block withdraws it, so
        // instance() is null on both sides.
        TestApp app;
        EXPECT_EQ(eng::Application::instance(), &app);
        app.set_animation_interval(1.0 / 30.0);
        EXPECT_DOUBLE_EQ(eng::Director::instance().animation_interval(), 1.0 / 30.0);
        // The interval lives in the director, which outlasts the app, so 1/60 is set again for the
        // tests that follow.
        eng::Director::instance().set_animation_interval(1.0 / 60.0);
    }
    EXPECT_EQ(eng::Application::instance(), nullptr);

    // Held by value, so the set below cannot change it and the old attributes can be put back
    // afterwards.
    const eng::ViewAttributes saved = eng::GLView::view_attributes();
    eng::ViewAttributes a;
    a.red = 5, a.green = 6, a.blue = 5, a.alpha = 0, a.depth = 16, a.stencil = 0;
    eng::GLView::set_view_attributes(a);
    const eng::ViewAttributes& b = eng::GLView::view_attributes();
    EXPECT_EQ(std::vector<int>({b.red, b.green, b.blue, b.alpha, b.depth, b.stencil}),
              std::vector<int>({5, 6, 5, 0, 16, 0}));
    eng::GLView::set_view_attributes(saved);

    eng::GLView* view = eng::GLView::create("defuse");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), "defuse");
    eng::AutoreleasePool::instance().drain();
}

}  // namespace
