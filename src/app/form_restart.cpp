#include "app/form_restart.h"

#include <cstring>

#include "app/form.h"
#include "platform/headless.h"
#include "platform/properties.h"

namespace {

// Every property of `to` as `from` has it, both the same kind of component: what the property
// table writes, then what the rules of ride again put back beside it.
void CopyComponent(const TComponent& from, TComponent& to) {
  for (const TProperty& p : PropertiesOf(from.Kind()))
    if (p.rideAgain == TRideAgain::Write) p.restore(to, p.get(from));
  // The rules beside the table, each for its reason; the table marks what they take care of.
  if (const auto* f = dynamic_cast<const TObject3D*>(&from)) {
    // Written angles compose with the orientation there is: only the whole of it, copied, is
    // the orientation a new window has (TRideAgain::Whole).
    dynamic_cast<TObject3D&>(to).RotationAngle = f->RotationAngle;
    // The town is put back where a new window has it: a placement, which the view cuts to.
    if (auto* model = dynamic_cast<TModel3D*>(&to)) ++model->Placements;
  }
}

}  // namespace

void RestartForm(TForm1& form) {
  // A new window's values, taken from a window made just for that; it never plays a sound.
  THeadlessPlatform quiet;
  TForm1 fresh(quiet.Platform(),
               TSoundPaths{form.gsSoundIdling, form.gsSoundRunning1, form.gsSoundRunning2,
                           form.gsSoundWinker, form.gsSoundBrake, form.gsSoundHorn});
  // The language is the rider's, who keeps the one chosen.
  const std::string language = form.languageSwitch.Text;
  const auto& from = fresh.Components();
  const auto& to = form.Components();
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) CopyComponent(*from[i], *to[i]);
  form.languageSwitch.Text = language;

  const std::vector<TGlobalRef> first = fresh.Globals(), now = form.Globals();
  // Written only where it differs, bit for bit (-0 is not 0 to a dump): the constants (gdPi) are
  // listed too, and are never written.
  const auto reset = [](auto* value, const auto* first) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
    if (std::memcmp(value, first, sizeof *value) != 0) *value = *first;
  };
  for (size_t i = 0; i < first.size() && i < now.size(); ++i) {
    const TGlobalRef::TPointer& value = now[i].value;
    const TGlobalRef::TPointer& initial = first[i].value;
    if (auto* b = std::get_if<bool*>(&value))
      reset(*b, std::get<bool*>(initial));
    else if (auto* n = std::get_if<int*>(&value))
      reset(*n, std::get<int*>(initial));
    else if (auto* d = std::get_if<double*>(&value))
      reset(*d, std::get<double*>(initial));
    // The constants and the sound paths never change.
  }
  form.gaSavedPos = TSavedPos{};
  form.road = fresh.road;
  form.FormCreate();
}
