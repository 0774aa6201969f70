// The page's options from its URL: the same values as the hosts' command
// lines where they overlap, and a bad value named and left at its default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/web/url_options.h"

namespace {

// Feeds query strings to parse_url_options and url_decode and checks the options and messages that
// come back. Tests of good input call parse without an error list, so a message of any kind fails
// them inside the helper. Tests of bad input pass their own list, which parse leaves unjudged for
// them to inspect.
WebOptions parse(const std::string& query, std::vector<std::string>* errors = nullptr) {
    std::vector<std::string> own;
    WebOptions options = parse_url_options(query, errors ? errors : &own);
    if (!errors) {
        EXPECT_TRUE(own.empty()) << query << ": " << (own.empty() ? "" : own.front());
    }
    return options;
}

TEST(UrlOptions, NoQueryIsTheNormalGame) {
    // Empty pieces between ampersands and parameters the game does not know are passed over
    // without a message.
    for (const char* query : {"", "?", "?&&", "?utm_source=mail&ref=x"}) {
        SCOPED_TRACE(query);
        const WebOptions o = parse(query);
        EXPECT_FALSE(o.host.seed_given);
        EXPECT_TRUE(o.host.random.empty());
        EXPECT_EQ(o.host.window, eng::Size(1024.f, 768.f));
        EXPECT_FALSE(o.mute);
        EXPECT_FALSE(o.verbose);
        EXPECT_FALSE(o.trace);
    }
}

TEST(UrlOptions, ReadsEveryParameter) {
    const WebOptions o = parse("?seed=18446744073709551615&random=0,7,4294967295&mute&verbose=1&trace=true");
    // The seed is 2^64 - 1 and the last random value 2^32 - 1, the largest their types hold. A
    // bare mute switches on just as 1 and true do.
    EXPECT_TRUE(o.host.seed_given);
    EXPECT_EQ(o.host.seed, 18446744073709551615ull);
    EXPECT_EQ(o.host.random, (std::vector<std::uint32_t>{0u, 7u, 4294967295u}));
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.trace);

    // Escaped as a browser may send them, in any order; the last word wins.
    const WebOptions escaped = parse("random=3%2C1&seed=%34%32&mute=1&mute=0&trace=0");
    // %34%32 decodes to the digits 4 and 2, so escapes are undone before the number is read.
    EXPECT_EQ(escaped.host.seed, 42u);
    EXPECT_EQ(escaped.host.random, (std::vector<std::uint32_t>{3u, 1u}));
    EXPECT_FALSE(escaped.mute);
    EXPECT_FALSE(escaped.trace);
}

TEST(UrlOptions, ABadValueIsNamedAndKeepsItsDefault) {
    struct Case {
        const char* query;
        const char* named;
    };
    // Each row pairs one bad parameter with a good one, in either order, to show that an error
    // does not stop the rest from being read. 18446744073709551616 and 4294967296 are one past the
    // largest value and must be refused, not wrapped to 0.
    const Case cases[] = {
        {"?seed=abc&random=5", "seed"},
        {"?seed=&random=5", "seed"},
        {"?seed=18446744073709551616&random=5", "seed"},
        {"?seed=-1&random=5", "seed"},
        {"?random=1,,2&seed=9", "random"},
        {"?random=4294967296&seed=9", "random"},
        {"?random&seed=9", "random"},
        {"?mute=yes&seed=9", "mute"},
        {"?verbose=2&seed=9", "verbose"},
        {"?trace=on&seed=9", "trace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<std::string> errors;
        const WebOptions o = parse(c.query, &errors);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the start, so the message has to begin with the
        // parameter's name.
        EXPECT_EQ(errors[0].rfind(c.named, 0), 0u) << errors[0];
        // The message names the parameter as the URL spells it, without the dashes of a
        // command-line option.
        EXPECT_EQ(errors[0].find("--"), std::string::npos) << errors[0];
        const std::string named = c.named;
        if (named == "seed") {
            EXPECT_FALSE(o.host.seed_given);
            EXPECT_EQ(o.host.random, std::vector<std::uint32_t>{5u});
        } else {
            EXPECT_EQ(o.host.seed, 9u);
            EXPECT_TRUE(o.host.random.empty());
            EXPECT_FALSE(o.mute || o.verbose || o.trace);
        }
    }
    // One message a bad parameter.
    std::vector<std::string> errors;
    parse("seed=x&random=y&mute=z", &errors);
    EXPECT_EQ(errors.size(), 3u);
}

TEST(UrlOptions, EscapesAreUndoneWhereTheyAreWhole) {
    struct Case {
        const char* in;
        const char* out;
    };
    // An escape is undone only with two hex digits after the percent sign, in either case; %zz, %4
    // and a closing percent sign stay as they were.
    const Case cases[] = {
        {"%41%62", "Ab"}, {"a+b", "a b"}, {"%2c%2C", ",,"}, {"%zz", "%zz"}, {"%4", "%4"}, {"100%", "100%"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(url_decode(c.in), c.out) << c.in;
}

}  // namespace
