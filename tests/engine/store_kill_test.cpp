// The settings file against a process killed at any moment: a child saves
// over and over, each save a new generation of values, and is killed with
// SIGKILL at random times. After every kill the file must load and hold one
// whole generation: the last save the child finished, or the one it was in
// the middle of; never a mix, never empty. A temporary file left by a kill
// must not stop the next start nor pile up.
//
// The kill times come from a seeded generator; a failure names the seed, and
// DEFUSE_KILL_SEED=N runs the same kills again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGenerationKey = "generation";

// Generation g holds "generation g" and a number of keys that changes with
// g, each holding g, so a file cut short or mixed from two saves shows.
int key_count(int generation) { return 1 + (generation * 7919) % 40; }
std::string key(int i) { return "key" + std::to_string(i); }

void set_generation(eng::SettingsStore& store, int generation) {
    for (int i = 0; i < 40; ++i) store.set_int(key(i), -1);  // keys of earlier generations go below
    store.set_int(kGenerationKey, generation);
    for (int i = 0; i < key_count(generation); ++i) store.set_int(key(i), generation);
}

// What a load of the file shows: the generation it holds (-1: no file), or
// a description of what is wrong with it.
struct Loaded {
    int generation = -1;
    std::string problem;
};

Loaded load_file(const std::string& path) {
    Loaded loaded;
    std::string logged;
    eng::LogSink sink =
        eng::install_log_sink([&logged](const std::string&, const std::string& line) { logged += line + "\n"; });
    std::error_code ec;
    const bool there = fs::exists(path, ec);
    eng::SettingsStore store;
    store.open(path);
    sink.release();
    if (!logged.empty()) {
        loaded.problem = "the load logged: " + logged;
        return loaded;
    }
    if (!there) return loaded;
    if (!store.has_key(kGenerationKey)) {
        loaded.problem = "the file holds no generation (empty?)";
        return loaded;
    }
    const int g = store.get_int(kGenerationKey);
    for (int i = 0; i < 40; ++i) {
        const int expected = i < key_count(g) ? g : -1;
        if (store.get_int(key(i), -2) != expected) {
            loaded.problem = "generation " + std::to_string(g) + " but " + key(i) + " = " +
                             std::to_string(store.get_int(key(i), -2)) + ": a mix of two saves";
            return loaded;
        }
    }
    loaded.generation = g;
    return loaded;
}

// The child: loads the file (reports "start G" and anything logged), then
// saves generation after generation, reporting each save that completed.
int save_forever(const std::string& path, int report) {
    std::string logged;
    const eng::LogSink sink =
        eng::install_log_sink([&logged](const std::string&, const std::string& line) { logged += line + "\n"; });
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.open(path);
    const int start = store.has_key(kGenerationKey) ? store.get_int(kGenerationKey) : -1;
    write_report(report, "start " + std::to_string(start) + "\n");
    if (!logged.empty()) write_report(report, "log " + logged);
    bool told = false;
    for (int g = start + 1;; ++g) {
        logged.clear();
        set_generation(store, g);
        if (store.flush()) {
            write_report(report, "saved " + std::to_string(g) + "\n");
        } else if (!told) {
            write_report(report, "failed " + logged);
            told = true;
            g = start;  // nothing was saved: the next try is the same generation
        } else {
            g = start;
        }
    }
}

struct ChildReport {
    int start = -2;       // -2: killed before it said
    int last_saved = -2;  // -2: no save completed
    std::string logged;   // what the start-up load logged
    std::string failure;  // the first failed save's log line
};

ChildReport parse_report(const std::string& text) {
    ChildReport report;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("start ", 0) == 0)
            report.start = std::stoi(line.substr(6));
        else if (line.rfind("saved ", 0) == 0)
            report.last_saved = std::stoi(line.substr(6));
        else if (line.rfind("log ", 0) == 0)
            report.logged += line.substr(4) + "\n";
        else if (line.rfind("failed ", 0) == 0)
            report.failure = line.substr(7);
        else
            report.logged += line + "\n";
    }
    return report;
}

class StoreKill : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        const char* chosen = std::getenv("DEFUSE_KILL_SEED");
        seed_ = chosen ? std::strtoull(chosen, nullptr, 10) : std::random_device{}();
        random_.seed(seed_);
    }
    std::string replay() const {
        return "seed " + std::to_string(seed_) + " (DEFUSE_KILL_SEED=" + std::to_string(seed_) + ")";
    }

    // Starts a saving child, lets it run for a random while (sometimes none
    // at all), kills it and says what it reported.
    ChildReport kill_one(const std::string& path, bool as_ordinary_user) {
        int fd = -1;
        const pid_t pid =
            start_child([&path](int report) { return save_forever(path, report); }, &fd, as_ordinary_user);
        EXPECT_GT(pid, 0);
        if (pid <= 0) return ChildReport{};
        std::uniform_int_distribution<int> wait_us(0, 6000);
        const int wait = random_() % 8 == 0 ? 0 : wait_us(random_);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
        ::kill(pid, SIGKILL);
        int raw = 0;
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        const std::string text = read_to_end(fd);
        ::close(fd);
        if (WIFEXITED(raw) && WEXITSTATUS(raw) == kCannotRunAsOrdinaryUser) skipped_ = text;
        ++kills_;
        return parse_report(text);
    }

    std::vector<std::string> entries(const fs::path& folder) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Kills children saving to path, rounds times, checking the file after
    // each kill. fresh_folder: the file's folder is removed before each
    // child, so every start finds no folder yet.
    void kill_and_check(const fs::path& path, int rounds, bool fresh_folder) {
        int seen = -1;  // the generation the file held at the last check
        int leftovers = 0;
        for (int round = 0; round < rounds && !HasFailure(); ++round) {
            SCOPED_TRACE("kill " + std::to_string(round + 1) + ", " + replay());
            if (fresh_folder) {
                fs::remove_all(path.parent_path());
                seen = -1;
            }
            const ChildReport report = kill_one(path.string(), false);
            EXPECT_EQ(report.logged, "") << "the start-up load was not clean";
            if (report.start != -2) {
                EXPECT_EQ(report.start, seen) << "the child did not load the last save";
            }
            const int done = report.last_saved != -2 ? report.last_saved : seen;
            const Loaded loaded = load_file(path.string());
            ASSERT_EQ(loaded.problem, "");
            if (report.start == -2) {
                EXPECT_EQ(loaded.generation, seen) << "killed before it loaded, yet the file changed";
            } else {
                EXPECT_TRUE(loaded.generation == done || loaded.generation == done + 1)
                    << "the file holds generation " << loaded.generation << "; the last complete save was " << done;
            }
            seen = loaded.generation;

            std::vector<std::string> names = entries(path.parent_path());
            const bool temp = std::find(names.begin(), names.end(), path.filename().string() + ".tmp") != names.end();
            leftovers += temp ? 1 : 0;
            names.erase(std::remove(names.begin(), names.end(), path.filename().string() + ".tmp"), names.end());
            if (seen >= 0) {
                EXPECT_EQ(names, std::vector<std::string>{path.filename().string()}) << "files pile up";
            } else {
                EXPECT_TRUE(names.empty());
            }
        }
        std::printf("[ figures  ] %d kills (%s), the file at generation %d, a temporary file left by %d of them\n",
                    rounds, replay().c_str(), seen, leftovers);
    }

    // Rounds of two children saving one file at once (count_forever), killed
    // together, each round after `before_round`; the file is checked after
    // each round, and counts_ holds what it showed last.
    void two_savers(int rounds, const std::function<void()>& before_round);

    TempFolder folder_{"kill"};
    const std::string dir_ = folder_.path();
    std::uint64_t seed_ = 0;
    std::mt19937_64 random_;
    int kills_ = 0;
    std::string skipped_;
    int counts_[2] = {-1, -1};
};

TEST_F(StoreKill, EveryKillLeavesTheLastCompleteSaveOrTheOneUnderway) {
    kill_and_check(fs::path(dir_) / "settings.txt", 300, false);
}

TEST_F(StoreKill, AFolderThatDoesNotExistYetIsMadeWithoutHalfFiles) {
    kill_and_check(fs::path(dir_) / "not" / "yet" / "settings.txt", 80, true);
}

// Saves into a read-only folder fail with a clear line; the game plays on
// with what it holds, and the file that was there is kept whole.
TEST_F(StoreKill, AReadOnlyFolderKeepsItsFileThroughEveryKill) {
    const fs::path folder = fs::path(dir_) / "read-only";
    fs::create_directories(folder);
    const fs::path path = folder / "settings.txt";
    {
        eng::SettingsStore store;
        store.open(path.string());
        set_generation(store, 7);
        ASSERT_TRUE(store.flush());
    }
    const auto rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                    fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir_, rx | fs::perms::owner_write);
    fs::permissions(folder, rx);
    fs::permissions(path,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    std::string failure;
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1) + ", " + replay());
        const ChildReport report = kill_one(path.string(), true);
        if (!skipped_.empty()) GTEST_SKIP() << "cannot run a child as an ordinary user: " << skipped_;
        EXPECT_EQ(report.logged, "");
        if (report.start != -2) {
            EXPECT_EQ(report.start, 7);
        }
        EXPECT_EQ(report.last_saved, -2) << "a save into a read-only folder succeeded";
        if (!report.failure.empty()) failure = report.failure;
        const Loaded loaded = load_file(path.string());
        ASSERT_EQ(loaded.problem, "");
        EXPECT_EQ(loaded.generation, 7);
        EXPECT_EQ(entries(folder), std::vector<std::string>{"settings.txt"});
    }
    std::printf("[ figures  ] %d kills (%s)\n", kills_, replay().c_str());
    EXPECT_NE(failure.find("settings: " + path.string() + " not saved: cannot write " + path.string() +
                           ".tmp: Permission denied; the game plays on with the values in memory"),
              std::string::npos)
        << failure;
}

// Two processes saving one file at the same moments, each counting up its
// own key and keeping, for both keys, the higher of what the file and it
// hold. Their saves take turns: after every kill the file holds each
// process's last finished save (or the one it was in the middle of), and
// neither ever writes the other's count back down.
int count_forever(const std::string& path, const std::string& own, int report) {
    eng::SettingsRules rules;
    rules.merge = [](const eng::SettingsValues& file, eng::SettingsValues& values) {
        for (const char* key : {"a", "b"})
            values.set_int(key, std::max(file.get_int(key, -1), values.get_int(key, -1)));
    };
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.open(path, rules);
    for (int n = store.get_int(own, -1) + 1;; ++n) {
        store.set_int(own, n);
        if (store.flush()) write_report(report, "saved " + std::to_string(n) + "\n");
    }
}

void StoreKill::two_savers(int rounds, const std::function<void()>& before_round) {
    const std::string path = dir_ + "/settings.txt";
    const char* const keys[] = {"a", "b"};
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1) + ", " + replay());
        if (before_round) before_round();
        pid_t pids[2];
        int fds[2];
        // Each starts first every other round: the first to start is the
        // first to take the lock.
        for (int n = 0; n < 2; ++n) {
            const int i = n ^ (round & 1);
            const std::string own = keys[i];
            pids[i] = start_child([&path, own](int report) { return count_forever(path, own, report); }, &fds[i]);
            ASSERT_GT(pids[i], 0);
        }
        std::uniform_int_distribution<int> wait_us(500, 8000);
        std::this_thread::sleep_for(std::chrono::microseconds(wait_us(random_)));
        for (int i = 0; i < 2; ++i) ::kill(pids[i], SIGKILL);
        int last[2];
        for (int i = 0; i < 2; ++i) {
            int raw = 0;
            while (::waitpid(pids[i], &raw, 0) < 0 && errno == EINTR) {
            }
            const ChildReport report = parse_report(read_to_end(fds[i]));
            ::close(fds[i]);
            EXPECT_EQ(report.logged, "");
            last[i] = report.last_saved != -2 ? report.last_saved : counts_[i];
        }
        std::string logged;
        eng::LogSink sink =
            eng::install_log_sink([&logged](const std::string&, const std::string& line) { logged += line + "\n"; });
        eng::SettingsStore file;
        file.open(path);
        sink.release();
        ASSERT_EQ(logged, "");
        for (int i = 0; i < 2; ++i) {
            const int held = file.get_int(keys[i], -1);
            EXPECT_TRUE(held == last[i] || held == last[i] + 1)
                << "the file holds " << keys[i] << " " << held << "; its last finished save was " << last[i];
            EXPECT_GE(held, counts_[i]) << keys[i] << " went down";
            counts_[i] = held;
        }
    }
    std::printf("[ figures  ] %d rounds (%s), the counts at %d and %d\n", rounds, replay().c_str(), counts_[0],
                counts_[1]);
}

TEST_F(StoreKill, TwoProcessesSavingOneFileNeverLowerEachOther) { two_savers(60, nullptr); }

// A link left at the temporary path before each round, to a file outside
// the settings folder: both savers clear it out of their way, they still
// take turns, both save, and the file it leads to is never written.
TEST_F(StoreKill, TwoProcessesTakeTurnsPastALinkLeftAtTheTemporaryPath) {
    const fs::path outside = fs::path(dir_) / "elsewhere";
    fs::create_directories(outside);
    const std::string kept = (outside / "kept.txt").string();
    { std::ofstream(kept) << "another program's file"; }
    const std::string temp = dir_ + "/settings.txt.tmp";
    int links = 0;
    two_savers(40, [&] {
        struct stat st;
        if (::lstat(temp.c_str(), &st) == 0) return;
        ASSERT_EQ(::symlink(kept.c_str(), temp.c_str()), 0);
        ++links;
    });
    EXPECT_GT(links, 1) << "the link was never cleared away";
    EXPECT_GT(counts_[0], 0) << "a saves nothing";
    EXPECT_GT(counts_[1], 0) << "b saves nothing";
    EXPECT_EQ(file_text(kept), "another program's file");
    EXPECT_EQ(entries(outside), std::vector<std::string>{"kept.txt"});
}

}  // namespace
