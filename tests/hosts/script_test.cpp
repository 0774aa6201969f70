// The runner's script language: what each line means, and the message a
// malformed one gets.
#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/script.h"

namespace {

using K = ScriptCommand::Kind;

// One row of the table: a line and the full command it must give. Fields that a command doesn't
// use are expected to be 0.
struct Good {
    const char* line;
    K kind;
    // Filled only by "wait".
    double seconds;
    // A single touch uses x1 and y1, and a drag also uses x2 and y2 as its end.
    float x1, y1, x2, y2;
    int moves;
};

TEST(ScriptLine, ReadsEveryCommand) {
    // The edges are in here: both ends of the wait range, a drag with 0 moves, tabs between words,
    // and the carriage return left by Windows line ends. A negative coordinate is accepted, since
    // no window is passed to the parser.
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
    for (const Good& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand command;
        std::string error;
        // ASSERT ends the test here, because the fields of a line that was not read mean nothing.
        ASSERT_TRUE(parse_script_line(c.line, &command, &error)) << error;
        EXPECT_EQ(command.kind, c.kind);
        // Exact comparison works because numbers such as 1.5 have an exact binary form.
        EXPECT_EQ(command.seconds, c.seconds);
        EXPECT_EQ(command.x1, c.x1);
        EXPECT_EQ(command.y1, c.y1);
        EXPECT_EQ(command.x2, c.x2);
        EXPECT_EQ(command.y2, c.y2);
        EXPECT_EQ(command.moves, c.moves);
    }
}

struct Bad {
    const char* line;
    const char* message;  // part of the error
};

TEST(ScriptLine, MalformedLinesSayWhatIsWrong) {
    // Words are case-sensitive, so "Wait" is unknown. 86401 and 100001 are one past what is
    // allowed, 1e999 is too large for a double, and "nan" and "inf" are refused although common
    // number parsers read them.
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
        // Set beforehand, so that a parser that wrote its result before finding the error would be
        // noticed.
        command.kind = K::dump;
        std::string error;
        EXPECT_FALSE(parse_script_line(c.line, &command, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(command.kind, K::dump);  // left as it was
    }
}

}  // namespace
