#include "engine/render/RenderSystem.h"

#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace lark {

void RenderSystem::Render(Runtime& runtime) {
    Camera* cam = Camera::main();
    const Color background = cam ? cam->backgroundColor : fallbackBackground;
    renderer_.BeginFrame(background);
    if (cam) {
        cam->SetTargetSize(renderer_.Size());
        renderer_.SetView(cam->View());
    }
    // Nobody will see this frame: no component walk, no geometry.
    if (renderer_.PixelsDiscarded()) {
        drawn_ = 0;
        return;
    }
    found_.clear();
    runtime.scene().FindComponents(found_);  // active objects only
    list_.Clear();
    for (uint32_t i = 0; i < found_.size(); ++i)
        if (found_[i]->isActiveAndEnabled()) list_.Add(found_[i]->sortingLayer, found_[i]->sortingOrder, i);
    list_.Sort();
    renderer_.SetSpace(DrawSpace::World);
    const std::span<const DrawList::Item> items = list_.Items();
    auto model = [](const RendererComponent& rc) {
        if (rc.WorldSpace()) return Affine2{};
        const Transform& t = rc.transform();
        Vec3 p = t.position();
        Vec3 s = t.lossyScale();
        return Affine2::FromTrs({p.x, p.y}, t.rotation() * kDeg2Rad, {s.x, s.y});
    };
    // What every drawable's picture depends on besides its own art.
    Stamp common;
    common.Add(renderer_.View()).Add(renderer_.Blend()).Add(renderer_.Antialiasing());
    auto draw = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            RendererComponent* rc = found_[items[i].payload];
            const Affine2 m = model(*rc);
            Stamp art = common;
            const uint64_t stamp = rc->ArtStamp(art) ? art.Add(m).Value() | 1 : 0;
            renderer_.SetTransform(m);
            if (renderer_.BeginItem(rc, stamp)) rc->Draw(renderer_);
            renderer_.EndItem();
        }
    };
    // The leading run of static art (level art behind the moving things) is drawn once into
    // the layer and copied while its signature repeats: who draws, what and where.
    Stamp signature;
    signature.Add(background).Add(renderer_.View()).Add(renderer_.Blend()).Add(renderer_.Antialiasing());
    size_t layered = 0;
    for (; layered < items.size(); ++layered) {
        const RendererComponent* rc = found_[items[layered].payload];
        Stamp art;
        if (!rc->ArtStamp(art)) break;
        signature.Add(rc).Add(art.Value()).Add(model(*rc));
    }
    if (layered > 0 && renderer_.BeginLayer(signature.Value())) {
        draw(0, layered);
        renderer_.EndLayer();
    }
    draw(layered, items.size());
    renderer_.ResetTransform();
    drawn_ = static_cast<int>(list_.Size());
}

void RenderSystem::EndFrame(Runtime&) {
    if (renderer_.InFrame()) renderer_.EndFrame();
}

}  // namespace lark
