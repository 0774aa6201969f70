// Where a program finds the game's own assets: beside itself in a build
// tree, one folder up in an installed tree, from /proc/self/exe or else
// from the name it was started by.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/common/asset_folder.h"
#include "hosts/common/program_file.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class AssetFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    // An empty file, made executable when it is a program.
    std::string file(const std::string& name, bool program = false) {
        const std::string path = dir_ + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path).put('\n');
        if (program) ::chmod(path.c_str(), 0755);
        return path;
    }

    TempFolder folder_{"asset-folder"};
    const std::string dir_ = folder_.path();
};

TEST_F(AssetFolder, ABuildTreeHasItBesideTheProgramAnInstalledTreeOneFolderUp) {
    file("build/share/defuse/manifest.txt");
    EXPECT_EQ(assets_beside(dir_ + "/build/defuse-headless"), dir_ + "/build/share/defuse");
    // Tests and benchmarks, one folder below the build tree's top.
    EXPECT_EQ(assets_beside(dir_ + "/build/tests/hosts_tests"), dir_ + "/build/share/defuse");

    file("prefix/share/defuse/manifest.txt");
    EXPECT_EQ(assets_beside(dir_ + "/prefix/bin/defuse"), dir_ + "/prefix/share/defuse");
}

TEST_F(AssetFolder, WithoutAManifestItNamesWhereAnInstallPutsIt) {
    // A folder without the manifest beside the program does not count.
    fs::create_directories(dir_ + "/prefix/bin/share/defuse");
    EXPECT_EQ(assets_beside(dir_ + "/prefix/bin/defuse"), dir_ + "/prefix/share/defuse");
    EXPECT_EQ(assets_beside(dir_ + "/nowhere/bin/defuse"), dir_ + "/nowhere/share/defuse");
}

TEST_F(AssetFolder, TheProgramIsFoundFromItsLinkElseFromTheNameItWasStartedBy) {
    const std::string program = file("prefix/bin/defuse", true);
    fs::create_symlink(program, dir_ + "/self");
    EXPECT_EQ(locate_program(dir_ + "/self", "whatever", ""), program);

    // No link: argv[0] with a folder in it, from the working folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir_ + "/prefix");
    EXPECT_EQ(locate_program(dir_ + "/no-link", "bin/../bin/defuse", ""), program);
    fs::current_path(before);
    EXPECT_EQ(locate_program("", program, ""), program);

    // A bare name: the first folder of PATH that holds it as a program.
    file("other/defuse");  // not executable
    EXPECT_EQ(locate_program("", "defuse", dir_ + "/empty:" + dir_ + "/other:" + dir_ + "/prefix/bin"), program);
    EXPECT_EQ(locate_program("", "defuse", dir_ + "/other"), "");
    EXPECT_EQ(locate_program("", "", dir_ + "/prefix/bin"), "");
}

// This test program lies in the build tree's tests folder: it finds the
// build tree's copy, which holds every file the game loads.
TEST(GameAssetsDir, IsTheBuildTreesCopy) {
    const fs::path folder = game_assets_dir();
    EXPECT_EQ(folder.filename(), "defuse");
    EXPECT_EQ(folder.parent_path().filename(), "share");
    for (const char* name : {"manifest.txt", "Smk1.plist", "trnwk_particl.plist"}) {
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
        std::ifstream copy(folder / name), source(std::string(DEFUSE_ASSETS_DIR) + "/" + name);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}),
                  std::string(std::istreambuf_iterator<char>(source), {}))
            << name << " as in the source tree";
    }
}

}  // namespace
