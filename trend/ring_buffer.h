#pragma once
// A bounded store: the last `capacity` items pushed, oldest first. Its
// memory is reserved once, so pushing never allocates and what it holds
// never grows past the bound.

#include <cstddef>
#include <vector>

namespace trend {

template <typename T>
class RingBuffer {
public:
    explicit RingBuffer(std::size_t capacity) : capacity_(capacity) { items_.reserve(capacity); }

    void Push(const T& item) {
        if (items_.size() < capacity_) {
            items_.push_back(item);
            return;
        }
        items_[oldest_] = item;
        oldest_ = (oldest_ + 1) % capacity_;
    }

    // 0 is the oldest item kept.
    const T& operator[](std::size_t i) const { return items_[(oldest_ + i) % items_.size()]; }
    std::size_t Size() const { return items_.size(); }

    void Clear() {
        items_.clear();
        oldest_ = 0;
    }

private:
    std::size_t capacity_;
    std::vector<T> items_;
    std::size_t oldest_ = 0;
};

}  // namespace trend
