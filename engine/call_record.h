#pragma once
// The record audio and ads keep of their calls, in order: the calls since a
// host last cleared it. Hosts clear it after each frame; in between it holds
// at most kMaxCalls, dropping the older half when full, so no run can make
// it grow without end.
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

template <class Call>
class CallRecord {
public:
    static constexpr std::size_t kMaxCalls = 4096;

    // The call just added.
    const Call& add(Call call) {
        if (calls_.size() >= kMaxCalls)
            calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kMaxCalls / 2));
        calls_.push_back(std::move(call));
        return calls_.back();
    }
    const std::vector<Call>& calls() const { return calls_; }
    // Keeps the room the calls took: clearing after a frame allocates
    // nothing.
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

}  // namespace eng
