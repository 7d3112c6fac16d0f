#include "FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace Seasim {

void FrameTimes::Add(double milliseconds) {
    // Times below the lowest bucket (a frame faster than the clock resolves) count in the first,
    // times beyond the last in the last; the exact extremes keep the quantiles honest.
    const double place = milliseconds > kLowest ? std::log2(milliseconds / kLowest) * kPerDoubling : 0.0;
    const int bucket = std::min(kBuckets - 1, static_cast<int>(place));
    ++_counts[static_cast<std::size_t>(bucket)];
    _min = _count == 0 ? milliseconds : std::min(_min, milliseconds);
    _max = _count == 0 ? milliseconds : std::max(_max, milliseconds);
    ++_count;
    _sum += milliseconds;
}

double FrameTimes::Quantile(double q) const {
    if (_count == 0) {
        return 0.0;
    }
    const auto rank = std::max(1L, static_cast<long>(std::ceil(q * static_cast<double>(_count))));
    if (rank == 1 || rank >= _count) {
        return rank == 1 ? _min : _max;
    }
    std::uint64_t below = 0;
    int bucket = 0;
    while (below + _counts[static_cast<std::size_t>(bucket)] < static_cast<std::uint64_t>(rank)) {
        below += _counts[static_cast<std::size_t>(bucket)];
        ++bucket;
    }
    const double middle = kLowest * std::exp2((bucket + 0.5) / kPerDoubling);
    return std::clamp(middle, _min, _max);
}

}  // namespace Seasim
