// Level 1 played from the title to the level map in the headless runner,
// then a second run on the same settings file: the progress saved by the
// first run unlocks level 2.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

#ifdef DEFUSE_HEADLESS

class DefusalHeadless : public ::testing::Test {
protected:
    // Runs the game on the script; returns the event lines, without the
    // leading game time.
    std::vector<std::string> play(const std::string& name, const std::string& script, const std::string& random) {
        const std::string script_path = dir_ + "/" + name + ".txt";
        const std::string out_path = dir_ + "/" + name + ".out";
        const std::string err_path = dir_ + "/" + name + ".err";
        write_text_file(script_path, script);
        const ChildResult ran = run_program(
            {DEFUSE_HEADLESS, "--store", dir_ + "/settings.txt", "--random", random, "--script", script_path},
            {"", out_path, err_path});
        EXPECT_TRUE(ran.exited && ran.status == 0) << name << ": " << file_text(err_path);
        std::vector<std::string> events;
        std::ifstream in(out_path);
        for (std::string line; std::getline(in, line);) {
            const std::size_t space = line.find(' ');
            events.push_back(space == std::string::npos ? line : line.substr(space + 1));
        }
        return events;
    }
    static std::vector<std::string> scenes(const std::vector<std::string>& events) {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            if (e.rfind("scene ", 0) == 0) out.push_back(e);
        }
        return out;
    }
    static bool has(const std::vector<std::string>& events, const std::string& event) {
        for (const std::string& e : events) {
            if (e == event) return true;
        }
        return false;
    }

    TempFolder folder_{"e2e"};
    const std::string dir_ = folder_.path();
};

// Through the loading screen and the title to the map, past its intro.
constexpr const char* kToTheMap =
    "wait 12\n"
    "tap 512 275\n"  // play
    "wait 1\n"
    "tap 736 293\n"  // skip the intro
    "wait 3\n";

TEST_F(DefusalHeadless, LevelOneClearedUnlocksLevelTwoForTheNextRun) {
    // The bomb hides under the second object (place 2); the red wire is hinted.
    const std::vector<std::string> first = play("first",
                                                std::string(kToTheMap) +
                                                    "tap 618 351\n"  // level 2: still locked
                                                    "wait 1\n"
                                                    "tap 756 284\n"  // level 1
                                                    "wait 1\n"
                                                    "tap 519 214\n"  // the find
                                                    "wait 3.5\n"
                                                    // The cutter, dragged until its cut point,
                                                    // 100 units left, lies on the red wire.
                                                    "drag 739 123 873 448 10\n"
                                                    "wait 3.5\n"
                                                    "quit\n",
                                                "2,0");
    EXPECT_EQ(scenes(first),
              (std::vector<std::string>{"scene LoadingScreen", "scene Home_Screen fade 1.0", "scene Level_Screen",
                                        "scene View_1", "scene View_1_1 fade 3.0", "scene Level_Screen fade 0.5"}));
    EXPECT_TRUE(has(first, "store set Get_Level 1"));
    EXPECT_TRUE(has(first, "store set Get_Current_Level 2"));
    EXPECT_TRUE(has(first, "log Current_Level_Int==================2"));

    const std::vector<std::string> second = play("second",
                                                 std::string(kToTheMap) +
                                                     "tap 618 351\n"  // level 2
                                                     "wait 1\n"
                                                     "quit\n",
                                                 "0");
    EXPECT_FALSE(has(second, "store set Get_Level 0"));
    EXPECT_TRUE(has(second, "log Get_Level============================================1"));
    EXPECT_EQ(scenes(second).back(), "scene View2");
}

#else

TEST(DefusalHeadless, NeedsTheHeadlessRunner) { GTEST_SKIP() << "built without defuse-headless"; }

#endif

}  // namespace
