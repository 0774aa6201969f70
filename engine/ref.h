#pragma once
// Intrusive reference counting. An object starts with one reference owned by
// whoever made it; autorelease() hands that reference to the pool, which the
// director drains once per frame. Parents retain their children.
#include <cstddef>
#include <new>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Hands one reference to the autorelease pool; returns this.
    Ref* autorelease();
    unsigned reference_count() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned refs_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object handed over since the last drain.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// The engine's factory pattern: allocate without throwing, run the object's
// set-up step (a member returning bool), hand the object to the pool on
// success, destroy it and return null on failure.
template <class T, class SetUp, class... Args>
T* make_autoreleased_by(SetUp set_up, Args&&... args) {
    T* object = new (std::nothrow) T(static_cast<Args&&>(args)...);
    if (!object) return nullptr;
    if (!(object->*set_up)()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The same with init() as the set-up step.
template <class T, class... Args>
T* make_autoreleased(Args&&... args) {
    return make_autoreleased_by<T>(&T::init, static_cast<Args&&>(args)...);
}

}  // namespace eng
