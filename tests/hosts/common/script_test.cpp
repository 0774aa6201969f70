// The runner's script language: what each line means, and the message a
// malformed one gets.
#include <gtest/gtest.h>

#include <string>

#include "hosts/common/script.h"

namespace {

using K = ScriptCommand::Kind;

// Feeds single script lines to parse_script_line and checks the command or the error that results.
// A row of this type holds a line and every field expected from it; fields the command does not
// use are expected to be zero, so stray writes show up. Accepted lines go through expect_reads,
// while the refused ones are tried in loops of their own, each with a fresh command and error.
struct Good {
    const char* line;
    K kind;
    double seconds;
    float x1, y1, x2, y2;
    int moves;
};

// The ASSERT leaves only this helper when a line is refused, so the fields of a failed parse are
// not compared and the caller's loop goes on to the next row. Numbers are compared exactly, which
// works because the rows use values such as 1.5 and 2.25 that binary floating point holds without
// rounding.
void expect_reads(const Good& c) {
    SCOPED_TRACE(c.line);
    ScriptCommand command;
    std::string error;
    ASSERT_TRUE(parse_script_line(c.line, &command, &error)) << error;
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.seconds, c.seconds);
    EXPECT_EQ(command.x1, c.x1);
    EXPECT_EQ(command.y1, c.y1);
    EXPECT_EQ(command.x2, c.x2);
    EXPECT_EQ(command.y2, c.y2);
    EXPECT_EQ(command.moves, c.moves);
}

TEST(ScriptLine, ReadsEveryCommand) {
    // Blank and comment-only lines succeed with kind none rather than failing. The trailing
    // carriage return stands for a line from a file with Windows line endings, where getline
    // leaves it on. 86400 seconds and 0 moves are accepted ends of their ranges; 86401 and -1 are
    // refused in the next test.
    const Good cases[] = {
        {"", K::none, 0, 0, 0, 0, 0, 0},
        {"   # only a comment", K::none, 0, 0, 0, 0, 0, 0},
        {"wait 1.5", K::wait, 1.5, 0, 0, 0, 0, 0},
        {"  wait 0   # nothing", K::wait, 0, 0, 0, 0, 0, 0},
        {"wait 86400", K::wait, 86400, 0, 0, 0, 0, 0},
        {"tap 512 275", K::tap, 0, 512, 275, 0, 0, 0},
        {"down 1.5 -2", K::down, 0, 1.5f, -2, 0, 0, 0},
        {"move 10 20", K::move, 0, 10, 20, 0, 0, 0},
        {"up 30 40", K::up, 0, 30, 40, 0, 0, 0},
        {"drag 100 200 300 400 8", K::drag, 0, 100, 200, 300, 400, 8},
        {"drag 1 2 3 4 0", K::drag, 0, 1, 2, 3, 4, 0},
        {"background", K::background, 0, 0, 0, 0, 0, 0},
        {"foreground", K::foreground, 0, 0, 0, 0, 0, 0},
        {"dump", K::dump, 0, 0, 0, 0, 0, 0},
        {"quit\r", K::quit, 0, 0, 0, 0, 0, 0},
        {"\ttap\t1\t2", K::tap, 0, 1, 2, 0, 0, 0},
    };
    for (const Good& c : cases) expect_reads(c);
}

struct Bad {
    const char* line;
    const char* message;  // part of the error
};

TEST(ScriptLine, MalformedLinesSayWhatIsWrong) {
    const Bad cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"Wait 1", "unknown command \"Wait\""},
        {"wait", "expected \"wait SECONDS\""},
        {"wait 1 2", "expected \"wait SECONDS\""},
        {"wait -1", "wait takes seconds from 0 to 86400"},
        {"wait 86401", "wait takes seconds from 0 to 86400"},
        {"wait soon", "not \"soon\""},
        {"wait nan", "not \"nan\""},
        {"wait inf", "not \"inf\""},
        {"wait 1e999", "not \"1e999\""},
        {"tap 1", "expected \"tap X Y\""},
        {"tap 1 2 3", "expected \"tap X Y\""},
        {"tap 1 y", "\"y\" is not a coordinate"},
        {"tap 12abc 3", "\"12abc\" is not a coordinate"},
        {"down 1e7 0", "is not a coordinate"},
        {"drag 1 2 3 4", "expected \"drag X1 Y1 X2 Y2 MOVES\""},
        {"drag 1 2 3 4 -1", "whole number of moves"},
        {"drag 1 2 3 4 2.5", "whole number of moves"},
        {"drag 1 2 3 4 100001", "whole number of moves"},
        {"dump now", "\"dump\" takes no arguments"},
        {"quit 0", "\"quit\" takes no arguments"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand command;
        // Set beforehand so that a parser storing another kind before it finds the error is caught
        // by the last check.
        command.kind = K::dump;
        std::string error;
        EXPECT_FALSE(parse_script_line(c.line, &command, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(command.kind, K::dump);  // left as it was
    }
}

// Numbers are plain decimals. strtod would also read hexadecimal, exponents,
// inf and nan: "wait 0x10" was 16 seconds.
TEST(ScriptLine, NumbersAreDecimalOnly) {
    // Each line has the right number of arguments for its command, so only the form of a number
    // can be the reason for refusal. "move - 1" splits into "-" and "1": a sign with no digits is
    // no number, and it is not joined to the next word.
    const char* const refused[] = {
        "wait 0x10", "wait 0X10", "wait 0x1p4",  "wait 1e2",   "wait 1E2",   "wait 5e-1",        "wait infinity",
        "wait +inf", "wait -nan", "wait nan(1)", "wait 1.2.3", "wait .",     "wait -",           "wait +",
        "wait 1,5",  "wait 1_0",  "tap 0x1A 2",  "tap 1 2e1",  "down 1e2 0", "drag 0x1 2 3 4 5", "move - 1",
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        ScriptCommand command;
        std::string error;
        EXPECT_FALSE(parse_script_line(line, &command, &error));
        EXPECT_FALSE(error.empty());
    }
}

// What scripts have always written still reads the same.
TEST(ScriptLine, DecimalFormsAllRead) {
    // A digit on one side of the point is enough, a leading plus is allowed, and leading zeros do
    // not mean octal. "-0.0" passes against 0 because negative zero compares equal to it.
    const Good cases[] = {
        {"wait .5", K::wait, 0.5, 0, 0, 0, 0, 0},
        {"wait 5.", K::wait, 5, 0, 0, 0, 0, 0},
        {"wait 007", K::wait, 7, 0, 0, 0, 0, 0},
        {"wait +2.25", K::wait, 2.25, 0, 0, 0, 0, 0},
        {"wait 11.5000", K::wait, 11.5, 0, 0, 0, 0, 0},
        {"tap -0.0 -.5", K::tap, 0, 0, -0.5f, 0, 0, 0},
        {"drag +1 -2 3.5 4. 2", K::drag, 0, 1, -2, 3.5f, 4, 2},
    };
    for (const Good& c : cases) expect_reads(c);
}

}  // namespace
