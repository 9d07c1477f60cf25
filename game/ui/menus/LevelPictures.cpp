/*
 * Produces level thumbnails and other off-screen pictures from object templates. A request tries
 * the in-memory map, then the PNG on disk, and only then loads the template and draws it; a fresh
 * drawing is written back to disk and the outcome, even a null one, goes into the map. Drawing
 * collects the visible renderers, sorts them as the scene would layer them, and runs them through
 * one shared software renderer, whose pixels are copied into a new texture. The map, the renderer
 * and the draw counter are static state without locks, so calls must not overlap across threads.
 */
#include "game/ui/menus/LevelPictures.h"

#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/SceneRenderers.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "game/ui/menus/MenuServices.h"

namespace Larkmoor {

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::shared_ptr<lark::Texture>>& Memory() {
    static std::map<std::string, std::shared_ptr<lark::Texture>> pictures;
    return pictures;
}
int renderCount = 0;

// One off-screen target, reused for every picture of that size.
lark::Renderer* Target(int _w, int _h) {
    // Only one size is held at a time: asking for 160x160 after 320x200 replaces the renderer,
    // which ends the life of the one returned before. Use the pointer at once and do not store it.
    static std::unique_ptr<lark::Renderer> target;
    if (!target || target->Size().x != _w || target->Size().y != _h)
        target = lark::CreateSoftwareRenderer(_w, _h);
    return target.get();
}

void Collect(const lark::GameObject& _o, std::vector<lark::RendererComponent*>& _out) {
    // Stopping here drops the whole subtree, so checking each object's own flag is enough to leave
    // out children of an inactive parent.
    if (!_o.activeSelf()) return;
    for (auto& c : _o.components()) {
        auto* r = dynamic_cast<lark::RendererComponent*>(c.get());
        if (!r || !r->enabled()) continue;
        // Trails and particles only mean something while they run.
        const std::string_view type = r->TypeName();
        if (type == lark::TrailRenderer::kTypeName || type == lark::ParticleSystem::kTypeName) continue;
        _out.push_back(r);
    }
    for (auto& child : _o.children()) Collect(*child, _out);
}

// A camera authored in the level wins over the default view.
const lark::Camera* FindCamera(const lark::GameObject& _o) {
    if (auto* c = _o.GetComponent<lark::Camera>()) return c;
    for (auto& child : _o.children())
        if (const lark::Camera* c = FindCamera(*child)) return c;
    return nullptr;
}

// Makes a path usable as a single file name: "levels/a-1.json" becomes "levels_a_1_json".
std::string SafeName(const std::string& _path) {
    std::string s;
    for (char ch : _path) s += (std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
    return s;
}

}  // namespace

std::string LevelPictures::CachePath(const std::string& _levelPath) {
    const std::string& dir = MenuServices::Get().dataDir;
    if (dir.empty()) return "";
    std::error_code ec;
    const std::string source = lark::ContentLibrary::Global().PathOf(_levelPath);
    // Size and write time become part of the file name, so a changed level simply misses its old
    // PNG. If either cannot be read the result is "", which makes Get work without the disk.
    const auto size = fs::file_size(source, ec);
    if (ec) return "";
    const auto stamp = fs::last_write_time(source, ec).time_since_epoch().count();
    if (ec) return "";
    return (fs::path(dir) / "level_pictures" /
            (SafeName(_levelPath) + "_" + std::to_string(size) + "_" + std::to_string(stamp) + ".png"))
        .string();
}

std::shared_ptr<lark::Texture> LevelPictures::Render(const lark::GameObject& _template,
                                                     lark::Color _background, lark::Vec2 _center,
                                                     float _halfHeight, int _w, int _h) {
    lark::Renderer* g = Target(_w, _h);
    if (!g) return nullptr;
    std::vector<lark::RendererComponent*> parts;
    Collect(_template, parts);
    lark::DrawList list;
    // The payload is the index into parts, which leads from a sorted item back to its renderer.
    for (uint32_t i = 0; i < parts.size(); ++i) list.Add(parts[i]->sortingLayer, parts[i]->sortingOrder, i);
    list.Sort();
    g->BeginFrame(_background);
    g->SetView({_center, _halfHeight});
    g->SetSpace(lark::DrawSpace::World);
    for (const auto& item : list.Items()) {
        lark::RendererComponent* rc = parts[item.payload];
        // World-space renderers already hold world coordinates, so an object transform on top
        // would move them twice; the others draw in local units and need position, rotation in
        // radians and scale.
        if (rc->WorldSpace()) {
            g->ResetTransform();
        } else {
            const lark::Transform& t = rc->transform();
            const lark::Vec3 p = t.position(), s = t.lossyScale();
            g->SetTransform(lark::Affine2::FromTrs({p.x, p.y}, t.rotation() * lark::kDeg2Rad, {s.x, s.y}));
        }
        rc->Draw(*g);
    }
    g->ResetTransform();
    g->EndFrame();
    lark::Image image;
    if (!g->ReadPixels(image) || image.width != _w || image.height != _h) return nullptr;
    auto texture = std::make_shared<lark::Texture>(_w, _h);
    texture->MutableRawTopDown() = image.pixels;
    // Counts successful drawings only, and includes those asked for by other callers of Render,
    // such as the character portraits.
    ++renderCount;
    return texture;
}

std::shared_ptr<lark::Texture> LevelPictures::Get(const std::string& _levelPath, lark::Color _background) {
    auto& memory = Memory();
    // The key is the path alone, so _background matters only when the picture is actually drawn. A
    // stored null is returned as well and stops further attempts until ForgetAll.
    if (auto it = memory.find(_levelPath); it != memory.end()) return it->second;
    std::shared_ptr<lark::Texture> picture;
    const std::string cache = CachePath(_levelPath);
    std::error_code ec;
    if (!cache.empty() && fs::exists(cache, ec)) {
        picture = lark::Texture::Load(cache);
        // A placeholder means the PNG could not be used; dropping it sends the request on to a new
        // drawing.
        if (picture && picture->IsPlaceholder()) picture = nullptr;
    }
    if (!picture) {
        lark::ContentLibrary& content = lark::ContentLibrary::Global();
        if (!fs::exists(content.PathOf(_levelPath), ec)) {
            memory[_levelPath] = nullptr;  // asked once, not again every page turn
            return nullptr;
        }
        const lark::GameObject* level = content.TryTemplate(_levelPath);
        if (level) {
            // Without a camera the view covers y from -4 to 8, and at 320x200 x from -9.6 to 9.6.
            lark::Vec2 center{0, 2};
            float half = 6;
            if (const lark::Camera* cam = FindCamera(*level)) {
                const lark::Vec3 p = cam->transform().position();
                center = {p.x, p.y};
                half = cam->orthographicSize;
            }
            picture = Render(*level, _background, center, half, Width, Height);
        }
        // A failed write costs only the disk copy: the picture is still kept in memory and
        // returned.
        if (picture && !cache.empty()) {
            fs::create_directories(fs::path(cache).parent_path(), ec);
            if (!picture->WritePng(cache)) lark::Log::Warning("Could not keep the level picture " + cache);
        }
    }
    memory[_levelPath] = picture;
    return picture;
}

void LevelPictures::ForgetAll() {
    // Textures still held by a button live on through their shared pointers; the next Get for a
    // path starts over, including for paths stored as null.
    Memory().clear();
}

int LevelPictures::RenderCount() {
    return renderCount;
}

}  // namespace Larkmoor
