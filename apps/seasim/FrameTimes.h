#pragma once
// Statistics of the frames' wall times that take the same memory however long a run goes.

#include <array>
#include <cstdint>

namespace Seasim {

/// Frame times in milliseconds in a fixed log-scale histogram (64 buckets per doubling from 0.1 µs
/// to 100 s): count, mean and largest time exact, quantiles within kResolution of the true value.
class FrameTimes {
public:
    /// Largest relative error of a quantile that falls between the smallest and largest time.
    static constexpr double kResolution = 0.0055;

    void Add(double milliseconds);
    long Count() const { return _count; }
    double Mean() const { return _count > 0 ? _sum / static_cast<double>(_count) : 0.0; }
    double Max() const { return _max; }
    /// The q-quantile (0..1), nearest rank: the middle of its bucket, kept within the smallest and
    /// largest time; for the first and the last rank those times themselves; 0 without frames.
    double Quantile(double q) const;

private:
    static constexpr int kPerDoubling = 64;
    /// 0.1 µs; 30 doublings reach beyond 100 s.
    static constexpr double kLowest = 1e-4;
    static constexpr int kBuckets = 30 * kPerDoubling;

    std::array<std::uint64_t, kBuckets> _counts{};
    long _count = 0;
    double _sum = 0.0;
    double _min = 0.0;
    double _max = 0.0;
};

}  // namespace Seasim
