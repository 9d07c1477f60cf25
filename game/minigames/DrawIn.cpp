/*
 * Runs a game of holding to draw a line as long as a figure's outline. While the press lasts,
 * Update grows a straight line; on release FinishDrawing_Rotate bends it round the figure and then
 * awaits EOR, which rates the length, stores stars and coins, and plays the result. StartLevel
 * resets the screen for each attempt, and the flags `drawing`, `finished`, `eorFinished` and
 * `skipStars` tell input and the running routines which stage they are in. Levels, stars and prize
 * progress live in the settings store, and a star on one level unlocks the next. DrawInDefinition
 * and DrawInLine share one mapping from figure units to the screen, and the level list draws its
 * thumbnails with the same figure class.
 */
#include "game/minigames/DrawIn.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/json/JsonReader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/CoreContext.h"
#include "game/core/CorePublish.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/drawing/DrawingManager.h"
#include "game/drawing/Pencil.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/IconFlight.h"
#include "game/foundation/PooledObject.h"
#include "game/minigames/ColourIt.h"
#include "game/minigames/MinigameCommon.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

using menus_detail::Panels;
using menus_detail::SetActive;

namespace {

constexpr const char* kCurrentLevelKey = "CurrentLevelIndex";
constexpr const char* kPrizeLevelKey = "PrizeLevel";
constexpr const char* kPrizeProgressKey = "PrizeProgress";
constexpr const char* kTutorialShownKey = "DrawInTutorialShown";

// Stars are stored by the level's index, so moving a figure in the list hands its stars to
// whichever figure takes its place.
std::string StarKey(int _level) {
    return "DrawIn_StarRating_" + std::to_string(_level);
}

// Measures the points as an open path: no edge from the last point back to the first is added. A
// figure whose outline should close has to repeat its first vertex at the end.
float PolylineLength(const std::vector<lark::Vec2>& _p) {
    float total = 0;
    for (size_t i = 1; i < _p.size(); ++i) total += (_p[i] - _p[i - 1]).Length();
    return total;
}

lark::Vec2 Rotate(lark::Vec2 _v, float _degrees) {
    const float r = _degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    return {_v.x * c - _v.y * s, _v.x * s + _v.y * c};
}

// Signed angle in degrees turning `_from` onto `_to`.
float SignedAngle(lark::Vec2 _from, lark::Vec2 _to) {
    // The cross and dot products give the shorter turn, between -180 and 180, without normalising
    // either vector. From (1, 0) to (0, 1) is 90.
    return std::atan2(_from.x * _to.y - _from.y * _to.x, _from.x * _to.x + _from.y * _to.y) * 180 /
           3.14159265f;
}

}  // namespace

// --- levels ----------------------------------------------------------------------------------------

void DrawIn::Load(const std::string& _assetRoot) {
    const lark::JsonDocument doc =
        lark::JsonDocument::Read(std::filesystem::path(_assetRoot) / DrawInFile, DrawInFile);
    const lark::JsonValue root = doc.Root().ExpectObject();
    root.RejectUnknownKeys({"coinsPerStar", "ratingSegments", "dottedLineScale", "dottedLineSpeed",
                            "lineWidth", "badStateOutlineWidth", "menuOutlineWidth", "lineGrowthSpeed",
                            "perfectLeeway", "figures"});
    if (auto c = root.Find("coinsPerStar")) {
        coinsPerStar.clear();
        for (const lark::JsonValue& v : c->ExpectArray().Elements()) coinsPerStar.push_back(v.Int());
        // The list is indexed by star count, with entry 0 for no stars, so EOR relies on its
        // having exactly this length.
        if (coinsPerStar.size() != MaxStars + 1) c->Fail("coins for 0 to 4 stars: five numbers");
    }
    if (auto s = root.Find("ratingSegments")) {
        ratingSegments.clear();
        for (const lark::JsonValue& v : s->ExpectArray().Elements()) ratingSegments.push_back(v.Float());
        if (ratingSegments.size() != 4) s->Fail("four bands: too short, poor, good, great");
    }
    dottedLineScale = root.Float("dottedLineScale", dottedLineScale);
    dottedLineSpeed = root.Float("dottedLineSpeed", dottedLineSpeed);
    lineWidth = root.Float("lineWidth", lineWidth);
    badStateOutlineWidth = root.Float("badStateOutlineWidth", badStateOutlineWidth);
    menuOutlineWidth = root.Float("menuOutlineWidth", menuOutlineWidth);
    lineGrowthSpeed = root.Float("lineGrowthSpeed", lineGrowthSpeed);
    perfectLeeway = root.Float("perfectLeeway", perfectLeeway);
    // Figures on screen keep pointers into this list, so Load must not run while one is shown.
    drawingDefinitions.clear();
    for (const lark::JsonValue& f : root.Member("figures").ExpectArray().Elements()) {
        f.ExpectObject();
        f.RejectUnknownKeys({"name", "verts"});
        DrawInFigure figure;
        figure.name = f.Member("name").String();
        const lark::JsonValue verts = f.Member("verts").ExpectArray();
        for (const lark::JsonValue& v : verts.Elements()) {
            if (v.size() != 2) v.Fail("a vertex is [x, y]");
            figure.verts.push_back({v.At(0).Float(), v.At(1).Float()});
        }
        if (figure.verts.size() < 3) verts.Fail("an outline has three vertices or more");
        // Wrapping and dashing take a direction from each edge, and an edge of almost no length
        // has none to give.
        for (size_t i = 1; i < figure.verts.size(); ++i)
            if ((figure.verts[i] - figure.verts[i - 1]).Length() < 0.01f)
                verts.At(i).Fail("a vertex repeats the one before it");
        figure.totalLength = PolylineLength(figure.verts);
        figure.boundsMin = figure.boundsMax = figure.verts[0];
        for (lark::Vec2 v : figure.verts) {
            figure.boundsMin = {std::min(figure.boundsMin.x, v.x), std::min(figure.boundsMin.y, v.y)};
            figure.boundsMax = {std::max(figure.boundsMax.x, v.x), std::max(figure.boundsMax.y, v.y)};
        }
        drawingDefinitions.push_back(std::move(figure));
    }
    if (drawingDefinitions.empty()) root.Member("figures").Fail("draw-in needs at least one figure");
}

DrawIn::Rating DrawIn::RateLength(float _length, float _total, const std::vector<float>& _segments,
                                  float _leeway) {
    // Tested before the bands, because a line a hair short would otherwise land in a lower band
    // and one a hair long would be too long.
    if (std::abs(_length - _total) < _leeway) return Rating::Perfect;
    float left = _length;
    // The bands are fractions of the total laid end to end, and the index of the one holding the
    // line's end is the rating. With a total of 10 and bands 0.5, 0.2, 0.2 and 0.1, a length of 8
    // leaves 3 after the first and 1 after the second, which is inside the third: index 2, Good.
    for (size_t i = 0; i < _segments.size(); ++i) {
        const float band = _segments[i] * _total;
        if (left < band) return static_cast<Rating>(i);
        left -= band;
    }
    return Rating::TooLong;
}

const char* DrawIn::RatingName(Rating _r) {
    switch (_r) {
        case Rating::TooShort:
            return "TooShort";
        case Rating::Poor:
            return "Poor";
        case Rating::Good:
            return "Good";
        case Rating::Great:
            return "Great";
        case Rating::Perfect:
            return "Perfect";
        case Rating::TooLong:
            return "TooLong";
    }
    return "TooShort";
}

int DrawIn::CurrentLevelIndex() {
    const int n = Inst ? Inst->LevelCount() : 1;
    // Clamped on reading, so an index saved when the list was longer still names a level. Without
    // a loaded instance the answer is 0.
    return std::clamp(CoreContext::Store().GetInt(kCurrentLevelKey, 0), 0, std::max(0, n - 1));
}

void DrawIn::SetCurrentLevelIndex(int _index) {
    CoreContext::Store().SetInt(kCurrentLevelKey, _index);
}

// Needs a list that is not empty; StartLevel checks the count before calling.
const DrawInFigure& DrawIn::CurrentLevelPrefab() const {
    return drawingDefinitions[CurrentLevelIndex()];
}

int DrawIn::GetStarRating(int _level) {
    return std::clamp(CoreContext::Store().GetInt(StarKey(_level), 0), 0, MaxStars);
}

void DrawIn::SetStarRating(int _level, int _stars) {
    // A stored rating can only rise, so a worse replay changes nothing and zero stars are never
    // written.
    if (_stars < 1 || _stars > MaxStars || _stars <= GetStarRating(_level)) return;
    CoreContext::Store().SetInt(StarKey(_level), _stars);
    if (Inst) Inst->UpdateLockedStates();
}

int DrawIn::PrizeLevel() {
    return CoreContext::Store().GetInt(kPrizeLevelKey, 0);
}

int DrawIn::PrizeProgress() {
    return CoreContext::Store().GetInt(kPrizeProgressKey, 0);
}

void DrawIn::SetPrizeProgress(int _progress) {
    CoreContext::Store().SetInt(kPrizeProgressKey, _progress);
}

// Worked out from the stored stars on each call; the `unlocked` list is a copy that
// UpdateLockedStates refreshes.
bool DrawIn::Unlocked(int _level) const {
    return _level == 0 || (_level > 0 && _level < LevelCount() && GetStarRating(_level - 1) > 0);
}

void DrawIn::UpdateLockedStates() {
    unlocked.resize(drawingDefinitions.size());
    for (int i = 0; i < LevelCount(); ++i) unlocked[i] = Unlocked(i);
}

// --- figures on screen -----------------------------------------------------------------------------

void DrawInDefinition::Init(const DrawInFigure* _figure) {
    figure = _figure;
    dotted_ = true;
    outlineShown_ = true;
    // Minus one means not rated yet, which keeps the figure unfilled and its outline at the plain
    // line width.
    rating_ = -1;
    dashOffset_ = 0;
    isMenu_ = false;
}

void DrawInDefinition::AnimateLines(float _dt) {
    // The offset falls over time, so with a positive speed the dashes crawl back towards the first
    // vertex.
    dashOffset_ -= (DrawIn::Inst ? DrawIn::Inst->dottedLineSpeed : 0.3f) * _dt;
}

void DrawInDefinition::SetRatingState(int _rating, bool _isMenu) {
    rating_ = _rating;
    dotted_ = false;
    const auto r = static_cast<DrawIn::Rating>(_rating);
    outlineShown_ = r != DrawIn::Rating::Great && r != DrawIn::Rating::Perfect;
    isMenu_ = _isMenu;
}

// The width is in figure units and Draw scales it to pixels. The list's width wins over the
// rating; on the play screen only Poor and Good take the bad-state width, and the other ratings
// keep the line's own.
float DrawInDefinition::OutlineWidth() const {
    const DrawIn* d = DrawIn::Inst;
    if (!d) return 0.025f;
    if (rating_ < 0) return d->lineWidth;
    if (isMenu_) return d->menuOutlineWidth;
    const auto r = static_cast<DrawIn::Rating>(rating_);
    return r == DrawIn::Rating::Poor || r == DrawIn::Rating::Good ? d->badStateOutlineWidth : d->lineWidth;
}

void DrawInDefinition::Map(const lark::Rect& _rect) {
    const float side = std::min(_rect.width, _rect.height);
    if (fit && figure) {
        const lark::Vec2 size = figure->boundsMax - figure->boundsMin;
        const float extent = std::max({size.x, size.y, 0.01f});
        // The longer side of the figure's bounds fills 80% of the rectangle's shorter side: a
        // figure 2 by 1 units in a 200 pixel square gets 80 pixels per unit. The floor on the
        // extent keeps the division finite.
        scale_ = side * 0.8f / extent;
        const lark::Vec2 mid = (figure->boundsMin + figure->boundsMax) * 0.5f;
        origin_ = {_rect.x + _rect.width / 2 - mid.x * scale_, _rect.y + _rect.height / 2 + mid.y * scale_};
    } else {
        // Without fitting, the scale depends only on the rectangle and `unitsAcross`, so one unit
        // of line looks equally long whichever figure is shown. The figure's origin sits at the
        // anchor.
        scale_ = side / std::max(0.01f, unitsAcross);
        origin_ = {_rect.x + _rect.width * anchor.x, _rect.y + _rect.height * anchor.y};
    }
}

lark::Vec2 DrawInDefinition::ToScreen(lark::Vec2 _p) const {
    // Figure y runs up and screen y runs down, hence the minus. The result follows the rectangle
    // last given to Map.
    return {origin_.x + _p.x * scale_, origin_.y - _p.y * scale_};
}

void DrawInDefinition::Draw(const lark::UIDrawContext& _c) {
    // Mapped before the early return, so ToScreen stays current for the player's line even when
    // there is no figure to draw.
    Map(_c.screenRect);
    if (!figure || !_c.renderer) return;
    lark::Renderer& g = *_c.renderer;
    const DrawIn* d = DrawIn::Inst;
    const lark::Color ink =
        d && !d->ratingColors.empty() ? d->ratingColors[0] : lark::Color{0.165f, 0.133f, 0.188f, 1};
    const float a = _c.alpha * color.a;
    scratch_.clear();
    for (lark::Vec2 v : figure->verts) scratch_.push_back(ToScreen(v));
    // A success fills the figure with its rating's colour.
    if (rating_ >= 1 && rating_ <= DrawIn::MaxStars && d) {
        // Three and four stars share colour 3. The colour is then mixed 45% towards white.
        const size_t i = std::min<size_t>(d->ratingColors.size() - 1, rating_ >= 3 ? 3 : rating_);
        lark::Color fill = lark::Color::Lerp(d->ratingColors[i], {1, 1, 1, 1}, 0.45f);
        fill.a *= a;
        g.FillPolygon(scratch_, fill);
    }
    if (!outlineShown_ && rating_ >= 0) {
        lark::LineStyle solid;
        solid.width = std::max(2.0f, OutlineWidth() * scale_);
        solid.colors = lark::Gradient({ink.r, ink.g, ink.b, ink.a * a});
        g.DrawPolyline(scratch_, solid);
        return;
    }
    lark::LineStyle style;
    style.width = std::max(2.0f, OutlineWidth() * scale_);
    style.colors = lark::Gradient({ink.r, ink.g, ink.b, ink.a * a});
    if (!dotted_) {
        g.DrawPolyline(scratch_, style);
        return;
    }
    // Dashes along the outline; the offset makes them crawl.
    const float period = std::max(0.02f, d ? d->dottedLineScale : 0.2f);
    // Brings the phase into the range from minus one period to 0, so the first dash may begin
    // before the vertex and is clipped there. With a period of 0.2 and an offset of -0.25 it
    // begins at -0.05 and shows from 0 to 0.05.
    float along = std::fmod(dashOffset_, period);
    if (along > 0) along -= period;
    for (size_t i = 1; i < figure->verts.size(); ++i) {
        const lark::Vec2 p0 = figure->verts[i - 1], p1 = figure->verts[i];
        const float len = (p1 - p0).Length();
        const lark::Vec2 dir = (p1 - p0) * (1 / std::max(len, 1e-4f));
        for (float s = along; s < len; s += period) {
            // A dash is half a period long, cut to the ends of the edge; one that lies wholly
            // before the edge is skipped below.
            const float a0 = std::max(0.0f, s), a1 = std::min(len, s + period * 0.5f);
            if (a1 <= a0) continue;
            // A dash is a filled strip along the outline.
            const lark::Vec2 s0 = ToScreen(p0 + dir * a0), s1 = ToScreen(p0 + dir * a1);
            const lark::Vec2 n = lark::Vec2{s0.y - s1.y, s1.x - s0.x}.Normalized() * (style.width / 2);
            const lark::Vec2 quad[4] = {s0 + n, s1 + n, s1 - n, s0 - n};
            g.FillConvexPolygon(quad, style.colors.Evaluate(0));
        }
        // Carries the phase round the corner so a dash can bend across it. With a period of 0.2,
        // phase 0 and an edge of 0.45, the dash begun at 0.4 shows 0.05 here, and the next edge
        // starts at phase -0.05 and shows the other 0.05.
        along -= len;
        along = std::fmod(along, period);
        if (along > 0) along -= period;
    }
    // The start: a dot where the line will grow from.
    g.FillCircle(scratch_[0], style.width * 1.8f, {ink.r, ink.g, ink.b, ink.a * a});
}

void DrawInLine::Draw(const lark::UIDrawContext& _c) {
    if (!frame || !_c.renderer || points.size() < 2) return;
    scratch_.clear();
    // Uses the mapping made by the figure's latest Draw, so the figure has to be drawn before the
    // line for both to use the same rectangle.
    for (lark::Vec2 p : points) scratch_.push_back(frame->ToScreen(p));
    const float w = std::max(3.0f, width * frame->PixelsPerUnit());
    lark::LineStyle under;
    // Two pixels wider than the line above it, which leaves a one pixel edge on each side.
    under.width = w + 2;
    under.colors = lark::Gradient({edge.r, edge.g, edge.b, edge.a * _c.alpha});
    _c.renderer->DrawPolyline(scratch_, under);
    lark::LineStyle line;
    line.width = w;
    line.colors = lark::Gradient({color.r, color.g, color.b, color.a * _c.alpha});
    _c.renderer->DrawPolyline(scratch_, line);
}

// --- the play screen -------------------------------------------------------------------------------

float PNL_DrawIn::FrameTime() const {
    lark::Scene* s = gameObject()->scene();
    return s ? s->time().deltaTime() : 1.0f / 60;
}

void PNL_DrawIn::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void PNL_DrawIn::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_DrawIn::OnDisable() {
    // Stopped first, because the wrapping routine holds the figure and a reference to the line's
    // points across frames, and both are cleared below.
    StopScreenRoutines();
    SettleCoins();
    if (currentDrawing) currentDrawing->figure = nullptr;
    if (playerLine) playerLine->points.clear();
    drawing = false;
    StopMinigameSound("Line_Draw_Lp");
}

void PNL_DrawIn::StopScreenRoutines() {
    // Also ends the slide of the object holder, whose handle is not kept.
    StopAllRoutines();
    wrapRoutine_ = restartRoutine_ = readyRoutine_ = {};
}

void PNL_DrawIn::SettleCoins() {
    // The award is stored when it is decided; the counter only catches up.
    ClearCoins();
    if (Game::Inst) PublishTotalCoins(Game::Inst->TotalCoins());
}

void PNL_DrawIn::ClearCoins() {
    std::vector<PooledObject*> coins;
    // The list is emptied before any coin is recycled, so the loop runs over a private copy that
    // nothing else can change.
    coins.swap(coinInstances);
    for (PooledObject* coin : coins)
        if (coin && coin->InUse) coin->Recycle();
}

void PNL_DrawIn::CoinFlyout(int _value) {
    PNL_Currency* bar = PNL_Currency::Inst;
    lark::GameObject* layer = bar ? bar->flyoutContainer : nullptr;
    if (layer && !layer->activeInHierarchy()) layer = nullptr;  // nothing moves there: the coins land at once
    const IconFlight flight{flyoutPrefab,
                            layer,
                            CentreIn(flyoutOrigin, layer),
                            CentreIn(bar ? bar->coinIcon : nullptr, layer),
                            flyoutMinStrayX,
                            flyoutMaxStrayX,
                            skipStars ? 0 : flyoutFlyDuration};
    // The callback counts the coin's share when it lands and drops the coin from the list of those
    // in flight.
    PooledObject* coin = FlyIcon(flight, [this, _value](PooledObject* _coin) {
        displayedCoins_ += _value;
        PublishTotalCoins(displayedCoins_);
        PlayMinigameSound("UI_Coin_CountUp");
        std::erase(coinInstances, _coin);
    });
    // A flight can be over before FlyIcon returns, when its duration is 0 or there is no layer.
    // Adding such a coin would leave an entry that its landing has already tried to remove.
    if (coin && coin->InUse) coinInstances.push_back(coin);
}

lark::Routine PNL_DrawIn::ReadyNextFrame() {
    co_await lark::NextFrame();
    // Until this runs, Update takes a press as a wish to skip, not as the start of a line.
    finished = false;
    log.phase = "ready";
}

void PNL_DrawIn::StartLevel() {
    DrawIn* d = DrawIn::Inst;
    if (!d || d->LevelCount() == 0) return;
    // Routines of the previous attempt would otherwise go on moving the line and the result screen
    // that are reset below.
    StopScreenRoutines();
    if (CoreContext::Store().GetInt(kTutorialShownKey, 0) != 1) {
        if (PanelManager* p = Panels(); p && p->popupController)
            p->popupController->PopupOrQueue(PopupIDs::FTUEDrawIn);
        // Stored when the popup is requested, not when the player closes it.
        CoreContext::Store().SetInt(kTutorialShownKey, 1);
    }
    const DrawInFigure& figure = d->CurrentLevelPrefab();
    if (currentDrawing) currentDrawing->Init(&figure);
    lineStartPos = lineEndPos = figure.verts[0];
    if (playerLine) {
        playerLine->points = {lineStartPos, lineEndPos};
        playerLine->width = d->lineWidth;
        // The line is the equipped pencil's.
        if (DrawingManager::Inst && DrawingManager::Inst->PencilInstance)
            playerLine->color = DrawingManager::Inst->PencilInstance->gradientStart;
        SetActive(playerLine->gameObject(), true);
    }
    if (auto* holder = objectHolder ? objectHolder->GetComponent<lark::RectTransform>() : nullptr) {
        // The last wrap may have left the holder slid to the centre. It is put back before its
        // position is read, or the slid position would become the new home and each replay would
        // drift further.
        if (slid_) holder->anchoredPosition = objectHolderInitPos;
        slid_ = false;
        objectHolderInitPos = holder->anchoredPosition;
    }
    lark::UISystem* ui = lark::UISystem::Current();
    const lark::Vec2 screen = ui ? ui->ScreenSize() : lark::Vec2{1080, 1920};
    // The line heads for the upper right along the screen's diagonal: 1080 by 1920 gives about
    // (0.49, 0.87). Being of unit length, it leaves the speed entirely to `lineGrowthSpeed`.
    drawDir = screen.Normalized();
    if (levelText) levelText->SetSubstitutes({std::to_string(DrawIn::CurrentLevelIndex() + 1)});
    SetActive(mainEorContainer, false);
    for (auto* o : starFillAnims) SetActive(o, false);
    for (auto* o : textPopups) SetActive(o, false);
    for (auto* o : eorPfx) SetActive(o, false);
    skipStars = false;
    drawing = false;
    finished = true;  // the press that opened the level is not a hold
    eorFinished = false;
    log.phase = "ready";
    log.holdFrames = 0;
    ++log.attempts;
    readyRoutine_ = StartRoutine(ReadyNextFrame());
    AnalyticsManager::SendGameAnalyticEvent("DrawInStarted:" + std::to_string(DrawIn::CurrentLevelIndex()));
}

float PNL_DrawIn::LineLength() const {
    // The wrap bends only the points on display and leaves these two ends alone, so the length is
    // the same before and after it.
    return (lineStartPos - lineEndPos).Length();
}

DrawIn::Rating PNL_DrawIn::GetCurrentRating() const {
    const DrawIn* d = DrawIn::Inst;
    if (!d || !currentDrawing || !currentDrawing->figure) return DrawIn::Rating::TooShort;
    return DrawIn::RateLength(LineLength(), currentDrawing->figure->totalLength, d->ratingSegments,
                              d->perfectLeeway);
}

void PNL_DrawIn::Update() {
    lark::Input* input = lark::Input::Current();
    PanelManager* panels = Panels();
    // A popup pauses the screen: neither input nor the line's growth is handled while it shows.
    if (panels && panels->popupController && panels->popupController->IsShowing()) return;
    // An advert that comes up during a hold starts the level afresh, so the line cannot grow
    // behind it.
    if (AdManager::AdActive && drawing) {
        StartLevel();
        return;
    }
    const float dt = FrameTime();
    // A press on a button does not start a line, but a release counts wherever it happens, so
    // sliding onto a button still ends the hold.
    const bool began = input && input->GetPointerDown() && !input->IsPointerOverUI();
    const bool ended = input && (input->GetPointerUp() || input->GetPointerCancelled());
    if (began) {
        if (finished) {
            skipStars = true;
        } else {
            drawing = true;
            log.phase = "drawing";
            PlayMinigameSound("Line_Draw_Start");
            PlayMinigameSound("Line_Draw_Lp");
        }
    }
    // Tested after the press, so a tap that starts and ends in one frame still finishes, with a
    // line of no length. A release without a hold is ignored.
    if (ended && drawing && !finished) {
        drawing = false;
        finished = true;
        log.phase = "wrapping";
        wrapRoutine_ = StartRoutine(FinishDrawing_Rotate());
        StopMinigameSound("Line_Draw_Lp");
        PlayMinigameSound("Line_Draw_End");
    }
    // Runs after the release is handled, so the frame of the release adds no length.
    if (drawing && DrawIn::Inst) {
        lineEndPos = lineEndPos + drawDir * (DrawIn::Inst->lineGrowthSpeed * dt);
        ++log.holdFrames;
        if (playerLine && playerLine->points.size() >= 2) playerLine->points[1] = lineEndPos;
    }
    if (!finished && currentDrawing) currentDrawing->AnimateLines(dt);
}

lark::Routine PNL_DrawIn::WaitUnlessSkipped(float _seconds) {
    // The small tolerance avoids one more frame when the summed frame times fall just short
    // through rounding. A wait of 0 does not yield at all, and a press that sets `skipStars` ends
    // any wait at its next check.
    for (float t = 0; t < _seconds - 1e-4f && !skipStars;) {
        co_await lark::NextFrame();
        t += FrameTime();
    }
}

lark::Routine PNL_DrawIn::FinishDrawing_Rotate() {
    {
        lark::Routine wait = WaitUnlessSkipped(wrapDelay);
        co_await wait;
    }
    if (auto* holder = objectHolder ? objectHolder->GetComponent<lark::RectTransform>() : nullptr;
        holder && currentDrawing) {
        const lark::Vec2 from = objectHolderInitPos, area{holder->rect().width, holder->rect().height};
        const lark::Vec2 anchor = currentDrawing->anchor;
        // Moves the holder by the anchor's distance from the middle, which brings the figure's
        // origin to the centre. An anchor at 0.3 of a width of 1000 shifts it by 200.
        const lark::Vec2 to = from + lark::Vec2{(0.5f - anchor.x) * area.x, (0.5f - anchor.y) * area.y};
        slid_ = true;
        // Not awaited: the slide runs alongside the wrap.
        StartRoutine(EdUtils::TimerLoop(
            skipStars ? 0 : lerpTime,
            [holder, from, to](float t) { holder->anchoredPosition = lark::Vec2::Lerp(from, to, t); },
            nullptr));
    }
    const DrawInFigure* figure = currentDrawing ? currentDrawing->figure : nullptr;
    if (figure && playerLine) {
        std::vector<lark::Vec2>& line = playerLine->points;
        const float drawn = LineLength();
        float progress = 0;
        // Each pass fixes one vertex and leaves the rest of the line as a straight tail to turn at
        // the next. A line of 2.5 round a unit square covers the first edge with a tail of 1.5,
        // the second with 0.5, and ends halfway along the third. A line longer than the outline
        // keeps its tail past the last vertex.
        for (size_t i = 1; i < figure->verts.size() && i < line.size(); ++i) {
            const lark::Vec2 prev = line[i - 1];
            const lark::Vec2 seg = figure->verts[i] - figure->verts[i - 1];
            const lark::Vec2 cur = line[i] - prev;
            const float rot = SignedAngle(cur, seg);
            const float dist = seg.Length();
            const float speed = lark::Lerp(wrapStartSpeed, wrapEndSpeed,
                                           std::clamp((progress + dist) / figure->totalLength, 0.0f, 1.0f));
            if (!skipStars && std::abs(rot) > 0.01f) {
                // The speeds act as seconds per full turn, so a smaller value is faster: at 0.5, a
                // turn of 90 degrees takes 90 / 720 = 0.125 seconds.
                const float duration = std::abs(rot) / (360 / std::max(0.01f, speed));
                for (float t = 0; t < duration && !skipStars;) {
                    co_await lark::NextFrame();
                    t += FrameTime();
                    line[i] = prev + Rotate(cur, rot * std::min(1.0f, t / duration));
                }
            }
            // Computed from the tail as it was before the turn, so neither frame steps nor a skip
            // halfway affects where it ends.
            const lark::Vec2 end = prev + Rotate(cur, rot);
            // A tail shorter than the edge stops where the line runs out instead of being
            // stretched to the vertex.
            const float reach = std::min(dist, (end - prev).Length());
            line[i] = prev + (end - prev).Normalized() * reach;
            // The full turned tail becomes the free end that the next pass bends; the resize drops
            // whatever lay beyond it.
            line.insert(line.begin() + static_cast<long>(i) + 1, end);
            line.resize(i + 2);
            progress += dist;
            if (progress > drawn) break;
        }
    }
    lark::Routine result = EOR();
    co_await result;
}

lark::Routine PNL_DrawIn::EOR() {
    DrawIn* d = DrawIn::Inst;
    if (!d) co_return;
    eorFinished = false;
    log.phase = "result";
    rating = GetCurrentRating();
    ratingIndex = static_cast<int>(rating);
    const bool success = DrawIn::Success(rating);
    const int level = DrawIn::CurrentLevelIndex();
    const int previous = DrawIn::GetStarRating(level);
    // Pays only for the improvement over the best earlier result, so `previous` has to be read
    // before the new stars are stored. With coins of 0, 10, 20, 40 and 80, going from two stars to
    // four pays 80 - 20 = 60.
    const int coins = success ? std::max(0, d->coinsPerStar[ratingIndex] - d->coinsPerStar[previous]) : 0;
    AnalyticsManager::SendGameAnalyticEvent("DrawInFinished:" + std::to_string(level) + "_" +
                                            std::to_string(ratingIndex));
    // At least one, since the progress is divided by it.
    const int rewardLevels = std::max(1, RemoteSync::DrawInRewardLevels());
    // The bar is set before the progress is advanced below, so it shows the state from before this
    // result.
    if (prizeSliderFill)
        if (auto* r = prizeSliderFill->GetComponent<lark::RectTransform>())
            r->anchorMax.x =
                std::clamp(static_cast<float>(DrawIn::PrizeProgress()) / rewardLevels, 0.0f, 1.0f);
    // Prize levels count from 0 and are shown from 1, so level 0 reads as 1 with 2 to come.
    if (currentPrizeLevelText) currentPrizeLevelText->SetText(std::to_string(DrawIn::PrizeLevel() + 1));
    if (nextPrizeLevelText) nextPrizeLevelText->SetText(std::to_string(DrawIn::PrizeLevel() + 2));
    // Only the first success on a level moves the prize forward; replays do not.
    if (success && previous == 0) DrawIn::SetPrizeProgress(DrawIn::PrizeProgress() + 1);
    if (success) DrawIn::SetStarRating(level, ratingIndex);
    if (currentDrawing) currentDrawing->SetRatingState(ratingIndex, false);
    if (playerLine) SetActive(playerLine->gameObject(), false);

    starsShown = 0;
    for (auto* o : bonusStarButtons) SetActive(o, false);
    SetActive(mainEorContainer, true);
    // A failed replay still offers the next level if this one already has a star.
    SetActive(nextButton, success || previous > 0);
    SetActive(starContainer, success);
    SetActive(failContainer, !success);
    for (size_t i = 0; i < textPopups.size(); ++i)
        SetActive(textPopups[i], static_cast<int>(i) == ratingIndex);
    CoinsEarned = coins;
    log.lastCoins = coins;
    log.lastRating = DrawIn::RatingName(rating);
    log.lastStars = success ? ratingIndex : 0;
    log.lastLineLength = LineLength();
    if (success) {
        PlayMinigameSound("Player_Goal_Get");
        PlayMinigameSound("UI_Goal_Get");
        StopMinigameSound("Line_Draw_Lp");
        StopMinigameSound("Music_Splash_Lp");
        // The effects are listed from one star up, so the entry is the star count minus one.
        if (ratingIndex - 1 < static_cast<int>(eorPfx.size())) SetActive(eorPfx[ratingIndex - 1], true);
        if (coinsEarnedText) {
            coinsEarnedText->SetText("+" + std::to_string(coins));
            SetActive(coinsEarnedText->gameObject()->parent(), coins > 0);
        }
        // Stored at once, so a game closed during the stars keeps its coins; the counter
        // catches up as they are counted.
        const int before = Game::Inst ? Game::Inst->TotalCoins() : 0;
        targetCoins = before + coins;
        if (Game::Inst && coins > 0) {
            Game::Inst->SetTotalCoins(targetCoins);
            // Puts the counter back to the old total, from which the flying coins count up.
            PublishTotalCoins(before);
        }
        lark::Routine stars = ShowStars();
        co_await stars;
        lark::Routine counted = ShowCoins(before, coins);
        co_await counted;
        log.phase = "success";
    } else {
        log.phase = "failed";
        eorFinished = true;
        lark::Routine wait = WaitUnlessSkipped(failRestartDelay);
        co_await wait;
        ++log.restarts;
        // Restarting stops this screen's routines, this one included, so it has to stay the last
        // act here.
        BtnRestart();
        co_return;
    }
    // Set only after the stars and coins are done, which keeps the bonus star button from acting
    // before then.
    eorFinished = true;
}

lark::Routine PNL_DrawIn::ShowStars() {
    if (!skipStars) {
        lark::Routine wait = WaitUnlessSkipped(starShowDelay);
        co_await wait;
    }
    for (int s = starsShown; s < static_cast<int>(starFillAnims.size()); ++s) {
        SetActive(starFillAnims[s], s < ratingIndex);
        if (s < ratingIndex) {
            ++starsShown;
            // The sequence has three sounds, so a fourth star repeats the third.
            PlayMinigameSound("UI_EOR_Stars_Seq_0" + std::to_string(std::min(s + 1, 3)));
            if (s == 2) PlayMinigameSound("UI_EOR_Cheering");
            if (!skipStars) {
                lark::Routine wait = WaitUnlessSkipped(starShowInterval);
                co_await wait;
            }
        } else if (s == ratingIndex && s < static_cast<int>(bonusStarButtons.size())) {
            // The first star not earned offers the bonus button: after two stars that is slot 2.
            // It is not offered with no stars or with the full number.
            SetActive(bonusStarButtons[s], s < DrawIn::MaxStars && s > 0);
        }
    }
}

lark::Routine PNL_DrawIn::ShowCoins(int _before, int _coins) {
    // One icon for each `flyoutPerCoins`, up to a limit. At 20 coins per icon and at most 10
    // icons, 255 coins give 10 icons worth 25 each, and the remaining 5 appear when the counter is
    // settled.
    const int icons = std::min(_coins / std::max(1, flyoutPerCoins), maxFlyoutCoins);
    displayedCoins_ = _before;
    for (int i = 0; i < icons; ++i) {
        CoinFlyout(_coins / icons);
        if (!skipStars) {
            lark::Routine wait = WaitUnlessSkipped(flyoutInterval);
            co_await wait;
        }
    }
    // The last icon needs its flight time, because settling recycles the coins still in the air.
    if (!skipStars && icons > 0) {
        lark::Routine wait = WaitUnlessSkipped(flyoutFlyDuration);
        co_await wait;
    }
    SettleCoins();  // remainders, and payouts too small for an icon
}

void PNL_DrawIn::BtnRestart() {
    StopScreenRoutines();
    if (AdManager::Inst) AdManager::Inst->CheckForInterstitial();
    // A restart can cut off the count, so flying coins are removed and the counter jumps to the
    // stored total.
    SettleCoins();
    StartLevel();
}

void PNL_DrawIn::BtnNextLevel() {
    StopScreenRoutines();
    SettleCoins();
    const int level = DrawIn::CurrentLevelIndex();
    // After the last level there is nothing to advance to, so the player returns to the list.
    // Whether the next level is unlocked is not checked here; EOR shows the button only once this
    // level has a star.
    if (!DrawIn::Inst || level >= DrawIn::Inst->LevelCount() - 1) {
        BtnBack();
        return;
    }
    DrawIn::SetCurrentLevelIndex(level + 1);
    StartLevel();
}

void PNL_DrawIn::Btn3Stars() {
    if (!eorFinished || ratingIndex < 1 || ratingIndex >= DrawIn::MaxStars || !AdManager::Inst) return;
    // The reward arrives later, so the callback looks up the current screen instead of holding on
    // to this one, which may be gone by then.
    AdManager::Inst->ShowRewardedAd("DrawInBonusStar", [] {
        if (Inst) Inst->AddLastStar();
    });
}

void PNL_DrawIn::AddLastStar() {
    skipStars = false;
    // Checked again, since the level may have been restarted between the request and the reward.
    if (!eorFinished || ratingIndex >= DrawIn::MaxStars) return;
    // Slots count from 0, so the old star count is the slot of the new star: with two stars, slot
    // 2 lights up and the count becomes 3.
    if (ratingIndex < static_cast<int>(starFillAnims.size())) SetActive(starFillAnims[ratingIndex], true);
    ++ratingIndex;
    rating = static_cast<DrawIn::Rating>(ratingIndex);
    DrawIn::SetStarRating(DrawIn::CurrentLevelIndex(), ratingIndex);
    log.lastRating = DrawIn::RatingName(rating);
    log.lastStars = ratingIndex;
    if (currentDrawing) currentDrawing->SetRatingState(ratingIndex, false);
    // The bonus button moves on to the next empty slot, or disappears once the full number is
    // reached.
    for (size_t i = 1; i < bonusStarButtons.size(); ++i)
        SetActive(bonusStarButtons[i], static_cast<int>(i) == ratingIndex && ratingIndex < DrawIn::MaxStars);
    for (size_t i = 0; i < textPopups.size(); ++i)
        SetActive(textPopups[i], static_cast<int>(i) == ratingIndex);
    AnalyticsManager::SendGameAnalyticEvent("DrawInBonusStar");
}

void PNL_DrawIn::BtnBack() {
    if (PanelManager* p = Panels()) p->SwitchToScreen(PanelID::DrawIn, PanelID::DrawInSelect);
}

// --- the level list --------------------------------------------------------------------------------

void UI_DrawInButton::Init(int _levelIndex) {
    levelIndex = _levelIndex;
    const DrawIn* d = DrawIn::Inst;
    const int stars = DrawIn::GetStarRating(_levelIndex);
    for (size_t j = 0; j < starFills.size(); ++j) SetActive(starFills[j], static_cast<int>(j) < stars);
    const bool open = d && d->Unlocked(_levelIndex);
    for (auto* o : lockedStateObjects) SetActive(o, !open);
    if (numberText) numberText->SetText(std::to_string(_levelIndex + 1));
    if (!currentObject) return;
    SetActive(currentObject->gameObject(), open);
    if (open && d) {
        currentObject->Init(&d->drawingDefinitions[_levelIndex]);
        currentObject->Unlocked = true;
        // Must follow Init, which clears the rating. A level without stars keeps its dotted
        // outline.
        if (stars > 0) currentObject->SetRatingState(stars, true);
    }
}

void UI_DrawInButton::BtnPlayLevel() {
    PanelManager* p = Panels();
    if (!p || !PNL_DrawIn::Inst || !DrawIn::Inst) return;
    if (!DrawIn::Inst->Unlocked(levelIndex)) {
        // Locked: the padlock shakes its head.
        PlayMinigameSound("UI_Off");
        lark::RectTransform* lock =
            lockedStateObjects.empty() ? nullptr : lockedStateObjects[0]->GetComponent<lark::RectTransform>();
        if (!lock) return;
        // An earlier shake is stopped and its offset cleared, or two loops would fight over the
        // same position.
        if (shake_) StopRoutine(shake_);
        lock->anchoredPosition.x = 0;
        shake_ = StartRoutine(EdUtils::TimerLoop(0.35f, [lock](float _t) {
            // Three swings that fade out: the factor (1 - t) falls to 0, so the padlock ends at
            // its resting x of 0. The first peak, at t = 1/12, is about 14.7.
            lock->anchoredPosition.x = std::sin(_t * 6.2832f * 3) * (1 - _t) * 16;
        }));
        return;
    }
    // Saved first, because StartLevel reads the level back from the store.
    DrawIn::SetCurrentLevelIndex(levelIndex);
    p->SwitchToScreen(PanelID::DrawInSelect, PanelID::DrawIn);
    p->DisableScreen(PanelID::Nav);
    PNL_DrawIn::Inst->StartLevel();
    PlayMinigameSound("UI_LevelStart");
}

void PNL_DrawInSelect::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    StopMenuAudioCategories();
}

void PNL_DrawInSelect::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

int PNL_DrawInSelect::ItemCount() const {
    return DrawIn::Inst ? DrawIn::Inst->LevelCount() : 0;
}

void PNL_DrawInSelect::BeforeLayout() {
    if (DrawIn::Inst) DrawIn::Inst->UpdateLockedStates();
}

void PNL_DrawInSelect::OnEnable() {
    EnterMinigameList();
    GoToNextIncomplete();
}

void PNL_DrawInSelect::GoToNextIncomplete() {
    const int total = ItemCount();
    int first = 0;
    while (first < total && DrawIn::GetStarRating(first) > 0) ++first;
    // Goes to the first level without a star, which is also the furthest one unlocked when stars
    // were earned in order. With stars on levels 0 to 2 it is level 3; when none is left the list
    // returns to the start.
    GoToItem(first < total ? first : 0);
}

void PNL_DrawInSelect::GoToCurrent() {
    GoToItem(DrawIn::CurrentLevelIndex());
}

}  // namespace Larkmoor
