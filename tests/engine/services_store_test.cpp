// The settings store keeps the player's progress: these tests act out the
// ways a file can go wrong and check that saved values are never lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened also gives an empty string, so where the difference matters a test
// checks that the file exists first.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream closes on return, so the store then sees all the
// bytes.
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The store is one object for the whole process, so it is reset before and after each test, and
// the test's file sits in a new temporary folder.
class ServicesStore : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/defuse-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "settings.txt").string();
        store().reset();
        eng::set_log_sink([this](const std::string& tag, const std::string& text) {
            lines_.push_back(tag + ": " + text);
        });
    }
    void TearDown() override {
        // Besides the values and the path, this drops the on_set and on_flush callbacks, which may
        // refer to local variables of a test that has ended.
        store().reset();
        eng::set_log_sink(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
    bool logged(const std::string& part) const {
        for (const auto& line : lines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Lists the names in the test's folder, so a leftover temporary file or a file moved aside
    // shows up. Sorted because directory iteration has no fixed order.
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string path_;
    std::vector<std::string> lines_;
};

TEST_F(ServicesStore, ValuesSurviveAFlushAndANewOpen) {
    store().open(path_);
    store().set_bool("isRunMoreThanOnce", true);
    store().set_bool("muted", false);
    store().set_int("Get_Level", 7);
    store().set_int("lowest", INT32_MIN);
    store().set_int("highest", INT32_MAX);
    ASSERT_TRUE(store().flush());

    // Forgets everything in memory, so the values read below can only have come from the file.
    store().reset();
    store().open(path_);
    EXPECT_TRUE(store().get_bool("isRunMoreThanOnce"));
    EXPECT_TRUE(store().has_key("muted"));
    // The default here is true, so a false answer proves that the stored false was read and not
    // taken for a missing key.
    EXPECT_FALSE(store().get_bool("muted", true));
    EXPECT_EQ(store().get_int("Get_Level"), 7);
    EXPECT_EQ(store().get_int("lowest"), INT32_MIN);
    EXPECT_EQ(store().get_int("highest"), INT32_MAX);
    EXPECT_TRUE(lines_.empty());

    const std::string text = read_text(path_);
    // rfind with position 0 can match only at the start, so this tests that the header is the very
    // first line.
    EXPECT_EQ(text.rfind("# defuse settings 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("Get_Level int 7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("isRunMoreThanOnce bool true\n"), std::string::npos) << text;
}

TEST_F(ServicesStore, MissingFileIsANewStoreAndFlushMakesItsFolders) {
    // Neither a nor b exists yet. Opening such a path is normal and logs nothing; the folders are
    // made by flush.
    const std::string nested = (dir_ / "a" / "b" / "settings.txt").string();
    store().open(nested);
    EXPECT_FALSE(store().has_key("Get_Level"));
    EXPECT_FALSE(store().get_bool("isRunMoreThanOnce"));
    EXPECT_EQ(store().get_int("Get_Level"), 0);
    EXPECT_EQ(store().get_int("Get_Level", 5), 5);
    EXPECT_TRUE(lines_.empty());

    store().set_int("Get_Current_Level", 1);
    ASSERT_TRUE(store().flush());
    store().reset();
    store().open(nested);
    EXPECT_EQ(store().get_int("Get_Current_Level"), 1);
}

struct CorruptCase {
    const char* label;
    std::string content;
};

TEST_F(ServicesStore, CorruptFileIsMovedAsideKeptAndReadAsEmpty) {
    // A file counts as a settings file only if it begins with the exact header, version included.
    // The binary text is given its length, 4 + 8 = 12 bytes, because it starts with a zero byte,
    // at which a plain C string would end.
    const std::vector<CorruptCase> cases = {
        {"garbage", "Get_Level int 9\n"},  // no header
        {"empty", ""},
        {"binary", std::string("\x00\x01\xff\xfe# defuse", 12)},
        {"other version", "# defuse settings 2\nGet_Level int 9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs an empty folder: with an earlier .corrupt file still there, the next one
        // would be kept under the name .corrupt.1.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        lines_.clear();
        write_text(path_, c.content);

        store().open(path_);
        EXPECT_FALSE(store().has_key("Get_Level"));
        EXPECT_TRUE(logged(path_)) << "no log line names the file";
        ASSERT_TRUE(fs::exists(path_ + ".corrupt"));
        EXPECT_EQ(read_text(path_ + ".corrupt"), c.content);
        // The bad file was moved, not copied, so the usual path is free for the next flush.
        EXPECT_FALSE(fs::exists(path_));

        // The next save writes a good file next to the kept one.
        store().set_int("Get_Level", 2);
        ASSERT_TRUE(store().flush());
        store().reset();
        // Clears the message about the bad file, so the check below covers only the second open.
        lines_.clear();
        store().open(path_);
        EXPECT_EQ(store().get_int("Get_Level"), 2);
        EXPECT_TRUE(lines_.empty());
        EXPECT_EQ(read_text(path_ + ".corrupt"), c.content);
    }
}

// Each bad file holds what may be the only copy of someone's progress, so a name already taken is
// skipped: .corrupt, then .corrupt.1, then .corrupt.2.
TEST_F(ServicesStore, ASecondCorruptFileDoesNotReplaceTheFirst) {
    write_text(path_, "first bad file");
    store().open(path_);
    write_text(path_, "second bad file");
    store().open(path_);
    write_text(path_, "third bad file");
    store().open(path_);
    EXPECT_EQ(read_text(path_ + ".corrupt"), "first bad file");
    EXPECT_EQ(read_text(path_ + ".corrupt.1"), "second bad file");
    EXPECT_EQ(read_text(path_ + ".corrupt.2"), "third bad file");
}

// What cannot be read may hold the player's progress all the same: it stays
// where and what it is, the store runs on the defaults, and no flush writes
// over it or beside it until another file is opened.
TEST_F(ServicesStore, APathThatCannotBeReadIsLeftAloneAndNeverWritten) {
    struct Case {
        const char* label;
        std::string path;
        const char* error;
    };
    // The settings path itself is made a folder here, with a file inside that shows whether its
    // contents were touched.
    const std::string folder = path_;
    fs::create_directories(folder);
    write_text(fs::path(folder) / "inside", "kept");
    // Reading the start of a process's own memory is an I/O error.
    const Case cases[] = {
        {"a folder", folder, "Is a directory"},
        {"an I/O error", "/proc/self/mem", "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        lines_.clear();
        store().open(c.path);
        EXPECT_TRUE(logged("cannot read " + c.path + ": " + c.error)) << (lines_.empty() ? "" : lines_[0]);
        // Moving aside is for files that were read and found bad. A failed read says nothing about
        // the content, so the file must stay in place.
        EXPECT_FALSE(logged("aside"));
        EXPECT_FALSE(store().has_key("isRunMoreThanOnce"));
        store().set_bool("isRunMoreThanOnce", true);
        store().set_int("Get_Level", 0);
        // The default is -1, so 0 proves that the value just set is served from memory although it
        // cannot be saved.
        EXPECT_EQ(store().get_int("Get_Level", -1), 0);
        lines_.clear();
        EXPECT_FALSE(store().flush());
        // The second call shows that the refusal lasts: a first failed flush does not clear it,
        // and each attempt logs its own line.
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(lines_.size(), 2u);
        EXPECT_TRUE(logged(c.path + " not saved: it could not be read"));
    }
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.txt"});
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(read_text(fs::path(folder) / "inside"), "kept");

    // The next file opened is saved as usual.
    const std::string other = (dir_ / "other.txt").string();
    // The ban on writing belongs to the path that could not be read, so opening another path lifts
    // it.
    store().open(other);
    store().set_int("Get_Level", 3);
    EXPECT_TRUE(store().flush());
    store().reset();
    store().open(other);
    EXPECT_EQ(store().get_int("Get_Level"), 3);
}

// A file the player cannot read for now (its permissions) keeps the progress
// it holds: not moved aside, not written over, and read again once it can be.
TEST_F(ServicesStore, AFileWithoutReadPermissionKeepsItsProgress) {
    const std::string saved =
        "# defuse settings 1\nGet_Current_Level int 6\nGet_Level int 5\nisRunMoreThanOnce bool true\n";
    write_text(path_, saved);
    fs::permissions(path_, fs::perms::none);
    // Anyone may write in the folder: moving the file or writing beside it
    // would succeed if the store tried.
    fs::permissions(dir_, fs::perms::all);
    // The store is tried in a child process running as an ordinary user, because root can read a
    // file whatever its permission bits say, and the refusal would not happen.
    const ChildResult child = run_in_child(
        [this](int report) {
            std::string text;
            // What the child adds to its own memory is not seen by the parent, so log lines and
            // results are gathered in one text and sent back through the report.
            eng::set_log_sink([&text](const std::string&, const std::string& line) { text += "log " + line + "\n"; });
            store().open(path_);
            text += store().has_key("Get_Level") ? "has progress\n" : "no progress\n";
            store().set_bool("isRunMoreThanOnce", true);
            // These differ from the saved 5 and 6, so a write over the file would show in the
            // comparison further down.
            store().set_int("Get_Level", 0);
            store().set_int("Get_Current_Level", 1);
            text += store().flush() ? "flushed\n" : "not flushed\n";
            write_report(report, text);
            return 0;
        },
        true);
    // Where the child cannot give up its rights the case cannot be acted out, so the test is
    // skipped and not failed.
    if (child.exited && child.status == kCannotRunAsOrdinaryUser) GTEST_SKIP() << child.output;
    ASSERT_TRUE(child.exited && child.status == 0) << child.output;
    EXPECT_NE(child.output.find("log settings: cannot read " + path_ + ": Permission denied"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("no progress\n"), std::string::npos) << child.output;
    // "flushed" is also the end of "not flushed", so only the longer text tells the two outcomes
    // apart.
    EXPECT_NE(child.output.find("not flushed\n"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("aside"), std::string::npos) << child.output;

    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.txt"});
    // The parent may be an ordinary user as well and needs the read permission back before it can
    // look at the file.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_text(path_), saved);
    store().open(path_);
    EXPECT_EQ(store().get_int("Get_Level"), 5);
    EXPECT_EQ(store().get_int("Get_Current_Level"), 6);
}

TEST_F(ServicesStore, BadLinesAreLoggedAndIgnoredGoodLinesKept) {
    // Each line breaks one rule of "key type value". 99999999999 is above the 32-bit limit of
    // 2147483647, and 12abc must not pass as 12.
    const std::vector<std::string> bad = {
        "missing_value int",  "not_a_number int x7",  "too_big int 99999999999", "bad_bool bool yes",
        "unknown_type float 1.5", "extra_field int 1 2", "half int 12abc",        "just_a_key",
    };
    // Good lines stand before and after the bad ones, so reading has to go on past an error. The
    // blank line is allowed: it adds nothing to the count of logged lines.
    std::string text = "# defuse settings 1\nGet_Level int 3\n\n";
    for (const auto& line : bad) text += line + "\n";
    text += "isRunMoreThanOnce bool true\nnegative int -4\n";
    write_text(path_, text);

    store().open(path_);
    EXPECT_EQ(store().get_int("Get_Level"), 3);
    EXPECT_TRUE(store().get_bool("isRunMoreThanOnce"));
    EXPECT_EQ(store().get_int("negative"), -4);
    EXPECT_EQ(lines_.size(), bad.size());
    for (const auto& line : bad) {
        // For just_a_key there is no space, find returns npos, and substr then gives the whole
        // line as the key.
        const std::string key = line.substr(0, line.find(' '));
        EXPECT_FALSE(store().has_key(key)) << key;
        EXPECT_TRUE(logged(line)) << line;
    }
    // With a valid header, bad lines do not make the file corrupt, so it stays where it is.
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
}

TEST_F(ServicesStore, FlushLeavesOnlyTheFinalFile) {
    // A temporary file left by a crash in the middle of an earlier flush.
    write_text(path_ + ".tmp", "half written");
    store().open(path_);
    store().set_int("Get_Level", 4);
    ASSERT_TRUE(store().flush());
    store().set_int("Get_Level", 5);
    // The second flush has to replace a file that already exists, while the first one created it.
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.txt"});
    store().reset();
    store().open(path_);
    EXPECT_EQ(store().get_int("Get_Level"), 5);
}

TEST_F(ServicesStore, FailedFlushIsLoggedAndKeepsTheOldFile) {
    // A plain file stands where the path needs a folder, so creating the folder fails for every
    // user, root included.
    write_text(dir_ / "blocker", "a file where a folder should be");
    store().open((dir_ / "blocker" / "settings.txt").string());
    store().set_int("Get_Level", 1);
    EXPECT_FALSE(store().flush());
    EXPECT_FALSE(lines_.empty());
    EXPECT_EQ(read_text(dir_ / "blocker"), "a file where a folder should be");
}

TEST_F(ServicesStore, FlushWithoutAFileIsLoggedAndFails) {
    // The reset in SetUp leaves the store without a path. Values can still be set, but flush has
    // nowhere to put them.
    store().set_int("Get_Level", 1);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(ServicesStore, CrashLosesOnlyWhatWasNotFlushed) {
    store().open(path_);
    store().set_int("Get_Level", 2);
    store().set_int("Get_Current_Level", 3);
    ASSERT_TRUE(store().flush());
    store().set_int("Get_Level", 3);
    store().set_bool("isRunMoreThanOnce", true);
    // Goes back to the state of the last successful flush without opening the file again:
    // Get_Level returns from 3 to 2, and a key set only since then disappears.
    store().drop_unflushed();
    EXPECT_EQ(store().get_int("Get_Level"), 2);
    EXPECT_EQ(store().get_int("Get_Current_Level"), 3);
    EXPECT_FALSE(store().has_key("isRunMoreThanOnce"));
}

TEST_F(ServicesStore, AValueOfTheOtherTypeReadsAsTheDefault) {
    store().open(path_);
    store().set_bool("flag", true);
    store().set_int("count", 1);
    // The type is stored with the value and nothing is converted: true does not read as 1, nor 1
    // as true.
    EXPECT_EQ(store().get_int("flag", -1), -1);
    EXPECT_FALSE(store().get_bool("count"));
    store().set_int("flag", 8);  // a set replaces the type too
    EXPECT_EQ(store().get_int("flag"), 8);
    EXPECT_FALSE(store().get_bool("flag"));
}

TEST_F(ServicesStore, KeysWithWhitespaceAreRefused) {
    store().open(path_);
    // Spaces separate the fields of a line and a newline ends it, so such keys could not be read
    // back. "two words int 1" would be a line with too many fields.
    const std::vector<std::string> keys = {"", "two words", "tab\there", "new\nline", " lead"};
    for (const auto& key : keys) {
        lines_.clear();
        store().set_int(key, 1);
        store().set_bool(key, true);
        EXPECT_FALSE(store().has_key(key));
        // One line for the refused set_int and one for the refused set_bool.
        EXPECT_EQ(lines_.size(), 2u) << '"' << key << '"';
    }
    ASSERT_TRUE(store().flush());
    store().reset();
    lines_.clear();
    store().open(path_);
    // A refused key that had still reached the file would be logged as a bad line on this open.
    EXPECT_TRUE(lines_.empty());
}

TEST_F(ServicesStore, CallbacksSeeSetsAndSuccessfulFlushes) {
    std::vector<std::string> sets;
    int flushes = 0;
    // Both callbacks refer to local variables while the store outlives the test, so a reset has to
    // drop them before they could be called again.
    store().on_set = [&](const std::string& k, const std::string& v) { sets.push_back(k + "=" + v); };
    store().on_flush = [&] { ++flushes; };
    // on_set fires even with no file open, and gets the value as text: "-3".
    store().set_int("Get_Level", -3);  // no file yet: the flush fails
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(flushes, 0);
    store().open(path_);
    store().set_bool("a", true);
    store().set_bool("b", false);
    store().set_int("bad key", 1);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(flushes, 1);
    // The refused "bad key" is absent: on_set reports only values that were accepted.
    EXPECT_EQ(sets, (std::vector<std::string>{"Get_Level=-3", "a=true", "b=false"}));

    store().reset();
    EXPECT_TRUE(store().path().empty());
    EXPECT_FALSE(store().on_set);
    EXPECT_FALSE(store().on_flush);
    EXPECT_FALSE(store().has_key("a"));
}

// The environment belongs to the whole process, so both variables are saved before each test and
// put back after it.
class ServicesStoreDefaultPath : public ::testing::Test {
protected:
    void SetUp() override {
        save("XDG_DATA_HOME", &xdg_);
        save("HOME", &home_);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", xdg_);
        restore("HOME", home_);
    }
    struct Saved {
        // Tells an unset variable from an empty one, which the value alone could not, so that
        // restore can unset it again.
        bool set = false;
        std::string value;
    };
    static void save(const char* name, Saved* s) {
        const char* v = std::getenv(name);
        s->set = v != nullptr;
        // Copied at once, because a later setenv may change or free the text getenv points to.
        if (v) s->value = v;
    }
    static void restore(const char* name, const Saved& s) {
        if (s.set)
            setenv(name, s.value.c_str(), 1);
        else
            unsetenv(name);
    }
    Saved xdg_, home_;
};

TEST_F(ServicesStoreDefaultPath, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;  // null: unset
        const char* expected;
    };
    // A trailing slash must not be doubled. An empty or relative XDG_DATA_HOME counts as unset,
    // and the path then falls back to .local/share under HOME.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/defuse/settings.txt"},
        {"/data/xdg/", "/data/xdg/defuse/settings.txt"},
        {"", "/home/player/.local/share/defuse/settings.txt"},
        {nullptr, "/home/player/.local/share/defuse/settings.txt"},
        {"relative/dir", "/home/player/.local/share/defuse/settings.txt"},
    };
    setenv("HOME", "/home/player", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        // The answer changes within one process, so the path must be worked out from the
        // environment on each call and not remembered.
        EXPECT_EQ(eng::SettingsStore::default_path(), c.expected);
    }
}

}  // namespace
