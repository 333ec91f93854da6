/*
 * Decodes a whole MPEG stream from memory into float samples and copies them into a new AudioClip.
 * The input is handed over once, then the decoder is drained through a fixed buffer until it has
 * no more to give. The handle frees itself on each return.
 */
#include "engine/audio/clip_mpeg.h"

#include <mpg123.h>

#include <memory>
#include <vector>

#include "engine/log/log.h"

namespace engine {
namespace {

struct HandleDeleter {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// Returns null so that callers can log and leave in one statement.
AudioClip* Fail(const std::string& name, const std::string& why) {
  Debug::LogError("AudioClip \"" + name + "\": not MPEG audio (" + why + ")");
  return nullptr;
}

}  // namespace

AudioClip* DecodeMpegClip(std::span<const std::uint8_t> bytes, const std::string& name) {
  // Runs once for the process; a failed start is remembered and fails later calls too.
  static const bool initialised = mpg123_init() == MPG123_OK;
  if (!initialised) return Fail(name, "the decoder did not start");
  int error = MPG123_OK;
  Handle h(mpg123_new(nullptr, &error));
  if (!h) return Fail(name, mpg123_plain_strerror(error));
  mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Float output at the stream's own rate and channel count.
  mpg123_format_none(h.get());
  // With the defaults cleared, just these rates are accepted, and just as 32-bit floats, which the
  // cast of the output buffer relies on.
  for (const long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(h.get(), r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open_feed(h.get()) != MPG123_OK) return Fail(name, mpg123_strerror(h.get()));

  std::vector<float> samples;
  long rate = 0;
  int channels = 0;
  std::vector<unsigned char> out(16384);
  const unsigned char* in = bytes.data();
  std::size_t inSize = bytes.size();
  for (;;) {
    std::size_t done = 0;
    int result = mpg123_decode(h.get(), in, inSize, out.data(), out.size(), &done);
    in = nullptr;
    // Later passes offer no input and only drain what the decoder has already taken.
    inSize = 0;
    // Rate and channel count stay 0 until this arrives, and the check after the loop catches a
    // stream that never gets here.
    if (result == MPG123_NEW_FORMAT) {
      int encoding = 0;
      mpg123_getformat(h.get(), &rate, &channels, &encoding);
    }
    const auto* floats = reinterpret_cast<const float*>(out.data());
    // Samples are kept before the result is judged, as the final call can deliver some too. done
    // counts bytes, so a full buffer of 16384 adds 4096 floats.
    samples.insert(samples.end(), floats, floats + done / sizeof(float));
    // All input was given at the start, so a request for more means the end.
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) return Fail(name, mpg123_strerror(h.get()));
  }
  if (channels < 1 || rate < 1 || samples.size() < static_cast<std::size_t>(channels))
    return Fail(name, "no audio frames in " + std::to_string(bytes.size()) + " bytes");
  // The division drops an incomplete last frame: 5 floats in stereo make 2 frames, and SetData
  // leaves out the fifth.
  const int length = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
  AudioClip* clip = AudioClip::Create(name, length, channels, static_cast<int>(rate));
  if (clip) clip->SetData(samples, 0);
  return clip;
}

}  // namespace engine
