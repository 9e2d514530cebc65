// The game's sounds: effects synthesised from fixed seeds as 16-bit PCM WAV, and the music loop
// encoded as Ogg Vorbis.
#pragma once

#include <string>
#include <vector>

namespace art {

constexpr int kSoundRate = 22050;

// Samples of one effect in -1..1, or empty for a recipe the synthesiser does not know.
std::vector<float> SynthesiseEffect(const std::string& recipe);
// The music loop: `seconds` long, seamless at the loop point.
std::vector<float> SynthesiseMusic(float seconds);

// Mono 16-bit PCM; the peak is scaled to `peak` of full scale, with short fades at both ends.
bool WriteWave(const std::string& path, const std::vector<float>& samples, float peak = 0.5f);
// Mono Ogg Vorbis with a fixed stream serial number, so the same samples give the same file.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, float quality);

}  // namespace art
