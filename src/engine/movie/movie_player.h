#pragma once
// The UI movie component of the movie middleware, as far as the host drives it: its player
// takes a movie as a block of bytes with a length and plays it. Decoding and showing ".usm"
// movies is the middleware's and is not done here; the player records the block it was given,
// the length and whether it plays, which is what the host decides.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/loop/behaviour.h"

namespace engine {

// A movie's bytes at an address that stays put while the player holds them.
using MovieBlock = std::shared_ptr<const std::vector<std::uint8_t>>;

class MoviePlayer {
 public:
  enum class Status { Stop, Playing };

  // Replaces what the player held and stops it; a length beyond the block is cut to the block.
  void SetData(MovieBlock block, std::int64_t length);
  void Play();
  void Stop();

  Status status() const { return status_; }
  // The bytes the player was given, `length` of them; empty before SetData.
  std::span<const std::uint8_t> data() const;
  std::int64_t length() const { return length_; }
  const MovieBlock& block() const { return block_; }

 private:
  MovieBlock block_;
  std::int64_t length_ = 0;
  Status status_ = Status::Stop;
};

class MovieController : public Behaviour {
 public:
  MoviePlayer player;
  // Starts playing whatever the player holds when the component first runs.
  bool playOnStart = true;

 protected:
  void Start() override;
};

}  // namespace engine
