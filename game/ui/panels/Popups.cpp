/*
 * Runs the popup queue and fills the layout that shows each request. PopupOrQueue stores a
 * request, and TryShowNext takes the oldest one, has ShowContainer pick a layout, writes texts,
 * picture and callbacks into it and then calls Show. PopupConfirmed and PopupCancelled run the
 * handlers of the current popup, then move on to the next request or hide the panel. PopupWindowUI
 * does the showing and hiding through PanelManager's Popups screen.
 */
#include "game/ui/panels/Popups.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/loc/UILocLabelBase.h"

namespace Larkmoor {

namespace {

// Looks at the object's own components, not its children, and returns the first label; null when
// the object is null or has none.
UILocLabelBase* LabelOn(lark::GameObject* _o) {
    if (!_o) return nullptr;
    for (auto& c : _o->components())
        if (auto* l = dynamic_cast<UILocLabelBase*>(c.get())) return l;
    return nullptr;
}

std::vector<std::optional<std::string>> Substitutions(const std::vector<std::string>& _texts) {
    return {_texts.begin(), _texts.end()};
}

}  // namespace

// --- PopupWindowContainer --------------------------------------------------------------------

void PopupWindowContainer::SetUpEarly() {
    // Each lookup is skipped once its field is filled, so running this from both Panel::Init and
    // Awake adds no duplicates. Confirm labels that aren't found are stored as null to keep index
    // i equal to button i.
    if (!titleText) titleText = LabelOn(titleTextObject);
    if (!messageText) messageText = LabelOn(messageTextObject);
    if (confirmButtonText.empty())
        for (auto* o : confirmButtonTextObjects) confirmButtonText.push_back(LabelOn(o));
    if (!cancelButtonText) cancelButtonText = LabelOn(cancelButtonTextObject);
}

// The label keys load into the ...Object fields, not into the label pointers of the same name;
// SetUpEarly turns one into the other.
void PopupWindowContainer::Fields(lark::FieldVisitor& v) {
    v.Field("popupId", popupId);
    v.Object("cancelButton", cancelButton);
    v.Object("titleText", titleTextObject);
    v.Object("messageText", messageTextObject);
    v.Object("imageContainer", imageContainer);
    v.Objects("confirmButtonText", confirmButtonTextObjects);
    v.Object("cancelButtonText", cancelButtonTextObject);
}

// --- PopupInfo -------------------------------------------------------------------------------

PopupMessageBase::PopupInfo::PopupInfo(LocIDs _title, const lark::GameObject* _imagePrefab, LocIDs _message,
                                       std::vector<LocIDs> _confirmLabels, PopupIDs _popupId,
                                       std::vector<std::string> _messageSubstrings,
                                       std::vector<PopupCallback> _confirmCallbacks,
                                       std::vector<std::string> _confirmSubstrings,
                                       PopupCallback _cancelCallback)
    : popupId(_popupId),
      titleLabelsID(_title),
      imagePrefab(_imagePrefab),
      messageLabelsID(_message),
      messageSubstrings(std::move(_messageSubstrings)),
      confirmLabelsID(std::move(_confirmLabels)),
      confirmSubstrings(std::move(_confirmSubstrings)),
      confirmCallback(std::move(_confirmCallbacks)),
      cancelCallback(std::move(_cancelCallback)) {}

// --- the queue -------------------------------------------------------------------------------

void PopupMessageBase::AttachToManager() {
    // Setting the callback again just registers the same action, so it doesn't matter whether the
    // manager or this component starts first.
    if (PanelManager* m = PanelManager::Instance)
        m->SetPanelDisableCallback(PopupPanelId, [this] { PanelTransitionCallback(); });
}

// The request is queued before the check, so it can't overtake older ones. If A is showing when B
// arrives, B waits until A is confirmed or cancelled, or until the panel's disable callback runs
// TryShowNext.
void PopupMessageBase::PopupOrQueue(PopupInfo _info) {
    PopupQueue.push_back(std::move(_info));
    if (!IsShowing()) TryShowNext();
}

// With every text set to None, the layout keeps the title, message and button rows its labels
// already have.
void PopupMessageBase::PopupOrQueue(PopupIDs _id) {
    PopupOrQueue(PopupInfo(LocIDs::None, nullptr, LocIDs::None, {LocIDs::None}, _id));
}

// Returns true once a popup is up and false when the queue runs out. With X (no layout) and B
// waiting, X is dropped, the recursive call shows B, and the result is true.
bool PopupMessageBase::TryShowNext() {
    if (PopupQueue.empty()) return false;
    PopupInfo info = std::move(PopupQueue.front());
    PopupQueue.pop_front();

    PopupWindowContainer* container = ShowContainer(info.popupId);
    if (!container) return TryShowNext();  // no layout for this id: the request is dropped

    if (container->titleText && info.titleLabelsID != LocIDs::None)
        container->titleText->SetCSVLineNo(ToRow(info.titleLabelsID));
    if (container->messageText && info.messageLabelsID != LocIDs::None) {
        container->messageText->SetCSVLineNo(ToRow(info.messageLabelsID));
        container->messageText->SetSubstituteStrings(Substitutions(info.messageSubstrings), true);
    }
    // One spawnedImage slot serves all layouts. A popup without a picture only hides the
    // container; the old picture is destroyed when the next one is spawned.
    if (container->imageContainer) {
        container->imageContainer->SetActive(false);
        if (info.imagePrefab && gameObject() && gameObject()->scene()) {
            if (spawnedImage) gameObject()->scene()->Destroy(spawnedImage);
            container->imageContainer->SetActive(true);
            spawnedImage = gameObject()->scene()->Instantiate(*info.imagePrefab, container->imageContainer);
        }
    }
    // Labels pair with buttons by index, but every button gets the whole confirmSubstrings list.
    // With two buttons and one label id, button 1 keeps its row and still receives the
    // substitutions.
    for (size_t i = 0; i < container->confirmButtonText.size(); ++i) {
        UILocLabelBase* label = container->confirmButtonText[i];
        if (!label) continue;
        if (i < info.confirmLabelsID.size() && info.confirmLabelsID[i] != LocIDs::None)
            label->SetCSVLineNo(ToRow(info.confirmLabelsID[i]));
        label->SetSubstituteStrings(Substitutions(info.confirmSubstrings), true);
    }
    if (container->cancelButtonText && info.cancelLabelsID != LocIDs::None)
        container->cancelButtonText->SetCSVLineNo(ToRow(info.cancelLabelsID));

    if (!info.confirmCallback.empty()) ConfirmCallback = info.confirmCallback;
    // A popup without its own cancel action still closes, because the default disables the popups
    // screen.
    if (info.cancelCallback)
        CancelCallback = info.cancelCallback;
    else
        CancelCallback = [this] { DefaultConfirmCallback(); };
    ConfirmEvent = info.confirmEvent;
    CancelEvent = info.cancelEvent;
    // Comes last so that the texts, picture and handlers are in place before the panel is enabled.
    Show();
    return true;
}

// An index outside the list, such as 1 with a single callback, runs no callback, but the confirm
// event still fires and the popup still gives way to the next.
void PopupMessageBase::PopupConfirmed(int _index) {
    if (_index >= 0 && static_cast<size_t>(_index) < ConfirmCallback.size()) {
        // Cleared before the call, so a callback that queues another popup sees a clean slot.
        PopupCallback cb = std::move(ConfirmCallback[static_cast<size_t>(_index)]);
        ConfirmCallback[static_cast<size_t>(_index)] = nullptr;
        if (cb) cb();
    }
    CancelCallback = nullptr;
    // Both events are emptied before the call, so a handler never finds the finished popup's
    // events still set. TryShowNext follows the handlers, so a popup they queued is shown instead
    // of the panel being hidden.
    UIEvent confirm = std::move(ConfirmEvent);
    ConfirmEvent = {};
    CancelEvent = {};
    confirm.Invoke();
    if (!TryShowNext()) Hide();
}

void PopupMessageBase::PopupCancelled() {
    // Taken out of its slot before the call, so a callback that cancels again won't run twice.
    PopupCallback cb = std::move(CancelCallback);
    CancelCallback = nullptr;
    if (cb) cb();
    ConfirmCallback.clear();
    UIEvent cancel = std::move(CancelEvent);
    ConfirmEvent = {};
    CancelEvent = {};
    cancel.Invoke();
    if (!TryShowNext()) Hide();
}

// Used as the default cancel action, despite its name; it leaves the queue untouched.
void PopupMessageBase::DefaultConfirmCallback() {
    if (PanelManager::Instance) PanelManager::Instance->DisableScreen(PanelID::Popups);
}

void PopupMessageBase::Fields(lark::FieldVisitor& v) {
    v.Object("popupPanel", popupPanel);
}

// --- PopupWindowUI ---------------------------------------------------------------------------

void PopupWindowUI::Show() {
    if (PanelManager::Instance) PanelManager::Instance->EnableScreen(PanelID::Popups);
}
void PopupWindowUI::Hide() {
    if (PanelManager::Instance) PanelManager::Instance->DisableScreen(PanelID::Popups);
}
// False without a manager, in which case PopupOrQueue goes straight to TryShowNext.
bool PopupWindowUI::IsShowing() {
    return PanelManager::Instance && PanelManager::Instance->IsScreenEnabled(PanelID::Popups);
}

PopupWindowContainer* PopupWindowUI::ShowContainer(PopupIDs _id) {
    // Layouts are gathered once, on the first request; those added under this object later are not
    // picked up.
    if (!state_.collected) {
        state_.collected = true;
        gameObject()->GetComponentsInChildren(popups, true);
    }
    PopupWindowContainer* match = nullptr;
    for (auto* c : popups) {
        // The fallback never matches by id, even if its popupId is equal, so a real layout wins.
        // If two layouts share an id, both turn on and the last is returned.
        bool is = c->popupId == _id && c != fallback;
        c->gameObject()->SetActive(is);
        if (is) match = c;
    }
    // None gets no fallback: every collected layout stays off and the null result makes
    // TryShowNext drop the request.
    if (!match && fallback && _id != PopupIDs::None) {
        fallback->gameObject()->SetActive(true);
        match = fallback;
    }
    return match;
}

}  // namespace Larkmoor
