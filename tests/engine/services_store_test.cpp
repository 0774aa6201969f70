// The settings store keeps the player's progress: these tests act out the
// ways a file can go wrong and check that saved values are never lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/settings_file.h"
#include "engine/settings_memory.h"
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
        sink_ = eng::install_log_sink(
            [this](const std::string& tag, const std::string& text) { lines_.push_back(tag + ": " + text); });
    }
    void TearDown() override {
        store().reset();
        sink_.release();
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
        sink_.release();  // the child's lines are its report's
        const eng::LogSink sink = eng::install_log_sink(
            [&text](const std::string&, const std::string& line) { text += "log " + line + "\n"; });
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
    eng::LogSink sink_;  // into lines_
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

// --- two games starting together on one damaged file --------------------------

// The settings file as the second of two games starting together sees it:
// the first game acts (meanwhile) right after this one first read the file,
// before this one does anything about what it read. inside_keep_aside runs
// when the store keeps the file aside, before it does.
class FileSharedAtStart : public eng::SettingsStorage {
public:
    FileSharedAtStart(const std::string& path, std::function<void()> meanwhile,
                      std::function<void()> inside_keep_aside = nullptr)
        : file_(path), meanwhile_(std::move(meanwhile)), inside_keep_aside_(std::move(inside_keep_aside)) {}

    std::string name() const override { return file_.name(); }
    eng::StorageRead read() override {
        eng::StorageRead read = file_.read();
        if (meanwhile_) std::exchange(meanwhile_, nullptr)();
        return read;
    }
    eng::StorageResult write(const std::string& text) override { return file_.write(text); }
    eng::StorageResult keep_aside() override {
        if (inside_keep_aside_) inside_keep_aside_();
        return file_.keep_aside();
    }
    eng::StorageResult begin_save() override { return file_.begin_save(); }
    void end_save() override { file_.end_save(); }

private:
    eng::SettingsFile file_;
    std::function<void()> meanwhile_;
    std::function<void()> inside_keep_aside_;
};

constexpr const char* kDamaged = "not a settings file";

// Whether another process holds the lock on a folder that saves take: a
// lock of this process's own on a second descriptor conflicts the same way.
bool folder_locked(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// Both games found the file damaged. The second looks again, in the turn the
// saves take, and moves aside only what is still damaged: a file the first
// game already moved aside, or replaced with its own save, is left to it,
// and the second plays on and saves normally, keeping the first one's keys.
TEST_F(ServicesStore, ASecondGameOnADamagedFileLeavesWhatTheFirstDidAndSaves) {
    struct Case {
        const char* label;
        std::function<void(const std::string& path)> first_game;
        std::vector<std::string> logged;  // PATH stands for the file's path
        const char* saved;                // the file after the second game's save; null: no save
    };
    const Case cases[] = {
        {"moved aside by the first",
         [](const std::string& path) { eng::SettingsStore().open(path); },
         {"engine: settings: PATH is not a settings file; starting empty",
          "engine: settings: moved PATH aside to PATH.corrupt",
          "engine: settings: PATH is not a settings file; starting empty",
          "engine: settings: PATH is no longer there; nothing is moved aside"},
         "# defuse settings 1\nmine int 1\n"},
        {"moved aside and saved by the first",
         [](const std::string& path) {
             eng::SettingsStore first;
             first.open(path);
             first.set_int("Get_Level", 5);
             first.flush();
         },
         {"engine: settings: PATH is not a settings file; starting empty",
          "engine: settings: moved PATH aside to PATH.corrupt",
          "engine: settings: PATH is not a settings file; starting empty",
          "engine: settings: PATH is a settings file now; it is left as it is"},
         "# defuse settings 1\nGet_Level int 5\nmine int 1\n"},
        // Not a game's doing, but what stands there now cannot be read: it
        // is left as it is, and nothing is saved over it this run.
        {"replaced by a folder",
         [](const std::string& path) {
             fs::rename(path, path + ".old");
             fs::create_directory(path);
         },
         {"engine: settings: PATH is not a settings file; starting empty",
          "engine: settings: cannot read PATH: Is a directory; playing on the defaults, and nothing is saved there "
          "this run"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write_text(path_, kDamaged);
        lines_.clear();
        const std::string path = path_;
        store().open(std::make_unique<FileSharedAtStart>(path_, [&c, path] { c.first_game(path); }));
        std::vector<std::string> expected;
        for (std::string line : c.logged) {
            for (std::size_t at = line.find("PATH"); at != std::string::npos; at = line.find("PATH", at))
                line.replace(at, 4, path_);
            expected.push_back(line);
        }
        EXPECT_EQ(lines_, expected);

        store().set_int("mine", 1);
        if (!c.saved) {
            EXPECT_FALSE(store().flush());
            EXPECT_TRUE(fs::is_directory(path_));
            EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
            continue;
        }
        EXPECT_TRUE(store().flush()) << lines_.back();
        EXPECT_EQ(file_text(path_), c.saved);
        EXPECT_EQ(file_text(path_ + ".corrupt"), kDamaged);
        EXPECT_EQ(folder_entries(), (std::vector<std::string>{"settings.txt", "settings.txt.corrupt"}));
    }
}

// What a load moves aside it moves in the turn every save takes, holding the
// lock on the folder of the file (through a link, the folder it lies in),
// so no other game saves in between.
TEST_F(ServicesStore, ALoadMovesADamagedFileAsideInTheSavesTurn) {
    fs::create_directories(dir_ / "real");
    const std::string behind_link = (dir_ / "real" / "saved.txt").string();
    struct Case {
        const char* label;
        std::string path, file;
    };
    const Case cases[] = {{"the file", path_, path_}, {"a file behind a link", path_ + ".link", behind_link}};
    ASSERT_EQ(::symlink(behind_link.c_str(), (path_ + ".link").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write_text(c.file, kDamaged);
        const std::string folder = fs::path(c.file).parent_path().string();
        bool locked = false;
        store().open(std::make_unique<FileSharedAtStart>(c.path, nullptr, [&] { locked = folder_locked(folder); }));
        EXPECT_TRUE(locked) << "moved aside without the lock on " << folder;
        EXPECT_EQ(file_text(c.file + ".corrupt"), kDamaged);
        EXPECT_FALSE(folder_locked(folder)) << "the lock is kept after the load";
    }
}

// Two games started at the same moment on one damaged file, round after
// round, as two windows opened together: both save, and the damaged text is
// kept once, whole, beside a good file.
TEST_F(ServicesStore, TwoGamesStartingTogetherOnADamagedFileBothSave) {
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write_text(path_, kDamaged);
        // Both wait for the end of one pipe: closed, it lets both go at once.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t pids[2];
        int reports[2];
        for (int i = 0; i < 2; ++i) {
            pids[i] = start_child(
                [this, &go](int report) {
                    ::close(go[1]);
                    char byte;
                    while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
                    }
                    return first_start(report, 1);
                },
                &reports[i]);
            ASSERT_GT(pids[i], 0);
        }
        ::close(go[0]);
        ::close(go[1]);
        for (int i = 0; i < 2; ++i) {
            int raw = 0;
            while (::waitpid(pids[i], &raw, 0) < 0 && errno == EINTR) {
            }
            const std::string said = read_to_end(reports[i]);
            ::close(reports[i]);
            EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << said;
            EXPECT_NE(said.find("\nflushed\n"), std::string::npos) << "game " << i + 1 << " saved nothing: " << said;
        }
        EXPECT_EQ(folder_entries(), (std::vector<std::string>{"settings.txt", "settings.txt.corrupt"}));
        EXPECT_EQ(file_text(path_ + ".corrupt"), kDamaged);
        lines_.clear();
        eng::SettingsStore saved;
        saved.open(path_);
        EXPECT_TRUE(lines_.empty()) << lines_[0];
        EXPECT_TRUE(saved.get_bool("isRunMoreThanOnce"));
    }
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
    // The second flush has to replace a file that already exists, while the first one created it.
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.txt"});
    store().reset();
    store().open(path_);
    EXPECT_EQ(store().get_int("Get_Level"), 5);
}

// --- what a save finds at its temporary path ------------------------------------

// The temporary file beside the settings file is the store's own, but a
// person, a backup tool or another program may leave anything there. Each
// maker puts one kind at temp; `outside` is a folder beside the settings
// folder, whose files a save must never touch. "" when it did, else why it
// cannot here (the case is skipped).
struct StaleTemp {
    const char* name;
    std::string (*make)(const std::string& temp, const std::string& outside);
    bool stays = false;  // a folder with files in it is not the store's to remove
};

void PrintTo(const StaleTemp& kind, std::ostream* os) { *os << kind.name; }

std::string link_to(const std::string& to, const std::string& at) {
    return ::symlink(to.c_str(), at.c_str()) == 0 ? "" : error_text("symlink");
}

const StaleTemp kStaleTemps[] = {
    {"LinkToAMissingFile",
     [](const std::string& temp, const std::string& outside) { return link_to(outside + "/not-there", temp); }},
    {"LinkToAFileElsewhere",
     [](const std::string& temp, const std::string& outside) { return link_to(outside + "/kept.txt", temp); }},
    {"LinkToAFolderElsewhere",
     [](const std::string& temp, const std::string& outside) { return link_to(outside, temp); }},
    {"LinkToTheSettingsFile",
     [](const std::string& temp, const std::string&) { return link_to("settings.txt", temp); }},
    {"HardLinkToAFileElsewhere",
     [](const std::string& temp, const std::string& outside) {
         return ::link((outside + "/kept.txt").c_str(), temp.c_str()) == 0 ? "" : error_text("link");
     }},
    {"Fifo", [](const std::string& temp, const std::string&) { return make_fifo(temp); }},
    {"Socket", [](const std::string& temp, const std::string&) { return make_socket(temp); }},
    {"EmptyFolder", [](const std::string& temp,
                       const std::string&) { return ::mkdir(temp.c_str(), 0755) == 0 ? "" : error_text("mkdir"); }},
    {"FolderWithFiles",
     [](const std::string& temp, const std::string&) {
         if (::mkdir(temp.c_str(), 0755) != 0) return error_text("mkdir");
         write_text(temp + "/inside", "not the store's");
         return std::string();
     },
     true},
    {"FileOfOldData",
     [](const std::string& temp, const std::string&) {
         write_text(temp, "# defuse settings 1\nGet_Level int 1\n");
         return std::string();
     }},
};

class ServicesStoreStaleTemp : public ServicesStore, public ::testing::WithParamInterface<StaleTemp> {};

// Whatever stands at the temporary path never stops a save while the folder
// can be written: the save lands in the settings file, nothing is written
// through a link, and nothing outside the settings folder changes. What
// stood there is gone afterwards, unless it is a folder that holds files.
TEST_P(ServicesStoreStaleTemp, NeverStopsASaveNorReachesOutsideTheFolder) {
    const StaleTemp& kind = GetParam();
    const fs::path settings = dir_ / "game";
    const fs::path outside = dir_ / "elsewhere";
    fs::create_directories(settings);
    fs::create_directories(outside);
    write_text(outside / "kept.txt", "another program's file");
    const std::string file = (settings / "settings.txt").string();
    const std::string temp = file + ".tmp";
    write_text(file, "# defuse settings 1\nGet_Level int 4\n");
    const std::string why = kind.make(temp, outside.string());
    if (!why.empty()) GTEST_SKIP() << "cannot make " << kind.name << " here: " << why;
    const PathState kept = state_of((outside / "kept.txt").string());
    const PathState stale = state_of(temp);

    store().open(file);
    store().set_int("Get_Level", 5);
    ASSERT_TRUE(store().flush()) << (lines_.empty() ? "" : lines_[0]);
    store().set_int("Get_Current_Level", 6);
    ASSERT_TRUE(store().flush()) << (lines_.empty() ? "" : lines_[0]);
    EXPECT_TRUE(lines_.empty()) << lines_[0];

    EXPECT_EQ(file_text(file), "# defuse settings 1\nGet_Current_Level int 6\nGet_Level int 5\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(state_of((outside / "kept.txt").string()), kept);
    EXPECT_EQ(file_text(outside / "kept.txt"), "another program's file");
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(outside)) out.push_back(e.path().filename().string());
    EXPECT_EQ(out, std::vector<std::string>{"kept.txt"});
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(settings)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    if (kind.stays) {
        EXPECT_EQ(names, (std::vector<std::string>{"settings.txt", "settings.txt.tmp"}));
        EXPECT_EQ(state_of(temp), stale);
        EXPECT_EQ(file_text(temp + "/inside"), "not the store's");
    } else {
        EXPECT_EQ(names, std::vector<std::string>{"settings.txt"});
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ServicesStoreStaleTemp, ::testing::ValuesIn(kStaleTemps),
                         [](const ::testing::TestParamInfo<StaleTemp>& info) { return std::string(info.param.name); });

// Another process may save the file between this store's load and its
// flush: the flush reads the file again, keeps the keys only the file holds,
// and lets the merge rule the store was opened with decide the rest; what it
// changes is written and kept without a set of its own.
TEST_F(ServicesStore, AFlushMergesWhatTheFileHoldsAtThatMoment) {
    std::vector<std::string> seen;
    eng::SettingsRules rules;
    rules.merge = [&seen](const eng::SettingsValues& file, eng::SettingsValues& values) {
        seen.push_back("file shared " + std::to_string(file.get_int("shared", -1)) + ", mine " +
                       std::to_string(file.get_int("mine", -1)) + "; values theirs " +
                       std::to_string(values.get_int("theirs", -1)));
        values.set_int("shared", std::max(file.get_int("shared"), values.get_int("shared")));
    };
    store().open(path_, rules);
    store().set_int("mine", 1);
    store().set_int("shared", 4);
    std::vector<std::string> sets;
    const eng::StoreSetObserver watch(store().on_set, [&sets](const std::string& key, const std::string& value) {
        sets.push_back(key + "=" + value);
    });
    {
        eng::SettingsStore other;  // a second game on the same file
        other.open(path_);
        other.set_int("theirs", 5);
        other.set_int("shared", 9);
        ASSERT_TRUE(other.flush());
    }
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(seen, std::vector<std::string>{"file shared 9, mine -1; values theirs 5"});
    EXPECT_TRUE(sets.empty()) << (sets.empty() ? "" : sets[0]);
    EXPECT_EQ(store().get_int("shared"), 9);
    EXPECT_EQ(store().get_int("theirs"), 5);
    EXPECT_EQ(file_text(path_), "# defuse settings 1\nmine int 1\nshared int 9\ntheirs int 5\n");

    // With the file gone, the merge sees nothing.
    fs::remove(path_);
    seen.clear();
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(seen, std::vector<std::string>{"file shared -1, mine -1; values theirs 5"});

    // A store opened without rules keeps the keys only the file holds; for
    // the others its own values win.
    store().open(path_);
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
    EXPECT_EQ(seen.size(), 1u) << "the rules of the last open are gone with it";

    // The rules go with the file: a reset forgets them.
    store().open(path_, rules);
    EXPECT_TRUE(store().rules().merge);
    store().reset();
    EXPECT_FALSE(store().rules().merge);
}

// A save never writes what a load would refuse. A file just under 1 MiB of
// keys the store's owner does not use (another program's) still takes the
// owner's own keys: other keys go, the last first and no more than needed,
// with one line that says how many; the owner's keys all stay, wherever they
// sort.
TEST_F(ServicesStore, ASaveNeverOutgrowsWhatALoadReads) {
    constexpr std::size_t kReadLimit = 1u << 20;
    auto other = [](int i) { return eng::format("other_%07d", i); };
    std::string text = "# defuse settings 1\n";
    int others = 0;
    for (; text.size() + 24 <= kReadLimit; ++others) text += other(others) + " int 1\n";
    write_text(path_, text);

    eng::SettingsRules rules;
    rules.own_keys = {"Get_Level", "isRunMoreThanOnce", "zz_own", std::string(kReadLimit, 'k')};
    store().open(path_, rules);
    ASSERT_TRUE(lines_.empty()) << lines_[0];
    ASSERT_TRUE(store().has_key(other(others - 1)));
    store().set_bool("isRunMoreThanOnce", true);
    store().set_int("Get_Level", 5);
    store().set_int("zz_own", 7);
    ASSERT_TRUE(store().flush());

    const std::string written = file_text(path_);
    EXPECT_LE(written.size(), kReadLimit);
    const std::size_t added = std::string("isRunMoreThanOnce bool true\nGet_Level int 5\nzz_own int 7\n").size();
    const std::size_t line = other(0).size() + std::string(" int 1\n").size();
    const int dropped = static_cast<int>((text.size() + added - kReadLimit + line - 1) / line);
    EXPECT_EQ(lines_, std::vector<std::string>{eng::format(
                          "engine: settings: %s would pass 1 MiB; %d keys the game does not use dropped, the last "
                          "first, so that it can be read again",
                          path_.c_str(), dropped)});
    EXPECT_GT(written.size() + line, kReadLimit) << "more keys were dropped than needed";
    EXPECT_FALSE(store().has_key(other(others - dropped)));
    EXPECT_TRUE(store().has_key(other(others - dropped - 1)));

    lines_.clear();
    eng::SettingsStore again;
    again.open(path_);
    EXPECT_TRUE(lines_.empty()) << lines_[0];
    EXPECT_TRUE(again.get_bool("isRunMoreThanOnce"));
    EXPECT_EQ(again.get_int("Get_Level"), 5);
    EXPECT_EQ(again.get_int("zz_own"), 7);
    EXPECT_TRUE(again.has_key(other(0)));
    EXPECT_TRUE(again.has_key(other(others - dropped - 1)));
    EXPECT_FALSE(again.has_key(other(others - dropped)));

    // Once it fits, a save drops nothing more.
    store().set_int("Get_Level", 6);
    ASSERT_TRUE(store().flush());
    EXPECT_TRUE(lines_.empty()) << lines_[0];
    EXPECT_EQ(file_text(path_).size(), written.size());

    // Keys of the owner's own that could never fit are not saved at all.
    store().set_int(std::string(kReadLimit, 'k'), 1);
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(logged(path_ + " not saved: it would pass 1 MiB with the game's own keys alone"))
        << (lines_.empty() ? "" : lines_[0]);
    EXPECT_EQ(file_text(path_).size(), written.size());
}

// The line counts what went, in words a player reads: one key, two keys.
TEST_F(ServicesStore, TheLineForDroppedKeysCountsThem) {
    constexpr std::size_t kReadLimit = 1u << 20;
    const std::size_t line = std::string("other_0000000 int 1\n").size();
    for (const int dropped : {1, 2}) {
        SCOPED_TRACE(std::to_string(dropped) + " dropped");
        std::string text = "# defuse settings 1\n";
        for (int i = 0; text.size() + line <= kReadLimit; ++i) text += eng::format("other_%07d int 1\n", i);
        write_text(path_, text);
        // An own key whose line passes the limit by one byte more than
        // dropped - 1 other lines.
        const std::size_t past = kReadLimit - text.size() + line * static_cast<std::size_t>(dropped - 1) + 1;
        const std::string own(past - std::string(" int 1\n").size(), 'k');
        eng::SettingsRules rules;
        rules.own_keys = {own};
        store().open(path_, rules);
        store().set_int(own, 1);
        lines_.clear();
        ASSERT_TRUE(store().flush());
        const char* keys = dropped == 1 ? "1 key" : "2 keys";
        EXPECT_EQ(lines_, std::vector<std::string>{eng::format(
                              "engine: settings: %s would pass 1 MiB; %s the game does not use dropped, the last "
                              "first, so that it can be read again",
                              path_.c_str(), keys)});
        store().reset();
    }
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
    eng::StoreSetObserver watch_sets(store().on_set,
                                     [&](const std::string& k, const std::string& v) { sets.push_back(k + "=" + v); });
    eng::StoreFlushObserver watch_flushes(store().on_flush, [&] { ++flushes; });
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

    // A reset forgets the file and the values; the observers are their
    // installers' until those let them go.
    store().reset();
    EXPECT_TRUE(store().path().empty());
    EXPECT_FALSE(store().has_key("a"));
    store().set_bool("a", true);
    EXPECT_EQ(sets.back(), "a=true");
    watch_sets.release();
    watch_flushes.release();
    EXPECT_FALSE(store().on_set.taken());
    EXPECT_FALSE(store().on_flush.taken());
}

// --- over storage that is not a file ------------------------------------------

// Texts kept by key in memory, as a web page's localStorage keeps them. The
// store's rules are the file's: nothing stored is a new store, a damaged text
// is kept aside and never lost, storage that cannot be read is never written
// over that run, and a save that fails says so and keeps the values in memory.
constexpr const char* kKey = "defuse-settings";
constexpr const char* kStoredProgress = "# defuse settings 1\nGet_Current_Level int 6\nGet_Level int 5\n";

class StoreOverMemory : public ServicesStore {
protected:
    // The store opened on the shelf, as a page does at every load.
    void open() { store().open(std::make_unique<eng::MemoryStorage>(shelf_, kKey)); }
    std::string held(const std::string& key = kKey) const {
        const auto it = shelf_->items.find(key);
        return it == shelf_->items.end() ? "(nothing)" : it->second;
    }
    // What a first start does: the defaults set, then a save.
    bool start_first_run() {
        store().set_bool("isRunMoreThanOnce", true);
        store().set_int("Get_Level", 0);
        store().set_int("Get_Current_Level", 1);
        return store().flush();
    }

    std::shared_ptr<eng::MemoryShelf> shelf_ = std::make_shared<eng::MemoryShelf>();
};

// Nothing stored is a first run; what a save writes is the very text a
// settings file holds, and the next load (a reload) reads it back.
TEST_F(StoreOverMemory, NothingStoredIsANewStoreAndASaveWritesTheFilesText) {
    open();
    EXPECT_FALSE(store().has_key("isRunMoreThanOnce"));
    EXPECT_EQ(store().path(), kKey);
    store().set_int("Get_Level", 3);
    store().set_int("Get_Current_Level", 4);
    store().set_bool("isRunMoreThanOnce", true);
    ASSERT_TRUE(store().flush());

    eng::SettingsStore file;
    file.open(path_);
    file.set_bool("isRunMoreThanOnce", true);
    file.set_int("Get_Current_Level", 4);
    file.set_int("Get_Level", 3);
    ASSERT_TRUE(file.flush());
    EXPECT_EQ(held(), file_text(path_));

    store().reset();
    open();
    EXPECT_EQ(store().get_int("Get_Level"), 3);
    EXPECT_EQ(store().get_int("Get_Current_Level"), 4);
    EXPECT_TRUE(lines_.empty()) << lines_[0];
}

// A damaged text is moved aside under the first free name, never deleted;
// the store starts empty and its next save writes a good text.
TEST_F(StoreOverMemory, ADamagedTextIsKeptAsideAndTheNextSaveWritesAGoodOne) {
    const std::vector<std::string> damaged = {"Get_Level int 9\n", "", "# defuse settings 2\nGet_Level int 9\n"};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        shelf_->items[kKey] = damaged[i];
        lines_.clear();
        open();
        const std::string aside = i == 0 ? "defuse-settings.corrupt" : "defuse-settings.corrupt." + std::to_string(i);
        EXPECT_EQ(lines_,
                  (std::vector<std::string>{"engine: settings: defuse-settings is not a settings file; starting empty",
                                            "engine: settings: moved defuse-settings aside to " + aside}));
        EXPECT_EQ(held(aside), damaged[i]);
        EXPECT_EQ(held(), "(nothing)");
        EXPECT_FALSE(store().has_key("Get_Level"));
        ASSERT_TRUE(start_first_run());
        EXPECT_EQ(held(),
                  "# defuse settings 1\nGet_Current_Level int 1\nGet_Level int 0\nisRunMoreThanOnce bool true\n");
    }
    EXPECT_EQ(shelf_->items.size(), damaged.size() + 1);
}

// Storage that cannot be read when the game starts (disabled, refused to
// the page, a text over 1 MiB) may still hold the player's progress: one
// clear line, the defaults, and no save writes over it until the next load,
// even once it could be read again.
TEST_F(StoreOverMemory, StorageThatCannotBeReadAtStartIsNeverWrittenThatRun) {
    struct Case {
        const char* label;
        const char* unreadable;  // the shelf's words, or null
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"disabled", "the browser refuses storage to this page", kStoredProgress,
         "the browser refuses storage to this page"},
        {"over 1 MiB", nullptr, std::string(kStoredProgress) + std::string(1u << 20, '\n'),
         "larger than 1 MiB, too large for a settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        shelf_->items = {{kKey, c.text}};
        shelf_->unreadable = c.unreadable ? c.unreadable : "";
        lines_.clear();
        open();
        EXPECT_EQ(lines_,
                  std::vector<std::string>{std::string("engine: settings: cannot read defuse-settings: ") + c.why +
                                           "; playing on the defaults, and nothing is saved there this run"});
        EXPECT_FALSE(store().has_key("Get_Level"));
        shelf_->unreadable.clear();
        lines_.clear();
        EXPECT_FALSE(start_first_run());
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(lines_, std::vector<std::string>(2,
                                                   "engine: settings: defuse-settings not saved: it could not be read "
                                                   "when the game started; the game plays on with the values in "
                                                   "memory"));
        EXPECT_EQ(store().get_int("Get_Level", -1), 0) << "the values stay in memory";
        EXPECT_EQ(shelf_->items, (std::map<std::string, std::string>{{kKey, c.text}}));
    }
    shelf_->items = {{kKey, kStoredProgress}};
    open();
    EXPECT_EQ(store().get_int("Get_Level"), 5);
}

// Storage that is full or refuses writes: the save fails with a clear line,
// the game plays on with its values in memory, and the text stored before
// stays whole. A later save that fits goes through.
TEST_F(StoreOverMemory, AWriteThatFailsKeepsTheOldTextAndTheValuesInMemory) {
    shelf_->items = {{kKey, kStoredProgress}};
    open();
    shelf_->quota = shelf_->used();  // not a byte more
    store().set_bool("isRunMoreThanOnce", true);
    lines_.clear();
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(lines_, std::vector<std::string>{"engine: settings: defuse-settings not saved: the storage is full; the "
                                               "game plays on with the values in memory"});
    EXPECT_EQ(held(), kStoredProgress);
    EXPECT_TRUE(store().get_bool("isRunMoreThanOnce"));

    shelf_->quota = SIZE_MAX;
    shelf_->unwritable = "the storage is disabled";
    lines_.clear();
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(lines_, std::vector<std::string>{"engine: settings: defuse-settings not saved: the storage is disabled; "
                                               "the game plays on with the values in memory"});
    EXPECT_EQ(held(), kStoredProgress);

    shelf_->unwritable.clear();
    lines_.clear();
    ASSERT_TRUE(store().flush());
    EXPECT_TRUE(lines_.empty()) << lines_[0];
    EXPECT_EQ(held(), std::string(kStoredProgress) + "isRunMoreThanOnce bool true\n");
}

// A damaged text that cannot be kept aside (the storage is full, or every
// name is taken) is left as it is, and no save writes over it that run.
TEST_F(StoreOverMemory, ADamagedTextThatCannotBeKeptAsideIsNeverWrittenOver) {
    struct Case {
        const char* label;
        void (*fill)(eng::MemoryShelf& shelf);
        const char* why;
    };
    const Case cases[] = {
        {"full", [](eng::MemoryShelf& shelf) { shelf.quota = shelf.used(); },
         "cannot move defuse-settings aside: the storage is full"},
        {"no free name",
         [](eng::MemoryShelf& shelf) {
             shelf.items["defuse-settings.corrupt"] = "taken";
             for (int n = 1; n <= 9999; ++n) shelf.items["defuse-settings.corrupt." + std::to_string(n)] = "taken";
         },
         "no free name to move defuse-settings aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        *shelf_ = eng::MemoryShelf();
        shelf_->items[kKey] = "not a settings text";
        c.fill(*shelf_);
        const auto before = shelf_->items;
        lines_.clear();
        open();
        EXPECT_EQ(lines_,
                  (std::vector<std::string>{"engine: settings: defuse-settings is not a settings file; starting empty",
                                            std::string("engine: settings: ") + c.why +
                                                "; it is left as it is, and nothing is saved there this run"}));
        lines_.clear();
        EXPECT_FALSE(start_first_run());
        EXPECT_EQ(lines_, std::vector<std::string>{"engine: settings: defuse-settings not saved: it is not a settings "
                                                   "file and could not be moved aside; the game plays on with the "
                                                   "values in memory"});
        EXPECT_TRUE(shelf_->items == before) << "the storage changed";
    }
}

// Another page (a second tab) saved between this store's load and its save:
// the save reads the storage again and merges; a text another page damaged
// meanwhile is kept aside first.
TEST_F(StoreOverMemory, ASaveReadsTheStorageAgainAndKeepsWhatAnotherPageSaved) {
    eng::SettingsRules rules;
    rules.merge = [](const eng::SettingsValues& stored, eng::SettingsValues& values) {
        values.set_int("Get_Level", std::max(stored.get_int("Get_Level"), values.get_int("Get_Level")));
    };
    store().open(std::make_unique<eng::MemoryStorage>(shelf_, kKey), rules);
    {
        eng::SettingsStore other;
        other.open(std::make_unique<eng::MemoryStorage>(shelf_, kKey));
        other.set_int("Get_Level", 7);
        other.set_bool("theirs", true);
        ASSERT_TRUE(other.flush());
    }
    store().set_int("Get_Level", 2);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(held(), "# defuse settings 1\nGet_Level int 7\ntheirs bool true\n");

    shelf_->items[kKey] = "damaged by another page";
    lines_.clear();
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(lines_,
              (std::vector<std::string>{"engine: settings: defuse-settings is not a settings file now",
                                        "engine: settings: moved defuse-settings aside to defuse-settings.corrupt"}));
    EXPECT_EQ(held("defuse-settings.corrupt"), "damaged by another page");
    EXPECT_EQ(held(), "# defuse settings 1\nGet_Level int 7\ntheirs bool true\n");

    // Storage that became unreadable since the load is left as it is.
    shelf_->unreadable = "the browser refuses storage to this page";
    lines_.clear();
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(lines_, std::vector<std::string>{"engine: settings: defuse-settings not saved: cannot read it now: the "
                                               "browser refuses storage to this page; it is left as it is; the game "
                                               "plays on with the values in memory"});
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
