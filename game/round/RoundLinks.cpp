#include "game/round/RoundLinks.h"

#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"

namespace Larkmoor {

namespace {
RoundLinks defaultLinks;
RoundLinks* currentLinks = &defaultLinks;
}  // namespace

void RoundLinks::CheckForInterstitial() {
    if (AdManager::Inst) AdManager::Inst->CheckForInterstitial();
}

void RoundLinks::DesignEvent(std::string_view _event) {
    AnalyticsManager::SendGameAnalyticEvent(_event);
}

void RoundLinks::ProgressionEvent(lark::ProgressionStatus _status, std::string_view _p1, std::string_view _p2,
                                  std::string_view _p3, int _score) {
    AnalyticsManager::SendProgressionEvent(_status, _p1, _p2, _p3, _score);
}

void RoundLinks::RecordDeath() {
    AnalyticsManager::LogDeath();
}

RoundLinks& RoundLinks::Current() {
    return *currentLinks;
}

void RoundLinks::Set(RoundLinks* _links) {
    currentLinks = _links ? _links : &defaultLinks;
}

}  // namespace Larkmoor
