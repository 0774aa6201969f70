// The settings store keeps the player's progress: these tests act out the
// ways a file can go wrong and check that saved values are never lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

void write_text(const fs::path& path, const std::string& text) { write_text_file(path.string(), text); }

class ServicesStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        path_ = (dir_ / "settings.txt").string();
        store().reset();
        eng::set_log_sink(
            [this](const std::string& tag, const std::string& text) { lines_.push_back(tag + ": " + text); });
    }
    void TearDown() override {
        store().reset();
        eng::set_log_sink(nullptr);
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
    bool logged(const std::string& part) const {
        for (const auto& line : lines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // In a child: the store opened as a game's first start opens it, the
    // defaults set and flushed `flushes` times; reports what it logged and
    // whether each flush wrote.
    int first_start(int report, int flushes) {
        std::string text;
        eng::set_log_sink([&text](const std::string&, const std::string& line) { text += "log " + line + "\n"; });
        store().open(path_);
        text += store().has_key("Get_Level") ? "has progress\n" : "no progress\n";
        store().set_bool("isRunMoreThanOnce", true);
        store().set_int("Get_Level", 0);
        store().set_int("Get_Current_Level", 1);
        for (int i = 0; i < flushes; ++i) text += store().flush() ? "flushed\n" : "not flushed\n";
        write_report(report, text);
        return 0;
    }

    fs::path dir_;
    TempFolder folder_{"store"};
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

    store().reset();
    store().open(path_);
    EXPECT_TRUE(store().get_bool("isRunMoreThanOnce"));
    EXPECT_TRUE(store().has_key("muted"));
    EXPECT_FALSE(store().get_bool("muted", true));
    EXPECT_EQ(store().get_int("Get_Level"), 7);
    EXPECT_EQ(store().get_int("lowest"), INT32_MIN);
    EXPECT_EQ(store().get_int("highest"), INT32_MAX);
    EXPECT_TRUE(lines_.empty());

    const std::string text = file_text(path_);
    EXPECT_EQ(text.rfind("# defuse settings 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("Get_Level int 7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("isRunMoreThanOnce bool true\n"), std::string::npos) << text;
}

TEST_F(ServicesStore, MissingFileIsANewStoreAndFlushMakesItsFolders) {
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
    const std::vector<CorruptCase> cases = {
        {"garbage", "Get_Level int 9\n"},  // no header
        {"empty", ""},
        {"binary", std::string("\x00\x01\xff\xfe# defuse", 12)},
        {"other version", "# defuse settings 2\nGet_Level int 9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        lines_.clear();
        write_text(path_, c.content);

        store().open(path_);
        EXPECT_FALSE(store().has_key("Get_Level"));
        EXPECT_TRUE(logged(path_)) << "no log line names the file";
        ASSERT_TRUE(fs::exists(path_ + ".corrupt"));
        EXPECT_EQ(file_text(path_ + ".corrupt"), c.content);
        EXPECT_FALSE(fs::exists(path_));

        // The next save writes a good file next to the kept one.
        store().set_int("Get_Level", 2);
        ASSERT_TRUE(store().flush());
        store().reset();
        lines_.clear();
        store().open(path_);
        EXPECT_EQ(store().get_int("Get_Level"), 2);
        EXPECT_TRUE(lines_.empty());
        EXPECT_EQ(file_text(path_ + ".corrupt"), c.content);
    }
}

TEST_F(ServicesStore, ASecondCorruptFileDoesNotReplaceTheFirst) {
    write_text(path_, "first bad file");
    store().open(path_);
    write_text(path_, "second bad file");
    store().open(path_);
    write_text(path_, "third bad file");
    store().open(path_);
    EXPECT_EQ(file_text(path_ + ".corrupt"), "first bad file");
    EXPECT_EQ(file_text(path_ + ".corrupt.1"), "second bad file");
    EXPECT_EQ(file_text(path_ + ".corrupt.2"), "third bad file");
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
        EXPECT_FALSE(logged("aside"));
        EXPECT_FALSE(store().has_key("isRunMoreThanOnce"));
        store().set_bool("isRunMoreThanOnce", true);
        store().set_int("Get_Level", 0);
        EXPECT_EQ(store().get_int("Get_Level", -1), 0);
        lines_.clear();
        EXPECT_FALSE(store().flush());
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(lines_.size(), 2u);
        EXPECT_TRUE(logged(c.path + " not saved: it could not be read"));
    }
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.txt"});
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(file_text(fs::path(folder) / "inside"), "kept");

    // The next file opened is saved as usual.
    const std::string other = (dir_ / "other.txt").string();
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
    const ChildResult child = run_in_child([this](int report) { return first_start(report, 1); }, true);
    if (child.exited && child.status == kCannotRunAsOrdinaryUser) GTEST_SKIP() << child.output;
    ASSERT_TRUE(child.exited && child.status == 0) << child.output;
    EXPECT_NE(child.output.find("log settings: cannot read " + path_ + ": Permission denied"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("no progress\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("not flushed\n"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("aside"), std::string::npos) << child.output;

    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.txt"});
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(file_text(path_), saved);
    store().open(path_);
    EXPECT_EQ(store().get_int("Get_Level"), 5);
    EXPECT_EQ(store().get_int("Get_Current_Level"), 6);
}

// --- paths that are not a settings file --------------------------------------

// What stands at a path, to tell that it was left exactly as it was.
struct PathState {
    bool there = false;
    mode_t mode = 0;
    ino_t inode = 0;
    dev_t device = 0;
    off_t size = 0;
    std::string link;  // a symbolic link's text
    bool operator==(const PathState& o) const {
        return there == o.there && mode == o.mode && inode == o.inode && device == o.device && size == o.size &&
               link == o.link;
    }
};

std::ostream& operator<<(std::ostream& os, const PathState& s) {
    if (!s.there) return os << "nothing";
    return os << "mode " << std::oct << s.mode << std::dec << " inode " << s.inode << " device " << s.device << " size "
              << s.size << (s.link.empty() ? "" : " link to " + s.link);
}

PathState state_of(const std::string& path) {
    PathState state;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return state;
    state.there = true;
    state.mode = st.st_mode;
    state.inode = st.st_ino;
    state.device = st.st_rdev;
    state.size = st.st_size;
    if (S_ISLNK(st.st_mode)) {
        char buffer[4096];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n > 0) state.link.assign(buffer, static_cast<std::size_t>(n));
    }
    return state;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each maker puts one kind of thing at a path; "" when it did, else why it
// cannot here (the case is skipped).
std::string error_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string make_fifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0 ? "" : error_text("mkfifo"); }

std::string make_device(const std::string& path, unsigned minor) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) return "";
    return error_text("mknod (a device node needs root, or CAP_MKNOD)");
}

std::string make_socket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return error_text("socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        ::close(fd);
        return "the path is too long for a socket";
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const std::string why = bound ? "" : error_text("bind");
    ::close(fd);
    return why;
}

// A terabyte of nothing: to a reader that does not stop, a file without end.
std::string make_endless_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return error_text("open");
    const bool sized = ::ftruncate(fd, off_t{1} << 40) == 0;
    const std::string why = sized ? "" : error_text("ftruncate to 1 TiB");
    ::close(fd);
    return why;
}

// A good settings file but for its length.
std::string make_long_file(const std::string& path) {
    write_text(path, "# defuse settings 1\nGet_Level int 5\nGet_Current_Level int 6\n" + std::string(1u << 20, '\n'));
    return "";
}

struct PathKind {
    const char* name;
    const char* reason;  // what the log says it is
    std::string (*make)(const std::string& path);
};

void PrintTo(const PathKind& kind, std::ostream* os) { *os << kind.name; }

const PathKind kPathKinds[] = {
    {"Fifo", "a FIFO, not a regular file", make_fifo},
    {"EmptyDevice", "a character device, not a regular file",
     [](const std::string& path) { return make_device(path, 3); }},  // a null device
    {"EndlessDevice", "a character device, not a regular file",
     [](const std::string& path) { return make_device(path, 5); }},  // a zero device
    {"LinkToDevZero", "a character device, not a regular file",
     [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0 ? "" : error_text("symlink"); }},
    {"Socket", "a socket, not a regular file", make_socket},
    {"FileWithoutEnd", "larger than 1 MiB, too large for a settings file", make_endless_file},
    {"FileOverOneMiB", "larger than 1 MiB, too large for a settings file", make_long_file},
};

class ServicesStorePathKind : public ServicesStore, public ::testing::WithParamInterface<PathKind> {};

// The store in a child that is killed if it hangs (a FIFO's open waits for a
// writer) or reads without end (a zero device eats all memory).
TEST_P(ServicesStorePathKind, IsNeverWaitedOnNorReadWithoutEndAndIsLeftAsItIs) {
    const PathKind& kind = GetParam();
    const std::string why = kind.make(path_);
    if (!why.empty()) GTEST_SKIP() << "cannot make " << kind.name << " here: " << why;
    const PathState before = state_of(path_);
    const std::string text_before = S_ISREG(before.mode) && before.size < (2 << 20) ? file_text(path_) : "";

    const ChildResult child =
        run_in_child([this](int report) { return first_start(report, 2); }, ChildLimits{20.0, 1024});
    ASSERT_EQ(child.stopped, "") << "the store hung or read without end";
    ASSERT_TRUE(child.exited && child.status == 0) << child.output;
    const std::string logged = "log settings: cannot read " + path_ + ": " + kind.reason +
                               "; playing on the defaults, and nothing is saved there this run\n";
    EXPECT_EQ(child.output.find(logged), 0u) << child.output;
    EXPECT_EQ(count_of(child.output, "cannot read"), 1u) << "logged once: " << child.output;
    EXPECT_EQ(count_of(child.output, "not saved: it could not be read"), 2u) << child.output;
    EXPECT_NE(child.output.find("no progress\nlog"), std::string::npos) << child.output;
    EXPECT_EQ(count_of(child.output, "\nnot flushed\n"), 2u) << child.output;
    EXPECT_EQ(child.output.find("aside"), std::string::npos) << child.output;

    EXPECT_EQ(state_of(path_), before);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.txt"});
    if (!text_before.empty()) {
        EXPECT_TRUE(file_text(path_) == text_before) << "the file was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ServicesStorePathKind, ::testing::ValuesIn(kPathKinds),
                         [](const ::testing::TestParamInfo<PathKind>& info) { return std::string(info.param.name); });

// A save through a symbolic link replaces the file at the end of the link,
// through a temporary file beside that file; the link itself stays.
TEST_F(ServicesStore, ASaveThroughALinkWritesItsTargetAndTheLinkStays) {
    struct Case {
        const char* label;
        bool relative;
        bool second_link;  // the path links to a link to the file
        bool file_there;
    };
    const Case cases[] = {
        {"a link to the file", false, false, true},
        {"a relative link", true, false, true},
        {"a link to a link", false, true, true},
        {"a link to a file not there yet", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "real");
        const std::string file = (dir_ / "real" / "saved.txt").string();
        const std::string second = (dir_ / "second").string();
        if (c.file_there) write_text(file, "# defuse settings 1\nGet_Level int 5\nmuted bool true\n");
        if (c.second_link) {
            ASSERT_EQ(::symlink(file.c_str(), second.c_str()), 0);
        }
        const std::string to = c.second_link ? second : c.relative ? "real/saved.txt" : file;
        ASSERT_EQ(::symlink(to.c_str(), path_.c_str()), 0);
        const PathState link = state_of(path_), link2 = state_of(second);

        store().open(path_);
        EXPECT_EQ(store().get_int("Get_Level"), c.file_there ? 5 : 0);
        store().set_int("Get_Level", 7);
        ASSERT_TRUE(store().flush());
        store().set_int("Get_Current_Level", 8);
        ASSERT_TRUE(store().flush());

        EXPECT_EQ(state_of(path_), link) << "the link was replaced";
        EXPECT_EQ(state_of(second), link2);
        EXPECT_EQ(file_text(file), std::string("# defuse settings 1\nGet_Current_Level int 8\nGet_Level int 7\n") +
                                       (c.file_there ? "muted bool true\n" : ""));
        EXPECT_EQ(folder_entries(), (c.second_link ? std::vector<std::string>{"real", "second", "settings.txt"}
                                                   : std::vector<std::string>{"real", "settings.txt"}));
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(dir_ / "real")) beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"saved.txt"});
        EXPECT_TRUE(lines_.empty()) << (lines_.empty() ? "" : lines_[0]);
        store().reset();
        store().open(path_);
        EXPECT_EQ(store().get_int("Get_Level"), 7);
    }
}

// A bad file behind a link is moved aside where it lies; the link stays
// and the next save writes a good file where the bad one was.
TEST_F(ServicesStore, ABadFileBehindALinkIsMovedAsideAndTheLinkStays) {
    fs::create_directories(dir_ / "real");
    const std::string file = (dir_ / "real" / "saved.txt").string();
    write_text(file, "not a settings file");
    ASSERT_EQ(::symlink(file.c_str(), path_.c_str()), 0);
    const PathState link = state_of(path_);

    store().open(path_);
    EXPECT_TRUE(logged("moved " + file + " aside to " + file + ".corrupt"));
    EXPECT_EQ(file_text(file + ".corrupt"), "not a settings file");
    store().set_int("Get_Level", 2);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(state_of(path_), link);
    EXPECT_EQ(file_text(file), "# defuse settings 1\nGet_Level int 2\n");
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"real", "settings.txt"}));
}

// When every name a bad file could be moved aside to is taken, the file
// stays where and what it is, and no save writes over it that run.
TEST_F(ServicesStore, ABadFileWithNoFreeNameToGoToIsNeverWrittenOver) {
    write_text(path_, "not a settings file");
    ASSERT_EQ(::symlink("taken", (path_ + ".corrupt").c_str()), 0);
    for (int n = 1; n <= 9999; ++n) ASSERT_EQ(::symlink("taken", (path_ + ".corrupt." + std::to_string(n)).c_str()), 0);

    store().open(path_);
    EXPECT_TRUE(logged("settings: no free name to move " + path_ +
                       " aside; it is left as it is, and nothing is saved there this run"));
    store().set_bool("isRunMoreThanOnce", true);
    store().set_int("Get_Level", 0);
    lines_.clear();
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(logged(path_ + " not saved: it is not a settings file and could not be moved aside"))
        << (lines_.empty() ? "" : lines_[0]);
    EXPECT_EQ(file_text(path_), "not a settings file");
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(ServicesStore, BadLinesAreLoggedAndIgnoredGoodLinesKept) {
    const std::vector<std::string> bad = {
        "missing_value int",      "not_a_number int x7", "too_big int 99999999999", "bad_bool bool yes",
        "unknown_type float 1.5", "extra_field int 1 2", "half int 12abc",          "just_a_key",
    };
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
        const std::string key = line.substr(0, line.find(' '));
        EXPECT_FALSE(store().has_key(key)) << key;
        EXPECT_TRUE(logged(line)) << line;
    }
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
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.txt"});
    store().reset();
    store().open(path_);
    EXPECT_EQ(store().get_int("Get_Level"), 5);
}

// Another process may save the file between this store's load and its
// flush: the flush reads the file again, keeps the keys only the file holds,
// and lets on_merge decide the rest; what it changes is written and kept
// without a set of its own.
TEST_F(ServicesStore, AFlushMergesWhatTheFileHoldsAtThatMoment) {
    store().open(path_);
    store().set_int("mine", 1);
    store().set_int("shared", 4);
    std::vector<std::string> sets;
    store().on_set = [&sets](const std::string& key, const std::string& value) { sets.push_back(key + "=" + value); };
    {
        eng::SettingsStore other;  // a second game on the same file
        other.open(path_);
        other.set_int("theirs", 5);
        other.set_int("shared", 9);
        ASSERT_TRUE(other.flush());
    }
    std::vector<std::string> seen;
    store().on_merge = [&seen](const eng::SettingsValues& file, eng::SettingsValues& values) {
        seen.push_back("file shared " + std::to_string(file.get_int("shared", -1)) + ", mine " +
                       std::to_string(file.get_int("mine", -1)) + "; values theirs " +
                       std::to_string(values.get_int("theirs", -1)));
        values.set_int("shared", std::max(file.get_int("shared"), values.get_int("shared")));
    };
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(seen, std::vector<std::string>{"file shared 9, mine -1; values theirs 5"});
    EXPECT_TRUE(sets.empty()) << (sets.empty() ? "" : sets[0]);
    EXPECT_EQ(store().get_int("shared"), 9);
    EXPECT_EQ(store().get_int("theirs"), 5);
    EXPECT_EQ(file_text(path_), "# defuse settings 1\nmine int 1\nshared int 9\ntheirs int 5\n");

    // With the file gone, the merge sees nothing; without a merge the store's
    // own values win.
    fs::remove(path_);
    seen.clear();
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(seen, std::vector<std::string>{"file shared -1, mine -1; values theirs 5"});
    store().on_merge = nullptr;
    {
        eng::SettingsStore other;
        other.open(path_);
        other.set_int("shared", 12);
        other.set_bool("new", true);
        ASSERT_TRUE(other.flush());
    }
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(file_text(path_), "# defuse settings 1\nmine int 1\nnew bool true\nshared int 9\ntheirs int 5\n");
    EXPECT_TRUE(lines_.empty()) << (lines_.empty() ? "" : lines_[0]);

    store().on_merge = [](const eng::SettingsValues&, eng::SettingsValues&) {};
    store().reset();
    EXPECT_FALSE(store().on_merge);
}

TEST_F(ServicesStore, FailedFlushIsLoggedAndKeepsTheOldFile) {
    write_text(dir_ / "blocker", "a file where a folder should be");
    store().open((dir_ / "blocker" / "settings.txt").string());
    store().set_int("Get_Level", 1);
    EXPECT_FALSE(store().flush());
    EXPECT_FALSE(lines_.empty());
    EXPECT_EQ(file_text(dir_ / "blocker"), "a file where a folder should be");
}

TEST_F(ServicesStore, FlushWithoutAFileIsLoggedAndFails) {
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
    store().drop_unflushed();
    EXPECT_EQ(store().get_int("Get_Level"), 2);
    EXPECT_EQ(store().get_int("Get_Current_Level"), 3);
    EXPECT_FALSE(store().has_key("isRunMoreThanOnce"));
}

TEST_F(ServicesStore, AValueOfTheOtherTypeReadsAsTheDefault) {
    store().open(path_);
    store().set_bool("flag", true);
    store().set_int("count", 1);
    EXPECT_EQ(store().get_int("flag", -1), -1);
    EXPECT_FALSE(store().get_bool("count"));
    store().set_int("flag", 8);  // a set replaces the type too
    EXPECT_EQ(store().get_int("flag"), 8);
    EXPECT_FALSE(store().get_bool("flag"));
}

TEST_F(ServicesStore, KeysWithWhitespaceAreRefused) {
    store().open(path_);
    const std::vector<std::string> keys = {"", "two words", "tab\there", "new\nline", " lead"};
    for (const auto& key : keys) {
        lines_.clear();
        store().set_int(key, 1);
        store().set_bool(key, true);
        EXPECT_FALSE(store().has_key(key));
        EXPECT_EQ(lines_.size(), 2u) << '"' << key << '"';
    }
    ASSERT_TRUE(store().flush());
    store().reset();
    lines_.clear();
    store().open(path_);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(ServicesStore, CallbacksSeeSetsAndSuccessfulFlushes) {
    std::vector<std::string> sets;
    int flushes = 0;
    store().on_set = [&](const std::string& k, const std::string& v) { sets.push_back(k + "=" + v); };
    store().on_flush = [&] { ++flushes; };
    store().set_int("Get_Level", -3);  // no file yet: the flush fails
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(flushes, 0);
    store().open(path_);
    store().set_bool("a", true);
    store().set_bool("b", false);
    store().set_int("bad key", 1);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(sets, (std::vector<std::string>{"Get_Level=-3", "a=true", "b=false"}));

    store().reset();
    EXPECT_TRUE(store().path().empty());
    EXPECT_FALSE(store().on_set);
    EXPECT_FALSE(store().on_flush);
    EXPECT_FALSE(store().has_key("a"));
}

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
        bool set = false;
        std::string value;
    };
    static void save(const char* name, Saved* s) {
        const char* v = std::getenv(name);
        s->set = v != nullptr;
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
        EXPECT_EQ(eng::SettingsStore::default_path(), c.expected);
    }
}

}  // namespace
