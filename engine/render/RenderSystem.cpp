#include "engine/render/RenderSystem.h"

#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace lark {

void RenderSystem::Render(Runtime& runtime) {
    Camera* cam = Camera::main();
    renderer_.BeginFrame(cam ? cam->backgroundColor : fallbackBackground);
    if (cam) {
        cam->SetTargetSize(renderer_.Size());
        renderer_.SetView(cam->View());
    }
    found_.clear();
    runtime.scene().FindComponents(found_);  // active objects only
    list_.Clear();
    for (uint32_t i = 0; i < found_.size(); ++i)
        if (found_[i]->isActiveAndEnabled()) list_.Add(found_[i]->sortingLayer, found_[i]->sortingOrder, i);
    list_.Sort();
    renderer_.SetSpace(DrawSpace::World);
    for (const DrawList::Item& item : list_.Items()) {
        RendererComponent* rc = found_[item.payload];
        if (rc->WorldSpace()) {
            renderer_.ResetTransform();
        } else {
            const Transform& t = rc->transform();
            Vec3 p = t.position();
            Vec3 s = t.lossyScale();
            renderer_.SetTransform(Affine2::FromTrs({p.x, p.y}, t.rotation() * kDeg2Rad, {s.x, s.y}));
        }
        rc->Draw(renderer_);
    }
    renderer_.ResetTransform();
    drawn_ = static_cast<int>(list_.Size());
}

void RenderSystem::EndFrame(Runtime&) {
    if (renderer_.InFrame()) renderer_.EndFrame();
}

}  // namespace lark
