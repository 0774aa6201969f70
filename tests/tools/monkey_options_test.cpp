// defuse-monkey's options: the replay line it writes carries every option
// that shaped the run, and a settings file that is also its script (or the
// copy it keeps of the start) is a bad option that touches nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/png_header.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/monkey_replay.h"

#ifndef DEFUSE_MONKEY_BINARY
#error "DEFUSE_MONKEY_BINARY must name the built defuse-monkey"
#endif

namespace fs = std::filesystem;

namespace {

// Runs a program; its status, with standard output to out_file and
// standard error in the result.
ChildResult run(const std::vector<std::string>& args, const std::string& out_file) {
    return run_program(args, {"", out_file, ""});
}

const char* const kSettings =
    "# defuse settings 1\nGet_Current_Level int 4\nGet_Level int 3\nisRunMoreThanOnce bool true\n";

TEST(MonkeyOptions, TheReplayLineCarriesEveryOptionThatShapesTheRun) {
    TempFolder folder("monkey-options");
    const std::string dir = folder.path();
    ASSERT_FALSE(dir.empty());
    // Art of other sizes moves the hit boxes the player aims at, and the
    // scripted draws hide the bombs elsewhere: a replay without either
    // plays another game.
    fs::create_directory(dir + "/art");
    ASSERT_TRUE(write_bytes(dir + "/art/play.png", png_header(60, 40)));
    ASSERT_TRUE(write_bytes(dir + "/art/Level_1.png", png_header(300, 300)));
    const std::string store = dir + "/settings.txt", script = dir + "/run.txt";
    std::ofstream(store) << kSettings;
    const ChildResult monkey = run({DEFUSE_MONKEY_BINARY, "--seed", "5", "--random", "1,0,2,1,0", "--window", "800x600",
                                    "--assets", dir + "/art", "--events", "400", "--store", store, "--script", script},
                                   dir + "/monkey-out.txt");
    ASSERT_TRUE(monkey.exited);
    ASSERT_EQ(monkey.status, 0) << monkey.output;

    const std::vector<std::string> words = replay_command(script);
    const std::vector<std::string> expected = {
        DEFUSE_HEADLESS_BINARY, "--seed",  "5",   "--random", "1,0,2,1,0", "--window", "800x600", "--assets",
        dir + "/art",           "--store", store, "--script", script};
    EXPECT_EQ(words, expected) << file_text(script).substr(0, 400);

    // Run as the README says: the start copied back to the store.
    restore_start(store, script);
    const ChildResult runner = run(words, dir + "/runner-out.txt");
    ASSERT_TRUE(runner.exited);
    EXPECT_EQ(runner.status, 0) << runner.output;
    EXPECT_TRUE(file_text(dir + "/runner-out.txt") == file_text(dir + "/monkey-out.txt"))
        << "the replay's trace differs from the run's";
}

TEST(MonkeyOptions, AStoreThatIsTheScriptOrItsStartCopyIsRefusedAndKept) {
    TempFolder folder("monkey-options");
    const std::string dir = folder.path();
    ASSERT_FALSE(dir.empty());
    const std::string file = dir + "/both.txt";
    fs::create_directory(dir + "/sub");
    fs::create_symlink(file, dir + "/link.txt");
    struct Same {
        const char* name;
        std::string store, script;
    };
    const Same cases[] = {
        {"one path", file, file},
        {"one file under two spellings", dir + "/sub/../both.txt", dir + "/./both.txt"},
        {"a symlink to the script", dir + "/link.txt", file},
        {"a hard link to the script", dir + "/hard.txt", file},
        {"the copy the run keeps of its start", file + ".settings", file},
    };
    for (const Same& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file) << kSettings;
        std::ofstream(file + ".settings") << kSettings;
        std::error_code ec;
        fs::remove(dir + "/hard.txt", ec);
        fs::create_hard_link(file, dir + "/hard.txt");
        for (const char* progress : {"none", "2"}) {
            std::vector<std::string> args = {DEFUSE_MONKEY_BINARY, "--seed", "1", "--events", "50", "--store", c.store,
                                             "--script",           c.script};
            if (std::string(progress) != "none") {
                args.push_back("--progress");
                args.push_back(progress);
            }
            const ChildResult monkey = run(args, dir + "/out.txt");
            EXPECT_TRUE(monkey.exited);
            EXPECT_EQ(monkey.status, 2) << monkey.output;
            EXPECT_EQ(monkey.output.rfind("defuse-monkey: --store ", 0), 0u) << monkey.output;
            EXPECT_EQ(file_text(file), kSettings) << "the settings file is kept";
            EXPECT_EQ(file_text(file + ".settings"), kSettings);
        }
    }
}

}  // namespace
