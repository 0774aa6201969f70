// The desktop program's command line.
#include <gtest/gtest.h>

#include "hosts/desktop/options.h"

namespace {

using desktop::DesktopOptions;
using desktop::parse_options;

TEST(DesktopOptions, ParsesEveryOption) {
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parse_options(
        {"--window", "1280x720", "--fullscreen", "--mute", "--verbose", "--store", "/tmp/s.txt", "--assets", "/tmp/art",
         "--script", "run.txt", "--screenshot", "/tmp/a.png", "--seed", "42", "--random", "1,4294967295"},
        &o, &error))
        << error;
    EXPECT_EQ(o.host.window, eng::Size(1280, 720));
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.host.store, "/tmp/s.txt");
    EXPECT_EQ(o.host.assets, "/tmp/art");
    EXPECT_EQ(o.host.script, "run.txt");
    EXPECT_EQ(o.screenshot_path, "/tmp/a.png");
    EXPECT_TRUE(o.host.seed_given);
    EXPECT_EQ(o.host.seed, 42u);
    // The list splits at the comma into two draws, and 4294967295 is the largest 32-bit unsigned
    // value, so a parser that went through a signed int would fail here.
    EXPECT_EQ(o.host.random, (std::vector<std::uint32_t>{1u, 4294967295u}));

    DesktopOptions d;
    // The other spelling, with the value joined by an equals sign. The script is given too because
    // a screenshot without one is refused.
    ASSERT_TRUE(parse_options({"--screenshot=/tmp/b.png", "--script=-"}, &d, &error)) << error;
    // Nothing above set a window, so this is the default size.
    EXPECT_EQ(d.host.window, eng::Size(1024, 768));
    EXPECT_EQ(d.screenshot_path, "/tmp/b.png");
    EXPECT_FALSE(d.fullscreen || d.mute || d.verbose || d.host.seed_given);
}

// The help names what the window does that the headless runner does not.
TEST(DesktopOptions, HelpTellsTheWindowsOwnOptionsAndKeys) {
    const std::string help = desktop::usage_text();
    for (const char* says :
         {"--verbose", "--fullscreen", "--mute", "--screenshot", "F11", "Alt+Enter", "Escape", "shrunk to fit"})
        EXPECT_NE(help.find(says), std::string::npos) << says;
}

// Each row is a refused command line with the text its error must contain.
TEST(DesktopOptions, BadCommandLinesSayWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        // Usually the option at fault, but a screenshot on its own must name --script, the option
        // it lacks.
        const char* mentions;
    } cases[] = {
        {{"--window"}, "--window"},
        {{"--window", "1280"}, "--window"},
        {{"--window", "0x720"}, "--window"},
        {{"--screenshot"}, "--screenshot"},
        {{"--screenshot", "a.png"}, "--script"},
        {{"--frobnicate"}, "--frobnicate"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy the search below.
        DesktopOptions o;
        std::string error;
        EXPECT_FALSE(parse_options(c.args, &o, &error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
