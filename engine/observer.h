#pragma once
// The one observer an engine service tells of its events: the log's lines
// (log.h), a scene's start (director.h), the audio and ad calls (audio.h,
// ads.h), the settings store's sets and flushes (settings_store.h). A host
// or a test installs one for as long as an Observer object lives, and the
// slot is empty again when it goes. A slot holds one observer at a time: a
// second install while one is there is refused with a log line ("a second
// log sink is refused: the one installed stays"), its installed() is false,
// and the first goes on being told, so no observer is ever replaced unseen.
// Telling an event allocates nothing. An observer is not released from
// inside its own call.
#include <functional>
#include <utility>

namespace eng {

template <class... Args>
class Observer;

// Logs that a second observer of the slot `what` was refused.
void report_refused_observer(const char* what);

template <class... Args>
class ObserverSlot {
public:
    // what: the slot as the log names it ("log sink").
    explicit ObserverSlot(const char* what) : what_(what) {}
    ObserverSlot(const ObserverSlot&) = delete;
    ObserverSlot& operator=(const ObserverSlot&) = delete;

    bool taken() const { return holder_ != nullptr; }
    // Tells the observer, if one is installed.
    void notify(Args... args) const {
        if (holder_) function_(args...);
    }

private:
    friend class Observer<Args...>;
    const char* what_;
    const Observer<Args...>* holder_ = nullptr;
    std::function<void(Args...)> function_;
};

template <class... Args>
class Observer {
public:
    using Function = std::function<void(Args...)>;

    // Installs nothing.
    Observer() = default;
    // Installs function as the slot's observer, unless the slot has one.
    Observer(ObserverSlot<Args...>& slot, Function function) {
        if (slot.taken()) {
            report_refused_observer(slot.what_);
            return;
        }
        slot.holder_ = this;
        slot.function_ = std::move(function);
        slot_ = &slot;
    }
    ~Observer() { release(); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    // The install moves with the object.
    Observer(Observer&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {
        if (slot_) slot_->holder_ = this;
    }
    Observer& operator=(Observer&& other) noexcept {
        if (this != &other) {
            release();
            slot_ = std::exchange(other.slot_, nullptr);
            if (slot_) slot_->holder_ = this;
        }
        return *this;
    }

    bool installed() const { return slot_ != nullptr; }
    // Empties the slot now, before the object goes.
    void release() {
        if (!slot_) return;
        slot_->holder_ = nullptr;
        slot_->function_ = nullptr;
        slot_ = nullptr;
    }

private:
    ObserverSlot<Args...>* slot_ = nullptr;
};

}  // namespace eng
