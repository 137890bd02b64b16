#pragma once
// The players of the plain pool that sounds hold now (made and not parked).

#include "audio/players/QVPlayerGraphs.h"

#include <cstdint>

inline uint32_t plainPlayersInUse() {
    auto& pool = QVPlayerFactory::GetPlainFactory();
    return pool.ChildCount() - uint32_t(pool.ParkedCount());
}
