// engine.MovieController as scripts see it: what its player holds and whether it plays.
#include "engine/lua/bind.h"
#include "engine/movie/movie_player.h"

namespace {

using engine::MovieController;

// Constructing this constant registers the class, so no other code has to call it; the lambda
// describes what scripts can reach.
const engine::lua::Registration<MovieController, engine::Behaviour> movieController("engine.MovieController", [](engine::lua::ClassBuilder<MovieController>& cls) {
  // Only playOnStart is bound to the field itself. isPlaying and length are given just a getter,
  // computed from the player at each read, and length goes out as a double, exact up to 2^53.
  cls.Property("playOnStart", &MovieController::playOnStart)
      .Property("isPlaying", [](const MovieController& m) { return m.player.status() == engine::MoviePlayer::Status::Playing; })
      .Property("length", [](const MovieController& m) { return static_cast<double>(m.player.length()); })
      .Method("Play", [](MovieController& m) { m.player.Play(); })
      .Method("Stop", [](MovieController& m) { m.player.Stop(); });
});

}  // namespace
