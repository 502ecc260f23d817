/*
 * Turns the form's current speed into a playback rate for each of its two running sounds, skipping
 * one the mixer returns no engine for.
 */
#include "shell/audio/engine_sound.h"

#include "app/form.h"
#include "audio/audio_media.h"
#include "audio/engine_pitch.h"

void FollowEnginePitch(const TMixerMedia& media, const TForm1& form) {
  const double speed = form.gdAcceleration;
  if (TMixerMediaEngine* running1 = media.Engine(form.running1Player.Name))
    running1->SetRate(Running1Rate(speed));
  if (TMixerMediaEngine* running2 = media.Engine(form.running2Player.Name))
    running2->SetRate(Running2Rate(speed));
}
