#include "ref.h"

#include "log.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
    if (refs_ == 0) {
        // An over-release is a bug in the caller; deleting twice would be worse.
        log_tag(kEngineLogTag, "release of an object that has no reference left");
        return;
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects may still be released while the program exits.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // A release may destroy objects that autorelease others; they go into the
    // emptied list and are drained in the next round. Both lists keep their
    // capacity, so a steady frame allocates nothing here.
    while (!objects_.empty()) {
        draining_.swap(objects_);
        for (std::size_t i = 0; i < draining_.size(); ++i) draining_[i]->release();
        draining_.clear();
    }
}

}  // namespace eng
