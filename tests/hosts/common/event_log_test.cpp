// The event log's hold on the engine's events: one at a time, and a host that
// writes the log's lines itself keeps the log sink.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hosts/common/event_log.h"
#include "tests/support/child_process.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each event the trace shows, once.
void play_one_of_each() {
    eng::AudioEngine::instance().play_effect("beep.mp3");
    eng::Ads::instance().show_banner(2);
    eng::SettingsStore::instance().set_int("Get_Level", 1);
    eng::log("a line");
}

class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override { eng::reset_engine(); }
    void TearDown() override { eng::reset_engine(); }
};

// A second event log while one is installed takes none of the engine's
// events: each refusal is a line in the first one's trace, which goes on
// with every event; once the first goes, another installs.
TEST_F(EventLogTest, ASecondIsRefusedAndTheFirstKeepsEveryEvent) {
    std::ostringstream first, second;
    std::optional<EventLog> one(std::in_place, first);
    ASSERT_TRUE(one->installed());
    {
        const EventLog two(second);
        EXPECT_FALSE(two.installed());
        play_one_of_each();
    }
    EXPECT_EQ(second.str(), "");
    EXPECT_EQ(
        lines_of(first.str()),
        (std::vector<std::string>{"0.000 log a second log sink is refused: the one installed stays",
                                  "0.000 log a second scene-started observer is refused: the one installed stays",
                                  "0.000 log a second audio observer is refused: the one installed stays",
                                  "0.000 log a second ads observer is refused: the one installed stays",
                                  "0.000 log a second settings set observer is refused: the one installed stays",
                                  "0.000 log a second settings flush observer is refused: the one installed stays",
                                  "0.000 sound beep.mp3", "0.000 ad banner-show 2", "0.000 store set Get_Level 1",
                                  "0.000 log a line"}));
    one.reset();
    const EventLog again(second);
    EXPECT_TRUE(again.installed());
}

// A host whose own sink writes the log's lines (and shows them elsewhere)
// installs the event log without it: both hold, and the trace has the rest.
TEST_F(EventLogTest, AHostThatKeepsTheLogSinkHasTheOtherEventsTraced) {
    std::ostringstream trace;
    std::vector<std::string> host_lines;
    const EventLog events(trace, EventLog::LogLines::left_to_host);
    const eng::LogSink sink =
        eng::install_log_sink([&](const std::string&, const std::string& text) { host_lines.push_back(text); });
    EXPECT_TRUE(events.installed());
    EXPECT_TRUE(sink.installed());
    play_one_of_each();
    EXPECT_EQ(lines_of(trace.str()), (std::vector<std::string>{"0.000 sound beep.mp3", "0.000 ad banner-show 2",
                                                               "0.000 store set Get_Level 1"}));
    EXPECT_EQ(host_lines, std::vector<std::string>{"a line"});
}

}  // namespace
