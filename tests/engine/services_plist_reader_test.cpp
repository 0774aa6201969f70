// The XML reader under the particle files: what such files hold is read
// whole, and anything not well formed is refused whole.
#include <gtest/gtest.h>

#include <string>

#include "engine/particle_system.h"
#include "engine/plist_reader.h"
#include "tests/support/file_text.h"

namespace {

// Feeds XML text to eng::parse_xml and checks both the tree it builds and what it leaves behind
// when it refuses. One hand-written document covers the accepted syntax, a table of broken ones
// covers refusal, and a pair of generated documents pins the nesting limit from both sides. The
// last test goes one layer up, through ParticleSystem::parse_plist, with particle files read from
// the assets folder.
TEST(ServicesPlistReader, ReadsWhatPropertyListFilesHold) {
    // The entity value in the DOCTYPE holds a quoted ">", so a reader that ended the DOCTYPE at
    // the first ">" would fail here.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- made by hand -->\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\" "
        "[ <!ENTITY x \"a > b\"> ]>\n"
        "<plist version='1.0' kind=\"a &amp; b\">\n"
        "  <dict>\n"
        "    <key>name</key> <!-- a comment between -->\n"
        "    <string>&lt;fire&gt; &amp; &quot;smoke&quot; &apos;s</string>\n"
        "    <key>on</key><true/>\n"
        "    <key>off</key><false />\n"
        "    <key>speed</key><real> 12.5 </real>\n"
        "  </dict >\n"
        "</plist>\n"
        "<!-- trailing -->\n";
    eng::XmlElement root;
    std::string error;
    ASSERT_TRUE(eng::parse_xml(text, &root, &error)) << error;
    EXPECT_EQ(root.name, "plist");
    const eng::XmlElement* dict = root.child("dict");
    ASSERT_NE(dict, nullptr);
    // Four keys and their four values: keys sit at even indices, values at odd ones. Comments and
    // the whitespace between elements add no child, or the indices below would shift.
    ASSERT_EQ(dict->children.size(), 8u);
    EXPECT_EQ(dict->children[1].text, "<fire> & \"smoke\" 's");
    EXPECT_EQ(dict->children[3].name, "true");
    EXPECT_TRUE(dict->children[3].children.empty());
    EXPECT_EQ(dict->children[5].name, "false");
    // Text keeps its surrounding spaces, so whoever turns it into a number has to cope with them.
    EXPECT_EQ(dict->children[7].text, " 12.5 ");
    EXPECT_EQ(root.child("array"), nullptr);
}

TEST(ServicesPlistReader, RefusesWhatIsNotWellFormed) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Not every case is bad XML: a CDATA section is legal in the standard, but this reader refuses
    // it.
    const Case cases[] = {
        {"empty", ""},
        {"only whitespace and a comment", "  <!-- nothing -->  "},
        {"plain text", "not xml at all"},
        {"an element left open", "<plist><dict>"},
        {"an end tag of another name", "<plist><dict></plist></dict>"},
        {"a tag that does not close", "<plist"},
        {"an unknown entity", "<plist>&nbsp;</plist>"},
        {"an entity without its semicolon", "<plist>&amp</plist>"},
        {"a bare ampersand", "<plist>a & b</plist>"},
        {"a stray less-than", "<plist>a < b</plist>"},
        {"text after the root", "<plist/>tail"},
        {"two roots", "<plist/><plist/>"},
        {"a DOCTYPE after the root", "<plist/><!DOCTYPE plist>"},
        {"two DOCTYPEs", "<!DOCTYPE a><!DOCTYPE b><plist/>"},
        {"a DOCTYPE left open", "<!DOCTYPE plist [ <!ENTITY x \"y\"> <plist/>"},
        {"a comment left open", "<plist><!-- </plist>"},
        {"a double hyphen in a comment", "<plist><!-- a -- b --></plist>"},
        {"a processing instruction left open", "<?xml version=\"1.0\"<plist/>"},
        {"an attribute without quotes", "<plist version=1.0/>"},
        {"an attribute without a value", "<plist version/>"},
        {"an attribute value left open", "<plist version=\"1.0/>"},
        {"a less-than in an attribute", "<plist a=\"<\"/>"},
        {"character data sections", "<plist><![CDATA[x]]></plist>"},
        {"a name that starts with a digit", "<1plist/>"},
    };
    for (const Case& c : cases) {
        eng::XmlElement root;
        // A marker: a parse that filled root before it met the error would overwrite this name.
        root.name = "untouched";
        std::string error;
        EXPECT_FALSE(eng::parse_xml(c.text, &root, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(root.name, "untouched") << c.what;
    }
}

TEST(ServicesPlistReader, RefusesNestingPastItsDepthWithoutRunningOutOfStack) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    eng::XmlElement root;
    // Unclosed tags are refused at any depth, so the point here is that the call returns at all.
    EXPECT_FALSE(eng::parse_xml(deep, &root));

    std::string deepest, closing;
    for (int i = 0; i < eng::kMaxXmlDepth; ++i) {
        deepest += "<a>";
        closing += "</a>";
    }
    // Exactly kMaxXmlDepth nested elements pass, the root counted as the first; the next line
    // wraps the same text in one more and must fail.
    EXPECT_TRUE(eng::parse_xml(deepest + closing, &root));
    EXPECT_FALSE(eng::parse_xml("<a>" + deepest + closing + "</a>", &root));
}

TEST(ServicesPlistReader, ReadsTheGamesOwnParticleFiles) {
    for (const char* file : {"Smk1.plist", "trnwk_particl.plist"}) {
        const std::string text = file_text(std::string(DEFUSE_ASSETS_DIR) + "/" + file);
        // Stops the test here, so that a missing file is not mistaken for a parse failure.
        ASSERT_FALSE(text.empty()) << file;
        eng::ParticleConfig config;
        // Starts out of range, so the check below passes only if the parse stored a value.
        config.max_particles = -1;
        EXPECT_TRUE(eng::ParticleSystem::parse_plist(text, &config)) << file;
        EXPECT_GT(config.max_particles, 0) << file;
        EXPECT_GT(config.lifespan, 0.f) << file;
    }
}

}  // namespace
