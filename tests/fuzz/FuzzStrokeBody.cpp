// The stroke-to-body path: any run of points and any width become a line body (or nothing)
// whose mass Box2D accepts, on a body anywhere in the world, and the world steps with it. The
// body is built as a finished drawn line is: the stroke's outline as its polygon (or the centre
// line as a strip), a mass from the point count, the sampled centre of mass, then dynamic.
// The first bytes choose the width, the way and an offset; the rest are points.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "game/drawing/StrokeGeometry.h"

namespace {
float FloatAt(const uint8_t* _p) {
    float f;
    std::memcpy(&f, _p, sizeof f);
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    const float width = FloatAt(data);
    const uint8_t kind = data[4];
    const float offset = static_cast<float>(static_cast<int8_t>(data[5])) * 16.0f;
    std::vector<lark::Vec3> stroke;
    std::vector<lark::Vec2> centre;
    for (size_t i = 6; i + 8 <= size && stroke.size() < 1024; i += 8) {
        const lark::Vec2 p{FloatAt(data + i), FloatAt(data + i + 4)};
        stroke.push_back({p.x, p.y, 0});
        centre.push_back(p);
    }

    lark::PhysicsWorld world;
    lark::BodyDef ground;
    ground.type = lark::BodyType::Static;
    world.CreateCollider(world.CreateBody(ground), {}, lark::ShapeDef::Box({40, 1}, {0, -1}));
    lark::BodyDef def;
    def.type = lark::BodyType::Kinematic;  // a line being drawn
    def.position = {offset, -offset};
    const lark::BodyId body = world.CreateBody(def);
    lark::ShapeDef shape;
    if (kind & 1) {
        std::vector<lark::Vec2> outline;
        Larkmoor::BuildStrokeOutline(stroke, width, outline);
        shape = lark::ShapeDef::Polygon(outline);
    } else {
        shape = lark::ShapeDef::Line(centre, width);
    }
    const lark::ColliderId collider = world.CreateCollider(body, {}, shape);
    // Finished: its mass, its centre, dynamic; then perhaps anchored again or cut.
    if (kind & 16) world.SetMass(body, static_cast<float>(stroke.size()));
    const Larkmoor::CenterOfMassSamples samples = Larkmoor::SampleCenterOfMass(stroke, 3);
    if (samples.count > 0 && (kind & 32)) world.SetCenterOfMass(body, samples.Average());
    world.SetBodyType(body, lark::BodyType::Dynamic);
    if (kind & 2) world.SetFreezeRotation(body, true);
    (void)world.GetMass(body);
    (void)world.GetInertia(body);
    for (int i = 0; i < 4; ++i) world.Step(1.0f / 60.0f);
    if (kind & 4) world.SetBodyType(body, lark::BodyType::Static);
    if (kind & 8) world.DestroyCollider(collider);
    world.Step(1.0f / 60.0f);
    return 0;
}
