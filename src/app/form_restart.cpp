#include "app/form_restart.h"

#include <cstring>

#include "app/form.h"
#include "platform/headless.h"

namespace {

// Every property of `to` as `from` has it; both are the same kind of component.
void CopyComponent(const TComponent& from, TComponent& to) {
  if (const auto* f = dynamic_cast<const TObject3D*>(&from)) {
    auto& t = dynamic_cast<TObject3D&>(to);
    t.Position = f->Position;
    // Written angles compose with the orientation there is: only the whole of it, copied, is
    // the orientation a new window has.
    t.RotationAngle = f->RotationAngle;
    t.Scale = f->Scale;
    t.Visible = f->Visible;
    t.Width = f->Width;
    t.Height = f->Height;
    t.Depth = f->Depth;
    // The town is put back where a new window has it: a placement, which the view cuts to.
    if (auto* model = dynamic_cast<TModel3D*>(&to)) ++model->Placements;
    if (const auto* fl = dynamic_cast<const TLight*>(f)) {
      auto& tl = dynamic_cast<TLight&>(to);
      tl.LightType = fl->LightType;
      tl.Color = fl->Color;
      tl.SpotCutOff = fl->SpotCutOff;
      tl.SpotExponent = fl->SpotExponent;
    }
    return;
  }
  if (const auto* f = dynamic_cast<const TControl*>(&from)) {
    auto& t = dynamic_cast<TControl&>(to);
    t.Position.X = f->Position.X;
    t.Position.Y = f->Position.Y;
    t.Width = f->Width;
    t.Height = f->Height;
    t.Visible = f->Visible;
    t.RotationAngle = f->RotationAngle;
    if (const auto* v = dynamic_cast<const TViewport3D*>(f))
      dynamic_cast<TViewport3D&>(to).Color = v->Color;
    if (const auto* l = dynamic_cast<const TLabel*>(f)) {
      dynamic_cast<TLabel&>(to).Text = l->Text;
      dynamic_cast<TLabel&>(to).FontSize = l->FontSize;
    }
    if (const auto* g = dynamic_cast<const TGroupBox*>(f))
      dynamic_cast<TGroupBox&>(to).Text = g->Text;
    if (const auto* r = dynamic_cast<const TRadioButton*>(f)) {
      auto& tr = dynamic_cast<TRadioButton&>(to);
      tr.Text = r->Text;
      tr.IsChecked = r->IsChecked;
      tr.Enabled = r->Enabled;
      tr.GroupName = r->GroupName;
    }
    if (const auto* i = dynamic_cast<const TImage*>(f)) {
      dynamic_cast<TImage&>(to).Bitmap = i->Bitmap;
      dynamic_cast<TImage&>(to).BitmapScale = i->BitmapScale;
    }
    // languageSwitch is the language: the rider keeps the one chosen.
    return;
  }
  if (const auto* f = dynamic_cast<const TTimer*>(&from)) {
    auto& t = dynamic_cast<TTimer&>(to);
    t.Enabled = f->Enabled;
    t.Interval = f->Interval;
    return;
  }
  if (auto* player = dynamic_cast<TMediaPlayer*>(&to)) {
    // Silent and at the start; the creation handler loads its file again.
    player->Stop();
    player->SetCurrentTime(0);
  }
}

}  // namespace

void RestartForm(TForm1& form) {
  // A new window's values, taken from a window made just for that; it never plays a sound.
  THeadlessPlatform quiet;
  TForm1 fresh(quiet.Platform(),
               TSoundPaths{form.gsSoundIdling, form.gsSoundRunning1, form.gsSoundRunning2,
                           form.gsSoundWinker, form.gsSoundBrake, form.gsSoundHorn});
  const std::string language = form.languageSwitch.Text;
  const auto& from = fresh.Components();
  const auto& to = form.Components();
  for (size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i] != &fresh) CopyComponent(*from[i], *to[i]);
  form.languageSwitch.Text = language;
  form.Caption = fresh.Caption;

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
  form.FormCreate();
}
