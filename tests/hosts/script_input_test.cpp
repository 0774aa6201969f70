// Scripts that cannot be read, or should not be: each stops the run with
// status 2 and a message that names it, after what ran before it; none
// counts as a clean run, and none costs more memory than a line's cap.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <ios>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/game_reset.h"
#include "engine/engine.h"
#include "hosts/common/script.h"
#include "hosts/headless/runner.h"
#include "tests/support/temp_folder.h"

namespace {

// Hands out its text, then fails the next read as a disk would.
class FailsAfter : public std::streambuf {
public:
    explicit FailsAfter(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override {
        errno = EIO;
        throw std::ios_base::failure("read failed");
    }

private:
    std::string text_;
};

// A stream the case reads its script from, and what keeps it alive.
struct Input {
    std::unique_ptr<std::streambuf> buffer;
    std::unique_ptr<std::istream> stream;
};

Input text(const std::string& script) {
    Input in;
    in.stream = std::make_unique<std::istringstream>(script);
    return in;
}

struct Fault {
    const char* name;
    std::string script;                                  // --script; "DIR" stands for the test's folder
    std::function<Input(const std::string& dir)> stdin;  // for "-"
    std::string message;                                 // all of standard error; "DIR" as above
    std::string ran;                                     // a line the output must hold, or empty for none at all
};

std::string with_dir(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, dir);
    return text;
}

const std::string kLong(100000, 'w');

TEST(ScriptInput, EachFaultStopsTheRunWithStatusTwoAndSaysWhy) {
    TempFolder folder("script-input");
    const std::string dir = folder.path();
    ASSERT_FALSE(dir.empty());
    const std::string line_4096 = "wait 1" + std::string(4096 - 6, ' ');
    const std::vector<Fault> faults = {
        {"a folder given as the script", "DIR", nullptr, "defuse-headless: cannot read script DIR: it is a folder\n",
         ""},
        {"a script that is not there", "DIR/none.txt", nullptr,
         "defuse-headless: cannot read script DIR/none.txt: No such file or directory\n", ""},
        // The file opens, and its first read fails.
        {"a file whose reads fail", "/proc/self/mem", nullptr,
         "defuse-headless: cannot read script /proc/self/mem: Input/output error\n", "0.000 scene LoadingScreen"},
        {"a folder on standard input", "-",
         [](const std::string& d) {
             Input in;
             in.stream = std::make_unique<std::ifstream>(d);
             return in;
         },
         "defuse-headless: cannot read script -: Is a directory\n", "0.000 scene LoadingScreen"},
        {"a read that fails midway", "-",
         [](const std::string&) {
             Input in;
             in.buffer = std::make_unique<FailsAfter>("wait 11.5\ntap 946 60\n");
             in.stream = std::make_unique<std::istream>(in.buffer.get());
             return in;
         },
         "defuse-headless: cannot read script -: Input/output error\n", "11.500 music volume 0.0"},
        {"a line of 100,000 characters", "-", [](const std::string&) { return text("wait 1\n" + kLong + "\n"); },
         "defuse-headless: script line 2: longer than 4096 characters: " + kLong.substr(0, 80) + "...\n",
         "0.000 scene LoadingScreen"},
        {"a line one character over the cap", "-",
         [line_4096](const std::string&) { return text(line_4096 + "1\nwait 1\n"); },
         "defuse-headless: script line 1: longer than 4096 characters: " + line_4096.substr(0, 80) + "...\n",
         "0.000 scene LoadingScreen"},
        {"a hexadecimal wait", "-", [](const std::string&) { return text("wait 0x10\n"); },
         "defuse-headless: script line 1: wait takes seconds from 0 to 86400, not \"0x10\": wait 0x10\n",
         "0.000 scene LoadingScreen"},
        {"a coordinate with an exponent", "-", [](const std::string&) { return text("wait 1\ntap 1e2 5\n"); },
         "defuse-headless: script line 2: \"1e2\" is not a coordinate (expected \"tap X Y\"): tap 1e2 5\n",
         "0.000 scene LoadingScreen"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        reset_game();
        Input in = f.stdin ? f.stdin(dir) : text("");
        std::ostringstream out, err;
        const int status =
            run_headless({"--store", dir + "/settings.txt", "--seed", "3", "--script", with_dir(f.script, dir)},
                         *in.stream, out, err);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(err.str(), with_dir(f.message, dir));
        if (f.ran.empty()) {
            EXPECT_EQ(out.str(), "");
        } else {
            EXPECT_NE(out.str().find("\n" + f.ran + "\n"), std::string::npos) << out.str().substr(0, 2000);
        }
    }
}

// The cap leaves room for any line a person writes: a line of exactly
// 4096 characters, and a last line without its end, still run.
TEST(ScriptInput, LinesUpToTheCapRunToTheEnd) {
    TempFolder folder("script-input");
    std::istringstream in("wait 1" + std::string(4096 - 6, ' ') + "\nwait 0.5\ndump");
    std::ostringstream out, err;
    EXPECT_EQ(run_headless({"--store", folder.path() + "/settings.txt", "--seed", "3", "--script", "-"}, in, out, err),
              0);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("\n1.500 dump scene "), std::string::npos);
}

}  // namespace
