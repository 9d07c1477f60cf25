#include "game/core/CorePublish.h"

namespace Larkmoor {

namespace {
CorePublished g_published;
}

const CorePublished& LastPublished() {
    return g_published;
}

void ResetPublished() {
    g_published = {};
}

// The display families of the binding hub connect here.
void PublishTotalCoins(int _coins) {
    g_published.totalCoins = _coins;
    ++g_published.publishCount;
}

void PublishHintsAvailable(int _hints) {
    g_published.hintsAvailable = _hints;
    ++g_published.publishCount;
}

void PublishTotalStars(const std::string& _text) {
    g_published.totalStars = _text;
    ++g_published.publishCount;
}

void PublishMuteSound(bool _muted) {
    g_published.soundMuted = _muted;
    ++g_published.publishCount;
}

void PublishMuteMusic(bool _muted) {
    g_published.musicMuted = _muted;
    ++g_published.publishCount;
}

CoreEvents& CoreEventSinks() {
    static CoreEvents sinks;
    return sinks;
}

}  // namespace Larkmoor
