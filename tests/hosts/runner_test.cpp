// The headless runner run in-process: options, scripts, output lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_reset.h"
#include "common/game_state.h"
#include "engine/engine.h"
#include "engine/settings_memory.h"
#include "hosts/common/asset_folder.h"
#include "hosts/common/options.h"
#include "hosts/headless/runner.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the headless game inside the test process and checks its exit status, timed output lines
// and error text. The fixture's run() feeds a script through a string stream into run_headless,
// which fills out_ and err_; lines(), has_line() and events() then parse out_ again on each call.
// Cases that need other options call run_headless themselves and share the same streams. The
// ConfigureEngine cases skip the runner and inspect the process-wide engine objects, so they call
// reset_game before and after to keep settings from passing between tests.
class RunnerTest : public ::testing::Test {
protected:
    // Runs with the script on standard input.
    int run(const std::string& script, std::vector<std::string> extra = {}) {
        // The "-" makes the runner read its script from the stream passed in. Extra options go
        // after these, so a case can add a pair such as --random 1.
        std::vector<std::string> args = {"--store", store_, "--seed", "3", "--script", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::istringstream in(script);
        // Both streams belong to the fixture, so text from an earlier run in the same test would
        // otherwise mix with this one's.
        out_.str("");
        err_.str("");
        return run_headless(args, in, out_, err_);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(out_.str());
        // getline drops the line end and still yields a last line that lacks one. Empty output
        // gives an empty vector, on which back() must not be called.
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    bool has_line(const std::string& text) const {
        for (const std::string& line : lines()) {
            if (line == text) return true;
        }
        return false;
    }
    // Lines whose text after the time starts with prefix.
    std::vector<std::string> events(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines()) {
            const std::size_t space = line.find(' ');
            // Only the text after the first space is compared, so "11.517 scene Level_Screen"
            // matches "scene " from position 7. The whole line is kept, time included, and a line
            // without a space is skipped.
            if (space != std::string::npos && line.compare(space + 1, prefix.size(), prefix) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    TempFolder folder_{"runner"};
    // Members are initialised in the order they are declared: dir_ needs folder_ and store_ needs
    // dir_, so these three must keep their order.
    const std::string dir_ = folder_.path();
    const std::string store_ = dir_ + "/settings.txt";
    std::ostringstream out_, err_;
};

TEST_F(RunnerTest, WithoutAScriptItPlaysThroughToTheLevelMap) {
    std::istringstream in;
    // Called directly because run() would add --script, and this case is about having none.
    const int status = run_headless({"--store", store_, "--seed", "1"}, in, out_, err_);
    EXPECT_EQ(status, 0) << err_.str();
    // An ASSERT, since the checks below index the first three entries.
    ASSERT_EQ(events("scene ").size(), 3u) << out_.str();
    EXPECT_EQ(events("scene ")[0], "0.000 scene LoadingScreen");
    EXPECT_NE(events("scene ")[1].find(" scene Home_Screen fade 1.0"), std::string::npos);
    EXPECT_EQ(events("scene ")[2], "11.517 scene Level_Screen");
}

TEST_F(RunnerTest, DragMovesEvenlyAndDumpShowsTheScreen) {
    // Four steps from 300 to 400 are 25 apart, so the moves log 325, 350, 375 and 400; the
    // starting 300 is not logged as a move. The dump's 11.600 is six frames of 1/60 second after
    // the drag begins at 11.5.
    const int status = run("wait 11.5\ndrag 300 700 400 700 4\ndump\n");
    ASSERT_EQ(status, 0) << err_.str();
    const std::vector<std::string> moves = events("log X==>");
    ASSERT_EQ(moves.size(), 4u);
    const char* xs[4] = {"325", "350", "375", "400"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(moves[static_cast<std::size_t>(i)].find("X==>" + std::string(xs[i]) + ".000000,Y==700.000000"),
                  std::string::npos)
            << moves[static_cast<std::size_t>(i)];
    }
    EXPECT_TRUE(
        has_line("11.600 dump scene - at 0.0,0.0 scale 1.000,1.000 rotation 0.0 z 0 opacity 255 visible tag -1"))
        << out_.str();
    EXPECT_TRUE(
        has_line("11.600 dump   layer \"Home_Screen\" at 0.0,0.0 scale 1.000,1.000 rotation 0.0 z 0 opacity "
                 "255 visible tag -1"));
    EXPECT_TRUE(
        has_line("11.600 dump     sprite \"play.png\" at 512.0,275.0 scale 1.000,1.000 rotation 0.0 z 0 "
                 "opacity 255 visible tag -1"));
    EXPECT_TRUE(
        has_line("11.600 dump     particles \"Smk1.plist\" at 191.0,501.0 scale 1.000,1.000 rotation 0.0 z 0 "
                 "opacity 255 visible tag -1"));
}

// Level 1's last find starts a 3-second fade into the defusal stage. What the
// player sees in its first half is the search stage with the bomb raised:
// the dump prints that tree first, each line marked, then the defusal stage
// as a dump prints the running scene; once the fade is over, only the latter.
TEST_F(RunnerTest, ADumpDuringAFadeShowsTheOutgoingSceneFirstMarked) {
    // The first dump comes about 1 second after the bomb is tapped and the second about 3.5
    // seconds after. A 3-second fade is then still in its first half at the first dump and over by
    // the second, provided it starts within about half a second of the tap.
    const int status =
        run("wait 12\ntap 512 275\nwait 1\ntap 736 293\nwait 3\n"  // the map, its intro skipped
            "tap 756 284\nwait 1\n"                                // level 1
            "tap 85 164\nwait 1\ndump\n"                           // its bomb, found
            "wait 2.5\ndump\n",
            {"--random", "1"});
    ASSERT_EQ(status, 0) << err_.str();
    ASSERT_EQ(events("scene View_1_1 fade 3.0").size(), 1u) << out_.str();
    const std::vector<std::string> dumped = events("dump ");
    ASSERT_FALSE(dumped.empty());
    // The time stamp of the first dump tells the two dumps apart, as all lines of one dump carry
    // the same time.
    const std::string first = dumped.front().substr(0, dumped.front().find(' '));
    std::vector<std::string> outgoing, incoming, after;
    for (const std::string& line : dumped) {
        const std::string text = line.substr(line.find(' ') + 1);
        // rfind with position 0 tests only the start of the line, so this asks whether the line
        // carries the first dump's time.
        if (line.rfind(first + ' ', 0) != 0) {
            after.push_back(text);
        } else if (text.rfind("dump outgoing ", 0) == 0) {
            EXPECT_TRUE(incoming.empty()) << "the outgoing tree comes first: " << line;
            // "dump outgoing " is 14 characters long. Cutting it and putting "dump " back keeps
            // the indentation, so "dump outgoing   layer" becomes "dump   layer" and compares with
            // unmarked lines.
            outgoing.push_back("dump " + text.substr(14));
        } else {
            incoming.push_back(text);
        }
    }
    // Scene and layer lines end alike in both trees, so one string serves all four comparisons.
    const std::string tail = " at 0.0,0.0 scale 1.000,1.000 rotation 0.0 z 0 opacity 255 visible tag -1";
    ASSERT_GE(outgoing.size(), 2u);
    EXPECT_EQ(outgoing[0], "dump scene -" + tail);
    EXPECT_EQ(outgoing[1], "dump   layer \"View_1\"" + tail);
    // std::find needs the whole line to match, including the four spaces that place the sprite
    // below its layer.
    EXPECT_NE(std::find(outgoing.begin(), outgoing.end(),
                        "dump     sprite \"View1_Obj_bomb.png\" at 85.0,210.0 scale 1.500,1.500 rotation 0.0 z 100 "
                        "opacity 255 visible tag -1"),
              outgoing.end())
        << "the found bomb, risen and grown";
    ASSERT_GE(incoming.size(), 2u);
    EXPECT_EQ(incoming[0], "dump scene -" + tail);
    EXPECT_EQ(incoming[1], "dump   layer \"View_1_1\"" + tail);
    // After the fade: the defusal stage alone, unmarked, the same nodes.
    ASSERT_EQ(after.size(), incoming.size());
    // Index 1 is in range because incoming was asserted to hold at least two lines and after to be
    // the same size.
    EXPECT_EQ(after[1], incoming[1]);
    for (const std::string& line : after) EXPECT_EQ(line.find("outgoing"), std::string::npos) << line;
}

TEST_F(RunnerTest, BackgroundStopsGameTimeUntilForeground) {
    // The 3-second wait falls between background and foreground. If it counted as game time, the
    // resume would be stamped 4.000 instead of 1.000.
    const int status = run("wait 1\nbackground\nwait 3\ntap 1 1\nforeground\nwait 0.5\n");
    ASSERT_EQ(status, 0) << err_.str();
    EXPECT_TRUE(has_line("1.000 music pause"));
    // Three seconds in the background, and the game time has not moved.
    EXPECT_TRUE(has_line("1.000 music resume"));
}

TEST_F(RunnerTest, SoundSwitchAndMoreGamesShowUpAsEvents) {
    // The three taps fall on successive frames of 1/60 second: 11.500, 11.517 and 11.533. The
    // first and third hit the same switch, so the volume goes to 0.0 and back to 1.0.
    const int status = run("wait 11.5\ntap 946 60\ntap 50 50\ntap 946 60\n");
    ASSERT_EQ(status, 0) << err_.str();
    // Touches arrive at the start of their frame.
    EXPECT_TRUE(has_line("11.500 music volume 0.0")) << out_.str();
    EXPECT_TRUE(has_line("11.517 ad full-screen"));
    EXPECT_TRUE(has_line("11.533 music volume 1.0"));
    EXPECT_TRUE(events("sound ").empty());
}

TEST_F(RunnerTest, MalformedLineStopsTheRunNamingTheLine) {
    const int status = run("wait 1\n# fine\ntap 1\nwait 5\n");
    EXPECT_EQ(status, 2);
    EXPECT_NE(err_.str().find("script line 3: expected \"tap X Y\": tap 1"), std::string::npos) << err_.str();
    // What ran before the line is all there; nothing after it ran.
    EXPECT_TRUE(has_line("0.000 store flush"));
    // The first second prints nothing later than 0.000, so a last line with a later time would
    // show that "wait 5" had run.
    EXPECT_EQ(lines().back().substr(0, 5), "0.000");
    // The store keeps what the game flushed.
    eng::SettingsStore& store = eng::SettingsStore::instance();
    // Opening the same path again checks what reached the file, not just values left in memory by
    // the run.
    store.open(store_);
    EXPECT_TRUE(store.get_bool("isRunMoreThanOnce"));
    EXPECT_EQ(store.get_int("Get_Current_Level"), 1);
    store.reset();
}

TEST_F(RunnerTest, TouchOutsideTheWindowIsHeldAtItsEdge) {
    // The window is 1024 wide, so x 2000 is held at 1024. This is only reported on standard error:
    // the script goes on and the status stays 0.
    const int status = run("wait 11.5\ndown 500 700\nmove 2000 700\nup 2000 700\n");
    ASSERT_EQ(status, 0);
    EXPECT_NE(err_.str().find("script line 3: touch at 2000 700 lies outside the window"), std::string::npos)
        << err_.str();
    EXPECT_EQ(events("log X==>").size(), 1u);
    EXPECT_NE(events("log X==>")[0].find("X==>1024.000000"), std::string::npos);
}

TEST_F(RunnerTest, QuitEndsTheRunThere) {
    // Unlike a malformed line, which gives 2, quit ends the script early with status 0.
    EXPECT_EQ(run("wait 1\nquit\nwait 5\n"), 0);
    EXPECT_EQ(lines().back().substr(0, 5), "0.000");
}

TEST_F(RunnerTest, HelpAndBadOptions) {
    std::istringstream in;
    EXPECT_EQ(run_headless({"--help"}, in, out_, err_), 0);
    EXPECT_NE(out_.str().find("Usage: defuse-headless"), std::string::npos);
    EXPECT_EQ(run_headless({"--window", "big"}, in, out_, err_), 2);
    EXPECT_NE(err_.str().find("--window takes"), std::string::npos);
    EXPECT_EQ(run_headless({"--script", dir_ + "/none.txt"}, in, out_, err_), 2);
    EXPECT_NE(err_.str().find("cannot read script"), std::string::npos);
    err_.str("");
    // The help text is still in out_ and would fail the check below that a folder given as the
    // script prints nothing.
    out_.str("");
    EXPECT_EQ(run_headless({"--script", dir_}, in, out_, err_), 2);
    EXPECT_NE(err_.str().find("cannot read script " + dir_ + ": it is a folder"), std::string::npos) << err_.str();
    EXPECT_TRUE(out_.str().empty());
    EXPECT_EQ(run_headless({"--assets", dir_ + "/none"}, in, out_, err_), 2);
    EXPECT_NE(err_.str().find("is not a folder"), std::string::npos);
}

TEST(ConfigureEngine, AppliesWindowAssetsStoreAndRandomValues) {
    reset_game();
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse_host_options({"--window", "1280x720", "--assets", "/tmp", "--store", "/tmp/x/settings.txt",
                                    "--seed", "9", "--random", "5,6"},
                                   &options, &error));
    configure_engine(options);
    EXPECT_EQ(eng::Director::instance().window_size(), eng::Size(1280.f, 720.f));
    // Order matters here: the folder from --assets comes before the game's own.
    EXPECT_EQ(eng::Assets::instance().search_paths(), (std::vector<std::string>{"/tmp", game_assets_dir()}));
    EXPECT_EQ(eng::SettingsStore::instance().path(), "/tmp/x/settings.txt");
    eng::RandomSource& random = eng::RandomSource::instance();
    EXPECT_EQ(random.next(), 5u);
    EXPECT_EQ(random.next(), 6u);
    const std::uint32_t seeded = random.next();
    // Seeding again with 9 restarts the sequence. Its first draw equals the third draw above,
    // which shows that taking 5 and 6 from the list used up no seeded draws.
    random.seed(9);
    EXPECT_EQ(random.next(), seeded);  // seeded draws follow the list
    reset_game();
}

// A host with storage of its own (a web page's) opens the game's store over
// it, with the game's rules, and the settings file is left alone.
TEST(ConfigureEngine, OpensTheStoreOverAHostsOwnStorageInPlaceOfTheFile) {
    reset_game();
    TempFolder folder{"configure"};
    HostOptions options;
    // This path is set only to show that it goes unused: the storage passed in takes its place,
    // and no file may exist there at the end.
    options.store = folder.path() + "/settings.txt";
    // The shelf is shared because the storage object is moved into configure_engine; the test
    // keeps its own pointer to read what a flush leaves.
    auto shelf = std::make_shared<eng::MemoryShelf>();
    shelf->items["defuse-settings"] = "# defuse settings 1\nGet_Current_Level int 4\nGet_Level int 3\n";
    configure_engine(options, std::make_unique<eng::MemoryStorage>(shelf, "defuse-settings"));
    eng::SettingsStore& store = eng::SettingsStore::instance();
    EXPECT_EQ(store.path(), "defuse-settings");
    EXPECT_EQ(store.get_int(kKeyLevel), 3);
    // The game's merge keeps the higher progress the storage holds.
    store.set_int(kKeyLevel, 1);
    store.set_int(kKeyCurrentLevel, 2);
    // The flush meets 1 against the stored 3 and 2 against the stored 4. The higher number wins
    // for each key, so the text on the shelf stays as it was.
    store.flush();
    EXPECT_EQ(shelf->items["defuse-settings"], "# defuse settings 1\nGet_Current_Level int 4\nGet_Level int 3\n");
    EXPECT_FALSE(std::filesystem::exists(options.store));
    reset_game();
}

}  // namespace
