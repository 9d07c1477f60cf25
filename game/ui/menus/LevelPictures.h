#pragma once
// Pictures of levels for the level buttons, drawn from the level template itself so a button
// always shows the real level. A picture is drawn off-screen the first time it is needed and
// kept as a PNG in the data folder; the cached file is keyed by the level file's size and
// modification time, so an edited level is drawn again.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace lark {
class GameObject;
class Texture;
}  // namespace lark

namespace Larkmoor {

class LevelPictures {
public:
    static constexpr int Width = 320;
    static constexpr int Height = 200;

    // The picture of a level template (relative to the asset root), or null when the level
    // cannot be read. _background is the paper colour behind it.
    static std::shared_ptr<lark::Texture> Get(const std::string& _levelPath, lark::Color _background);
    // Draws every sprite, line and mesh of a template through a camera centred on _center that
    // shows _halfHeight world units above and below it.
    static std::shared_ptr<lark::Texture> Render(const lark::GameObject& _template, lark::Color _background,
                                                 lark::Vec2 _center, float _halfHeight, int _width,
                                                 int _height);
    // Where the cached file of a level lives; "" without a data folder.
    static std::string CachePath(const std::string& _levelPath);
    // Drops the pictures kept in memory (the files stay).
    static void ForgetAll();
    // How many pictures were drawn (not read from the cache) since the start.
    static int RenderCount();
};

}  // namespace Larkmoor
