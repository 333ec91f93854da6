#pragma once
namespace engine {
// Makes the engine's own components known to documents and scripts by their names; safe to
// call more than once.
void RegisterEngineComponents();
}  // namespace engine
