#include "script/fern_tid.h"

namespace Fern {

// Slots are filled at any time, so every phase stays on even while its slot is empty.
void TID::Update() {
  if (onUpdate) onUpdate();
}

void TID::LateUpdate() {
  if (onLateUpdate) onLateUpdate();
}

void TID::FixedUpdate() {
  if (onFixedUpdate) onFixedUpdate();
}

void TID::OnDestroy() {
  onUpdate = {};
  onLateUpdate = {};
  onFixedUpdate = {};
}

}  // namespace Fern
