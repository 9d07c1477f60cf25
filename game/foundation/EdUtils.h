#pragma once
// Reusable timed routines and small helpers shared by every part of the game.
//
// Every routine is returned unstarted; start it on a host component:
//   host->StartRoutine(EdUtils::TimerLoop(0.3f, [&](float p) { group->alpha = p; }, nullptr));
// Its first step runs inside StartRoutine. Progress loops report p in 0..1, and the final
// report (exactly 0 or 1) always comes before onFinish. A routine whose host is stopped or
// deactivated from inside one of its callbacks calls none of the remaining ones.
//
// Inside a routine, awaiting one of these as a step works, but name it first:
//   lark::Routine fade = EdUtils::TimerLoop(0.3f, [name](float p) { ... }, nullptr);
//   co_await fade;
// g++ 12 destroys a lambda temporary that captures something with a destructor (a string, a
// std::function) twice when it sits inside the co_await expression itself.

#include <concepts>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Routine.h"
#include "game/foundation/IProbabilityItem.h"

namespace lark {
class Animator;
class Collider2D;
class Component;
class GameObject;
class RectTransform;
}  // namespace lark

namespace Larkmoor {

class EdUtils {
public:
    // A callback without arguments and without a result. Callables that return a value are
    // refused so that a bool-returning lambda picks the overload that expects a condition.
    // The callable lives in recycled memory, so making one in a warm game allocates nothing.
    class Action {
    public:
        Action() = default;
        Action(std::nullptr_t) {}
        template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Action> && std::is_invocable_v<F&> &&
                 std::is_void_v<std::invoke_result_t<F&>>) Action(F&& f)
            : fn_(Make<std::decay_t<F>>(std::forward<F>(f))) {}
        Action(const Action& o) : fn_(o.fn_ ? o.fn_->Clone() : nullptr) {}
        Action(Action&& o) noexcept : fn_(std::exchange(o.fn_, nullptr)) {}
        Action& operator=(Action o) noexcept {
            std::swap(fn_, o.fn_);
            return *this;
        }
        ~Action() { Free(fn_); }
        explicit operator bool() const { return fn_ != nullptr; }
        void operator()() const {
            if (fn_) fn_->Call();
        }

    private:
        struct Callable {
            virtual ~Callable() = default;
            virtual void Call() = 0;
            virtual Callable* Clone() const = 0;
            virtual std::size_t Size() const = 0;
        };
        template <class F>
        struct Holder final : Callable {
            template <class A>
            explicit Holder(A&& a) : f(std::forward<A>(a)) {}
            void Call() override { f(); }
            Callable* Clone() const override { return Make<F>(f); }
            std::size_t Size() const override { return sizeof(Holder); }
            F f;
        };
        template <class F, class A>
        static Callable* Make(A&& a) {
            static_assert(alignof(Holder<F>) <= alignof(std::max_align_t));
            void* block = lark::BlockPool::Allocate(sizeof(Holder<F>));
            try {
                return new (block) Holder<F>(std::forward<A>(a));
            } catch (...) {
                lark::BlockPool::Release(block, sizeof(Holder<F>));
                throw;
            }
        }
        static void Free(Callable* c) noexcept {
            if (!c) return;
            const std::size_t size = c->Size();
            c->~Callable();
            lark::BlockPool::Release(c, size);
        }
        Callable* fn_ = nullptr;
    };
    using Condition = std::function<bool()>;
    using Progress = std::function<void(float)>;
    using ProgressCheck = std::function<bool(float)>;

    static constexpr float kForever = std::numeric_limits<float>::infinity();

    // ---- Progress loops ----------------------------------------------------------------

    // Smoothed (3p^2 - 2p^3) unless smoothStep is false; skipTo is the reported value the loop
    // starts from, in either direction.
    static lark::Routine TimerLoop(float time, Progress onRepeat, Action onFinish, bool countDown = false,
                                   bool smoothStep = true, float skipTo = 0);
    // Linear, from 0, no finish callback.
    static lark::Routine TimerLoop(float time, Progress onRepeat, bool countDown = false);
    // A step whose callback returns false (except the last) does not count its frame.
    static lark::Routine TimerLoopWithUpdateCondition(float time, ProgressCheck onRepeat, Action onFinish,
                                                      bool countDown = false, bool smoothStep = true,
                                                      float skipTo = 0);
    // Ends early when endCondition holds: with finalActionOnCondition it reports the final
    // value and calls onFinish first, otherwise it ends silently.
    static lark::Routine TimerLoopWithEndCondition(float time, Condition endCondition, Progress onRepeat,
                                                   Action onFinish = nullptr, bool countDown = false,
                                                   bool finalActionOnCondition = false);
    // endCondition true: onCancel only.
    static lark::Routine TimerLoopCancellable(float time, Condition endCondition, Progress onRepeat,
                                              Action onFinish = nullptr, Action onCancel = nullptr,
                                              bool countDown = false);
    // While paused the loop neither advances nor reports; cancel ends it silently. This form
    // ends with onFinish alone (no final report).
    static lark::Routine PausableTimerLoop(float time, Progress onRepeat, Action onFinish, Condition paused,
                                           Condition cancel = nullptr, bool countDown = false);
    // A null onFinish picks the form above (it would otherwise be read as a null `paused`).
    static lark::Routine PausableTimerLoop(float time, Progress onRepeat, std::nullptr_t onFinish,
                                           Condition paused, Condition cancel = nullptr,
                                           bool countDown = false) {
        return PausableTimerLoop(time, std::move(onRepeat), Action(onFinish), std::move(paused),
                                 std::move(cancel), countDown);
    }
    // As above, ending with the final report.
    static lark::Routine PausableTimerLoop(float time, Progress onRepeat, Condition paused,
                                           Condition cancel = nullptr, bool countDown = false);
    // Driven by real time: keeps going while the time scale is 0. Ends with the final report.
    static lark::Routine TimerLoopIgnoreTimescale(float time, Progress onRepeat, bool countDown = false);
    // As above, ending with onFinish alone.
    static lark::Routine TimerLoopIgnoreTimescale(float time, Progress onRepeat, Action onFinish,
                                                  bool countDown = false);

    // ---- Waits and repeats -------------------------------------------------------------

    // One timed wait of game time; never finishes in the starting frame.
    static lark::Routine Delay(float delay, Action onFinish = nullptr);
    // Counts down per frame (not while paused); skip finishes early. A negative delay finishes
    // at once, a delay of 0 one frame later.
    static lark::Routine Delay(float delay, Action onFinish, Condition paused, Condition skip = nullptr);
    // onFinish runs `frames` frames after the starting one (at once for 0 or less).
    static lark::Routine DelayFrames(int frames, Action onFinish);
    static lark::Routine NextFrame(Action onNextFrame);
    static lark::Routine AfterNextPhysicsStep(Action onNextFrame);
    static lark::Routine AtEndOfFrame(Action onNextFrame);
    // Asks once per frame from the next frame on; a timeout looks the same as success.
    static lark::Routine WaitForCondition(Condition endCondition, Action onFinish = nullptr,
                                          float maxTime = kForever);
    // The condition must hold for `duration` seconds at every check; maxTime applies only
    // while it does not hold.
    static lark::Routine WaitForConditionForDuration(Condition endCondition, float duration,
                                                     Action onFinish = nullptr, float maxTime = kForever);
    // cancelCondition is asked before every check and ends the routine silently.
    static lark::Routine WaitForConditionForDurationCancellable(Condition endCondition, float duration,
                                                                Condition cancelCondition,
                                                                Action onFinish = nullptr);
    // The condition must hold at frames + 1 consecutive checks.
    static lark::Routine WaitForConditionForFrames(Condition endCondition, int frames,
                                                   Action onFinish = nullptr, float maxTime = kForever);
    static lark::Routine RepeatTilCondition(Condition endCondition, Action onRepeat,
                                            Action onFinish = nullptr, bool callOnStart = false,
                                            float maxTime = kForever);
    // onRepeat once per `interval` seconds, at most once per frame. Without an endCondition it
    // runs until its host stops it.
    static lark::Routine RepeatIntervalTilCondition(float interval, Condition endCondition, Action onRepeat,
                                                    Action onFinish = nullptr, bool callOnStart = false);

    // Waits for the controller's current state on `layer` to be `animationName` (when given;
    // otherwise one frame), then until one frame before that state's clip ends, then calls
    // onFinish. The waits run on `host` and end with it.
    static lark::Routine WaitForAnimation(lark::Animator* controller, lark::Component* host,
                                          Action onFinish = nullptr, std::string animationName = {},
                                          int layer = 0);
    // Plays `state` as soon as the controller is active and enabled (one frame later at the
    // earliest), through a wait started on `host`.
    static lark::RoutineHandle PlayWhenEnabled(lark::Animator* controller, std::string state,
                                               lark::Component* host, int layer = 0,
                                               float normalizedTime = 0);
    // Activates the controller's object first.
    static lark::RoutineHandle EnableObjectAndPlay(lark::Animator* controller, std::string state,
                                                   lark::Component* host, int layer = 0,
                                                   float normalizedTime = 0);

    // ---- Random ------------------------------------------------------------------------

    template <class C>
    static int GetRandomIndex(const C& items) {
        return lark::Random::Global().Range(0, static_cast<int>(std::size(items)));
    }
    // The container must not be empty.
    template <class C>
    static decltype(auto) GetRandom(C& items) {
        return items[static_cast<size_t>(GetRandomIndex(items))];
    }
    static int RandomSign() { return lark::Random::Global().Range(0, 2) * 2 - 1; }
    // x in [left, right], y in [bottom, top] of a world rectangle.
    static lark::Vec2 GetRandomPointInside(const lark::Rect& rect);

    // Swaps each position i in order with a position drawn over the whole range.
    template <class C>
    static C& Shuffle(C& items) {
        const int n = static_cast<int>(std::size(items));
        auto& random = lark::Random::Global();
        for (int i = 0; i < n; ++i) {
            const int j = random.Range(0, n);
            using std::swap;
            swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        }
        return items;
    }
    template <class C>
    static C Shuffled(const C& items) {
        C copy = items;
        Shuffle(copy);
        return copy;
    }

    // The index whose cumulative weight first exceeds the draw `r` (count - 1 when none does,
    // -1 when empty). The random forms below draw r uniformly in [0, total].
    static int WeightedIndexForDraw(std::span<const float> weights, float r);
    static int GetWeightedRandomIndex(std::span<const float> weights);
    static int GetWeightedRandomIndex(const std::vector<float>& weights) {
        return GetWeightedRandomIndex(std::span<const float>(weights));
    }
    template <class C>
    requires ProbabilityItemRange<C>
    static int GetWeightedRandomIndex(const C& items) {
        float total = 0;
        for (const auto& item : items) total += ProbabilityOf(item);
        const float r = lark::Random::Global().Range(0.0f, total);
        return WeightedIndexForItems(items, r);
    }
    // Empty input gives a value-initialised element (null for pointers).
    template <class C>
    requires ProbabilityItemRange<C>
    static auto GetWeightedRandomItem(const C& items) {
        using Item = std::remove_cvref_t<decltype(*std::begin(items))>;
        const int index = GetWeightedRandomIndex(items);
        return index < 0 ? Item{} : Item(items[static_cast<size_t>(index)]);
    }
    // A weighted draw without replacement of every item, in draw order, dropping the items that
    // fail `criteria`.
    template <class C, class Criteria = std::nullptr_t>
    requires ProbabilityItemRange<C>
    static auto WeightedShuffled(const C& items, Criteria criteria = nullptr) {
        using Item = std::remove_cvref_t<decltype(*std::begin(items))>;
        std::vector<Item> working(std::begin(items), std::end(items));
        std::vector<Item> result;
        result.reserve(working.size());
        while (!working.empty()) {
            int index = GetWeightedRandomIndex(working);
            if (index < 0) break;
            auto it = working.begin() + index;
            bool keep = true;
            if constexpr (!std::is_same_v<Criteria, std::nullptr_t>) {
                if constexpr (std::is_constructible_v<bool, const Criteria&>) {
                    keep = !static_cast<bool>(criteria) || criteria(*it);
                } else {
                    keep = criteria(*it);
                }
            }
            if (keep) result.push_back(*it);
            working.erase(it);
        }
        return result;
    }

    // ---- Lists -------------------------------------------------------------------------

    // Both need enough elements (one, two).
    template <class C>
    static decltype(auto) Last(C& items) {
        return items[std::size(items) - 1];
    }
    template <class C>
    static decltype(auto) SecondLast(C& items) {
        return items[std::size(items) - 2];
    }
    // Replaces the list's content by source[startIndex .. startIndex + numElements - 1]; a
    // range reaching outside the source is cut to it.
    template <class T, class S>
    static void CopyFrom(std::vector<T>& list, const S& source, int startIndex, int numElements) {
        list.clear();
        const int n = static_cast<int>(std::size(source));
        const int from = std::max(startIndex, 0);
        const int to = std::min(n, startIndex + std::max(numElements, 0));
        for (int i = from; i < to; ++i) list.push_back(source[static_cast<size_t>(i)]);
    }
    template <class T, class S>
    static void CopyFrom(std::vector<T>& list, const S& source) {
        CopyFrom(list, source, 0, static_cast<int>(std::size(source)));
    }
    // Moves list[index ..] into tailList (emptied first).
    template <class T>
    static void SplitInto(std::vector<T>& list, int index, std::vector<T>& tailList) {
        tailList.clear();
        const size_t from = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        tailList.assign(list.begin() + static_cast<std::ptrdiff_t>(from), list.end());
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(from), list.end());
    }
    template <class M, class K, class V>
    static void AddOrUpdate(M& map, const K& key, V&& value) {
        map.insert_or_assign(key, std::forward<V>(value));
    }

    // ---- Geometry ----------------------------------------------------------------------

    static lark::Vec2 SetX(lark::Vec2 v, float x) { return {x, v.y}; }
    static lark::Vec2 SetY(lark::Vec2 v, float y) { return {v.x, y}; }
    static lark::Vec3 SetX(lark::Vec3 v, float x) { return {x, v.y, v.z}; }
    static lark::Vec3 SetY(lark::Vec3 v, float y) { return {v.x, y, v.z}; }
    static lark::Vec3 SetZ(lark::Vec2 v, float z) { return {v.x, v.y, z}; }
    static lark::Vec3 SetZ(lark::Vec3 v, float z) { return {v.x, v.y, z}; }
    static lark::Vec2 AddX(lark::Vec2 v, float x) { return {v.x + x, v.y}; }
    static lark::Vec2 AddY(lark::Vec2 v, float y) { return {v.x, v.y + y}; }
    static lark::Vec3 AddX(lark::Vec3 v, float x) { return {v.x + x, v.y, v.z}; }
    static lark::Vec3 AddY(lark::Vec3 v, float y) { return {v.x, v.y + y, v.z}; }
    static lark::Vec2 InvertX(lark::Vec2 v) { return {-v.x, v.y}; }
    static lark::Vec3 InvertX(lark::Vec3 v) { return {-v.x, v.y, v.z}; }
    static lark::Vec2 InverseScale(lark::Vec2 v, lark::Vec2 s) { return {v.x / s.x, v.y / s.y}; }
    static lark::Vec3 InverseScale(lark::Vec3 v, lark::Vec3 s) { return {v.x / s.x, v.y / s.y, v.z / s.z}; }
    // Counter-clockwise.
    static lark::Vec2 Rotated(lark::Vec2 v, float degrees);
    // Truncates toward zero.
    static lark::Vec2Int ToVec2Int(lark::Vec2 v) { return {static_cast<int>(v.x), static_cast<int>(v.y)}; }
    static lark::Color SetAlpha(lark::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
    // Zero for no points.
    static lark::Vec2 Average(std::span<const lark::Vec2> points);
    static lark::Vec3 Average(std::span<const lark::Vec3> points);
    static lark::Vec2 NearestPointOnFiniteLine(lark::Vec2 point, lark::Vec2 start, lark::Vec2 end);
    static lark::Vec3 NearestPointOnFiniteLine(lark::Vec3 point, lark::Vec3 start, lark::Vec3 end);
    // The first of the nearest points; zero for no points.
    static lark::Vec2 FindClosest(std::span<const lark::Vec2> points, lark::Vec2 v);
    static lark::Vec3 FindClosest(std::span<const lark::Vec3> points, lark::Vec3 v);
    // Cubic with 4 points, quadratic with 3, zero otherwise; t is clamped to 0..1.
    static lark::Vec2 GetBezierPoint(std::span<const lark::Vec2> points, float t);
    static lark::Vec3 GetBezierPoint(std::span<const lark::Vec3> points, float t);
    // deg moved by whole turns while that brings it strictly closer to reference.
    static float MatchRevolution(float deg, float reference);
    static bool IsInLayerMask(int layer, unsigned mask) {
        return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
    }
    // Whether a line cast in the physics world from a's object to b's object first hits b.
    static bool CanSee(const lark::Collider2D* a, const lark::Collider2D* b);
    // Whether pointer 0 is on the screen over a UI element.
    static bool IsPointerOverUI();
    // The anchored positions of a and its chain of UI-rectangle parents, summed, minus the
    // same sum for b.
    static lark::Vec2 GetRelativePositionTo(const lark::RectTransform* a, const lark::RectTransform* b);
    static void SetLayerRecursive(lark::GameObject* object, int layer);
    // An unknown layer name logs a warning and changes nothing.
    static void SetLayerRecursive(lark::GameObject* object, std::string_view layerName);

private:
    template <class C>
    static int WeightedIndexForItems(const C& items, float r) {
        const int count = static_cast<int>(std::size(items));
        if (count == 0) return -1;
        float accumulated = 0;
        int j = 0;
        for (const auto& item : items) {
            accumulated += ProbabilityOf(item);
            if (r < accumulated) return j;
            ++j;
        }
        return count - 1;
    }
};

}  // namespace Larkmoor
