#pragma once
// A first-in first-out queue kept in one ring of slots. It grows (doubling) only when it is full, so a
// queue that keeps cycling through the same number of items stops allocating once it has held the
// most it will hold; std::deque instead frees and allocates a block every few dozen pushes as its
// front and back move through memory.
#include <cassert>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RingQueue {
public:
    RingQueue() = default;
    explicit RingQueue(size_t capacity) { reserve(capacity); }

    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_slots.size(); }

    // Oldest first: [0] is the front.
    T& operator[](size_t i) {
        assert(i < m_size);
        return m_slots[(m_head + i) % m_slots.size()];
    }
    const T& operator[](size_t i) const {
        assert(i < m_size);
        return m_slots[(m_head + i) % m_slots.size()];
    }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[m_size - 1]; }
    const T& back() const { return (*this)[m_size - 1]; }

    // Front to back.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const RingQueue* q, size_t i) : m_q(q), m_i(i) {}
        reference operator*() const { return (*m_q)[m_i]; }
        pointer operator->() const { return &(*m_q)[m_i]; }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++m_i;
            return old;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }

    private:
        const RingQueue* m_q = nullptr;
        size_t m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

    void push_back(T value) {
        if (m_size == m_slots.size()) reserve(m_slots.empty() ? 8 : m_slots.size() * 2);
        m_slots[(m_head + m_size) % m_slots.size()] = std::move(value);
        ++m_size;
    }
    void pop_front() {
        assert(m_size > 0);
        m_slots[m_head] = T{};  // let go of what the slot holds now rather than when it is reused
        m_head = (m_head + 1) % m_slots.size();
        --m_size;
    }
    // Keeps the slots: a queue refilled to the same size allocates nothing.
    void clear() {
        for (size_t i = 0; i < m_size; ++i) (*this)[i] = T{};
        m_head = 0;
        m_size = 0;
    }
    // Room for at least `n` items; the items keep their order.
    void reserve(size_t n) {
        if (n <= m_slots.size()) return;
        std::vector<T> slots(n);
        for (size_t i = 0; i < m_size; ++i) slots[i] = std::move((*this)[i]);
        m_slots.swap(slots);
        m_head = 0;
    }

private:
    std::vector<T> m_slots;
    size_t m_head = 0;
    size_t m_size = 0;
};

}  // namespace engine
