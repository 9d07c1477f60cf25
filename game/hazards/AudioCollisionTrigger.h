#pragma once
// Plays a named sound when its object hits something listed hard or fast enough, or, as a
// grinding loop, keeps one playing while its body slides along a listed surface.

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace lark {
class Collider2D;
class Rigidbody2D;
}  // namespace lark

namespace Larkmoor {

class AudioCollisionTrigger : public lark::Component {
    LARK_COMPONENT(AudioCollisionTrigger)
public:
    static constexpr int MaxContacts = 100;

    std::vector<std::string> collisionTags;
    std::vector<std::string> collisionLayers;  // layer names; none listed: tags alone count
    float minVelocity = 0;
    float minImpulse = 0;
    std::string audioToPlay;
    bool grindingLoop = false;

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const lark::Collision2D& _collision) override;

private:
    bool Counts(const lark::GameObject* _other, uint32_t _mask) const;
    struct State {
        lark::Rigidbody2D* rb = nullptr;
        lark::Collider2D* collider = nullptr;
        bool playing = false;
    };
    lark::RunState<State> state_;
    // One scratch buffer for every trigger: contacts are read one trigger at a time.
    static std::array<lark::Collider2D*, MaxContacts> contacts_;
};

}  // namespace Larkmoor
