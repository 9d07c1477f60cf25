#pragma once
// An authored timing curve: keys of (time, value), each span eased in and out (flat at every
// key) or straight. The default runs from 0 to 1, eased, the usual shape of a move.
//
//   "travelCurve": { "keys": [[0, 0], [0.5, 1], [1, 0]], "smooth": true }   // there and back

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Fields.h"

namespace Larkmoor {

struct TimingCurve {
    std::vector<lark::Vec2> keys{{0, 0}, {1, 1}};  // times in increasing order
    bool smooth = true;

    // The value at time _t; before the first key the first value, after the last the last.
    float Evaluate(float _t) const;
    void Fields(lark::FieldVisitor& _v);
};

}  // namespace Larkmoor
