// The built defuse-headless program, run as QA runs it: a script file, a
// fresh settings file, and the output read back line by line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/level_facts.h"
#include "tests/support/temp_folder.h"

#ifndef DEFUSE_HEADLESS_BINARY
#error "DEFUSE_HEADLESS_BINARY must name the built runner"
#endif

namespace {

// Runs the built program as a child process on small scripts and compares its trace, error text
// and exit status with expected values. The run helper replaces out_ and err_, so the checks after
// it see only the latest run. The settings path stays the same within a test, so a second run
// starts from what the first one saved. The level tests also write progress into that file from
// this process before the child starts. Trace lines open with a time in seconds: the plain helpers
// match it exactly, while the level helpers skip it or search past it.
class HeadlessBinaryTest : public ::testing::Test {
protected:
    // Runs the program on a script; returns its exit status.
    int run(const std::string& script, const std::vector<std::string>& options = {}) {
        write_text_file(dir_ + "/script.txt", script);
        std::vector<std::string> args = {
            DEFUSE_HEADLESS_BINARY, "--seed", "11", "--store", dir_ + "/settings.txt", "--script",
            dir_ + "/script.txt"};
        // Extra options follow the fixed ones, so a test can add to the seed, store and script but
        // does not replace them here.
        args.insert(args.end(), options.begin(), options.end());
        const ChildResult ran = run_program(args, {"", dir_ + "/out.txt", dir_ + "/err.txt"});
        out_ = read_lines(dir_ + "/out.txt");
        err_ = read_lines(dir_ + "/err.txt");
        // A program that did not exit by itself yields -1, which no expected status equals, so a
        // crash cannot pass for a normal end.
        return ran.exited ? ran.status : -1;
    }
    // A file that cannot be opened gives an empty list, the same as an empty file. A last line
    // without a newline still counts.
    static std::vector<std::string> read_lines(const std::string& path) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The whole line must match, time and indentation included.
    bool has(const std::string& line) const {
        for (const std::string& l : out_) {
            if (l == line) return true;
        }
        return false;
    }
    // Gives the position of the first equal line, or the size of out_ when there is none. Callers
    // must check for that size before comparing positions, or a missing line would look like a
    // very late one.
    std::size_t index_of(const std::string& line) const {
        for (std::size_t i = 0; i < out_.size(); ++i) {
            if (out_[i] == line) return i;
        }
        return out_.size();
    }

    // Must stay declared before dir_, which is initialised from it: members are built in the order
    // of their declaration.
    TempFolder folder_{"headless"};
    const std::string dir_ = folder_.path();
    std::vector<std::string> out_, err_;
};

// The waits add up to 14.5 seconds, yet the dump is expected at 14.533: the difference fits one
// sixtieth of a second for each of the two taps.
const char* const kToTheMap =
    "# through the loading screen and the title to the level map\n"
    "wait 11.5\n"
    "tap 512 275   # play\n"
    "wait 0.5\n"
    "tap 736 293   # skip the intro\n"
    "wait 2.5\n"
    "dump\n";

TEST_F(HeadlessBinaryTest, FirstRunGoesFromStartUpToTheLevelMap) {
    ASSERT_EQ(run(kToTheMap), 0);
    const std::vector<std::string> start = {
        "0.000 log creating the application",
        "0.000 ad banner-show 1",
        "0.000 log 1024",
        "0.000 scene LoadingScreen",
        "0.000 store set isRunMoreThanOnce true",
        "0.000 store set Get_Level 0",
        "0.000 store set Get_Current_Level 1",
        "0.000 store flush",
        "0.000 log Get_Level============================================0",
        "0.000 log Current_Level_Int========================================1",
        "0.000 music play BG.mp3 loop",
    };
    // Guards the range built next, which would run past the end of a shorter output.
    ASSERT_GE(out_.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(start.size())), start);

    // The title fades in the tick after the bar is full, then play opens the map.
    std::string title;
    // Keeps the last matching line, so a failure prints the time and fade that were really traced.
    for (const std::string& line : out_) {
        if (line.find(" scene Home_Screen") != std::string::npos) title = line;
    }
    // Two times are accepted, one tick apart, for the moment the bar is full.
    EXPECT_TRUE(title == "10.117 scene Home_Screen fade 1.0" || title == "10.133 scene Home_Screen fade 1.0") << title;
    EXPECT_TRUE(has("10.117 music play BG.mp3 loop") || has("10.133 music play BG.mp3 loop"));
    const std::size_t click = index_of("11.500 sound button-3.mp3");
    // The new screen starts running at the end of the frame that asked.
    const std::size_t map = index_of("11.517 scene Level_Screen");
    // Both lines must exist before their order means anything.
    ASSERT_LT(click, out_.size());
    ASSERT_LT(map, out_.size());
    EXPECT_LT(click, map);
    EXPECT_TRUE(has("11.500 ad banner-hide 1"));
    EXPECT_TRUE(has("11.500 log Width=1024.000000"));

    // The dump after the skipped intro: the map and its unlocked level 1.
    EXPECT_TRUE(
        has("14.533 dump   layer \"Level_Screen\" at 0.0,0.0 scale 1.000,1.000 rotation 0.0 z 0 opacity 255 "
            "visible tag -1"));
    EXPECT_TRUE(
        has("14.533 dump     sprite \"Level_1.png\" at 756.0,284.0 scale 1.000,1.000 rotation 0.0 z 0 "
            "opacity 255 visible tag -1"));
    EXPECT_TRUE(
        has("14.533 dump     sprite \"Level_2.png\" at 618.0,351.0 scale 1.000,1.000 rotation 0.0 z 0 "
            "opacity 100 visible tag -1"));
    EXPECT_TRUE(
        has("14.533 dump       menu-item \"Level_Intro_skip.png\" at 736.0,1000.0 scale 1.000,1.000 "
            "rotation 0.0 z 0 opacity 255 visible tag 100001"));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(err_.empty()) << err_.front();

    // A second run on the same store writes nothing and loads the progress.
    ASSERT_EQ(run("wait 1\n"), 0);
    for (const std::string& line : out_) EXPECT_EQ(line.find(" store "), std::string::npos) << line;
    EXPECT_TRUE(has("0.000 log Current_Level_Int========================================1"));
}

TEST_F(HeadlessBinaryTest, SoundSwitchedOffIsOnAgainInTheNextProcess) {
    ASSERT_EQ(run("wait 11.5\ntap 946 60   # sound off\n"), 0);
    ASSERT_TRUE(has("11.500 music volume 0.0"));

    // Same store as the run above. No volume line and the sound_on picture together show that the
    // switch was not carried over.
    ASSERT_EQ(run("wait 11.5\ndump\n"), 0);
    for (const std::string& line : out_) EXPECT_EQ(line.find(" music volume"), std::string::npos) << line;
    EXPECT_TRUE(has("10.117 music play BG.mp3 loop") || has("10.133 music play BG.mp3 loop"));
    EXPECT_TRUE(
        has("11.500 dump     sprite \"sound_on.png\" at 946.0,60.0 scale 1.000,1.000 rotation 0.0 z 0 "
            "opacity 255 visible tag -1"));
}

TEST_F(HeadlessBinaryTest, MalformedLineExitsWithStatusTwoAndKeepsWhatRan) {
    EXPECT_EQ(run("wait 1\nbackground\nfly away\nforeground\n"), 2);
    ASSERT_EQ(err_.size(), 1u);
    EXPECT_EQ(err_[0], "defuse-headless: script line 3: unknown command \"fly\": fly away");
    EXPECT_TRUE(has("1.000 music pause"));
    EXPECT_FALSE(has("1.000 music resume"));
    const std::string text = file_text(dir_ + "/settings.txt");
    EXPECT_NE(text.find("Get_Current_Level int 1"), std::string::npos) << text;
}

// Every level's search stage played in the runner, all levels unlocked by the
// settings file: --random fixes the draws (every draw 4294967295), each bomb
// is found at its cover's design point, and the trace and the dump show the
// draws, the finds and where every found bomb came to rest.
class HeadlessLevelTest : public HeadlessBinaryTest, public ::testing::WithParamInterface<int> {
protected:
    // Compares everything after the first space, so the time does not matter but the rest must be
    // complete: "scene X" does not match "1.000 scene X fade 3.0".
    bool has_event(const std::string& event) const {
        for (const std::string& line : out_) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos && line.compare(space + 1, std::string::npos, event) == 0) return true;
        }
        return false;
    }
    int count_event(const std::string& event) const {
        int n = 0;
        for (const std::string& line : out_) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos && line.compare(space + 1, std::string::npos, event) == 0) ++n;
        }
        return n;
    }
    // Searches within dump lines, because their indentation varies with depth and more fields
    // follow the part of interest.
    bool dumped(const std::string& text) const {
        for (const std::string& line : out_) {
            if (line.find(" dump ") != std::string::npos && line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_P(HeadlessLevelTest, PlaysTheLevelsSearchStageToItsLastFind) {
    const LevelFacts& facts = level_facts(GetParam());
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.open(dir_ + "/settings.txt");
    store.set_bool("isRunMoreThanOnce", true);
    store.set_int("Get_Level", kLevelCount - 1);
    store.set_int("Get_Current_Level", kLevelCount);
    // The child reads the file, not this process's store, so the values must be written out before
    // it starts.
    ASSERT_TRUE(store.flush());
    store.reset();

    const ChainTap button = level_button(facts.number);
    std::string script = "wait 12\ntap 512 275\nwait 1\ntap 736 293\nwait 3\n";
    script += eng::format("tap %g %g\nwait 1\n", button.x, button.y);
    std::string random;
    std::vector<int> places;
    for (std::size_t b = 0; b < facts.bombs.size(); ++b) {
        random += (b ? ",4294967295" : "4294967295");
        // Works out the place each fixed draw selects, as the remainder by the number of places:
        // with 4 places 4294967295 gives 3, with 3 or 5 it gives 0.
        places.push_back(static_cast<int>(0xFFFFFFFFu % facts.bombs[b].places.size()));
    }
    // Last bomb first, so that level 7's lid has moved; the find of the first
    // bomb starts the fade, and the bombs found before it are dumped where
    // they rose to.
    for (std::size_t b = facts.bombs.size(); b-- > 0;) {
        // The bomb and its place pick the row, and the row picks the point to tap.
        const ChainTap& t =
            chain_taps(facts.number)[static_cast<std::size_t>(row_for(facts.number, static_cast<int>(b), places[b]))];
        // Dumps just before the last find, 0.7 seconds after the one before it.
        if (b == 0) script += "dump\n";
        script += eng::format("tap %g %g\nwait 0.7\n", t.x, t.y);
    }
    script += "quit\n";
    ASSERT_EQ(run(script, {"--random", random}), 0);
    EXPECT_TRUE(err_.empty()) << err_.front();

    EXPECT_TRUE(has_event(std::string("scene ") + facts.stage));
    for (std::size_t b = 0; b < facts.bombs.size(); ++b) {
        EXPECT_TRUE(has_event("log " + eng::format(facts.bombs[b].log, places[b]))) << "bomb " << b + 1;
    }
    // An exact count, so a find that is missing or reported twice fails.
    EXPECT_EQ(count_event("log FInd++++++++"), static_cast<int>(facts.bombs.size()));
    EXPECT_EQ(count_event("sound button-14.mp3"), static_cast<int>(facts.bombs.size()));
    for (const std::string& line : out_) EXPECT_EQ(line.find("missing asset"), std::string::npos) << line;
    EXPECT_TRUE(has_event(std::string("scene ") + facts.defusal + " fade 3.0"));
    // Starts at the second bomb because the first is found only after the dump. A level with a
    // single bomb has nothing to check here.
    for (std::size_t b = 1; b < facts.bombs.size(); ++b) {
        const PlaceFacts& place = facts.bombs[b].places[static_cast<std::size_t>(places[b])];
        // The space closing the text ends the z value, so 100 cannot match the start of a longer
        // number.
        EXPECT_TRUE(
            dumped(eng::format("sprite \"%s\" at %.1f,%.1f scale %.3f,%.3f rotation 0.0 z %d ", facts.bombs[b].image,
                               place.reveal.x, place.reveal.y, place.scale, place.scale, place.raised ? 100 : 0)))
            << "bomb " << b + 1 << " at its reveal point";
    }
    if (facts.number == 7) {
        EXPECT_TRUE(dumped("sprite \"View7_Obj_9.png\" at 215.0,356.0 scale 1.000,1.000 rotation 180.0 z 0 "))
            << "the lid, moved aside and turned over";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HeadlessLevelTest, ::testing::ValuesIn(all_levels()),
                         [](const ::testing::TestParamInfo<int>& info) { return level_name(info.param); });

// Unlike a bad script line, a bad option stops the program before it traces anything, so the
// output is empty.
TEST_F(HeadlessBinaryTest, BadOptionIsRefusedWithStatusTwo) {
    EXPECT_EQ(run("wait 1\n", {"--window", "1024by768"}), 2);
    ASSERT_FALSE(err_.empty());
    EXPECT_NE(err_[0].find("--window takes WIDTHxHEIGHT"), std::string::npos) << err_[0];
    EXPECT_TRUE(out_.empty());
}

}  // namespace
