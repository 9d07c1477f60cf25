#pragma once
// Sound settings: the two mute flags and the player's two volume levels, stored in the settings
// store and applied to the audio player's categories. Muting keeps the level for unmuting.

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace Larkmoor {

class Settings : public lark::Component {
    LARK_COMPONENT(Settings)
public:
    static Settings* Inst;

    // Audio categories silenced by each flag (authored).
    std::vector<std::string> soundCategories;
    std::vector<std::string> musicCategories;

    // The stored flags ("SoundMuted", "MusicMuted"); writing stores, then applies.
    bool SoundMuted() const;
    void SetSoundMuted(bool _muted);
    bool MusicMuted() const;
    void SetMusicMuted(bool _muted);

    // The stored levels ("SoundVolume", "MusicVolume"), 0..1, 1 when missing; writing stores
    // (clamped), then applies.
    float SoundVolume() const;
    void SetSoundVolume(float _volume);
    float MusicVolume() const;
    void SetMusicVolume(float _volume);

    // Apply without storing: category volumes 0 or 1, and the mute buttons' state.
    void SetSoundMute(bool _mute);
    void SetMusicMute(bool _mute);

    // The settings screen's mute buttons.
    void ToggleSoundMute() { SetSoundMuted(!SoundMuted()); }
    void ToggleMusicMute() { SetMusicMuted(!MusicMuted()); }

    // Applies both stored flags and levels without writing.
    void RefreshMutes();

    void Fields(lark::FieldVisitor& _v) override;
    // Throws std::logic_error when another Settings exists.
    void Awake() override;
    void Start() override { RefreshMutes(); }
    void OnDestroy() override;
    ~Settings() override;
};

}  // namespace Larkmoor
