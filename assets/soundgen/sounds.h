// The six sounds of the simulator, synthesised from scratch: three engine loops, the turn-signal
// relay, the crash and the horn. Each function returns 16-bit mono samples at kSampleRate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundgen/dsp.h"

namespace torvelin::soundgen {

using Samples = std::vector<int16_t>;

// Where the engine loops begin: the simulator jumps back to 1.0 s from a window near each file's
// end, crossfading over a few milliseconds, so from here on an engine recording must sound the same
// throughout. What comes before is heard only when a sound starts from the beginning.
inline constexpr int kLoopStartSample = kSampleRate;

Samples MakeIdling();    // starter, catch, then idle at about 1,300 rpm
Samples MakeRunning1();  // pulls away from idle to about 3,500 rpm
Samples MakeRunning2();  // rises from running1 to about 6,000 rpm
Samples MakeWinker();    // relay tick and tock
Samples MakeCrash();     // impact, scraping metal, plastic bits
Samples MakeHorn();      // electric horn, two detuned vibrating tones

struct Sound {
  std::string fileName;
  Samples samples;
};

// All six, under the file names the simulator opens.
std::vector<Sound> MakeAllSounds();

}  // namespace torvelin::soundgen
