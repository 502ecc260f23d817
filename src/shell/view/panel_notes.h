// What the panel says beyond the form's own components, in the language the form shows: the
// newcomer's line on the start screen, the sound symbol's state, and the name and reading of each
// instrument for its tooltip. Read from the form only; nothing here changes it. The texts stand in
// the catalogue beside the form's; the keys they name are the rider's, as the key map gives them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/form.h"

// The names of the keys the notes tell of, as the rider has set them.
struct THintKeys {
  std::string brakeUp, engine, brakeDown, throttleUp, keyList;
  std::string settings, lessons, fullScreen, pause, mission;
  std::string sound, beam;
};

// The start sequence in one line: brake, engine, release, throttle, and where the keys are listed.
std::string NewcomerHint(bool english, const THintKeys& keys);
// What the stop marking asks of a rider, before the ride report counts it: a full stop before it.
std::string StopNote(bool english);
// The keys the program adds to the key list (F1 lists the ride's own), for the start screen and
// the report (`inReport`: without the report's own keys): where a rider looks for them.
std::string MoreKeysLine(bool english, const THintKeys& keys, bool inReport = false);

enum class TSoundSymbol { On = 0, Off = 1, NoDevice = 2 };

// Sound switched on with `v`, off, or on with nothing to play it on; `horn` while the horn sounds.
struct TSoundState {
  TSoundSymbol symbol;
  bool horn;
};
TSoundState SoundState(const TForm1& form, bool deviceAnswers);
std::string SoundNote(const TSoundState& state, bool english, const THintKeys& keys);

// The tooltip of every instrument picture, by the name of the image that shows it.
std::vector<std::pair<std::string, std::string>> InstrumentNotes(const TForm1& form,
                                                                 const THintKeys& keys);
