#pragma once
// Advertising requests. Nothing reaches a network: every request is recorded
// and offered to the host. As with audio calls, the record holds the
// requests since a host last cleared it, which every host does after each
// frame (call_record.h).
#include <functional>
#include <vector>

#include "call_record.h"

namespace eng {

struct AdCall {
    enum class Kind { banner_show, banner_hide, full_screen };
    Kind kind;
    int argument = 0;
    double time = 0.0;
};

class Ads {
public:
    static Ads& instance();
    void show_banner(int argument);
    void hide_banner(int argument);
    void show_full_screen();
    bool banner_visible() const { return banner_visible_; }
    const std::vector<AdCall>& calls() const { return calls_.calls(); }
    // Forgets the requests recorded so far.
    void clear_calls() { calls_.clear(); }
    std::function<void(const AdCall&)> on_call;
    void reset();

private:
    void record(AdCall call);
    CallRecord<AdCall> calls_;
    bool banner_visible_ = false;
};

}  // namespace eng
