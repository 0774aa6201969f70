// The hosts' command-line options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/options.h"

namespace {

// Runs argument lists through parse_host_options and checks the options or the error that come
// out. Accepted lists go through this helper, which starts from default options and reports a
// refusal with the parser's own message; it uses EXPECT because ASSERT cannot return from a
// function with a value, so the caller's checks still run after a failure. Refused lists call the
// parser directly and look for part of the message.
HostOptions parse(const std::vector<std::string>& args) {
    HostOptions options;
    std::string error;
    EXPECT_TRUE(parse_host_options(args, &options, &error)) << error;
    return options;
}

TEST(HostOptions, DefaultsAreTheNormalGame) {
    const HostOptions o = parse({});
    EXPECT_FALSE(o.seed_given);
    EXPECT_TRUE(o.random.empty());
    EXPECT_EQ(o.window, eng::Size(1024.f, 768.f));
    EXPECT_TRUE(o.store.empty());
    EXPECT_TRUE(o.assets.empty());
    EXPECT_FALSE(o.script_given);
    EXPECT_FALSE(o.help);
}

TEST(HostOptions, ReadsEveryOptionInBothSpellings) {
    // The seed and the last random value are the largest that 64 and 32 bits hold, so a parser
    // going through a narrower or signed type fails here. A lone "-" is accepted as the script's
    // value, not taken for an option.
    const HostOptions o = parse({"--seed", "18446744073709551615", "--random=0,7,4294967295", "--window", "1280x720",
                                 "--store=/tmp/s.txt", "--assets", "/tmp/a", "--script", "-", "--help"});
    EXPECT_TRUE(o.seed_given);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.random, (std::vector<std::uint32_t>{0u, 7u, 4294967295u}));
    EXPECT_EQ(o.window, eng::Size(1280.f, 720.f));
    EXPECT_EQ(o.store, "/tmp/s.txt");
    EXPECT_EQ(o.assets, "/tmp/a");
    EXPECT_TRUE(o.script_given);
    EXPECT_EQ(o.script, "-");
    EXPECT_TRUE(o.help);
}

TEST(HostOptions, BadValuesAreRefusedWithAMessage) {
    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // Several rows sit just past a limit: the seed and the random value are each one more than the
    // largest accepted above. "--seed -1" must be refused as a bad value, not wrapped round to a
    // huge unsigned one.
    const Bad cases[] = {
        {{"--speed", "2"}, "unknown option \"--speed\""},
        {{"play"}, "unknown option \"play\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed takes"},
        {{"--seed", "18446744073709551616"}, "--seed takes"},
        {{"--seed", "12x"}, "--seed takes"},
        {{"--random", "1,,2"}, "--random takes"},
        {{"--random", "4294967296"}, "--random takes"},
        {{"--random="}, "--random takes"},
        {{"--window", "1024"}, "--window takes"},
        {{"--window", "0x768"}, "--window takes"},
        {{"--window", "1024x16385"}, "--window takes"},
        {{"--window", "10.5x7"}, "--window takes"},
        {{"--store="}, "--store needs a value"},
        {{"--script", ""}, "--script needs a value"},
    };
    for (const Bad& c : cases) {
        // Names the row by its first argument, so every row needs at least one.
        SCOPED_TRACE(c.args[0]);
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse_host_options(c.args, &o, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(HostOptions, UsageNamesEveryOption) {
    const std::string usage = host_options_usage("prog");
    for (const char* name : {"--seed", "--random", "--window", "--store", "--assets", "--script", "--help"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
