#pragma once
// Records drawn by weight (scratch-card rewards, jackpot multipliers) expose a relative,
// not necessarily normalised, weight.

#include <concepts>
#include <iterator>

namespace Larkmoor {

class IProbabilityItem {
public:
    virtual ~IProbabilityItem() = default;
    virtual float Probability() const = 0;
};

inline float ProbabilityOf(const IProbabilityItem& item) {
    return item.Probability();
}
// Raw or smart pointers to items; a null entry weighs nothing.
template <class P>
requires requires(const P& p) {
    static_cast<bool>(p);
    { *p } -> std::convertible_to<const IProbabilityItem&>;
}
float ProbabilityOf(const P& pointer) {
    return pointer ? ProbabilityOf(static_cast<const IProbabilityItem&>(*pointer)) : 0.0f;
}

template <class C>
concept ProbabilityItemRange = requires(const C& items) {
    std::size(items);
    ProbabilityOf(*std::begin(items));
};

}  // namespace Larkmoor
