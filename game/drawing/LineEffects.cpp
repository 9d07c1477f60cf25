/*
 * Prepares the decorations of drawn lines and turns marker objects into a polyline.
 * LineEffect::Init gathers the renderers below its object and moves them to the layers matching
 * the drawing manager's preview mode; LineDecal::Init runs that first, then rolls a tint and
 * angles. Renderer and sprite lookups are remembered with the object they were made for, so a
 * repeated Init searches again only when the owner differs. StraightLine works apart from these,
 * refreshing when enabled and, with autoUpdate, on every Update.
 */
#include "game/drawing/LineEffects.h"

#include "engine/core/Random.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "game/drawing/DrawingManager.h"

namespace Larkmoor {

void SetUiLayers(lark::GameObject& _object, bool _ui, std::vector<lark::RendererComponent*>& _renderers) {
    const int layer = lark::Layers::NameToLayer(_ui ? "UI" : "Default");
    // A layer name that cannot be resolved leaves the objects on their present layers; the
    // renderers below then fall back to sorting layer 0.
    if (layer >= 0) {
        // Depth-first without a scratch list: walk down, then across and up.
        lark::GameObject* o = &_object;
        for (;;) {
            o->layer = layer;
            if (!o->children().empty()) {
                o = o->children().front().get();
                continue;
            }
            // Climbs from a leaf until some ancestor has a next sibling. For a root A with
            // children B and C, and D under B, the order is A, B, D, C; climbing back to A ends
            // the walk, so siblings of the root are not touched.
            while (o != &_object) {
                lark::GameObject* parent = o->parent();
                const auto& siblings = parent->children();
                size_t i = 0;
                while (siblings[i].get() != o) ++i;
                if (i + 1 < siblings.size()) {
                    o = siblings[i + 1].get();
                    break;
                }
                o = parent;
            }
            if (o == &_object) break;
        }
    }
    for (auto* r : _renderers) {
        r->sortingLayer = layer < 0 ? 0 : layer;
        r->sortingOrder = 20;
    }
}

void LineEffect::FindRenderers() {
    if (renderersOf_ == gameObject()) return;
    renderers.clear();
    gameObject()->GetComponentsInChildren(renderers, true);
    renderersOf_ = gameObject();
}

void LineEffect::Init() {
    FindRenderers();
    const bool preview = DrawingManager::InPreviewMode();
    // isUi starts false, so a first Init outside preview mode keeps the authored layers and
    // sorting order. They are rewritten only when the mode differs from the last one applied.
    if (isUi != preview) {
        SetUiLayers(*gameObject(), preview, renderers);
        isUi = preview;
    }
}

void LineDecal::Fields(lark::FieldVisitor& _v) {
    _v.Field("randomColorStart", randomColorStart);
    _v.Field("randomColorEnd", randomColorEnd);
    _v.Objects("randomRotationTransforms", randomRotationTransforms);
}

lark::SpriteRenderer* LineDecal::Sprite() {
    if (spriteOf_ != gameObject()) {
        sprite_ = gameObject()->GetComponentInChildren<lark::SpriteRenderer>(true);
        spriteOf_ = gameObject();
    }
    return sprite_;
}

void LineDecal::Init() {
    LineEffect::Init();
    auto& random = lark::Random::Global();
    if (auto* sprite = Sprite())
        sprite->color = lark::Color::Lerp(randomColorStart, randomColorEnd, random.Range(0.0f, 1.0f));
    for (auto* node : randomRotationTransforms)
        if (node) node->transform().SetLocalRotation(random.Range(0.0f, 360.0f));
}

void StraightLine::Fields(lark::FieldVisitor& _v) {
    _v.Object("pointContainer", pointContainer);
    _v.Field("autoUpdate", autoUpdate);
    _v.Field("loop", loop);
    _v.Field("offset", offset);
}

void StraightLine::OnEnable() {
    Refresh();
}

void StraightLine::Update() {
    if (autoUpdate) Refresh();
}

void StraightLine::Refresh() {
    lark::GameObject* container = pointContainer ? pointContainer : gameObject();
    // Depth-first, the container itself first.
    nodes_.clear();
    stack_.clear();
    stack_.push_back(container);
    while (!stack_.empty()) {
        lark::GameObject* o = stack_.back();
        stack_.pop_back();
        nodes_.push_back(o);
        const auto& children = o->children();
        // Pushed in reverse so that the first child is popped first and the points follow sibling
        // order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(it->get());
    }
    if (nodes_.size() < 2) return;  // needs at least one marker below the container
    // The container is nodes_[0] and gives no point. Three markers make four nodes and three
    // points, or four with loop, where the first marker is repeated to close the line.
    const size_t count = nodes_.size() - 1 + (loop ? 1 : 0);
    points.resize(count);
    for (size_t k = 0; k + 1 < nodes_.size(); ++k) points[k] = nodes_[k + 1]->transform().position() + offset;
    if (loop) points[count - 1] = nodes_[1]->transform().position() + offset;
    if (auto* line = GetComponent<lark::LineRenderer>()) {
        // The points are world positions, so the renderer must not apply its own object's pose on
        // top.
        line->useWorldSpace = true;
        line->points.resize(count);
        for (size_t k = 0; k < count; ++k) line->points[k] = points[k].xy();
    }
}

}  // namespace Larkmoor
