// Parameter points inside one block, whatever format delivered them. A block's changes are a list of
// queues; a queue belongs to one parameter and holds (sample offset, value) points in the order the
// host gave them. Each format adapts its own containers to two small shapes:
//
//   a queue, a cheap copyable handle:   param() -> its parameter, or none for one we do not know
//                                        pointCount() -> number of points
//                                        point(i, offset, value) -> false when point i cannot be read
//   the block's changes:                 queueCount() -> number of queues
//                                        queue(q) -> the handle of queue q
//
// Points are read in queue order and a point that fails to read is skipped. Nothing here allocates.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>

#include "params/parameters.h"

namespace saturate {

template <class Q>
concept PointQueue = std::semiregular<Q> &&
    requires(const Q q, std::int32_t i, std::int32_t& offset, double& value) {
    { q.param() } -> std::same_as<std::optional<Param>>;
    { q.pointCount() } -> std::convertible_to<std::int32_t>;
    { q.point(i, offset, value) } -> std::same_as<bool>;
};

template <class C>
concept ParamChanges = requires(const C c, std::int32_t q) {
    { c.queueCount() } -> std::convertible_to<std::int32_t>;
    { c.queue(q) } -> PointQueue;
};

// A block without changes.
struct NoChanges {
    struct Queue {
        std::optional<Param> param() const noexcept { return std::nullopt; }
        std::int32_t pointCount() const noexcept { return 0; }
        bool point(std::int32_t, std::int32_t&, double&) const noexcept { return false; }
    };
    std::int32_t queueCount() const noexcept { return 0; }
    Queue queue(std::int32_t) const noexcept { return {}; }
};

// The current point of one queue.
template <PointQueue Queue>
class ParamCursor {
public:
    // Moves to the queue's first readable point; false when it has none.
    bool start(Queue q) noexcept {
        queue = q;
        live = true;
        nextIndex = 0;
        return advance();
    }

    // Moves to the next readable point; false (and inactive) when there is none.
    bool advance() noexcept {
        if (!live) return false;
        const std::int32_t count = queue.pointCount();
        while (nextIndex < count) {
            const std::int32_t i = nextIndex++;
            if (queue.point(i, pointOffset, pointValue)) return true;
        }
        live = false;
        return false;
    }

    bool active() const noexcept { return live; }
    std::int32_t offset() const noexcept { return pointOffset; }
    double value() const noexcept { return pointValue; }

private:
    Queue queue{};
    bool live = false;
    std::int32_t nextIndex = 0;
    std::int32_t pointOffset = 0;
    double pointValue = 0.0;
};

// Output moves along straight lines between its points inside the block, starting from the
// block-start value at offset -1. Points outside the block or not finite are ignored.
template <PointQueue Queue>
class OutputRamp {
public:
    // Finds the first usable point; false leaves Output unchanged for the block.
    bool start(double startValue, Queue q, std::int32_t samples) noexcept {
        queue = q;
        nextIndex = 0;
        blockSize = samples;
        previousOffset = -1;
        previousValue = startValue;
        hasNext = findNext(0);
        return hasNext;
    }

    // Output value at sample k; k rises by one per call.
    double valueAt(std::int32_t k) noexcept {
        while (hasNext) {
            if (k < nextOffset) {
                if (previousValue == nextValue) return previousValue;
                const double t = static_cast<double>(k - previousOffset) /
                                 static_cast<double>(nextOffset - previousOffset);
                return previousValue + (nextValue - previousValue) * t;
            }
            previousOffset = nextOffset;
            previousValue = nextValue;
            hasNext = findNext(std::max(previousOffset, 0));
        }
        return previousValue;
    }

    // Whether a point lies ahead: until then the value changes from sample to sample.
    bool moving() const noexcept { return hasNext; }

private:
    bool findNext(std::int32_t minOffset) noexcept {
        const std::int32_t count = queue.pointCount();
        while (nextIndex < count) {
            std::int32_t offset = 0;
            double value = 0.0;
            if (!queue.point(nextIndex++, offset, value)) continue;
            if (offset < minOffset || offset > blockSize - 1 || !std::isfinite(value)) continue;
            nextOffset = offset;
            nextValue = std::clamp(value, 0.0, 1.0);
            return true;
        }
        return false;
    }

    Queue queue{};
    std::int32_t nextIndex = 0;
    std::int32_t blockSize = 0;
    std::int32_t previousOffset = -1, nextOffset = 0;
    double previousValue = 0.0, nextValue = 0.0;
    bool hasNext = false;
};

}  // namespace saturate
