#pragma once
// A row of the text table that names a picture per language (a path below the content root),
// shown on an image instead of its designed picture; an empty cell, or a path with no picture
// behind it, shows the designed one.
//
//   { "type": "LocalisedImageSwitch", "key": "TitleLogo", "imageToSwitch": "logo" }

#include <memory>
#include <string>

#include "engine/scene/RunState.h"
#include "game/ui/LocRowComponent.h"

namespace lark {
class Texture;
class UIImage;
}  // namespace lark

namespace Larkmoor {

class LocalisedImageSwitch : public LocRowComponent {
    LARK_COMPONENT(LocalisedImageSwitch)
public:
    LocalisedImageSwitch() : LocRowComponent("LocalisedImageSwitch") {}

    lark::UIImage* imageToSwitch = nullptr;

    // The picture shown for the current language, or null while the designed one shows.
    const lark::Texture* loadedImage() const { return state_.loadedImage.get(); }

    void Fields(lark::FieldVisitor& _v) override;

protected:
    std::string DefaultText() const override { return {}; }
    bool IsTextInitialised() const override { return imageToSwitch != nullptr; }
    void Init() override;
    void SetTextContent(const std::string& _path) override;

private:
    struct State {
        std::shared_ptr<lark::Texture> loadedImage;
        std::string loadedPath;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
