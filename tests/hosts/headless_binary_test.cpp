// The built defuse-headless program, run as QA runs it: a script file, a
// fresh settings file, and the output read back line by line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef DEFUSE_HEADLESS_BINARY
#error "DEFUSE_HEADLESS_BINARY must name the built runner"
#endif

namespace {

class HeadlessBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/defuse-headless-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Runs the program on a script; returns its exit status.
    int run(const std::string& script, const std::string& options = "") {
        {
            std::ofstream file(dir_ + "/script.txt");
            file << script;
        }
        const std::string command = std::string("'") + DEFUSE_HEADLESS_BINARY + "' --seed 11 --store '" + dir_ +
                                    "/settings.txt' --script '" + dir_ + "/script.txt' " + options + " >'" + dir_ +
                                    "/out.txt' 2>'" + dir_ + "/err.txt'";
        const int raw = std::system(command.c_str());
        out_ = read_lines(dir_ + "/out.txt");
        err_ = read_lines(dir_ + "/err.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    static std::vector<std::string> read_lines(const std::string& path) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : out_) {
            if (l == line) return true;
        }
        return false;
    }
    std::size_t index_of(const std::string& line) const {
        for (std::size_t i = 0; i < out_.size(); ++i) {
            if (out_[i] == line) return i;
        }
        return out_.size();
    }

    std::string dir_;
    std::vector<std::string> out_, err_;
};

const char* const kToTheMap =
    "# through the loading screen and the title to the level map\n"
    "wait 11.5\n"
    "tap 512 275   # play\n"
    "wait 0.5\n"
    "tap 736 293   # skip the intro\n"
    "wait 2.5\n"
    "dump\n";

TEST_F(HeadlessBinaryTest, FirstRunGoesFromStartUpToTheLevelMap) {
    ASSERT_EQ(run(kToTheMap), 0);
    const std::vector<std::string> start = {
        "0.000 log creating the application",
        "0.000 ad banner-show 1",
        "0.000 log 1024",
        "0.000 scene LoadingScreen",
        "0.000 store set isRunMoreThanOnce true",
        "0.000 store set Get_Level 0",
        "0.000 store set Get_Current_Level 1",
        "0.000 store flush",
        "0.000 log Get_Level============================================0",
        "0.000 log Current_Level_Int========================================1",
        "0.000 music play BG.mp3 loop",
    };
    ASSERT_GE(out_.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(start.size())), start);

    // The title fades in the tick after the bar is full, then play opens the map.
    std::string title;
    for (const std::string& line : out_) {
        if (line.find(" scene Home_Screen") != std::string::npos) title = line;
    }
    EXPECT_TRUE(title == "10.117 scene Home_Screen fade 1.0" || title == "10.133 scene Home_Screen fade 1.0") << title;
    EXPECT_TRUE(has("10.117 music play BG.mp3 loop") || has("10.133 music play BG.mp3 loop"));
    const std::size_t click = index_of("11.500 sound button-3.mp3");
    // The new screen starts running at the end of the frame that asked.
    const std::size_t map = index_of("11.517 scene Level_Screen");
    ASSERT_LT(click, out_.size());
    ASSERT_LT(map, out_.size());
    EXPECT_LT(click, map);
    EXPECT_TRUE(has("11.500 ad banner-hide 1"));
    EXPECT_TRUE(has("11.500 log Width=1024.000000"));

    // The dump after the skipped intro: the map and its unlocked level 1.
    EXPECT_TRUE(has("14.533 dump   layer \"Level_Screen\" at 0.0,0.0 scale 1.000,1.000 rotation 0.0 z 0 opacity 255 "
                    "visible tag -1"));
    EXPECT_TRUE(has("14.533 dump     sprite \"Level_1.png\" at 756.0,284.0 scale 1.000,1.000 rotation 0.0 z 0 "
                    "opacity 255 visible tag -1"));
    EXPECT_TRUE(has("14.533 dump     sprite \"Level_2.png\" at 618.0,351.0 scale 1.000,1.000 rotation 0.0 z 0 "
                    "opacity 100 visible tag -1"));
    EXPECT_TRUE(has("14.533 dump       menu-item \"Level_Intro_skip.png\" at 736.0,1000.0 scale 1.000,1.000 "
                    "rotation 0.0 z 0 opacity 255 visible tag 100001"));
    EXPECT_TRUE(err_.empty()) << err_.front();

    // A second run on the same store writes nothing and loads the progress.
    ASSERT_EQ(run("wait 1\n"), 0);
    for (const std::string& line : out_) EXPECT_EQ(line.find(" store "), std::string::npos) << line;
    EXPECT_TRUE(has("0.000 log Current_Level_Int========================================1"));
}

TEST_F(HeadlessBinaryTest, SoundSwitchedOffIsOnAgainInTheNextProcess) {
    ASSERT_EQ(run("wait 11.5\ntap 946 60   # sound off\n"), 0);
    ASSERT_TRUE(has("11.500 music volume 0.0"));

    ASSERT_EQ(run("wait 11.5\ndump\n"), 0);
    for (const std::string& line : out_) EXPECT_EQ(line.find(" music volume"), std::string::npos) << line;
    EXPECT_TRUE(has("10.117 music play BG.mp3 loop") || has("10.133 music play BG.mp3 loop"));
    EXPECT_TRUE(has("11.500 dump     sprite \"sound_on.png\" at 946.0,60.0 scale 1.000,1.000 rotation 0.0 z 0 "
                    "opacity 255 visible tag -1"));
}

TEST_F(HeadlessBinaryTest, MalformedLineExitsWithStatusTwoAndKeepsWhatRan) {
    EXPECT_EQ(run("wait 1\nbackground\nfly away\nforeground\n"), 2);
    ASSERT_EQ(err_.size(), 1u);
    EXPECT_EQ(err_[0], "defuse-headless: script line 3: unknown command \"fly\": fly away");
    EXPECT_TRUE(has("1.000 music pause"));
    EXPECT_FALSE(has("1.000 music resume"));
    std::ifstream store(dir_ + "/settings.txt");
    std::stringstream text;
    text << store.rdbuf();
    EXPECT_NE(text.str().find("Get_Current_Level int 1"), std::string::npos) << text.str();
}

TEST_F(HeadlessBinaryTest, BadOptionIsRefusedWithStatusTwo) {
    EXPECT_EQ(run("wait 1\n", "--window 1024by768"), 2);
    ASSERT_FALSE(err_.empty());
    EXPECT_NE(err_[0].find("--window takes WIDTHxHEIGHT"), std::string::npos) << err_[0];
    EXPECT_TRUE(out_.empty());
}

}  // namespace
