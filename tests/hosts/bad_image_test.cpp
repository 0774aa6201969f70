// Images in the asset folder that the game cannot use: the headless runner
// logs each file once, in the engine's words, the first time the game asks
// for it, and the game plays on with the manifest's size for it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#include "tests/support/png_header.h"
#include "tests/support/temp_folder.h"

namespace {

struct BadImage {
    const char* name;
    std::vector<unsigned char> bytes;  // of "play.png", the title's play button
    const char* logged;                // the trace line's text after the time
};

std::vector<unsigned char> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(BadImage, EachIsLoggedOnceAndTheGamePlaysOn) {
    std::vector<unsigned char> signature_only = png_header(10, 10);
    signature_only.resize(8);
    const BadImage cases[] = {
        {"a text file under an image's name", text_bytes("not an image\n"),
         "log unreadable asset: play.png (not a PNG image)"},
        {"a PNG cut short in its header", signature_only, "log unreadable asset: play.png (not a PNG image)"},
        {"an empty file", {}, "log unreadable asset: play.png (not a PNG image)"},
        {"a side one over the largest texture", png_header(16385, 64),
         "log unreadable asset: play.png (16385 x 64, larger than 16384 a side)"},
        {"100000 x 100000", png_header(100000, 100000),
         "log unreadable asset: play.png (100000 x 100000, larger than 16384 a side)"},
        {"2147483647 x 2147483647", png_header(2147483647u, 2147483647u),
         "log unreadable asset: play.png (2147483647 x 2147483647, larger than 16384 a side)"},
    };
    for (const BadImage& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder("bad-image");
        const std::string dir = folder.path();
        ASSERT_TRUE(write_bytes(dir + "/play.png", c.bytes));
        // To the title, to the level map past its intro, home, and to the
        // map again: the button is built twice, and logged only the first
        // time.
        std::istringstream script(
            "wait 11.5\ntap 512 275\nwait 1\ntap 736 293\nwait 3\ntap 942 599\nwait 1\ntap 512 275\nwait 1\n");
        std::ostringstream out, err;
        ASSERT_EQ(run_headless({"--store", dir + "/settings.txt", "--seed", "3", "--assets", dir, "--script", "-"},
                               script, out, err),
                  0)
            << err.str();
        int logged = 0, maps = 0;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            const std::string event = line.substr(line.find(' ') + 1);
            logged += event == c.logged;
            maps += event == "scene Level_Screen";
        }
        EXPECT_EQ(logged, 1) << out.str().substr(0, 3000);
        // The play button kept its manifest size: the taps found it.
        EXPECT_EQ(maps, 2);
    }
}

}  // namespace
