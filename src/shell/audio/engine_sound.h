// The form's engine as the program's mixer plays it: the pitch the speed gives each running sound,
// set on the voice of the form's player of that sound. The ride and its replay both pitch their
// engine here, so that a replay sounds as its ride did.
#pragma once

class TForm1;
class TMixerMedia;

// Each running sound's voice at the rate that the speed the last tick left gives it
// (audio/engine_pitch.h), until the next tick.
void FollowEnginePitch(const TMixerMedia& media, const TForm1& form);
