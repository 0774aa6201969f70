// A run of the headless game costs as much memory at its end as after its
// first minute: the records of sound and ad calls are cleared after each
// frame, once the event log has printed them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/engine.h"
#include "hosts/common/script_executor.h"
#include "hosts/headless/headless_game.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(BoundedRun, RecordsOfSoundAndAdsHoldNoMoreThanAFrame) {
    TempFolder folder("bounded-run");
    HostOptions options;
    options.seed_given = true;
    options.seed = 3;
    options.store = folder.path() + "/settings.txt";
    std::ostringstream out, err;
    HeadlessGame game(options, out);
    ScriptExecutor executor(game, "test", out, err);
    auto play = [&](const std::string& line) {
        ScriptCommand command;
        std::string error;
        ASSERT_TRUE(parse_script_line(line, &command, &error)) << error;
        executor.execute(command, 1);
    };
    play("wait 11.5");
    // The title's sound switch and its more-games button, over and over.
    for (int i = 0; i < 3000; ++i) play(i % 2 ? "tap 50 50" : "tap 946 60");
    EXPECT_TRUE(eng::AudioEngine::instance().calls().empty());
    EXPECT_TRUE(eng::Ads::instance().calls().empty());
    // Each was printed as it came.
    std::size_t volumes = 0, ads = 0;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        volumes += line.find(" music volume ") != std::string::npos;
        ads += line.find(" ad full-screen") != std::string::npos;
    }
    EXPECT_EQ(volumes, 1500u);
    EXPECT_EQ(ads, 1500u);
}

}  // namespace
