// The six sounds of the simulator, synthesised from scratch: three engine loops, the turn-signal
// relay, the crash and the horn. Each function returns 16-bit mono samples at kSampleRate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dsp.h"

namespace torvelin::soundgen {

using Samples = std::vector<int16_t>;

// The engine loops are exactly periodic from one second on, with this period: the simulator jumps
// back to 1.0 s from positions that lie a whole number of 0.1 s steps further on, and such a jump
// lands on the very sample that would have come next.
inline constexpr int kLoopStartSample = kSampleRate;
inline constexpr int kLoopPeriodSamples = kSampleRate / 10;

Samples MakeIdling();    // starter, catch, then 1,200 rpm (one firing every 0.1 s)
Samples MakeRunning1();  // rises from idle to 3,600 rpm
Samples MakeRunning2();  // rises from 3,600 to 6,000 rpm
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
