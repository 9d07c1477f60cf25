/*
 * Swaps an image's picture for the one named by the current row's text. SetTextContent receives
 * the path, drops the old picture, then loads and shows the new one. Each early return after the
 * drop leaves overrideTexture null, so the designed picture shows.
 */
#include "game/ui/LocalisedImageSwitch.h"

#include <filesystem>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Larkmoor {

void LocalisedImageSwitch::Init() {
    // An image already assigned wins over the one on this object.
    if (!imageToSwitch) imageToSwitch = GetComponent<lark::UIImage>();
}

void LocalisedImageSwitch::SetTextContent(const std::string& _path) {
    if (!imageToSwitch) {
        lark::Log::Warning("LocalisedImageSwitch on '" + gameObject()->FullName() +
                           "' has no image to switch");
        return;
    }
    // Skips the disk when the same picture is already up; failures leave loadedPath empty, so they
    // are tried again on the next call.
    if (_path == state_.loadedPath && state_.loadedImage) return;
    // The previous language's picture goes whatever happens next.
    state_.loadedImage.reset();
    state_.loadedPath.clear();
    imageToSwitch->overrideTexture = nullptr;
    if (_path.empty()) return;
    const std::string file = lark::ContentLibrary::Global().PathOf(_path);
    std::error_code ec;
    // With the error_code, a failed lookup gives false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        lark::Log::Warning("LocalisedImageSwitch on '" + gameObject()->FullName() + "': no picture at '" +
                           file + "'; the designed one shows");
        return;
    }
    auto picture = lark::Texture::Load(file);
    if (picture->IsPlaceholder()) return;  // Load said what was wrong with the file
    state_.loadedImage = std::move(picture);
    state_.loadedPath = _path;
    imageToSwitch->overrideTexture = state_.loadedImage;
}

void LocalisedImageSwitch::Fields(lark::FieldVisitor& _v) {
    RowFields(_v);
    _v.Ref("imageToSwitch", imageToSwitch);
}

}  // namespace Larkmoor
