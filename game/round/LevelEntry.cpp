/*
 * Enters a level named by a text address, traces its hint line with injected pointer events, and
 * builds two JSON report sections on the level and the round. An address goes from text parsing
 * through a bounds check to the round flow's quick play. The entry object is a small state
 * machine: its end-of-frame step starts the level, and its input step presses, drags and releases
 * over successive calls. The code reads live state from singletons such as Game, RoundFlow and
 * DrawingManager, so a missing one becomes a default, a null or a problem text.
 */
#include "game/round/LevelEntry.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/audio/AudioPlayer.h"
#include "engine/input/Input.h"
#include "engine/physics/Components2D.h"
#include "engine/render/SceneRenderers.h"
#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "game/camera/MainCam.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/drawing/DrawingManager.h"
#include "game/drawing/DrawnLine.h"
#include "game/drawing/LineEffects.h"
#include "game/drawing/Undrawable.h"
#include "game/level/LevelAreas.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelSegment.h"
#include "game/level/Player.h"
#include "game/level/hints/HintPath.h"
#include "game/round/RoundFlow.h"
#include "game/round/RoundLinks.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

namespace {

// Accepts the part only if from_chars uses up all of it: "12" passes, "3x" stops early, "+3" is
// refused, "-1" parses and then fails the sign test, and a number too big for int gives an error
// code. _out may already have been written when false is returned, so the caller must drop it
// then.
bool ParseIndex(std::string_view _part, int& _out) {
    if (_part.empty()) return false;
    const char* end = _part.data() + _part.size();
    auto [ptr, ec] = std::from_chars(_part.data(), end, _out);
    return ec == std::errc() && ptr == end && _out >= 0;
}

// These strings end up in the report, so changing one changes what readers of the JSON see. The
// return after the switch covers a value that matches no enumerator.
const char* BodyTypeName(lark::RigidbodyType2D _type) {
    switch (_type) {
        case lark::RigidbodyType2D::Dynamic:
            return "dynamic";
        case lark::RigidbodyType2D::Kinematic:
            return "kinematic";
        case lark::RigidbodyType2D::Static:
            return "static";
    }
    return "unknown";
}

// A level object's values as members of its JSON entry.
class JsonObjectWriter : public LevelObjectReportWriter {
public:
    // Keeps a reference, so the JSON entry must outlive the writer. Writing the same key twice
    // keeps the last value.
    explicit JsonObjectWriter(nlohmann::json& _j) : j_(_j) {}
    void Number(const char* _key, double _value) override { j_[_key] = _value; }
    void Flag(const char* _key, bool _value) override { j_[_key] = _value; }
    // The view is copied into a string, since the entry outlives the call and the text behind the
    // view may not.
    void Text(const char* _key, std::string_view _value) override { j_[_key] = std::string(_value); }

private:
    nlohmann::json& j_;
};

// Without a segment the result is an empty array rather than null, so readers can loop over it in
// either case.
nlohmann::json LevelObjects(const LevelSegment* _segment) {
    nlohmann::json objects = nlohmann::json::array();
    if (!_segment) return objects;
    std::vector<IReportedLevelObject*> found;
    _segment->gameObject()->GetComponentsInChildren(found, true);
    for (const IReportedLevelObject* o : found) {
        nlohmann::json entry;
        // Being reported does not make an object a component, so the cast decides whether there is
        // a game object to take a name and position from. Other objects get just their kind and
        // their own values.
        if (const auto* c = dynamic_cast<const lark::Component*>(o)) {
            entry["name"] = c->gameObject()->name;
            const lark::Vec3 at = c->transform().position();
            entry["worldPosition"] = {at.x, at.y};
        }
        entry["kind"] = o->ReportKind();
        JsonObjectWriter writer(entry);
        // The writer fills entry in place, so this must come before the move below. A key written
        // here replaces a common one of the same name set above.
        o->Describe(writer);
        objects.push_back(std::move(entry));
    }
    return objects;
}

// The part of the world the player sees of the stage (the bars of a wide screen left out).
std::optional<lark::Rect> StageRect() {
    const lark::Camera* cam = lark::Camera::main();
    if (!cam || !MainCam::Inst) return std::nullopt;
    const lark::Rect r = MainCam::Inst->StageOnScreen();
    // Screen y runs downwards and world y upwards, so the screen's xMin and yMax give the lower
    // left world corner, and xMax and yMin the upper right one. Swapping the two y values would
    // make the height negative.
    const lark::Vec2 a = cam->ScreenToWorldPoint({r.xMin(), r.yMax()});
    const lark::Vec2 b = cam->ScreenToWorldPoint({r.xMax(), r.yMin()});
    return lark::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

nlohmann::json StageView() {
    // Becomes JSON null when there is no camera to measure with, which readers can tell apart from
    // a view of size zero.
    const std::optional<lark::Rect> r = StageRect();
    if (!r) return nullptr;
    return {{"left", r->xMin()}, {"right", r->xMax()}, {"bottom", r->yMin()}, {"top", r->yMax()}};
}

nlohmann::json Goals(const LevelSegment* _segment) {
    nlohmann::json goals = nlohmann::json::array();
    if (!_segment) return goals;
    std::vector<GoalArea*> found;
    _segment->gameObject()->GetComponentsInChildren(found, true);
    for (const GoalArea* g : found) {
        const lark::Vec3 p = g->transform().position();
        goals.push_back({p.x, p.y});
    }
    return goals;
}

// Where a stroke may begin over the stage's view, a row of cells per string from the top:
// '.' open paper, 'A' an anchor, '#' something that holds the stroke back.
nlohmann::json DrawableGrid() {
    // Cells are squares of 0.2 world units. A view 4.5 units wide gives 22 columns, because the
    // cast drops the half cell, so a strip narrower than one cell at the right or bottom edge
    // stays untested.
    constexpr float kCell = 0.2f;
    DrawingManager* drawing = DrawingManager::Inst;
    const std::optional<lark::Rect> view = StageRect();
    if (!view || !drawing || !RoundFlow::Inst || !RoundFlow::Inst->CurrentLevel()) return nullptr;
    const lark::Vec2 topLeft{view->xMin(), view->yMax()};
    const int cols = static_cast<int>(view->width / kCell);
    const int rows = static_cast<int>(view->height / kCell);
    nlohmann::json lines = nlohmann::json::array();
    for (int r = 0; r < rows; ++r) {
        // std::max guards the cast: a negative column count would otherwise turn into a huge
        // size_t.
        std::string row(static_cast<size_t>(std::max(cols, 0)), '.');
        for (int c = 0; c < cols; ++c) {
            // Tests the middle of the cell: row 0, column 0 lies 0.1 to the right of and 0.1 below
            // the top left corner. Rows count downwards while world y grows upwards, hence the
            // minus.
            const lark::Vec2 at{topLeft.x + (c + 0.5f) * kCell, topLeft.y - (r + 0.5f) * kCell};
            switch (drawing->StrokeStartAt(at)) {
                case DrawingManager::StrokeStart::Free:
                    break;
                case DrawingManager::StrokeStart::Anchor:
                    row[static_cast<size_t>(c)] = 'A';
                    break;
                case DrawingManager::StrokeStart::Blocked:
                    row[static_cast<size_t>(c)] = '#';
                    break;
            }
        }
        lines.push_back(std::move(row));
    }
    return {{"left", topLeft.x}, {"top", topLeft.y}, {"cell", kCell}, {"rows", std::move(lines)}};
}

nlohmann::json LevelSection() {
    nlohmann::json j;
    Game* game = Game::Inst;
    RoundFlow* flow = RoundFlow::Inst;
    // Flow and segment can be null, for instance in a menu. The values taken from them then fall
    // back to false, 0, null or an empty list, so their keys stay in the report.
    LevelSegment* segment = flow ? flow->CurrentLevel() : nullptr;
    j["present"] = segment != nullptr;
    j["LevelStarted"] = Game::LevelStarted;
    j["PhysicsEnabled"] = segment ? segment->PhysicsEnabled() : false;
    j["deaths"] = Game::levelDeaths;
    j["lastDeath"] = Game::lastDeathCause;
    j["deathScene"] = Game::CurrentDeathScene && Game::CurrentDeathScene->activeInHierarchy()
                          ? nlohmann::json(Game::CurrentDeathScene->name)
                          : nlohmann::json(nullptr);
    j["maxLead"] = Game::maxLead;
    j["leadLeft"] = Game::leadLeft;
    // Derived from the two values above: a maximum of 10 with 7.5 left reads as 2.5 used.
    j["leadUsed"] = Game::maxLead - Game::leadLeft;
    j["goalReached"] = flow ? flow->GoalReached() : false;
    j["shown"] = flow ? flow->LevelShown() : false;
    j["inDailyChallenge"] = Game::InDailyChallenge;
    // Without a game manager these keys are left out altogether, unlike the flow's values above,
    // which carry defaults.
    if (game) {
        j["season"] = game->CurrentSeasonIndex();
        j["sketchbook"] = game->CurrentSketchbookIndex();
        j["level"] = game->CurrentLevelIndex;
        j["overallLevelIndex"] = game->OverallLevelIndex();
        const LevelTemplate* tmpl = game->CurrentLevelSegmentPrefab();
        j["template"] = tmpl ? tmpl->path : "";
    }
    j["starsIfCompleted"] = segment ? segment->CurrentStarsAwarded() : 0;
    j["leadFor3Stars"] = segment ? segment->leadFor3Stars : 0;
    nlohmann::json hint = nlohmann::json::array();
    if (segment)
        for (lark::Vec2 p : CurrentHintLineWorld()) hint.push_back({p.x, p.y});
    j["hint"] = std::move(hint);
    j["drawable"] = DrawableGrid();
    // The eraser tutorial holds the level still until the player taps the erase button.
    std::vector<EraserFtue*> tutorials;
    if (segment) segment->gameObject()->GetComponentsInChildren(tutorials, true);
    j["eraserTutorial"] = !tutorials.empty();

    nlohmann::json lines = nlohmann::json::array();
    if (DrawingManager::Inst)
        for (const DrawnLine* line : DrawingManager::Inst->LineInstances) {
            // Empty slots are skipped, so the report can show fewer lines than LineInstances has
            // entries.
            if (!line) continue;
            nlohmann::json l;
            l["points"] = line->verts.size();
            l["length"] = line->Length();
            l["bodyType"] = line->rigidbody ? BodyTypeName(line->rigidbody->GetBodyType()) : "none";
            // The pencil's decorations on it: effects at its ends, the travelling one, decals.
            l["decorations"] = {{"start", line->startDecalInst != nullptr},
                                {"end", line->endDecalInst != nullptr},
                                {"travelling", line->pingPongDecalInst != nullptr},
                                {"decals", std::count_if(line->decalInsts.begin(), line->decalInsts.end(),
                                                         [](const LineDecal* _d) { return _d != nullptr; })}};
            lines.push_back(std::move(l));
        }
    j["lines"] = std::move(lines);
    j["objects"] = LevelObjects(segment);
    j["goals"] = Goals(segment);
    j["view"] = StageView();
    j["erasing"] = DrawingManager::Inst && DrawingManager::Inst->Erasing;

    nlohmann::json character;
    const Player* player = flow ? flow->CurrentPlayer() : nullptr;
    // RemoveCurrentLevel can leave the instance set but switched off, so existence alone does not
    // mean alive. A hidden character still gets its position below.
    const bool alive = player && player->gameObject()->activeInHierarchy();
    character["alive"] = alive;
    if (player) {
        const lark::Vec3 p = player->transform().position();
        character["position"] = {p.x, p.y};
    } else {
        character["position"] = nullptr;
    }
    j["character"] = std::move(character);

    // Present just in runs that have a command line entry, so readers must expect the key to be
    // missing.
    if (const CommandLineLevelEntry* entry = CommandLineLevelEntry::Active()) {
        nlohmann::json e;
        if (const auto& a = entry->Address())
            e["requested"] = std::to_string(a->season) + ":" + std::to_string(a->sketchbook) + ":" +
                             std::to_string(a->level);
        else
            e["requested"] = nullptr;
        e["entered"] = entry->Entered();
        e["drawHint"] = entry->DrawHint();
        // Phase::Done also stands for a failed or unwanted drawing, so HintDrawn alone is not
        // enough: the hint must have been asked for and no problem recorded.
        e["hintDrawn"] = entry->DrawHint() && entry->HintDrawn() && entry->Problem().empty();
        e["problem"] = entry->Problem();
        j["entry"] = std::move(e);
    }
    return j;
}

nlohmann::json RoundSection() {
    nlohmann::json j;
    nlohmann::json screens = nlohmann::json::array();
    nlohmann::json popups = nlohmann::json::object();
    if (PanelManager* panels = PanelManager::Instance) {
        for (int id = 0; id < kPanelSlots; ++id) {
            const auto panel = static_cast<PanelID>(id);
            // A slot without a name cannot be listed, and popups are reported in their own object
            // below.
            if (PanelIDName(panel).empty() || panel == PanelID::Popups) continue;
            if (panels->GetPanel(panel) && panels->IsScreenEnabled(panel))
                screens.push_back(std::string(PanelIDName(panel)));
        }
        if (PopupMessageBase* popup = panels->popupController) {
            popups["showing"] = popup->IsShowing();
            popups["queued"] = popup->PopupQueue.size();
        }
    }
    j["screens"] = std::move(screens);
    j["popups"] = std::move(popups);
    const std::string phase = RoundLinks::Current().EorPhase();
    j["eorPhase"] = phase.empty() ? nlohmann::json(nullptr) : nlohmann::json(phase);
    RoundFlow* flow = RoundFlow::Inst;
    j["coins"] = flow ? flow->RoundCoins() : 0;
    j["fading"] = flow ? flow->Fading() : false;
    // Counts the transitions that got past the guards in RoundFlow::SegmentTransition, so
    // comparing two reports shows whether another one began in between.
    j["transitions"] = flow ? flow->Transitions() : 0;
    j["jackpotStars"] = CoreContext::Store().GetInt("JackpotStars", 0);
    j["scratchieTicketCollected"] = Game::ScratchieTicketCollected;
    return j;
}

}  // namespace

std::optional<LevelAddress> ParseLevelAddress(std::string_view _text, std::string* _error) {
    LevelAddress a;
    // The pointers follow the order of the text, so the loop can fill season, sketchbook and level
    // in turn.
    int* fields[] = {&a.season, &a.sketchbook, &a.level};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // The first two parts end at a colon and the last takes the rest. "1:2:3" gives 1, 2 and
        // 3; "1:2" lacks the second colon and stops at i = 1; "1:2:3:4" leaves "3:4" as the last
        // part, which ParseIndex refuses.
        const size_t colon = i < 2 ? _text.find(':', start) : std::string_view::npos;
        if (i < 2 && colon == std::string_view::npos) break;
        const std::string_view part =
            _text.substr(start, colon == std::string_view::npos ? _text.npos : colon - start);
        if (!ParseIndex(part, *fields[i])) break;
        if (i == 2) return a;
        start = colon + 1;
    }
    // Every break in the loop lands here, so one message covers each kind of bad text, and the
    // partly filled address is dropped.
    if (_error)
        *_error = "--level wants SEASON:SKETCHBOOK:LEVEL (numbers from 0), not '" + std::string(_text) + "'";
    return std::nullopt;
}

// Goes from the outermost list inwards, since each index is used to reach the next list. Just the
// upper bounds are tested: the fields must be non-negative, as ParseLevelAddress ensures, or the
// casts would turn them into huge indexes. With 2 seasons, season 2 is refused.
std::string CheckLevelAddress(const LevelAddress& _a) {
    const Game* game = Game::Inst;
    if (!game) return "no game manager in the scene";
    const auto& seasons = game->seasonDefinitions;
    if (_a.season >= static_cast<int>(seasons.size()))
        return "no season " + std::to_string(_a.season) + " (there are " + std::to_string(seasons.size()) +
               ")";
    const auto& books = seasons[static_cast<size_t>(_a.season)].sketchbookDefinitions;
    if (_a.sketchbook >= static_cast<int>(books.size()))
        return "no sketchbook " + std::to_string(_a.sketchbook) + " in season " + std::to_string(_a.season) +
               " (there are " + std::to_string(books.size()) + ")";
    const auto& levels = books[static_cast<size_t>(_a.sketchbook)].levelSegments;
    if (_a.level >= static_cast<int>(levels.size()))
        return "no level " + std::to_string(_a.level) + " in sketchbook " + std::to_string(_a.season) + ":" +
               std::to_string(_a.sketchbook) + " (there are " + std::to_string(levels.size()) + ")";
    return {};
}

std::vector<lark::Vec2> CurrentHintLineWorld() {
    std::vector<lark::Vec2> world;
    const LevelSegment* segment = RoundFlow::Inst ? RoundFlow::Inst->CurrentLevel() : nullptr;
    if (!segment) return world;
    for (const lark::LineRenderer* line : segment->hintLineRenderers) {
        // A line with fewer than two points has no stretch to trace, so the search moves on to the
        // next renderer. The first usable line ends it, and points of later ones are not mixed in.
        if (!line || line->points.size() < 2) continue;
        for (lark::Vec2 p : line->points)
            world.push_back(line->WorldSpace() ? p : line->transform().TransformPoint({p.x, p.y, 0}).xy());
        break;
    }
    return world;
}

CommandLineLevelEntry::CommandLineLevelEntry(std::optional<LevelAddress> _address, bool _drawHint)
    : address_(_address), drawHint_(_drawHint) {
    // Starting in Done keeps SampleInput idle when no hint was asked for, unless DrawInEveryLevel
    // is called.
    if (!drawHint_) phase_ = Phase::Done;
    active_ = this;
}

CommandLineLevelEntry::~CommandLineLevelEntry() {
    // A newer entry may have taken over the pointer, and that one must stay reachable for the
    // report.
    if (active_ == this) active_ = nullptr;
}

void CommandLineLevelEntry::EndFrame(lark::Runtime&) {
    // Acts once: each path below sets ready_ or a problem, so later frames leave here. ready_ is
    // also what lets SampleInput begin; a failed entry leaves it false, and no hint is drawn.
    if (ready_ || !problem_.empty()) return;
    if (!address_) {
        ready_ = true;  // only watching for a level to draw in
        return;
    }
    if (!RoundFlow::Inst) {
        problem_ = "no round flow in the scene";
        return;
    }
    // Checked before the round starts, because StartRound stores the level index just as it gets
    // it.
    if (std::string why = CheckLevelAddress(*address_); !why.empty()) {
        problem_ = why;
        phase_ = Phase::Done;
        return;
    }
    // As the quick-play button does: the HUD replaces whatever menu is up.
    if (PanelManager* panels = PanelManager::Instance; panels && panels->GetPanel(PanelID::HUD))
        panels->EnableOnlyScreen(PanelID::HUD);
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play("UI_LevelStart");
    RoundFlow::Inst->StartQuickPlay(address_->season, address_->sketchbook, address_->level);
    // Entered means that the round flow was asked for the level. The fade may still be running,
    // which is why SampleInput waits for LevelShown.
    entered_ = ready_ = true;
}

// Converts with the camera as it is at this call, so a camera that moves does not pull the stroke
// off the line. Press, drag and release all use pointer 0, which makes them one gesture. Without
// input or camera the event is dropped, while the caller's phase still moves on.
void CommandLineLevelEntry::Inject(lark::Vec2 _world, int _action) {
    lark::Input* input = lark::Input::Current();
    const lark::Camera* camera = lark::Camera::main();
    if (!input || !camera) return;
    lark::InputEvent e;
    e.type = lark::InputEvent::Type::Pointer;
    e.action = static_cast<lark::PointerAction>(_action);
    e.pointer = 0;
    e.position = camera->WorldToScreenPoint(_world);
    input->Inject(e);
}

void CommandLineLevelEntry::SampleInput(lark::Runtime& _runtime) {
    // Re-arms a finished drawing once the transition counter differs from the value noted at the
    // last press. A recorded problem blocks this for good, since nothing here clears problem_.
    if (const RoundFlow* flow = RoundFlow::Inst; everyLevel_ && phase_ == Phase::Done && problem_.empty() &&
                                                 flow && flow->Transitions() != drawnAtTransition_)
        phase_ = Phase::WaitForLevel;
    if (!ready_ || phase_ == Phase::Done) return;
    switch (phase_) {
        case Phase::WaitForLevel: {
            const RoundFlow* flow = RoundFlow::Inst;
            // FadeFinish sets LevelShown after it has enabled the drawing manager, so a press made
            // earlier would meet a disabled one.
            if (!flow || !flow->LevelShown() || flow->Fading()) return;
            if (!lark::Input::Current() || !lark::Camera::main()) {
                problem_ = "no pointer input or main camera to draw the hint with";
                phase_ = Phase::Done;
                return;
            }
            hint_ = CurrentHintLineWorld();
            length_ = HintLineLength(hint_);
            // A length of 0 leaves nothing to drag along, so it counts as no hint, just like a
            // list with fewer than two points.
            if (hint_.size() < 2 || length_ <= 0) {
                problem_ = "the level has no hint line";
                phase_ = Phase::Done;
                return;
            }
            travelled_ = 0;
            // Noted at the press, so that DrawInEveryLevel does not draw again until another
            // transition has begun.
            drawnAtTransition_ = flow->Transitions();
            Inject(hint_.front(), static_cast<int>(lark::PointerAction::Down));
            phase_ = Phase::Drawing;
            return;
        }
        case Phase::Drawing: {
            float dt = _runtime.time().deltaTime();
            // A frame time of zero, as when time stands still, would hold the finger in place; a
            // sixtieth of a second keeps it moving.
            if (dt <= 0) dt = 1.0f / 60.0f;
            travelled_ += kFingerSpeed * dt;
            if (auto p = PointAlongHintLine(hint_, travelled_)) {
                Inject(*p, static_cast<int>(lark::PointerAction::Move));
            } else {
                // Once the line yields no further point, the finger goes to the exact last one,
                // since a step seldom ends there. The release waits for the next call, so the last
                // move and the release stay separate.
                Inject(hint_.back(), static_cast<int>(lark::PointerAction::Move));
                phase_ = Phase::Release;
            }
            return;
        }
        case Phase::Release:
            Inject(hint_.back(), static_cast<int>(lark::PointerAction::Up));
            phase_ = Phase::Done;
            return;
        case Phase::Done:
            return;
    }
}

void AddRoundReportSections() {
    // The functions themselves are handed over, not their results. The names must match those in
    // RemoveRoundReportSections.
    lark::Report::SetSection("level", LevelSection);
    lark::Report::SetSection("round", RoundSection);
}

void RemoveRoundReportSections() {
    lark::Report::RemoveSection("level");
    lark::Report::RemoveSection("round");
}

}  // namespace Larkmoor
