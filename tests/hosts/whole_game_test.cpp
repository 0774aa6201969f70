// The whole game played through in the built defuse-headless, as a player
// would, from an empty settings file: the title, the level map and its intro,
// then every level from its button on the map, its search (every bomb found
// through its cover) and its defusal (the cutter dragged across the hinted
// wire, bomb after bomb), the level-complete panel and the way back to the
// map. A second run on the saved file opens the last level. Two games on one
// file keep each other's progress.
//
// The script is written from the levels' descriptions (where each bomb can
// hide and which object covers it) and the defusal close-ups (where the
// cutter starts and where each wire's hit box lies); `--random` fixes every
// draw, so the run replays exactly.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "stages/defusal/defusal_levels.h"
#include "stages/defusal/defusal_stage.h"
#include "stages/levels.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/level_facts.h"
#include "tests/support/temp_folder.h"

#ifndef DEFUSE_HEADLESS_BINARY
#error "DEFUSE_HEADLESS_BINARY must name the built runner"
#endif

namespace {

// The cutter moves this far at most between two moves of a drag, in design
// points: well under the small hit boxes of the second bomb art.
constexpr float kDragStep = 8.f;

// What one level of the route draws and expects.
struct LevelRoute {
    int number = 0;
    std::vector<int> places;  // per bomb
    std::vector<int> wires;   // per bomb: the hinted wire of its defusal stage
    float search_fade = 3.f;
};

// Every level hides its bombs and hints its wires somewhere else, so the run
// goes through many covers and all three wires.
LevelRoute route_of(int number) {
    const LevelFacts& facts = level_facts(number);
    LevelRoute route;
    route.number = number;
    for (std::size_t b = 0; b < facts.bombs.size(); ++b) {
        const int place = static_cast<int>((number + b) % facts.bombs[b].places.size());
        route.places.push_back(place);
        route.wires.push_back(static_cast<int>((number + 2 * b) % kWireCount));
    }
    // The find that completes the set decides the fade; the bombs are found
    // in their order, so that is the last bomb's.
    route.search_fade = facts.bombs.back().places[static_cast<std::size_t>(route.places.back())].fade;
    return route;
}

std::string random_values(const std::vector<LevelRoute>& routes) {
    std::string out;
    auto add = [&out](int value) { out += (out.empty() ? "" : ",") + std::to_string(value); };
    for (const LevelRoute& route : routes) {
        // The search build draws every bomb's place; each defusal build one wire.
        for (int place : route.places) add(place);
        for (int wire : route.wires) add(wire);
    }
    return out;
}

// The cutter from where it rests until its cut point, 100 window units left
// of the finger (design points on the default window), lies on the wire.
std::string drag_to_wire(const DefusalLevel& level, int wire) {
    const eng::Vec2 from = level.layout->cutter;
    const eng::Vec2 hit = level.layout->wires[wire].hit_box;
    const eng::Vec2 to(hit.x + kCutBoxOffset, hit.y);
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    const int moves = static_cast<int>(std::ceil(distance / kDragStep));
    return eng::format("drag %g %g %g %g %d\n", from.x, from.y, to.x, to.y, moves);
}

std::string level_script(const LevelRoute& route) {
    const DefusalLevel& defusal = *defusal_level(route.number);
    const ChainTap button = level_button(route.number);
    std::string script = eng::format("# level %d\ntap %g %g\nwait 1\n", route.number, button.x, button.y);
    for (std::size_t b = 0; b < route.places.size(); ++b) {
        const int row = row_for(route.number, static_cast<int>(b), route.places[b]);
        const ChainTap cover = chain_taps(route.number)[static_cast<std::size_t>(row)];
        script += eng::format("tap %g %g\nwait 0.3\n", cover.x, cover.y);
    }
    script += eng::format("wait %g\n", route.search_fade + 0.5f);
    for (std::size_t b = 0; b < route.wires.size(); ++b) {
        script += drag_to_wire(defusal, route.wires[b]);
        // The next bomb's stage comes in behind a 1.0 s fade; after the last
        // the panel comes 1.0 s later and the map 1.5 s after that, behind a
        // 0.5 s fade.
        script += b + 1 < route.wires.size() ? "wait 1.5\n" : "wait 1.2\ndump\nwait 2.5\n";
    }
    return script;
}

class WholeGameTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A failed run keeps its script, trace and settings file for replay.
        if (HasFailure()) {
            std::printf("the run is kept in %s\n", dir_.c_str());
            folder_.keep();
        }
    }

    // Runs the program; returns the event lines without their game time.
    std::vector<std::string> play(const std::string& name, const std::string& script, const std::string& random) {
        const std::string script_path = dir_ + "/" + name + ".txt";
        write_text_file(script_path, script);
        const ChildResult ran =
            run_program(runner(random, script_path), {"", dir_ + "/" + name + ".out", dir_ + "/" + name + ".err"});
        EXPECT_TRUE(ran.exited && ran.status == 0) << name << ": " << file_text(dir_ + "/" + name + ".err");
        return events_in(dir_ + "/" + name + ".out");
    }
    // The runner's command line on the game's settings file.
    std::vector<std::string> runner(const std::string& random, const std::string& script) const {
        return {DEFUSE_HEADLESS_BINARY, "--seed", "5", "--store", store(), "--random", random, "--script", script};
    }
    // A trace's event lines without their game time.
    static std::vector<std::string> events_in(const std::string& path) {
        std::vector<std::string> events;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            const std::size_t space = line.find(' ');
            events.push_back(space == std::string::npos ? line : line.substr(space + 1));
        }
        return events;
    }
    std::string store() const { return dir_ + "/settings.txt"; }

    TempFolder folder_{"whole-game"};
    const std::string dir_ = folder_.path();
};

constexpr const char* kToTheMap =
    "wait 11.5\n"
    "tap 512 275   # play\n"
    "wait 2.5      # the intro's first steps\n"
    "tap 736 293   # skip the rest\n"
    "wait 1\n";

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The events of one level: from its search stage to the map it returns to.
std::vector<std::string> level_events(const std::vector<std::string>& events, const char* search_stage) {
    const std::string start = std::string("scene ") + search_stage;
    std::vector<std::string> out;
    bool in_level = false;
    for (const std::string& e : events) {
        if (e == start) in_level = true;
        if (!in_level) continue;
        out.push_back(e);
        if (starts_with(e, "scene Level_Screen")) break;
    }
    return out;
}

TEST_F(WholeGameTest, EveryLevelPlaysFromTheMapToTheLevelCompletePanelAndBack) {
    std::vector<LevelRoute> routes;
    std::string script = kToTheMap;
    for (int number = 1; number <= kLevelCount; ++number) {
        routes.push_back(route_of(number));
        script += level_script(routes.back());
    }
    script += "quit\n";
    const std::vector<std::string> events = play("whole-game", script, random_values(routes));
    ASSERT_FALSE(events.empty());

    for (const std::string& e : events) {
        EXPECT_NE(e, "sound explosion-01.mp3");
        EXPECT_EQ(e.find("missing asset"), std::string::npos) << e;
        EXPECT_EQ(e.find("Game_Over_1.png"), std::string::npos) << "no game-over overlay: " << e;
    }

    for (const LevelRoute& route : routes) {
        const LevelFacts& facts = level_facts(route.number);
        const DefusalLevel& defusal = *defusal_level(route.number);
        SCOPED_TRACE("level " + std::to_string(route.number));
        const std::vector<std::string> level = level_events(events, facts.stage);
        ASSERT_FALSE(level.empty()) << "the level's button opened nothing";

        std::vector<std::string> expected = {std::string("scene ") + facts.stage,
                                             eng::format("scene %s fade %.1f", facts.defusal, route.search_fade)};
        for (std::size_t b = 1; b < route.wires.size(); ++b) {
            expected.push_back(std::string("scene ") + facts.defusal + " fade 1.0");
        }
        expected.push_back("scene Level_Screen fade 0.5");
        std::vector<std::string> scenes;
        int finds = 0, misses = 0, time_outs = 0;
        for (const std::string& e : level) {
            if (starts_with(e, "scene ")) scenes.push_back(e);
            if (e == "log FInd++++++++") ++finds;
            if (starts_with(e, "log ++++++") && e.size() == std::string("log ++++++0").size()) ++misses;
            if (e == "log +++++++++++++++++++") ++time_outs;
        }
        EXPECT_EQ(scenes, expected);
        EXPECT_EQ(finds, static_cast<int>(route.places.size()));
        EXPECT_EQ(misses, 0) << "no try was lost";
        EXPECT_EQ(time_outs, 0);

        // The panel's stars follow the clock on the bomb, whose third label
        // shows the ticks left.
        std::vector<std::string> labels;
        int stars = 0;
        for (const std::string& e : level) {
            if (!starts_with(e, "dump ")) continue;
            if (e.find("sprite \"Level_Completed_Star_2.png\"") != std::string::npos &&
                e.find(" visible ") != std::string::npos) {
                ++stars;
            }
            const std::size_t label = e.find("label \"");
            if (label != std::string::npos) {
                labels.push_back(e.substr(label + 7, e.find('"', label + 7) - label - 7));
            }
        }
        ASSERT_EQ(labels.size(), 3u) << "the clock on the bomb was dumped";
        const int ticks_left = std::stoi(labels[2]);
        EXPECT_GT(ticks_left, 0);
        EXPECT_EQ(stars, stage_star_count(ticks_left)) << "with " << ticks_left << " ticks left";

        // Each level was the next one to clear, so each completion saves.
        const int saved_level = defusal.progress == ProgressRule::last_level ? route.number - 1 : route.number;
        EXPECT_NE(std::find(level.begin(), level.end(), eng::format("store set Get_Level %d", saved_level)),
                  level.end());
        if (defusal.progress == ProgressRule::next_level) {
            EXPECT_NE(
                std::find(level.begin(), level.end(), eng::format("store set Get_Current_Level %d", route.number + 1)),
                level.end());
        }
    }

    eng::SettingsStore& saved = eng::SettingsStore::instance();
    saved.open(store());
    EXPECT_EQ(saved.get_int("Get_Level"), kLevelCount - 1);
    EXPECT_EQ(saved.get_int("Get_Current_Level"), kLevelCount);
    saved.reset();

    // The next start keeps the progress: the last level opens from the map.
    const ChainTap last = level_button(kLevelCount);
    const std::vector<std::string> again =
        play("again", std::string(kToTheMap) + eng::format("tap %g %g\nwait 1\nquit\n", last.x, last.y), "0,0,0");
    EXPECT_NE(std::find(again.begin(), again.end(),
                        eng::format("log Get_Level============================================%d", kLevelCount - 1)),
              again.end());
    EXPECT_EQ(std::find(again.begin(), again.end(), "store set Get_Level 0"), again.end()) << "no first-run defaults";
    std::vector<std::string> scenes;
    for (const std::string& e : again) {
        if (starts_with(e, "scene ")) scenes.push_back(e);
    }
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), std::string("scene ") + level_facts(kLevelCount).stage);
}

// Two games on one settings file. B clears level 1; A, started after that,
// clears levels 2 and 3 and quits; then B, which still holds the progress it
// had, clears level 2. B's saves keep A's progress, and B reads it back: its
// map opens as far as the file does.
TEST_F(WholeGameTest, TwoGamesOnOneFileNeverLowerEachOthersProgress) {
    const std::vector<LevelRoute> b_levels = {route_of(1), route_of(2)};
    const std::vector<LevelRoute> a_levels = {route_of(2), route_of(3)};
    // B reads its script from a pipe, told a level at a time.
    const std::string b_out = dir_ + "/b.out", b_script = dir_ + "/b.script";
    ASSERT_EQ(::mkfifo(b_script.c_str(), 0600), 0);
    const pid_t b_pid = start_program(runner(random_values(b_levels), "-"), {b_script, b_out, dir_ + "/b.err"});
    ASSERT_GT(b_pid, 0);
    FILE* b = std::fopen(b_script.c_str(), "w");
    ASSERT_NE(b, nullptr);
    auto tell_b = [b](const std::string& lines) {
        std::fputs(lines.c_str(), b);
        std::fflush(b);
    };
    auto file_holds = [this](int level, int current) {
        return file_text(store()) == eng::format(
                                         "# defuse settings 1\nGet_Current_Level int %d\nGet_Level int %d\n"
                                         "isRunMoreThanOnce bool true\n",
                                         current, level);
    };

    tell_b(std::string(kToTheMap) + level_script(b_levels[0]));
    bool saved = false;
    for (int waited = 0; waited < 6000 && !saved; ++waited) {
        saved = file_holds(1, 2);
        if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!saved) {
        tell_b("quit\n");
        std::fclose(b);
        ::waitpid(b_pid, nullptr, 0);
    }
    ASSERT_TRUE(saved) << "game B did not save level 1 within a minute";

    play("a", std::string(kToTheMap) + level_script(a_levels[0]) + level_script(a_levels[1]) + "quit\n",
         random_values(a_levels));
    ASSERT_TRUE(file_holds(3, 4)) << "game A did not save levels 2 and 3";

    tell_b(level_script(b_levels[1]) + "dump\nquit\n");
    std::fclose(b);
    int status = 0;
    ASSERT_EQ(::waitpid(b_pid, &status, 0), b_pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file_text(dir_ + "/b.err");
    EXPECT_TRUE(file_holds(3, 4)) << "game B lowered the progress game A saved";

    const std::vector<std::string> events = events_in(b_out);
    const std::vector<std::string> level_two = level_events(events, level_facts(2).stage);
    for (const char* expected : {"store set Get_Level 2", "store set Get_Current_Level 3",
                                 "log progress: the settings file holds more progress (Get_Level 3) than this game "
                                 "(2); it is kept",
                                 "log 3", "log Current_Level_Int==================4"}) {
        EXPECT_NE(std::find(level_two.begin(), level_two.end(), expected), level_two.end()) << expected;
    }
    // The map B shows last.
    std::size_t last_dump = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (starts_with(events[i], "dump scene")) last_dump = i;
    }
    for (int level = 1; level <= kLevelCount; ++level) {
        const std::string button = "sprite \"Level_" + std::to_string(level) + ".png\"";
        bool found = false;
        for (std::size_t i = last_dump; i < events.size() && !found; ++i) {
            if (events[i].find(button) == std::string::npos) continue;
            found = true;
            EXPECT_NE(events[i].find(level <= 4 ? "opacity 255" : "opacity 100"), std::string::npos) << events[i];
        }
        EXPECT_TRUE(found) << button;
    }
}

// A settings file just under the 1 MiB a load reads, nearly all of it keys
// the game does not use (another program's, say). The game's own saves add
// its keys; the file it writes must still load, so that the next run shows
// the progress this one saved: level 2 opens from the map.
TEST_F(WholeGameTest, AFileNearTheReadLimitKeepsTheProgressOfEveryRun) {
    constexpr std::size_t kReadLimit = 1u << 20;
    std::string text = "# defuse settings 1\n";
    for (int i = 0; text.size() + 32 <= kReadLimit; ++i) text += eng::format("other_program_key_%07d int 1\n", i);
    ASSERT_LE(text.size(), kReadLimit);
    std::ofstream(store(), std::ios::binary) << text;

    const std::vector<LevelRoute> first = {route_of(1)};
    const std::vector<std::string> events =
        play("first", std::string(kToTheMap) + level_script(first[0]) + "quit\n", random_values(first));
    EXPECT_NE(std::find(events.begin(), events.end(), "store set Get_Current_Level 2"), events.end());
    int dropped_lines = 0;
    for (const std::string& e : events) {
        if (starts_with(e, "log settings: ")) {
            EXPECT_NE(e.find("keys the game does not use dropped"), std::string::npos) << e;
            ++dropped_lines;
        }
    }
    EXPECT_EQ(dropped_lines, 1) << "only the save that outgrew the limit drops keys";
    EXPECT_LE(file_text(store()).size(), kReadLimit);

    const std::vector<std::string> again = play("again", std::string(kToTheMap) + "dump\nquit\n", "0");
    for (const std::string& e : again) EXPECT_FALSE(starts_with(e, "log settings: ")) << e;
    EXPECT_NE(std::find(again.begin(), again.end(), "log Get_Level============================================1"),
              again.end());
    for (int level = 1; level <= kLevelCount; ++level) {
        const std::string button = "sprite \"Level_" + std::to_string(level) + ".png\"";
        const auto line = std::find_if(again.begin(), again.end(), [&button](const std::string& e) {
            return starts_with(e, "dump ") && e.find(button) != std::string::npos;
        });
        ASSERT_NE(line, again.end()) << button;
        EXPECT_NE(line->find(level <= 2 ? "opacity 255" : "opacity 100"), std::string::npos) << *line;
    }
}

}  // namespace
