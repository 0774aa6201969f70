// The trace reaches the console one whole line a call, however it was
// written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/web/line_stream.h"

namespace {

TEST(LineStream, HandsOnEachLineWhenItEnds) {
    std::vector<std::string> lines;
    LineStream out([&lines](const std::string& line) { lines.push_back(line); });
    out << "12.345 scene "
        << "Home_Screen";
    EXPECT_TRUE(lines.empty());
    out << " fade " << 1.5 << '\n' << '\n' << "0.000 store flush\n13";
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "12.345 scene Home_Screen fade 1.5");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "0.000 store flush");
    out.flush();  // a flush ends no line
    EXPECT_EQ(lines.size(), 3u);
    out << ".000 log a\tb\n";
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "13.000 log a\tb");
    EXPECT_TRUE(out.good());
}

}  // namespace
