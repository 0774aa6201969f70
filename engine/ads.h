#pragma once
// Advertising requests. Nothing reaches a network: every request is recorded
// and offered to the host.
#include <functional>
#include <vector>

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
    const std::vector<AdCall>& calls() const { return calls_; }
    std::function<void(const AdCall&)> on_call;
    void reset();

private:
    void record(AdCall call);
    std::vector<AdCall> calls_;
    bool banner_visible_ = false;
};

}  // namespace eng
