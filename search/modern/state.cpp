// The modern search's histories: allocation, clearing and ageing.
#include "search/modern/state.h"

#include <cstring>

void ModernState::Prepare() {
  if (!tables) {
    tables = std::make_unique<Tables>();
    Clear();
  }
}

void ModernState::Clear() {
  if (tables) std::memset(tables.get(), 0, sizeof(Tables));
  for (ModernPly &p : stack) p = ModernPly();
  null_min_ply = 0;
}

void ModernState::Age() {
  if (tables) {
    for (auto &side : tables->butterfly)
      for (int16_t &h : side) h = int16_t(h / 2);
  }
  for (ModernPly &p : stack) p.killers[0] = p.killers[1] = 0;
  null_min_ply = 0;
}
