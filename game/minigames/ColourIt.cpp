/*
 * Runs the colouring book, from reading its settings to painting, undoing and sharing a picture.
 * The list button stores the chosen index and calls SpawnDrawing, which builds the texels to paint
 * on. Each frame Update turns a tap into a fill: the area is found, its old texels are saved, and
 * a job reveals it ring by ring in StepFill. An undo is the same kind of job fed from the saved
 * texels. There is a single job, so FinishFill must complete the running one before another starts
 * or the picture is shared.
 */
#include "game/minigames/ColourIt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/json/JsonReader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/loc/LocManager.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/ShareLogo.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/panels/Notifiers.h"
#include "game/ui/panels/Panel.h"

namespace Larkmoor {

using menus_detail::Panels;
using menus_detail::SetActive;

// --- the book --------------------------------------------------------------------------------------

void ColourIt::Load(const std::string& _assetRoot) {
    assetRoot = _assetRoot;
    const lark::JsonDocument doc =
        lark::JsonDocument::Read(std::filesystem::path(_assetRoot) / ColourItFile, ColourItFile);
    const lark::JsonValue root = doc.Root().ExpectObject();
    root.RejectUnknownKeys(
        {"pictures", "palettes", "blackOutlineThreshold", "shareHourInterval", "shareReward", "storePage"});
    colouringDefinitions.clear();
    for (const lark::JsonValue& p : root.Member("pictures").ExpectArray().Elements())
        colouringDefinitions.push_back(p.String());
    colourPalettes.clear();
    for (const lark::JsonValue& p : root.Member("palettes").ExpectArray().Elements()) {
        p.ExpectObject();
        p.RejectUnknownKeys({"colourName", "wheelColour", "paletteColours", "gradientInnerColours"});
        ColourPalette palette;
        palette.colourName = p.String("colourName", "");
        palette.wheelColour = lark::JsonColor(p.Member("wheelColour"));
        for (const lark::JsonValue& c : p.Member("paletteColours").ExpectArray().Elements())
            palette.paletteColours.push_back(lark::JsonColor(c));
        for (const lark::JsonValue& c : p.Member("gradientInnerColours").ExpectArray().Elements())
            palette.gradientInnerColours.push_back(lark::JsonColor(c));
        // SetColour reads both lists with the same index and then selects the first shade, so the
        // sizes must match and neither may be empty.
        if (palette.paletteColours.empty() ||
            palette.paletteColours.size() != palette.gradientInnerColours.size())
            p.Fail("a palette has one inner colour per shade, and at least one shade");
        colourPalettes.push_back(std::move(palette));
    }
    // SetColour clamps a button's index to the last palette, which needs a last palette to exist.
    if (colourPalettes.empty()) root.Member("palettes").Fail("the book needs at least one palette");
    blackOutlineThreshold = root.Float("blackOutlineThreshold", blackOutlineThreshold);
    shareHourInterval = root.Float("shareHourInterval", shareHourInterval);
    shareReward = root.Int("shareReward", shareReward);
    storePage = root.String("storePage", storePage);
    // Drops the pictures cached by an earlier load; Picture fills each slot again when it is first
    // asked for.
    pictures_.assign(colouringDefinitions.size(), nullptr);
}

// Loads a picture on first use and keeps it, so later calls return the same object. The slots hold
// pointers, so resizing the list does not move a loaded picture. The book must have at least one
// picture: with none, the clamp gives 0 and there is no slot 0.
const ColouringInDefinition& ColourIt::Picture(int _index) {
    _index = std::clamp(_index, 0, std::max(0, PictureCount() - 1));
    if (pictures_.size() != colouringDefinitions.size()) pictures_.resize(colouringDefinitions.size());
    auto& slot = pictures_[_index];
    if (!slot)
        slot = std::make_shared<ColouringInDefinition>(
            ColouringInDefinition::Load(assetRoot, colouringDefinitions[_index]));
    return *slot;
}

int ColourIt::CurrentLevelIndex() {
    const int n = Inst ? Inst->PictureCount() : 1;
    // The stored index may come from a longer book: 12 stored with 10 pictures gives 9.
    return std::clamp(CoreContext::Store().GetInt(CurrentLevelIndexKey, 0), 0, std::max(0, n - 1));
}

void ColourIt::SetCurrentLevelIndex(int _index) {
    CoreContext::Store().SetInt(CurrentLevelIndexKey, _index);
}

// --- colour buttons --------------------------------------------------------------------------------

void UI_ColourButton::Awake() {
    rt = GetComponent<lark::RectTransform>();
    // Taken once only. ChangeSize may already have enlarged the button when this runs again, and a
    // height of 100 grown to 175 would otherwise become the new base.
    if (rt && initHeight <= 0) initHeight = rt->sizeDelta.y;
}

lark::Color UI_ColourButton::Colour() const {
    return image ? image->color : lark::Color{1, 1, 1, 1};
}

void UI_ColourButton::BtnSetColour() {
    if (PNL_ColourIt::Inst) PNL_ColourIt::Inst->SetColour(this);
}

void UI_ColourButton::BtnSetShade() {
    if (PNL_ColourIt::Inst) PNL_ColourIt::Inst->SetShade(this);
}

void UI_ColourButton::ChangeSize(bool _grow) {
    // Two routines must not write the same height. The new one starts from the current height, so
    // a button interrupted while growing shrinks back without a jump.
    if (sizeRoutine_) StopRoutine(sizeRoutine_);
    if (!rt) Awake();  // asked before it woke (the screen sets its colours first)
    if (!rt) return;
    const float multiplier =
        PNL_ColourIt::Inst ? PNL_ColourIt::Inst->colourButtonSelectSizeMultiplier : 1.75f;
    const float time = PNL_ColourIt::Inst ? PNL_ColourIt::Inst->colourButtonSelectSizeTime : 0.25f;
    const float start = rt->sizeDelta.y, target = _grow ? initHeight * multiplier : initHeight;
    // An inactive button gets its final height at once instead of an animation.
    if (!gameObject()->activeInHierarchy()) {
        rt->sizeDelta.y = target;
        return;
    }
    lark::RectTransform* r = rt;
    sizeRoutine_ = StartRoutine(EdUtils::TimerLoop(time, [r, start, target](float t) {
        r->sizeDelta.y = lark::Lerp(start, target, lark::SmoothStep01(t));
    }));
}

// --- sharing ---------------------------------------------------------------------------------------

lark::SystemTime ShareScreenButton::LastShare() {
    const std::string text = CoreContext::Store().GetString(LastShareKey, "");
    // Text that cannot be parsed counts as never shared, just like a missing entry.
    if (auto t = lark::ParseDateTime(text)) return *t;
    return lark::SystemTime::min();  // never shared: the first share is always rewarded
}

bool ShareScreenButton::ShareRewardReady() const {
    // The interval is in hours and may be fractional: 0.5 becomes 30 minutes in clock ticks. The
    // comparison below is strict, so a reward is ready just after the interval has passed, not at
    // its exact end.
    const auto interval = std::chrono::duration_cast<lark::SystemTime::duration>(
        std::chrono::duration<double, std::ratio<3600>>(shareHourInterval));
    const lark::SystemTime last = LastShare();
    const lark::SystemTime now = lark::PlatformClock::Current().Now();
    return last == lark::SystemTime::min() || last + interval < now;
}

void ShareScreenButton::OnEnable() {
    SetActive(shareRewardObject, ShareRewardReady());
}

// Sets the path and text that WriteAndShare and the delayed routine read later. PermissionCallback
// calls WriteAndShare without setting them, so it relies on this having run.
void ShareScreenButton::ShareScreenshot() {
    screenShotPath = (std::filesystem::path(dataFolder) / screenshotName).string();
    const std::string store = ColourIt::Inst ? ColourIt::Inst->storePage : std::string();
    text = (LocManager::instance ? LocManager::instance->Get(screenshotText) : screenshotText) + " " + store;
    WriteAndShare();
}

void ShareScreenButton::PermissionCallback(const std::string& _permissionWasGranted) {
    lark::Log::Info("Callback.permissionWasGranted = " + _permissionWasGranted);
    if (_permissionWasGranted == "true")
        WriteAndShare();
    else
        AnalyticsManager::SendCustomEvent("ShareButton_Pressed_Permission_Fail");
}

void ShareScreenButton::WriteAndShare() {
    PNL_ColourIt* screen = PNL_ColourIt::Inst;
    if (!screen || !PNL_ColourIt::CurrentDrawing) return;
    screen->FinishFill();  // the picture as the player will see it in a moment
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(screenShotPath).parent_path(), ec);
    // The old picture goes first, because DelayedShareCr takes the existence of the file as the
    // sign that the new one is there.
    std::filesystem::remove(screenShotPath, ec);
    const std::vector<uint8_t> png = screen->GetImage();
    std::ofstream f(screenShotPath, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    f.close();
    // Testing the stream after the close catches a failed open, a failed write and a failed last
    // flush alike. An empty image needs its own test, since writing zero bytes succeeds.
    if (png.empty() || !f) {
        // Nothing to offer: no coins for a picture that was never written.
        lark::Log::Error("Cannot write the shared picture to " + screenShotPath);
        std::filesystem::remove(screenShotPath, ec);
        return;
    }
    StartRoutine(DelayedShareCr());
    AnalyticsManager::SendCustomEvent("ShareButton_Pressed_Success");
}

// Waits for the file, then gives any reward, offers the picture and logs the share. The coins do
// not depend on the outcome of the offer, which is only recorded.
lark::Routine ShareScreenButton::DelayedShareCr() {
    while (!std::filesystem::exists(screenShotPath)) co_await lark::WaitForSeconds(0.05f);
    ColourItLog::Share share;
    share.path = screenShotPath;
    const lark::SystemTime now = lark::PlatformClock::Current().Now();
    share.time = lark::FormatDateTime(now);
    // Must be asked before the new time is stored, since it compares against that entry. Only a
    // rewarded share stores its time, so sharing again during the interval does not push the next
    // reward further away.
    if (ShareRewardReady()) {
        if (Game::Inst)
            Game::Inst->SetTotalCoins(Game::Inst->TotalCoins() +
                                      (ColourIt::Inst ? ColourIt::Inst->shareReward : 250));
        CoreContext::Store().SetString(LastShareKey, share.time);
        SetActive(shareRewardObject, false);
        share.rewarded = true;
    }
    // With no offer callback set, the share is still logged, as not offered.
    share.offered = offer && offer(screenShotPath, text);
    if (PNL_ColourIt::Inst) PNL_ColourIt::Inst->log.shares.push_back(share);
}

// --- the colouring screen --------------------------------------------------------------------------

void PNL_ColourIt::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void PNL_ColourIt::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
    // CurrentDrawing is shared by all instances, so it is cleared only when none is left;
    // destroying a duplicate leaves the live screen its picture.
    if (!Inst) CurrentDrawing = nullptr;
}

void PNL_ColourIt::Start() {
    // OnEnable calls this too, so the flag keeps the setup to one run. Without a book the flag
    // stays unset, and the next enable tries again.
    if (colourStarted_ || !ColourIt::Inst) return;
    colourStarted_ = true;
    const auto& palettes = ColourIt::Inst->colourPalettes;
    for (size_t i = 0; i < colourButtons.size(); ++i) {
        UI_ColourButton* b = colourButtons[i];
        // Buttons without a palette are hidden: 8 buttons and 6 palettes leave the last two off.
        const bool used = i < palettes.size();
        SetActive(b->gameObject(), used);
        if (!used) continue;
        if (b->image) b->image->color = palettes[i].wheelColour;
        b->ColourIndex = static_cast<int>(i);
    }
    // Comes after the loop, because SetColour finds the palette through the ColourIndex given
    // there.
    if (!colourButtons.empty()) SetColour(colourButtons[0]);
    // Each indicator shows in the opposite mode: flatColourIndicator is on while gradientMode is
    // on. ToggleGradient keeps the same pairing.
    SetActive(flatColourIndicator, gradientMode);
    SetActive(gradientIndicator, !gradientMode);
}

void PNL_ColourIt::OnEnable() {
    Start();
}

void PNL_ColourIt::OnDisable() {
    // Completes the area at once, so a hidden screen does not keep a half-revealed fill.
    FinishFill();
}

void PNL_ColourIt::SpawnDrawing() {
    if (!ColourIt::Inst || ColourIt::Inst->PictureCount() == 0) return;
    CurrentDrawing = &ColourIt::Inst->Picture(ColourIt::CurrentLevelIndex());
    // The running job is dropped, not finished: its spans belong to the previous picture and must
    // not be painted into the new texels. Emptying the undo stack also makes the next fill store
    // its data from offset 0 again.
    job_.active = false;
    undoStack.clear();
    log.fills.clear();
    PrepareTextures();
}

void PNL_ColourIt::PrepareTextures() {
    const ColouringInDefinition& d = *CurrentDrawing;
    textureWidth = d.width;
    textureHeight = d.height;
    const float t = ColourIt::Inst ? ColourIt::Inst->blackOutlineThreshold : 0.2f;
    // Only the dark outline stays; everything else starts transparent, keeping its colour.
    texturePixels.resize(d.drawing.size());
    for (size_t i = 0; i < d.drawing.size(); ++i) {
        const lark::Color c = d.drawing[i].ToColor();
        // With t = 0.2, an opaque grey of 40 (0.16) stays visible and one of 60 (0.24) is hidden.
        // This decides only what is seen at the start; what stops a fill comes from the
        // definition's kinds.
        const bool outline = c.a >= 1 - t && c.r <= t && c.g <= t && c.b <= t;
        texturePixels[i] = d.drawing[i];
        if (!outline) texturePixels[i].a = 0;
    }
    drawTexture = lark::Texture::FromPixels(textureWidth, textureHeight, texturePixels);
    drawTexture->SetName("colourIt");
    if (drawingRegion) drawingRegion->texture = drawTexture;
    textureDirty = false;
    region_.Reserve(textureWidth, textureHeight);
    otherRegionPixelLookup.clear();
    // Links each marker to the rest of its group: A, B and C give A to B and C, B to A and C, C to
    // A and B. The keys depend on textureWidth, so the size has to be set first.
    for (size_t i = 0; i < d.regionGroups.size(); ++i) {
        const auto& markers = d.regionGroups[i].regionMarkers;
        auto key = [this](lark::Vec2 m) { return Vec2ToPixelIndex(m); };
        for (size_t j = 0; j < markers.size(); ++j) {
            std::vector<int> others;
            for (size_t k = 0; k < markers.size(); ++k)
                if (k != j) others.push_back(key(markers[k]));
            // A marker index can belong to one entry only. On a duplicate the first entry stays
            // and the later one is logged and left out.
            if (!otherRegionPixelLookup.emplace(key(markers[j]), std::move(others)).second)
                lark::Log::Error("Error trying to add duplicate region address " +
                                 std::to_string(key(markers[j])) + " to group index " + std::to_string(i));
        }
    }
}

// Row-major index with the fractions cut off: (10.7, 2.3) in a picture 1024 wide gives 10 + 2 *
// 1024 = 2058. There is no range check, and an x past the width would land in the next row.
int PNL_ColourIt::Vec2ToPixelIndex(lark::Vec2 _p) const {
    return static_cast<int>(_p.x) + textureWidth * static_cast<int>(_p.y);
}

void PNL_ColourIt::UpdateBounds() {
    auto* r = drawingRegion ? drawingRegion->GetComponent<lark::RectTransform>() : nullptr;
    if (!r) return;
    // The picture keeps its square inside the image's rectangle, centred.
    const lark::Rect s = r->screenRect();
    // A rectangle of 300 by 200 gives a square of 200, with 50 left free on each side.
    const float side = std::min(s.width, s.height);
    textureScreenBounds = {s.x + (s.width - side) / 2, s.y + (s.height - side) / 2, side, side};
}

bool PNL_ColourIt::IsDrawingInBounds(lark::Vec2 _p) const {
    const lark::Rect& b = textureScreenBounds;
    // The low edges belong to the picture and the high ones do not. Bounds without a width accept
    // no tap.
    return b.width > 0 && _p.x >= b.x && _p.y >= b.y && _p.x < b.x + b.width && _p.y < b.y + b.height;
}

lark::Vec2 PNL_ColourIt::ScreenToTexel(lark::Vec2 _p) const {
    const lark::Rect& b = textureScreenBounds;
    if (b.width <= 0 || b.height <= 0) return {0, 0};
    // Screen y and texel y run in opposite directions. With b.y = 100, a height of 500 and 1000
    // rows, a point at y 350 gives 500, and one at y 100 gives 1000, one past the last row; Tap
    // clamps that to 999.
    return {(_p.x - b.x) / b.width * textureWidth, (b.y + b.height - _p.y) / b.height * textureHeight};
}

void PNL_ColourIt::Tap(lark::Vec2 _screenPoint) {
    if (!CurrentDrawing || !IsDrawingInBounds(_screenPoint)) return;
    ++log.haptics;  // a light impact on a phone; the desktop has none
    lark::Vec2 p = ScreenToTexel(_screenPoint);
    // A tap inside a tap region is moved to the nearest marker of that region's group, so the fill
    // starts from the marker and not from the spot touched. The first region that contains the
    // point wins. Squared distances are enough for the comparison, and a group without markers
    // leaves the point alone. The region's index must be valid for regionGroups.
    for (const auto& tap : CurrentDrawing->tapRegions) {
        const lark::Rect& a = tap.area;
        if (p.x < a.x || p.y < a.y || p.x >= a.x + a.width || p.y >= a.y + a.height) continue;
        const auto& markers = CurrentDrawing->regionGroups[tap.regionIndex].regionMarkers;
        float best = std::numeric_limits<float>::max();
        lark::Vec2 nearest = p;
        for (lark::Vec2 m : markers) {
            const float d = (m.x - p.x) * (m.x - p.x) + (m.y - p.y) * (m.y - p.y);
            if (d < best) {
                best = d;
                nearest = m;
            }
        }
        p = nearest;
        break;
    }
    const int x = std::clamp(static_cast<int>(p.x), 0, textureWidth - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, textureHeight - 1);
    FillTextureCR({x, y}, OuterColour, false);
    if (tapHint && tapHint->currentFTUEScreen) tapHint->FTUEComplete();
}

void PNL_ColourIt::FillTextureCR(lark::Vec2Int _touch, lark::Color _replacementColor, bool _fromUndo) {
    if (_fromUndo) {
        Undo();
        return;
    }
    if (!CurrentDrawing) return;
    // Has to come before the area is saved, so that the undo data holds the final colours of the
    // previous fill. It also ends an undo job, whose source points into undoTexels_, before the
    // resize below can move that memory.
    FinishFill();
    const int i0 = _touch.x + _touch.y * textureWidth;
    // Both coordinates are tested, not the index: an x past the right edge would still give a
    // valid index, in the next row.
    if (_touch.x < 0 || _touch.y < 0 || _touch.x >= textureWidth || _touch.y >= textureHeight) return;
    // The search uses the picture's fixed kinds, not the painted colours, so an area has the same
    // extent however often it is filled.
    region_.Compute(CurrentDrawing->kinds, textureWidth, textureHeight, i0, &otherRegionPixelLookup);
    if (region_.Count() == 0) return;
    // What the area held, kept for the undo.
    UndoData u;
    u.touchCoord = _touch;
    u.pixelColour = texturePixels[i0];
    // Entries lie end to end in the shared arrays. If the last one starts at 0 with 40 spans and
    // 9000 texels, this one starts at span 40 and texel 9000. Data of undone entries beyond that
    // is overwritten.
    if (!undoStack.empty()) {
        u.firstSpan = undoStack.back().firstSpan + undoStack.back().spanCount;
        u.firstTexel = undoStack.back().firstTexel + undoStack.back().texelCount;
    }
    const auto spans = region_.Spans();
    u.spanCount = static_cast<int>(spans.size());
    u.texelCount = region_.Count();
    undoSpans_.resize(u.firstSpan + u.spanCount);
    std::copy(spans.begin(), spans.end(), undoSpans_.begin() + u.firstSpan);
    undoTexels_.resize(u.firstTexel + u.texelCount);
    // A span's first counts from the start of its own region, so the entry's offset is added to
    // the destination.
    SaveSpans(texturePixels, textureWidth, spans, undoTexels_.data() + u.firstTexel);
    undoStack.push_back(u);

    // The job keeps its own copy of the colours and a range of the undo spans, so choosing another
    // colour does not affect a fill already running.
    job_ = {};
    job_.active = true;
    job_.seedX = _touch.x;
    job_.seedY = _touch.y;
    job_.maxRadius = region_.MaxRadius();
    job_.firstSpan = u.firstSpan;
    job_.spanCount = u.spanCount;
    job_.source.inner = lark::Color32::From(InnerColour);
    job_.source.outer = lark::Color32::From(_replacementColor);
    log.fills.push_back({_touch.x, _touch.y, job_.source.outer, u.texelCount, false});
}

void PNL_ColourIt::Undo() {
    if (undoStack.empty() || !CurrentDrawing) return;
    // If an earlier undo is still running, replacing its job would leave that area half restored.
    FinishFill();
    const UndoData u = undoStack.back();
    undoStack.pop_back();
    // The popped entry's spans and texels stay where they are until the next fill.
    job_ = {};
    job_.active = true;
    job_.seedX = u.touchCoord.x;
    job_.seedY = u.touchCoord.y;
    job_.firstSpan = u.firstSpan;
    job_.spanCount = u.spanCount;
    job_.fromSaved = true;
    job_.source.saved = undoTexels_.data() + u.firstTexel;
    // The radius is not stored in the entry, so it is measured again. The farthest texel of a run
    // is at one of its ends: from a seed at (10, 10), the run 6..14 in row 13 gives dx 4 and dy 3,
    // a radius of 5.
    float far2 = 0;
    for (const FillSpan& s : JobSpans()) {
        const float dy = static_cast<float>(s.y - u.touchCoord.y);
        const float dx =
            static_cast<float>(std::max(std::abs(s.x0 - u.touchCoord.x), std::abs(s.x1 - u.touchCoord.x)));
        far2 = std::max(far2, dx * dx + dy * dy);
    }
    job_.maxRadius = std::sqrt(far2);
    log.fills.push_back({u.touchCoord.x, u.touchCoord.y, u.pixelColour, u.texelCount, true});
}

std::span<const FillSpan> PNL_ColourIt::JobSpans() const {
    // Built anew for each use, because a later resize of undoSpans_ would leave a kept view
    // dangling.
    return std::span<const FillSpan>(undoSpans_).subspan(job_.firstSpan, job_.spanCount);
}

// Paints the ring between the last radius and the new one. With 16 frames, frame 4 reaches half
// the radius and so a quarter of the disc. The last frame uses the largest float instead of the
// computed radius, so rounding cannot leave out the farthest texels.
void PNL_ColourIt::StepFill() {
    if (!job_.active) return;
    ++job_.frame;
    const bool last = job_.frame >= fillFrames;
    // Equal areas per frame: the radius grows with the square root of the time.
    const float r = last ? std::numeric_limits<float>::max()
                         : job_.maxRadius * std::sqrt(static_cast<float>(job_.frame) / fillFrames);
    PaintRing(texturePixels, textureWidth, JobSpans(), job_.seedX, job_.seedY, job_.maxRadius, job_.painted,
              r, job_.source);
    job_.painted = r;
    textureDirty = true;
    if (last) job_.active = false;
}

void PNL_ColourIt::FinishFill() {
    if (!job_.active) return;
    // StepFill counts one further, sees the last frame and paints all that remains in a single
    // ring.
    job_.frame = fillFrames;
    StepFill();
    // Uploaded here because the screen may be about to close, with no further Update to do it.
    if (drawTexture && textureDirty) {
        drawTexture->SetPixels(texturePixels);
        textureDirty = false;
    }
}

void PNL_ColourIt::ToggleGradient() {
    gradientMode = !gradientMode;
    // Before a shade has been chosen there is no inner colour to take, so the outer one serves for
    // both.
    const lark::Color inner = previousShadeButton ? previousShadeButton->GradientInnerColor : OuterColour;
    InnerColour = gradientMode ? inner : OuterColour;
    SetActive(flatColourIndicator, gradientMode);
    SetActive(gradientIndicator, !gradientMode);
}

void PNL_ColourIt::SetColour(UI_ColourButton* _button) {
    if (!_button || !ColourIt::Inst) return;
    if (previousColourButton && previousColourButton != _button) {
        SetActive(previousColourButton->selectedIndicator, false);
        previousColourButton->ChangeSize(false);
    }
    const auto& palettes = ColourIt::Inst->colourPalettes;
    const ColourPalette& p =
        palettes[std::clamp(_button->ColourIndex, 0, static_cast<int>(palettes.size()) - 1)];
    // The shade buttons get their colours before SetShade runs, since it reads the colour back
    // from the button's image. Choosing a colour therefore always returns to its first shade.
    for (size_t i = 0; i < shadeButtons.size(); ++i) {
        UI_ColourButton* s = shadeButtons[i];
        const bool used = i < p.paletteColours.size();
        SetActive(s->gameObject(), used);
        if (!used) continue;
        if (s->image) s->image->color = p.paletteColours[i];
        s->GradientInnerColor = p.gradientInnerColours[i];
        s->ColourIndex = static_cast<int>(i);
    }
    if (!shadeButtons.empty()) SetShade(shadeButtons[0]);
    SetActive(_button->selectedIndicator, true);
    // Pressing the selected colour again does not restart its growth.
    if (previousColourButton != _button) _button->ChangeSize(true);
    previousColourButton = _button;
}

void PNL_ColourIt::SetShade(UI_ColourButton* _button) {
    if (!_button) return;
    if (previousShadeButton && previousShadeButton != _button)
        SetActive(previousShadeButton->selectedIndicator, false);
    OuterColour = _button->Colour();
    // Equal inner and outer colours make PaintRing take its flat path, without shading each texel.
    InnerColour = gradientMode ? _button->GradientInnerColor : OuterColour;
    SetActive(_button->selectedIndicator, true);
    previousShadeButton = _button;
}

void PNL_ColourIt::BtnBack() {
    if (PanelManager* p = Panels()) p->SwitchToScreen(PanelID::ColourIt, PanelID::ColourItSelect);
}

void PNL_ColourIt::Update() {
    // Tap checks the point against these bounds, so they are refreshed first. StepFill comes after
    // the tap, so a new fill shows its first ring in the same frame.
    UpdateBounds();
    lark::Input* input = lark::Input::Current();
    const bool onTop = !Panels() || !Panels()->IsScreenEnabled(PanelID::Popups);
    if (input && onTop && input->GetPointerDown() && !input->IsPointerOverUI()) Tap(input->pointerPosition());
    StepFill();
    if (textureDirty && drawTexture) {
        drawTexture->SetPixels(texturePixels);
        textureDirty = false;
    }
}

std::vector<lark::Color32> ComposeShareImage(std::span<const lark::Color32> _texels, int _width, int _height,
                                             const lark::Texture* _logo, int _logoX, int _logoY) {
    std::vector<lark::Color32> out(_texels.size());
    for (size_t i = 0; i < _texels.size(); ++i) {
        const lark::Color32 c = _texels[i];
        // Blends over white; adding 127 rounds the division to the nearest value. A value of 100
        // at alpha 128 becomes 177, and an unfilled texel with alpha 0 becomes pure white.
        auto over = [a = c.a](uint8_t v) {
            return static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
        };
        out[i] = {over(c.r), over(c.g), over(c.b), 255};
    }
    if (!_logo) return out;
    for (int y = 0; y < _logo->Height(); ++y)
        for (int x = 0; x < _logo->Width(); ++x) {
            const int tx = _logoX + x, ty = _logoY + y;
            // A logo placed partly outside the picture is cut off at the edge.
            if (tx < 0 || ty < 0 || tx >= _width || ty >= _height) continue;
            const lark::Color32 l = _logo->GetPixel(x, y);
            lark::Color32& o = out[static_cast<size_t>(ty) * _width + tx];
            auto mix = [a = l.a](uint8_t d, uint8_t v) {
                return static_cast<uint8_t>((d * (255 - a) + v * a + 127) / 255);
            };
            o = {mix(o.r, l.r), mix(o.g, l.g), mix(o.b, l.b), 255};
        }
    return out;
}

// Encodes texturePixels as they are now, so a running fill should be finished first, as
// WriteAndShare does. An empty result means there was no picture, which WriteAndShare treats as a
// failure.
std::vector<uint8_t> PNL_ColourIt::GetImage() const {
    std::vector<uint8_t> png;
    if (!CurrentDrawing || texturePixels.empty()) return png;
    // The local pointer keeps the logo alive while it is drawn; ComposeShareImage accepts null and
    // then adds none.
    const std::shared_ptr<lark::Texture> stamp = logo ? logo : ShareLogo();
    const std::vector<lark::Color32> out =
        ComposeShareImage(texturePixels, textureWidth, textureHeight, stamp.get(), CurrentDrawing->logoPosX,
                          CurrentDrawing->logoPosY);
    lark::Texture::FromPixels(textureWidth, textureHeight, out)->EncodePng(png);
    return png;
}

uint64_t PNL_ColourIt::PixelsHash() const {
    lark::Stamp s;
    s.AddSpan(std::span<const lark::Color32>(texturePixels));
    return s.Value();
}

// --- the picture list ------------------------------------------------------------------------------

void PNL_ColourItSelect::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    StopMenuAudioCategories();
}

void PNL_ColourItSelect::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

int PNL_ColourItSelect::ItemCount() const {
    return ColourIt::Inst ? ColourIt::Inst->PictureCount() : 0;
}

void PNL_ColourItSelect::OnEnable() {
    EnterMinigameList();
    UpdateLevels();
}

void PNL_ColourItSelect::GoToCurrent() {
    GoToItem(ColourIt::CurrentLevelIndex());
}

void UI_ColourItButton::Init(int _levelIndex) {
    levelIndex = _levelIndex;
    if (thumbnailImage && ColourIt::Inst)
        thumbnailImage->texture = ColourIt::Inst->Picture(_levelIndex).drawingSprite;
}

void UI_ColourItButton::BtnPlayLevel() {
    PanelManager* p = Panels();
    if (!p || !PNL_ColourIt::Inst) return;
    // Stored before SpawnDrawing, which reads the index back to pick the picture. The checks above
    // come first, so a press that cannot open the screen leaves the stored index unchanged.
    ColourIt::SetCurrentLevelIndex(levelIndex);
    p->SwitchToScreen(PanelID::ColourItSelect, PanelID::ColourIt);
    p->DisableScreen(PanelID::Nav);
    PNL_ColourIt::Inst->SpawnDrawing();
    PlayMinigameSound("UI_LevelStart");
}

}  // namespace Larkmoor
