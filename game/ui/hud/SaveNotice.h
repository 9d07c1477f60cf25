#pragma once
// The player is told when progress cannot be saved (a read-only or full data folder, a
// settings file another program holds): a notice over every screen ("ui/save_notice.json")
// shows for a few seconds, without taking any tap.

namespace lark {
class GameObject;
class Scene;
}  // namespace lark

namespace Larkmoor {

inline constexpr const char* SaveNoticeFile = "ui/save_notice.json";

lark::GameObject* BuildSaveNotice(lark::Scene& _scene, lark::GameObject* _parent);
// Shows the scene's notice; false when the scene has none.
bool ShowProgressNotSavedNotice(lark::Scene& _scene);

}  // namespace Larkmoor
