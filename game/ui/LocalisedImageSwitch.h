#pragma once
// A row of the text table that names a picture per language (a path below the content root),
// shown on an image instead of its designed picture; an empty cell, or a path with no picture
// behind it, shows the designed one.
//
//   { "type": "LocalisedImageSwitch", "key": "TitleLogo", "imageToSwitch": "logo" }

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "game/loc/UILocLabelBase.h"

namespace lark {
class Texture;
class UIImage;
}  // namespace lark

namespace Larkmoor {

class LocalisedImageSwitch : public lark::Component, public UILocLabelBase {
    LARK_COMPONENT(LocalisedImageSwitch)
public:
    LocalisedImageSwitch() : UILocLabelBase("LocalisedImageSwitch") {}

    std::string key;  // the row's key in the table's first column; "" keeps csvLineNo
    lark::UIImage* imageToSwitch = nullptr;

    // Names the row and shows it (code that places a switch on a live object; content sets
    // `key` before the switch wakes).
    void SetKey(std::string _key);
    // The picture shown for the current language, or null while the designed one shows.
    const lark::Texture* loadedImage() const { return state_.loadedImage.get(); }

    void Awake() override;
    void Start() override;
    void Fields(lark::FieldVisitor& _v) override;

protected:
    std::string DefaultText() const override { return {}; }
    bool IsTextInitialised() const override { return imageToSwitch != nullptr; }
    void Init() override;
    void SetTextContent(const std::string& _path) override;

private:
    void ResolveKey();
    struct State {
        std::shared_ptr<lark::Texture> loadedImage;
        std::string loadedPath;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
