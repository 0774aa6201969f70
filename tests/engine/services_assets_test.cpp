// Image sizes decide layout and hit boxes, so where a size comes from
// (the image file, the manifest, or the stand-in) matters to every screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/texture_cache.h"
#include "tests/support/file_text.h"
#include "tests/support/png_header.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The leading :: is needed. A std::string converts to fs::path, so an unqualified call would find
// this same function and recurse without end.
void write_bytes(const fs::path& path, const std::vector<unsigned char>& bytes) { ::write_bytes(path.string(), bytes); }

void write_text(const fs::path& path, const std::string& text) { write_text_file(path.string(), text); }

// Gives each test two empty search folders, in the order first, second, and collects what the
// engine logs. The root above them is not searched, so manifests are written there and reached by
// full path.
class ServicesAssets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        root_ = folder_.path();
        first_ = root_ / "first";
        second_ = root_ / "second";
        fs::create_directories(first_);
        fs::create_directories(second_);
        // The cache and the assets are singletons shared by all tests in the process. Textures,
        // manifest entries or search paths left from another test would change the sizes found
        // here.
        eng::TextureCache::instance().clear();
        assets().reset();
        assets().set_search_paths({first_.string(), second_.string()});
        sink_ = eng::install_log_sink(
            [this](const std::string& tag, const std::string& text) { lines_.push_back(tag + ": " + text); });
    }
    void TearDown() override {
        eng::TextureCache::instance().clear();
        assets().reset();
        // The sink's callback writes into lines_ through this fixture, so it is let go before the
        // fixture is destroyed.
        sink_.release();
    }
    static eng::Assets& assets() { return eng::Assets::instance(); }
    // Counts lines, not occurrences: each line containing the text adds one, however often it
    // appears there.
    int count_logged(const std::string& part) const {
        int n = 0;
        for (const auto& line : lines_) n += line.find(part) != std::string::npos;
        return n;
    }

    fs::path root_, first_, second_;
    TempFolder folder_{"assets"};
    std::vector<std::string> lines_;
    // Declared after lines_ so that it is destroyed first, as members go in reverse order.
    eng::LogSink sink_;  // into lines_
};

TEST_F(ServicesAssets, ReadsThePngHeader) {
    // When ok is false the width and height are not compared: what the reader leaves in the size
    // after a failure is not part of the check.
    struct Case {
        const char* label;
        std::vector<unsigned char> bytes;
        bool ok;
        float width, height;
    };
    std::vector<unsigned char> truncated = png_header(10, 10);
    // In a PNG the width fills bytes 16 to 19 and the height 20 to 23, so 20 bytes hold a whole
    // width and no height.
    truncated.resize(20);
    std::vector<unsigned char> other_chunk = png_header(10, 10);
    // Bytes 12 to 15 name the first chunk, which must be IHDR. The size bytes after it stay valid,
    // so only the name can cause the refusal.
    other_chunk[12] = 'I';
    other_chunk[13] = 'D';
    other_chunk[14] = 'A';
    other_chunk[15] = 'T';
    std::vector<unsigned char> bad_signature = png_header(10, 10);
    bad_signature[1] = 'J';
    // PNG sides run from 1 to 2147483647, so zero and 0x80000000 are both refused. A width of
    // 70000 is accepted, because the limit on texture size is applied by the cache's loading and
    // not by this reader.
    const std::vector<Case> cases = {
        {"landscape", png_header(1024, 768), true, 1024, 768},
        {"tiny", png_header(1, 3), true, 1, 3},
        {"wide", png_header(70000, 2), true, 70000, 2},
        {"zero width", png_header(0, 5), false, 0, 0},
        {"top bit width", png_header(0x80000000u, 5), false, 0, 0},
        {"truncated", truncated, false, 0, 0},
        {"first chunk not IHDR", other_chunk, false, 0, 0},
        {"bad signature", bad_signature, false, 0, 0},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path file = root_ / "probe.png";
        write_bytes(file, c.bytes);
        // Starts from a size that no case expects, so a reader that returned true without filling
        // it in would be caught.
        eng::Size size(-1, -1);
        EXPECT_EQ(eng::Assets::read_png_size(file.string(), &size), c.ok);
        if (c.ok) {
            EXPECT_EQ(size, eng::Size(c.width, c.height));
        }
    }
    EXPECT_FALSE(eng::Assets::read_png_size((root_ / "absent.png").string(), nullptr));
}

TEST_F(ServicesAssets, ImageFileWinsOverManifestWhichWinsOverStandIn) {
    write_bytes(first_ / "bomb.png", png_header(120, 90));
    // bomb.png is listed with a size other than the file's 120 x 90, so the result shows which
    // source was used.
    write_text(root_ / "manifest.txt", "bomb.png 10 10\npanel.png 300 200\n");
    ASSERT_TRUE(assets().load_manifest((root_ / "manifest.txt").string()));
    auto& cache = eng::TextureCache::instance();

    eng::Texture* bomb = cache.add_image("bomb.png");
    EXPECT_EQ(bomb->size(), eng::Size(120, 90));
    EXPECT_EQ(bomb->source(), eng::Texture::Source::image_file);
    EXPECT_EQ(bomb->path(), (first_ / "bomb.png").string());

    eng::Texture* panel = cache.add_image("panel.png");
    EXPECT_EQ(panel->size(), eng::Size(300, 200));
    EXPECT_EQ(panel->source(), eng::Texture::Source::manifest);
    // Only a texture whose size came from an image file has a path; it is empty for a size from
    // the manifest.
    EXPECT_TRUE(panel->path().empty());

    eng::Texture* unknown = cache.add_image("unknown.png");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->size(), eng::Size(eng::kStandInSide, eng::kStandInSide));
    EXPECT_EQ(unknown->source(), eng::Texture::Source::stand_in);
    EXPECT_EQ(unknown->file(), "unknown.png");
    // Comparing the whole log also shows that panel.png, which has a manifest entry but no file,
    // is not reported as missing.
    EXPECT_EQ(lines_, std::vector<std::string>{"engine: missing asset: unknown.png"});

    // The cache hands out one texture per name, and a name is logged once.
    EXPECT_EQ(cache.add_image("unknown.png"), unknown);
    EXPECT_EQ(cache.add_image("bomb.png"), bomb);
    // Clearing the cache forces a second lookup of the name. The record of what has been logged is
    // kept apart from the textures, so the count stays at 1.
    cache.clear();
    cache.add_image("unknown.png");
    EXPECT_EQ(count_logged("missing asset: unknown.png"), 1);
}

TEST_F(ServicesAssets, AFileThatIsNotAPngFallsBackAndIsLogged) {
    write_text(first_ / "photo.png", "JFIF pretending");
    write_text(first_ / "listed.png", "not a png either");
    write_text(root_ / "manifest.txt", "listed.png 64 48\n");
    ASSERT_TRUE(assets().load_manifest((root_ / "manifest.txt").string()));
    auto& cache = eng::TextureCache::instance();
    EXPECT_EQ(cache.add_image("listed.png")->size(), eng::Size(64, 48));
    // Falling back on the manifest does not hide the problem: the file was found but could not be
    // read, and that is logged even though a listed size was available.
    EXPECT_EQ(lines_, std::vector<std::string>{"engine: unreadable asset: listed.png (not a PNG image)"});
    eng::Texture* photo = cache.add_image("photo.png");
    EXPECT_EQ(photo->source(), eng::Texture::Source::stand_in);
    EXPECT_EQ(count_logged("unreadable asset: photo.png"), 1);
    // A file that is present but unreadable gets only the "unreadable" line and is not reported as
    // missing as well.
    EXPECT_EQ(count_logged("missing asset"), 0);
}

// The header is read before anything decodes the image: a size no renderer
// takes as a texture is logged once and the image goes unused, its name
// falling back on the manifest's size or the stand-in's.
TEST_F(ServicesAssets, AnImageLargerThanATextureIsLoggedAndNotUsed) {
    struct Case {
        const char* file;
        std::uint32_t width, height;
        bool used;
        eng::Size size;
        const char* logged;  // empty: nothing
    };
    // The limit is inclusive and applies to each side alone: 16384 x 16384 is used, while 16385 x
    // 1 is not. The last case has the largest sides a PNG can give. A float would round 2147483647
    // to 2147483648, so the expected text also requires the number to be logged exactly.
    const Case cases[] = {
        {"largest.png", 16384, 16384, true, eng::Size(16384, 16384), ""},
        {"wide.png", 16385, 1, false, eng::Size(eng::kStandInSide, eng::kStandInSide),
         "engine: unreadable asset: wide.png (16385 x 1, larger than 16384 a side)"},
        {"tall.png", 1, 16385, false, eng::Size(eng::kStandInSide, eng::kStandInSide),
         "engine: unreadable asset: tall.png (1 x 16385, larger than 16384 a side)"},
        {"listed.png", 100000, 100000, false, eng::Size(300, 200),
         "engine: unreadable asset: listed.png (100000 x 100000, larger than 16384 a side)"},
        {"widest.png", 2147483647, 2147483647, false, eng::Size(eng::kStandInSide, eng::kStandInSide),
         "engine: unreadable asset: widest.png (2147483647 x 2147483647, larger than 16384 a side)"},
    };
    write_text(root_ / "manifest.txt", "listed.png 300 200\n");
    ASSERT_TRUE(assets().load_manifest((root_ / "manifest.txt").string()));
    for (const Case& c : cases) write_bytes(first_ / c.file, png_header(c.width, c.height));
    auto& cache = eng::TextureCache::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts with an empty log, so the comparison below covers this file alone.
        lines_.clear();
        eng::Texture* texture = cache.add_image(c.file);
        EXPECT_EQ(texture->size(), c.size);
        EXPECT_EQ(texture->path().empty(), !c.used);
        // Builds a list of one copy of the expected text, or an empty list when the case expects
        // no line.
        EXPECT_EQ(lines_, std::vector<std::string>(*c.logged ? 1 : 0, c.logged)) << "logged once";
        cache.clear();
        // Loading again after the clear examines the file afresh, yet must add no second line.
        cache.add_image(c.file);
        EXPECT_EQ(lines_.size(), *c.logged ? 1u : 0u);
    }
}

TEST_F(ServicesAssets, SearchPathsAreTriedInOrder) {
    write_bytes(second_ / "shared.png", png_header(2, 2));
    write_bytes(second_ / "only_second.png", png_header(5, 6));
    EXPECT_EQ(assets().find("shared.png"), (second_ / "shared.png").string());
    // The same name gave the second folder's file a moment ago. Once the first folder has one it
    // wins at once, so find() looks at the disk again and does not hold on to its earlier answer.
    write_bytes(first_ / "shared.png", png_header(1, 1));
    EXPECT_EQ(assets().find("shared.png"), (first_ / "shared.png").string());
    EXPECT_EQ(eng::TextureCache::instance().add_image("only_second.png")->size(), eng::Size(5, 6));
    fs::create_directories(first_ / "folder.png");  // a folder is not a file
    EXPECT_TRUE(assets().find("folder.png").empty());
}

TEST_F(ServicesAssets, NamesThatCouldEscapeTheFoldersAreRefused) {
    // Each of these exists on disk, just not plainly inside a search folder.
    write_bytes(root_ / "secret.png", png_header(7, 7));
    fs::create_directories(first_ / "sub");
    write_bytes(first_ / "sub" / "inner.png", png_header(7, 7));
    // The name stays inside its folder, but any ".." in a name is enough to have it refused.
    write_bytes(first_ / "a..b.png", png_header(7, 7));
    write_bytes(first_ / "plain.png", png_header(7, 7));
    const std::string absolute = (root_ / "secret.png").string();
    // Separators of either kind, "..", an absolute path, an empty name and an embedded zero byte
    // are all refused. The last name needs its length of 11 spelled out, nine characters plus the
    // zero and the x, since a plain literal would end at the zero and name the existing plain.png.
    const std::vector<std::string> names = {
        "../secret.png",
        "sub/inner.png",
        "..\\secret.png",
        "..",
        "a..b.png",
        absolute,
        "",
        std::string("plain.png\0x", 11),  // would open "plain.png"
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(assets().find(name).empty());
        EXPECT_EQ(eng::TextureCache::instance().add_image(name)->source(), eng::Texture::Source::stand_in);
    }
}

TEST_F(ServicesAssets, ManifestSkipsBadLinesAndComments) {
    write_text(root_ / "manifest.txt",
               "# images of the title screen\n"
               "\n"
               "   \n"
               "title.png 1024 768   # full screen\n"
               "button.png\t120\t60\n"
               "no_height.png 40\n"
               "words.png wide tall\n"
               "negative.png -4 10\n"
               "zero.png 0 10\n"
               "extra.png 1 2 3\n"
               "title.png 1024 768\n");
    // Bad lines do not make the load fail. They are skipped one by one, and the good lines around
    // them take effect.
    ASSERT_TRUE(assets().load_manifest((root_ / "manifest.txt").string()));
    eng::Size size;
    ASSERT_TRUE(assets().manifest_size("title.png", &size));
    EXPECT_EQ(size, eng::Size(1024, 768));
    ASSERT_TRUE(assets().manifest_size("button.png", &size));
    EXPECT_EQ(size, eng::Size(120, 60));
    for (const char* bad : {"no_height.png", "words.png", "negative.png", "zero.png", "extra.png"}) {
        EXPECT_FALSE(assets().manifest_size(bad, nullptr)) << bad;
        EXPECT_EQ(count_logged(bad), 1) << bad;
    }
    // Five bad lines give five log lines. Blank lines, comments, tabs and the repeated title.png
    // add none.
    EXPECT_EQ(lines_.size(), 5u);

    EXPECT_FALSE(assets().load_manifest((root_ / "no_such_manifest.txt").string()));
    // A manifest that cannot be opened returns false and adds one line of its own.
    EXPECT_EQ(lines_.size(), 6u);
    assets().clear_manifest();
    EXPECT_FALSE(assets().manifest_size("title.png", nullptr));
}

// What the manifest says of an image's stand-in after its size is for the
// host that draws it: the size stays what it was, and the shape columns are
// kept as written.
TEST_F(ServicesAssets, ManifestKeepsShapeColumnsBesideTheSize) {
    write_text(root_ / "manifest.txt",
               "wire.png 60 130 band 5 10 55 120 12   # a wire\n"
               "ring.png\t80\t80\tframe\t6\n"
               "plain.png 40 40\n"
               "slip.png 40 40 12 band\n"
               "short.png 40 band 1 2\n"
               "ring.png 90 90 ellipse\n");
    ASSERT_TRUE(assets().load_manifest((root_ / "manifest.txt").string()));
    eng::Size size;
    ASSERT_TRUE(assets().manifest_size("wire.png", &size));
    EXPECT_EQ(size, eng::Size(60, 130));
    // The shape is the text after the height, without the spaces and comment that follow it.
    EXPECT_EQ(assets().manifest_shape("wire.png"), "band 5 10 55 120 12");
    // The later line wins, shape and all.
    ASSERT_TRUE(assets().manifest_size("ring.png", &size));
    EXPECT_EQ(size, eng::Size(90, 90));
    EXPECT_EQ(assets().manifest_shape("ring.png"), "ellipse");
    // An empty shape does not tell a listed image without one from an unknown name; manifest_size
    // makes that difference.
    EXPECT_EQ(assets().manifest_shape("plain.png"), "");
    EXPECT_EQ(assets().manifest_shape("unknown.png"), "");
    // A number where the shape's word should be, or no height: bad lines.
    for (const char* bad : {"slip.png", "short.png"}) {
        EXPECT_FALSE(assets().manifest_size(bad, nullptr)) << bad;
        EXPECT_EQ(count_logged(bad), 1) << bad;
    }
    // The layout size is the manifest's 60 x 130; the numbers in the shape columns do not affect
    // it.
    EXPECT_EQ(eng::TextureCache::instance().add_image("wire.png")->size(), eng::Size(60, 130));
    assets().clear_manifest();
    // Shapes are cleared together with the sizes they were listed beside.
    EXPECT_EQ(assets().manifest_shape("wire.png"), "");
}

}  // namespace
