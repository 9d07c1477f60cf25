#pragma once
// Modal popups, shown one at a time on the popups panel; later requests wait in a queue in
// arrival order.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "game/loc/LocIDs.h"
#include "game/ui/UIEvent.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelID.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

class UILocLabelBase;

using PopupCallback = std::function<void()>;

class PopupWindowContainer : public lark::Component, public EarlySetup {
    LARK_COMPONENT(PopupWindowContainer)
public:
    PopupIDs popupId = PopupIDs::Default;
    lark::GameObject* cancelButton = nullptr;
    UILocLabelBase* titleText = nullptr;
    UILocLabelBase* messageText = nullptr;
    lark::GameObject* imageContainer = nullptr;
    std::vector<UILocLabelBase*> confirmButtonText;
    UILocLabelBase* cancelButtonText = nullptr;

    // Objects that carry the labels, as authored; their labels are found at set-up.
    lark::GameObject* titleTextObject = nullptr;
    lark::GameObject* messageTextObject = nullptr;
    std::vector<lark::GameObject*> confirmButtonTextObjects;
    lark::GameObject* cancelButtonTextObject = nullptr;

    void SetUpEarly() override;
    void Awake() override { SetUpEarly(); }
    void Fields(lark::FieldVisitor& v) override;
};

// One popup to show: its texts, picture and what its buttons do.
struct PopupInfo {
    PopupIDs popupId = PopupIDs::None;
    LocIDs titleLabelsID = LocIDs::None;
    const lark::GameObject* imagePrefab = nullptr;
    LocIDs messageLabelsID = LocIDs::None;
    std::vector<std::string> messageSubstrings;
    std::vector<LocIDs> confirmLabelsID;
    std::vector<std::string> confirmSubstrings;
    LocIDs cancelLabelsID = LocIDs::None;
    LocIDs messageOverrideAndroid = LocIDs::None;
    UIEvent confirmEvent, cancelEvent;
    std::vector<PopupCallback> confirmCallback;
    PopupCallback cancelCallback;

    PopupInfo() = default;
    PopupInfo(LocIDs _title, const lark::GameObject* _imagePrefab, LocIDs _message,
              std::vector<LocIDs> _confirmLabels, PopupIDs _popupId,
              std::vector<std::string> _messageSubstrings = {},
              std::vector<PopupCallback> _confirmCallbacks = {},
              std::vector<std::string> _confirmSubstrings = {}, PopupCallback _cancelCallback = nullptr);
};

// The popups waiting and the one showing; a copy starts with none.
struct PopupMessageRun {
    std::deque<PopupInfo> PopupQueue;
    std::vector<PopupCallback> ConfirmCallback;
    PopupCallback CancelCallback;
    UIEvent ConfirmEvent, CancelEvent;
    lark::GameObject* spawnedImage = nullptr;
};

class PopupMessageBase : public lark::Component, public lark::RunState<PopupMessageRun> {
public:
    using PopupInfo = Larkmoor::PopupInfo;

    static constexpr PanelID PopupPanelId = PanelID::Popups;

    lark::GameObject* popupPanel = nullptr;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShowing() = 0;
    virtual PopupWindowContainer* ShowContainer(PopupIDs _id) = 0;

    void PopupOrQueue(PopupInfo _info);
    void PopupOrQueue(PopupIDs _id);
    void PopupConfirmed() { PopupConfirmed(0); }
    void PopupConfirmed(int _index);
    void PopupCancelled();
    bool TryShowNext();
    void DefaultConfirmCallback();
    // Runs when the popup layer has gone inactive.
    void PanelTransitionCallback() { TryShowNext(); }

    // Registers the disable callback with the popups panel; the manager calls it when it
    // starts, and so does Start (idempotent).
    void AttachToManager();
    void Start() override { AttachToManager(); }
    void Fields(lark::FieldVisitor& v) override;

protected:
    PopupMessageBase() = default;
};

class PopupWindowUI : public PopupMessageBase {
    LARK_COMPONENT(PopupWindowUI)
public:
    std::vector<PopupWindowContainer*> popups;
    // Shown for a popup that has no layout of its own (its screen is not built yet).
    PopupWindowContainer* fallback = nullptr;

    void Show() override;
    void Hide() override;
    bool IsShowing() override;
    PopupWindowContainer* ShowContainer(PopupIDs _id) override;

private:
    struct State {
        bool collected = false;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
