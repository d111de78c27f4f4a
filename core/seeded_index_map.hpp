// Open-addressing hash map from a key to an index: node ids and edges of imported
// meshes, grid cells of the vertex pool, mesh edges. Keys may come from a file, so
// each map draws its own seed: a crafted file cannot aim its keys at one probe
// chain. Nothing depends on the seed but the memory layout.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korval {

// An unordered pair of node indices, stored smaller first.
struct NodePair {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    friend bool operator==(const NodePair&, const NodePair&) = default;
};

namespace index_map_detail {

inline std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline std::uint64_t hash_key(std::int64_t key, std::uint64_t seed) {
    return mix(static_cast<std::uint64_t>(key) + seed);
}

inline std::uint64_t hash_key(const NodePair& key, std::uint64_t seed) {
    return mix(mix(key.low + seed) ^ (key.high + 0x9e3779b97f4a7c15ULL));
}

// Clock, address and a process-wide counter: different for every map.
inline std::uint64_t fresh_seed(const void* owner) {
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return mix(now ^ mix(reinterpret_cast<std::uintptr_t>(owner)) ^ mix(counter.fetch_add(1) + 1));
}

}  // namespace index_map_detail

template <class Key>
class SeededIndexMap {
public:
    static constexpr std::uint64_t none = UINT64_MAX;

    explicit SeededIndexMap(std::size_t expected = 0) : seed_(index_map_detail::fresh_seed(this)) {
        reserve(expected);
    }

    std::size_t size() const { return size_; }

    // Room for `count` keys without growing.
    void reserve(std::size_t count) {
        if (count == 0 || slot_count_for(count) <= slots_.size()) return;
        rehash(slot_count_for(count));
    }

    // The index stored for `key`, or `none`.
    std::uint64_t find(const Key& key) const {
        if (slots_.empty()) return none;
        for (std::size_t s = home(key);; s = (s + 1) & mask()) {
            const Slot& slot = slots_[s];
            if (slot.index == none) return none;
            if (slot.key == key) return slot.index;
        }
    }

    // The index already stored for `key`; otherwise stores `index` and returns it.
    std::uint64_t find_or_insert(const Key& key, std::uint64_t index) {
        Slot& slot = slot_for(key);
        if (slot.index == none) {
            slot = Slot{key, index};
            ++size_;
        }
        return slot.index;
    }

    // Stores `index` for `key`, replacing an earlier one.
    void assign(const Key& key, std::uint64_t index) {
        Slot& slot = slot_for(key);
        if (slot.index == none) ++size_;
        slot = Slot{key, index};
    }

private:
    struct Slot {
        Key key{};
        std::uint64_t index = none;  // `none` marks an empty slot
    };

    // At most 70 % of the slots are used.
    static std::size_t slot_count_for(std::size_t count) { return std::bit_ceil(count + count / 2 + 2); }

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(const Key& key) const {
        return static_cast<std::size_t>(index_map_detail::hash_key(key, seed_)) & mask();
    }

    // The slot holding `key`, or the empty slot where it goes (growing first if the
    // insertion would pass the load limit).
    Slot& slot_for(const Key& key) {
        if (10 * (size_ + 1) > 7 * slots_.size()) rehash(std::max<std::size_t>(16, 2 * slots_.size()));
        for (std::size_t s = home(key);; s = (s + 1) & mask()) {
            Slot& slot = slots_[s];
            if (slot.index == none || slot.key == key) return slot;
        }
    }

    void rehash(std::size_t slot_count) {
        std::vector<Slot> old(slot_count);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.index == none) continue;
            std::size_t s = home(slot.key);
            while (slots_[s].index != none) s = (s + 1) & mask();
            slots_[s] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    std::uint64_t seed_;
};

}  // namespace korval
