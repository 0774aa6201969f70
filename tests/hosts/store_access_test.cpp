// The built defuse-headless on a settings file it cannot read, in a folder
// it cannot write in, or on a path that is not a plain file. Root reads and writes whatever it likes, so
// those cases run the program as an ordinary user (see child_process.h).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stages/levels.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

#ifndef DEFUSE_HEADLESS_BINARY
#error "DEFUSE_HEADLESS_BINARY must name the built runner"
#endif

namespace fs = std::filesystem;

namespace {

// The level map in a run's dumps: levels 1 to `unlocked` open, the others
// dimmed.
void expect_map_unlocks(const std::string& output, int unlocked) {
    for (int level = 1; level <= level_count(); ++level) {
        const std::string button = "sprite \"Level_" + std::to_string(level) + ".png\"";
        const std::size_t at = output.find(button);
        ASSERT_NE(at, std::string::npos) << output;
        const std::string line = output.substr(at, output.find('\n', at) - at);
        EXPECT_NE(line.find(level <= unlocked ? "opacity 255" : "opacity 100"), std::string::npos) << line;
    }
}

// Through the title to the level map, past its intro, and a look at it.
const char* const kToTheMap = "wait 11.5\ntap 512 275\nwait 0.5\ntap 736 293\nwait 2.5\ndump\n";

// A settings file the game cannot read or a folder it cannot write in: a
// clear log line, the game plays on, and what was there stays as it was.
TEST(StoreAccess, AStoreThatCannotBeReadOrWrittenIsLeftAsItWas) {
    TempFolder temp("store-access");
    ASSERT_FALSE(temp.path().empty());
    const std::string& dir = temp.path();
    const std::string progress = "# defuse settings 1\nGet_Current_Level int 6\nGet_Level int 5\n";
    struct Case {
        const char* label;
        bool as_ordinary_user;  // root reads and writes whatever it likes
        bool store_is_folder;
        bool file;  // a file with progress (and no first-run flag)
        fs::perms file_perms;
        fs::perms folder_perms;
        const char* logged;
        int unlocked;  // level buttons the map shows unlocked
    };
    const fs::perms rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
    const fs::perms rw =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const Case cases[] = {
        {"a folder where the file should be", false, true, false, rw, fs::perms::all, "cannot read %: Is a directory",
         1},
        {"a file it may not read", true, false, true, fs::perms::none, fs::perms::all,
         "cannot read %: Permission denied", 1},
        {"a read-only folder without a file", true, false, false, rw, rx,
         "% not saved: cannot write %.tmp: Permission denied", 1},
        {"a read-only folder with progress", true, false, true, rw, rx,
         "% not saved: cannot write %.tmp: Permission denied", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = fs::path(dir) / c.label;
        fs::create_directories(folder);
        const fs::path store = folder / "settings.txt";
        if (c.store_is_folder) {
            fs::create_directories(store);
            std::ofstream(store / "inside") << "kept";
        }
        if (c.file) std::ofstream(store) << progress;
        if (c.file) fs::permissions(store, c.file_perms);
        fs::permissions(dir, rx | fs::perms::owner_write);
        fs::permissions(folder, c.folder_perms);
        {
            std::ofstream file(dir + "/script.txt");
            file << kToTheMap;
        }
        const ChildResult child = run_in_child(
            [&](int report) {
                ::dup2(report, 1);
                ::dup2(report, 2);
                const std::string store_arg = store.string(), script = dir + "/script.txt";
                ::execl(DEFUSE_HEADLESS_BINARY, DEFUSE_HEADLESS_BINARY, "--seed", "3", "--store", store_arg.c_str(),
                        "--script", script.c_str(), static_cast<char*>(nullptr));
                // The build folder is closed to an ordinary user here.
                std::printf("cannot run %s as an ordinary user: %s\n", DEFUSE_HEADLESS_BINARY, std::strerror(errno));
                return kCannotRunAsOrdinaryUser;
            },
            c.as_ordinary_user);
        if (child.exited && child.status == kCannotRunAsOrdinaryUser) GTEST_SKIP() << child.output;
        EXPECT_TRUE(child.exited && child.status == 0) << child.output;

        std::string logged = c.logged;
        for (std::size_t at; (at = logged.find('%')) != std::string::npos;) logged.replace(at, 1, store.string());
        EXPECT_NE(child.output.find(" log settings: " + logged), std::string::npos) << child.output;
        EXPECT_EQ(child.output.find("aside"), std::string::npos) << child.output;
        expect_map_unlocks(child.output, c.unlocked);
        if (HasFatalFailure()) return;

        // Nothing moved, written over or left beside.
        fs::permissions(folder, fs::perms::all);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, (c.file || c.store_is_folder ? std::vector<std::string>{"settings.txt"}
                                                      : std::vector<std::string>{}));
        if (c.store_is_folder) {
            EXPECT_EQ(file_text(store / "inside"), "kept");
        }
        if (c.file) {
            fs::permissions(store, rw);
            EXPECT_EQ(file_text(store), progress);
        }
    }
}

// --- what stands at the settings path -----------------------------------------

// What a path is, to tell it was left exactly as it was: its kind, inode,
// device number and size, and a link's text.
std::string state_of(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    std::string state = "mode " + std::to_string(st.st_mode) + " inode " + std::to_string(st.st_ino) + " device " +
                        std::to_string(st.st_rdev) + " size " + std::to_string(st.st_size);
    char link[4096];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n > 0) state += " link to " + std::string(link, static_cast<std::size_t>(n));
    return state;
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct StorePath {
    const char* name;
    // Puts the thing at path (its folder holds nothing else yet); "" when it
    // did, else why it cannot here.
    std::string (*make)(const std::string& path);
    const char* logged;  // "" for none; % is the path
    int unlocked;        // level buttons the map shows unlocked
};

void PrintTo(const StorePath& c, std::ostream* os) { *os << c.name; }

const char* const kProgress = "# defuse settings 1\nGet_Current_Level int 6\nGet_Level int 5\n";

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

const StorePath kStorePaths[] = {
    {"Fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0 ? "" : failed("mkfifo"); },
     "cannot read %: a FIFO, not a regular file; playing on the defaults, and nothing is saved there this run", 1},
    // An empty device: "--store /dev/null" as root must leave the system's alone.
    {"NullDevice",
     [](const std::string& path) {
         if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return std::string();
         return failed("mknod (a device node needs root, or CAP_MKNOD)");
     },
     "cannot read %: a character device, not a regular file; playing on the defaults", 1},
    {"LinkToDevZero",
     [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0 ? "" : failed("symlink"); },
     "cannot read %: a character device, not a regular file; playing on the defaults", 1},
    {"FileOverOneMiB",
     [](const std::string& path) {
         std::ofstream(path) << kProgress << std::string(1u << 20, '\n');
         return std::string();
     },
     "cannot read %: larger than 1 MiB, too large for a settings file; playing on the defaults", 1},
    // Progress without the first-run flag: the start saves, through the link.
    {"LinkToAFileWithProgress",
     [](const std::string& path) {
         const std::string real = path.substr(0, path.rfind('/')) + "/real";
         fs::create_directories(real);
         std::ofstream(real + "/saved.txt") << kProgress;
         return ::symlink("real/saved.txt", path.c_str()) == 0 ? "" : failed("symlink");
     },
     "", 6},
};

class StorePathKind : public ::testing::TestWithParam<StorePath> {};

// The game on a settings path that is not a plain file: it starts at once
// (a FIFO never waited on, a device never read without end), says what it
// found, plays on, and leaves the path exactly as it was; a link to a file
// is followed, and a save writes that file.
TEST_P(StorePathKind, TheGamePlaysOnAndThePathStaysAsItWas) {
    const StorePath& c = GetParam();
    TempFolder temp("store-path");
    ASSERT_FALSE(temp.path().empty());
    const std::string store = temp.path() + "/game/settings.txt";
    fs::create_directories(temp.path() + "/game");
    const std::string why = c.make(store);
    if (!why.empty()) GTEST_SKIP() << "cannot make the case here: " << why;
    const std::string before = state_of(store);
    const std::vector<std::string> names = entries(temp.path() + "/game");
    const std::string script = temp.path() + "/script.txt";
    std::ofstream(script) << kToTheMap;

    const ChildResult child = run_in_child(
        [&](int report) {
            ::dup2(report, 1);
            ::dup2(report, 2);
            ::execl(DEFUSE_HEADLESS_BINARY, DEFUSE_HEADLESS_BINARY, "--seed", "3", "--store", store.c_str(), "--script",
                    script.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        ChildLimits{60.0, 1024});
    ASSERT_EQ(child.stopped, "") << "the game hung or read without end";
    ASSERT_TRUE(child.exited && child.status == 0) << child.output;

    std::string logged = c.logged;
    for (std::size_t at; (at = logged.find('%')) != std::string::npos;) logged.replace(at, 1, store);
    if (!logged.empty()) {
        EXPECT_NE(child.output.find(" log settings: " + logged), std::string::npos) << child.output;
    } else {
        EXPECT_EQ(child.output.find("settings: "), std::string::npos) << child.output;
    }
    EXPECT_EQ(child.output.find("aside"), std::string::npos) << child.output;
    expect_map_unlocks(child.output, c.unlocked);
    if (HasFatalFailure()) return;

    EXPECT_EQ(state_of(store), before);
    EXPECT_EQ(entries(temp.path() + "/game"), names) << "something was moved, written or left beside it";
    if (fs::is_directory(temp.path() + "/game/real")) {
        EXPECT_EQ(entries(temp.path() + "/game/real"), std::vector<std::string>{"saved.txt"});
        EXPECT_EQ(file_text(temp.path() + "/game/real/saved.txt"),
                  std::string(kProgress) + "isRunMoreThanOnce bool true\n");
        EXPECT_NE(child.output.find(" store flush\n"), std::string::npos) << child.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StorePathKind, ::testing::ValuesIn(kStorePaths),
                         [](const ::testing::TestParamInfo<StorePath>& info) { return std::string(info.param.name); });

// What a person, a backup tool or another program may have left where the
// game writes its temporary file: `outside` is a folder beside the game's,
// whose files the game must never touch. "" when it made it, else why not.
struct StaleTemp {
    const char* name;
    std::string (*make)(const std::string& temp, const std::string& outside);
};

void PrintTo(const StaleTemp& c, std::ostream* os) { *os << c.name; }

const StaleTemp kStaleTemps[] = {
    {"LinkToAMissingFile",
     [](const std::string& temp, const std::string& outside) {
         return ::symlink((outside + "/gone").c_str(), temp.c_str()) == 0 ? "" : failed("symlink");
     }},
    {"LinkToAFileElsewhere",
     [](const std::string& temp, const std::string& outside) {
         return ::symlink((outside + "/kept.txt").c_str(), temp.c_str()) == 0 ? "" : failed("symlink");
     }},
    {"Fifo", [](const std::string& temp,
                const std::string&) { return ::mkfifo(temp.c_str(), 0644) == 0 ? "" : failed("mkfifo"); }},
    {"EmptyFolder", [](const std::string& temp,
                       const std::string&) { return ::mkdir(temp.c_str(), 0755) == 0 ? "" : failed("mkdir"); }},
    {"FileOfOldData",
     [](const std::string& temp, const std::string&) {
         std::ofstream(temp) << "# defuse settings 1\nGet_Level int 8\n";
         return std::string();
     }},
};

class StaleTempKind : public ::testing::TestWithParam<StaleTemp> {};

// A first run beside a stale temporary file: its first-run save lands in
// the settings file and the next run starts as a later run, with nothing
// left beside the file and nothing outside its folder changed.
TEST_P(StaleTempKind, TheRunsSavesLandInTheSettingsFile) {
    const StaleTemp& c = GetParam();
    TempFolder temp("stale-temp");
    ASSERT_FALSE(temp.path().empty());
    const std::string game = temp.path() + "/game", outside = temp.path() + "/elsewhere";
    fs::create_directories(game);
    fs::create_directories(outside);
    std::ofstream(outside + "/kept.txt") << "another program's file";
    const std::string store = game + "/settings.txt";
    const std::string why = c.make(store + ".tmp", outside);
    if (!why.empty()) GTEST_SKIP() << "cannot make the case here: " << why;
    const std::string kept = state_of(outside + "/kept.txt");
    const std::string script = temp.path() + "/script.txt";
    std::ofstream(script) << kToTheMap;

    auto run = [&] {
        return run_in_child(
            [&](int report) {
                ::dup2(report, 1);
                ::dup2(report, 2);
                return exec_program({DEFUSE_HEADLESS_BINARY, "--seed", "3", "--store", store, "--script", script});
            },
            ChildLimits{60.0, 1024});
    };
    const ChildResult first = run();
    ASSERT_EQ(first.stopped, "") << "the game hung";
    ASSERT_TRUE(first.exited && first.status == 0) << first.output;
    EXPECT_EQ(first.output.find("settings: "), std::string::npos) << first.output;
    EXPECT_NE(first.output.find(" store flush\n"), std::string::npos) << first.output;
    EXPECT_EQ(file_text(store),
              "# defuse settings 1\nGet_Current_Level int 1\nGet_Level int 0\n"
              "isRunMoreThanOnce bool true\n");
    EXPECT_EQ(entries(game), std::vector<std::string>{"settings.txt"});
    EXPECT_EQ(entries(outside), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(state_of(outside + "/kept.txt"), kept);
    EXPECT_EQ(file_text(outside + "/kept.txt"), "another program's file");

    const ChildResult again = run();
    ASSERT_TRUE(again.exited && again.status == 0) << again.output;
    EXPECT_EQ(again.output.find(" store "), std::string::npos) << "a later run writes nothing: " << again.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, StaleTempKind, ::testing::ValuesIn(kStaleTemps),
                         [](const ::testing::TestParamInfo<StaleTemp>& info) { return std::string(info.param.name); });

}  // namespace
