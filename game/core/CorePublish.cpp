#include "game/core/CorePublish.h"

// Only the hubs' static entry points are used, all in headers, so the core needs no link to
// the UI library.
#include "game/ui/binding/DisplayFields.h"

namespace Larkmoor {

void PublishTotalCoins(int _coins) {
    IntField::UpdateUiElement(IntField::DataField::TotalCoins, _coins);
}

void PublishHintsAvailable(int _hints) {
    IntField::UpdateUiElement(IntField::DataField::HintsAvailable, _hints);
}

void PublishTotalStars(const std::string& _text) {
    TextFieldNoLoc::UpdateUiElement(TextFieldNoLoc::DataField::TotalStars, _text);
}

void PublishMuteSound(bool _muted) {
    EnableSwitch::UpdateUiElement(EnableSwitch::DataField::MuteSoundButton, _muted);
}

void PublishMuteMusic(bool _muted) {
    EnableSwitch::UpdateUiElement(EnableSwitch::DataField::MuteMusicButton, _muted);
}

CoreEvents& CoreEventSinks() {
    static CoreEvents sinks;
    return sinks;
}

}  // namespace Larkmoor
