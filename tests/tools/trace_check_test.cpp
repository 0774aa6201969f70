// The rules random play is judged by: a trace that keeps them passes, and
// each way of breaking one is caught and named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "hosts/common/event_log.h"
#include "stages/levels.h"
#include "tests/support/temp_folder.h"
#include "tools/monkey/random_player.h"
#include "tools/monkey/trace_check.h"

namespace {

// A search stage's heads-up display as a dump shows it, with the clock and
// the tries label showing what the case says.
std::vector<std::string> stage_dump(const std::string& time, const std::string& seconds, const std::string& tries) {
    // Each node line ends in these same well-formed values, so a problem found in a stage dump can
    // come only from the texts the case passes in.
    const std::string tail = " at 1.0,2.0 scale 1.000,1.000 rotation 0.0 z 0 opacity 255 visible tag -1";
    // Depth is shown by two spaces per level after "dump ": the scene has none, the layer two, its
    // children four and the menu item six. The order of the labels matters to a reader of the
    // dump, since nothing else on the clock and tries lines tells them apart except the sprites
    // before them.
    return {
        time + " dump scene -" + tail,
        time + " dump   layer \"View_1\"" + tail,
        time + " dump     sprite \"Time_panal.png\"" + tail,
        time + " dump     label \"00\"" + tail,
        time + " dump     label \":\"" + tail,
        time + " dump     label \"" + seconds + "\"" + tail,
        time + " dump     sprite \"try_1.png\"" + tail,
        time + " dump     label \"" + tries + "\"" + tail,
        time + " dump     menu -" + tail,
        time + " dump       menu-item \"pause_screen_1.png\"" + tail,
    };
}

// The same lines as a dump during a fade prints the outgoing scene's tree.
std::vector<std::string> outgoing(std::vector<std::string> lines) {
    // The word goes in right after " dump " (six characters), ahead of the indentation, so the
    // depth of the node survives: "41.000 dump   layer" becomes "41.000 dump outgoing   layer".
    // Each line passed in must contain " dump ", because the result of find is used unchecked.
    for (std::string& line : lines) line.insert(line.find(" dump ") + 6, "outgoing ");
    return lines;
}

// Covers the kinds of event a trace may hold, with edge cases that must pass: a log line with no
// message, many events at one time, and "dump -", which does not add to the count of dumps. It
// ends at 40.000, so lines appended by a test must not start earlier or the time would go back.
const std::vector<std::string> kGoodTrace = {
    "0.000 log creating the application",
    "0.000 log ",
    "0.000 ad banner-show 1",
    "0.000 scene LoadingScreen",
    "0.000 store set isRunMoreThanOnce true",
    "0.000 store set Get_Level 0",
    "0.000 store set Get_Current_Level 1",
    "0.000 store flush",
    "0.000 music play BG.mp3 loop",
    "10.117 scene Home_Screen fade 1.0",
    "11.500 music volume 0.0",
    "11.500 music pause",
    "11.500 music resume",
    "11.500 sound button-3.mp3",
    "11.500 sound stop-all",
    "11.517 ad full-screen",
    "11.517 dump -",
    "40.000 store set Get_Level 1",
    "40.000 store flush",
    "40.000 store set Get_Current_Level 2",
    "40.000 store flush",
};

// Feeds the lines in order and calls finish() after the last one, before anything is read from the
// checker. The checker is returned whole so that a test can look at its counts as well as its
// problems.
TraceChecker checked(const std::vector<std::string>& lines, StoredProgress start = {}) {
    TraceChecker checker(start);
    for (const std::string& line : lines) checker.line(line);
    checker.finish();
    return checker;
}

std::vector<std::string> problems_of(const std::vector<std::string>& lines, StoredProgress start = {}) {
    return checked(lines, start).problems();
}

TEST(TraceCheck, ATraceThatKeepsEveryRulePasses) {
    std::vector<std::string> lines = kGoodTrace;
    for (const std::string& line : stage_dump("41.000", "59", "05")) lines.push_back(line);
    // Zero on the clock and zero tries are the lowest values that pass, as "05" above is the
    // highest number of tries; the next test goes one past each end.
    for (const std::string& line : stage_dump("42.000", "00", "00")) lines.push_back(line);
    const TraceChecker checker = checked(lines);
    EXPECT_EQ(checker.problems(), std::vector<std::string>{});
    EXPECT_EQ(checker.dumps(), 2);
    // Three for each of the two stage dumps, although each has four label lines.
    EXPECT_EQ(checker.labels_checked(), 6);
    // One flush at 0.000 and two at 40.000.
    EXPECT_EQ(checker.flushes(), 3);
    EXPECT_EQ(checker.scenes().at("Home_Screen"), 1);
}

// A dump during a fade: the outgoing tree, then the incoming one, each
// judged as a dump of its own.
TEST(TraceCheck, TheOutgoingTreeOfAFadeIsADumpOfItsOwn) {
    // Both trees carry the same time, so only the word "outgoing" separates them. The clocks
    // differ, 59 and 58, and both are accepted.
    std::vector<std::string> lines = outgoing(stage_dump("41.000", "59", "05"));
    for (const std::string& line : stage_dump("41.000", "58", "05")) lines.push_back(line);
    const TraceChecker checker = checked(lines);
    EXPECT_EQ(checker.problems(), std::vector<std::string>{});
    EXPECT_EQ(checker.dumps(), 2);
    EXPECT_EQ(checker.labels_checked(), 6);
}

TEST(TraceCheck, EachBrokenRuleIsCaughtAndNamed) {
    struct Case {
        const char* label;
        std::vector<std::string> lines;
        std::string problem;
        StoredProgress start;
    };
    // "Get_Level" goes up to the level before the last, "Get_Current_Level"
    // to the last.
    const std::string last = std::to_string(level_count());
    // The limits come from the level list, so the cases move with it. With 5 levels, "Get_Level" 5
    // is refused as out of 0 to 4, and "Get_Current_Level" 6 as out of 1 to 5.
    const std::string before_last = std::to_string(level_count() - 1);
    const std::string past_last = std::to_string(level_count() + 1);
    // Each case may break one rule only, since exactly one problem is expected from it. The range
    // cases therefore have no flush, and the cases that go down use values inside the range with a
    // start of 3/4. The node that is too deep has six spaces of indentation, depth three, straight
    // after a scene at depth zero.
    const Case cases[] = {
        {"no time", {"12.34 log x"}, "does not start with the game time", {}},
        {"time goes back", {"2.000 log a", "1.999 log b"}, "game time goes back", {}},
        {"unknown event", {"1.000 jump 3 4"}, "does not parse", {}},
        {"sound without a file", {"1.000 sound "}, "does not parse", {}},
        {"music mode", {"1.000 music play BG.mp3 twice"}, "does not parse", {}},
        {"store value", {"1.000 store set Get_Level seven"}, "does not parse", {}},
        {"a position that is not a number",
         {"1.000 dump scene - at nan,2.0 scale 1.000,1.000 rotation 0.0 z 0 opacity 255 visible tag -1"},
         "does not parse",
         {}},
        {"a dump node too deep",
         {"1.000 dump scene - at 1.0,2.0 scale 1.000,1.000 rotation 0.0 z 0 opacity 255 visible tag -1",
          "1.000 dump       sprite - at 1.0,2.0 scale 1.000,1.000 rotation 0.0 z 0 opacity 255 visible tag -1"},
         "does not parse",
         {}},
        {"a line cut by a newline in a log", {"1.000 log two", "lines"}, "does not start with the game time", {}},
        {"six tries", stage_dump("1.000", "30", "06"), "the tries label shows \"06\"", {}},
        {"negative tries", stage_dump("1.000", "30", "-1"), "the tries label shows \"-1\"", {}},
        {"negative clock", stage_dump("1.000", "-1", "03"), "the clock shows \"-1\"", {}},
        {"six tries on the outgoing stage",
         outgoing(stage_dump("1.000", "30", "06")),
         "the tries label shows \"06\"",
         {}},
        {"level too high", {"1.000 store set Get_Level " + last}, "\"Get_Level\" set out of 0 to " + before_last, {}},
        {"level negative", {"1.000 store set Get_Level -1"}, "\"Get_Level\" set out of 0 to " + before_last, {}},
        {"current level 0",
         {"1.000 store set Get_Current_Level 0"},
         "\"Get_Current_Level\" set out of 1 to " + last,
         {}},
        {"current level past the last",
         {"1.000 store set Get_Current_Level " + past_last},
         "\"Get_Current_Level\" set out of 1 to " + last,
         {}},
        {"progress goes down",
         {"1.000 store set Get_Level 2", "1.000 store flush"},
         "stored \"Get_Level\" goes down from 3",
         StoredProgress{3, 4}},
        {"current level goes down",
         {"1.000 store set Get_Current_Level 3", "1.000 store flush"},
         "stored \"Get_Current_Level\" goes down from 4",
         StoredProgress{3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<std::string> problems = problems_of(c.lines, c.start);
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        // A second problem fails the case too: one mistake must not be reported twice or set off
        // another rule. The joined text shows what was reported when the count is wrong.
        ASSERT_EQ(problems.size(), 1u) << all;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

class TraceCheckFile : public ::testing::Test {
protected:
    // Without a folder, path_ would be "/settings.txt" in the root, so the test stops before it
    // writes anything.
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    // Writes a real settings file through the game's own store. The assertion returns from this
    // function only: after a failed flush the test is marked as failed, but its caller goes on.
    void save(int level, int current) {
        eng::SettingsStore store;
        store.open(path_);
        store.set_bool("isRunMoreThanOnce", true);
        store.set_int("Get_Level", level);
        store.set_int("Get_Current_Level", current);
        ASSERT_TRUE(store.flush());
    }
    // The lines go in first because the file is judged against the last flush among them. The file
    // must already be in the state to be judged when this is called.
    std::vector<std::string> check(const StoredProgress& start, const std::vector<std::string>& lines) {
        TraceChecker checker(start);
        for (const std::string& line : lines) checker.line(line);
        checker.check_settings_file(path_);
        return checker.problems();
    }
    TempFolder folder_{"check"};
    // Members are initialised in the order they are declared: folder_ makes the folder, dir_ takes
    // its path and path_ builds on dir_. Moving one above the member it uses would read it before
    // it exists.
    const std::string dir_ = folder_.path();
    const std::string path_ = dir_ + "/settings.txt";
};

// The flushed values, 4/5, match what save(4, 5) writes and lie above the start of 3/4, so the
// unspoiled file gives no problem at all.
TEST_F(TraceCheckFile, TheFileMustHoldTheLastFlushAndLoadCleanlyWithNothingBeside) {
    const std::vector<std::string> flushed = {"1.000 store set Get_Level 4", "1.000 store set Get_Current_Level 5",
                                              "1.000 store flush"};
    save(4, 5);
    EXPECT_EQ(check({3, 4}, flushed), std::vector<std::string>{});
    EXPECT_EQ(read_stored_progress(path_).level, 4);
    EXPECT_EQ(check({4, 5}, {}), std::vector<std::string>{}) << "no flush: the file as it was";

    struct Case {
        const char* label;
        std::function<void()> spoil;
        const char* problem;
    };
    // Each spoil runs on a good 4/5 file. Saving 3/4 leaves the file as if the flush had never
    // reached it, since that is also the start. The last case leaves the settings file itself
    // intact and only adds a neighbour.
    const Case cases[] = {
        {"another value", [this] { save(3, 4); }, "the file holds 3/4, the last flush 4/5"},
        {"out of range", [this] { save(12, 5); }, "the file's \"Get_Level\" is 12"},
        {"not a settings file", [this] { std::ofstream(path_) << "garbage\n"; }, "does not load cleanly"},
        {"a temporary file beside it", [this] { std::ofstream(path_ + ".tmp") << "x"; }, "a file is left beside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the case before left, such as a ".tmp" file, so that the cases do not depend
        // on their order. The folder must exist again before save() writes into it.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        save(4, 5);
        c.spoil();
        const std::vector<std::string> problems = check({3, 4}, flushed);
        // More than one problem is allowed here: 12/5 is out of range and also differs from the
        // flushed 4/5. The expected one must come first.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

// The file read while a game's event log is installed takes nothing from
// that log: what the game logs afterwards is still in its trace, and the
// read says that it could not listen to the load.
TEST_F(TraceCheckFile, AReadDuringARunLeavesTheRunsTraceItsLog) {
    save(4, 5);
    std::ostringstream trace;
    std::string logged;
    {
        // The log holds the sink for the length of this block. Both the read and the later log
        // line must happen inside it, and the trace is examined once it has gone.
        const EventLog events(trace);
        // The value is still read correctly; only the messages of the load are lost, which is what
        // logged reports.
        EXPECT_EQ(read_stored_progress(path_, &logged).level, 4);
        eng::log("after the read");
    }
    EXPECT_NE(trace.str().find(" log after the read\n"), std::string::npos) << trace.str();
    // The refusal itself lands in the run's trace, as the sink already installed receives it.
    EXPECT_NE(trace.str().find(" log a second log sink is refused: the one installed stays\n"), std::string::npos)
        << trace.str();
    EXPECT_EQ(logged, "its lines cannot be read here: the log sink is taken\n");
}

TEST(SoakTarget, NamesAScreenOrAStageOfALevel) {
    const std::string last_defusal = "defusal:" + std::to_string(level_count());
    const std::string past_the_last_defusal = "defusal:" + std::to_string(level_count() + 1);
    struct Case {
        std::string text;
        bool ok;
        ScreenKind kind;
        int level;
    };
    // The refused texts include a stage without a level, a screen with one, levels just outside 1
    // to the last, and "loading", which is a kind of screen but no target. Their kind and level
    // are fillers that are not compared.
    const Case cases[] = {
        {"title", true, ScreenKind::title, 0},
        {"map", true, ScreenKind::map, 0},
        {"search:1", true, ScreenKind::search, 1},
        {last_defusal, true, ScreenKind::defusal, level_count()},
        {"search", false, {}, 0},
        {"search:0", false, {}, 0},
        {past_the_last_defusal, false, {}, 0},
        {"map:2", false, {}, 0},
        {"search:x", false, {}, 0},
        {"loading", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SoakTarget target;
        ASSERT_EQ(parse_soak_target(c.text, &target), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(target.kind, c.kind);
        EXPECT_EQ(target.level, c.level);
        // An accepted target must turn back into the very text it was parsed from.
        EXPECT_EQ(target.text(), c.text);
    }
}

}  // namespace
