#pragma once
// A list of at most Capacity items held in place: what a level's table holds
// where a vector would grow, so that the table can be a constant built by the
// compiler. A constant table that holds more than fits does not compile.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

template <class T, std::size_t Capacity>
class FixedList {
public:
    constexpr FixedList() = default;
    constexpr FixedList(std::initializer_list<T> items) {
        for (const T& item : items) push_back(item);
    }

    constexpr void push_back(const T& item) {
        // Reached while the compiler builds a table, this stops the build
        // here: raise the list's capacity.
        if (size_ == Capacity) throw std::length_error("a level table's list holds more than its capacity");
        items_[size_++] = item;
    }
    constexpr void clear() { size_ = 0; }

    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    static constexpr std::size_t capacity() { return Capacity; }
    constexpr const T& operator[](std::size_t i) const { return items_[i]; }
    constexpr T& operator[](std::size_t i) { return items_[i]; }
    constexpr const T* begin() const { return items_; }
    constexpr const T* end() const { return items_ + size_; }
    constexpr T* begin() { return items_; }
    constexpr T* end() { return items_ + size_; }

private:
    T items_[Capacity] = {};
    std::size_t size_ = 0;
};
