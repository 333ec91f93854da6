#pragma once
namespace engine {
// Makes the engine's own components known to object documents by their class names.
void RegisterEngineComponents();
}  // namespace engine
