#pragma once
// Advertising requests. Nothing reaches a network: every request is recorded
// and offered to the host. As with audio calls, the record holds the
// requests since a host last cleared it, which every host does after each
// frame (call_record.h).
#include <vector>

#include "call_record.h"
#include "observer.h"

namespace eng {

struct AdCall {
    enum class Kind { banner_show, banner_hide, full_screen };
    Kind kind;
    int argument = 0;
    double time = 0.0;
};

using AdObserver = Observer<const AdCall&>;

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
    // Told every request as it is recorded. One observer (observer.h):
    // AdObserver.
    ObserverSlot<const AdCall&> on_call{"ads observer"};
    // Forgets the record and the banner; the observer stays.
    void reset();

private:
    void record(AdCall call);
    CallRecord<AdCall> calls_;
    bool banner_visible_ = false;
};

}  // namespace eng
