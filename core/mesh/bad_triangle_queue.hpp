// Bucketed priority queue of triangles to refine: worst bucket first, last in first
// out within a bucket. Taking the newest triangles first keeps refinement local, so
// the triangles and vertices it creates lie close in memory when they lie close in
// the plane. Entries carry the slot's generation, so triangles replaced since they
// were queued are recognised and skipped.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "quality.hpp"
#include "triangulation.hpp"

namespace korval::cdt {

class BadTriangleQueue {
public:
    struct Entry {
        TriangleId triangle;
        std::uint32_t generation;
    };

    void push(Entry entry, int bucket) {
        buckets_[bucket].push_back(entry);
        if (bucket < first_) first_ = bucket;
    }

    bool pop(Entry& entry) {
        while (first_ < kQualityBuckets) {
            std::vector<Entry>& bucket = buckets_[first_];
            if (!bucket.empty()) {
                entry = bucket.back();
                bucket.pop_back();
                return true;
            }
            ++first_;
        }
        return false;
    }

private:
    std::array<std::vector<Entry>, kQualityBuckets> buckets_;
    int first_ = kQualityBuckets;  // no bucket before it holds entries
};

}  // namespace korval::cdt
