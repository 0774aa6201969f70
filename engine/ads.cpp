/*
 * Turns each ad request into a time-stamped entry in the record, then tells the observer. The
 * banner flag changes before the entry is made, so an observer that asks already sees the new
 * state.
 */
#include "ads.h"

#include <utility>

#include "director.h"

namespace eng {

Ads& Ads::instance() {
    static Ads ads;
    return ads;
}

void Ads::show_banner(int argument) {
    banner_visible_ = true;
    record({AdCall::Kind::banner_show, argument, 0.0});
}

void Ads::hide_banner(int argument) {
    banner_visible_ = false;
    record({AdCall::Kind::banner_hide, argument, 0.0});
}

void Ads::show_full_screen() { record({AdCall::Kind::full_screen, 0, 0.0}); }

void Ads::reset() {
    calls_.clear();
    banner_visible_ = false;
}

void Ads::record(AdCall call) {
    call.time = Director::instance().time();
    const AdCall& added = calls_.add(call);
    on_call.notify(added);
}

}  // namespace eng
