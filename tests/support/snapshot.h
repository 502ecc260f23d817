// A text picture of everything a key or a tick can change: every driving variable and every
// component property. Two equal snapshots mean nothing at all changed.
#pragma once

#include <sstream>
#include <string>

#include "app/form.h"

inline std::string Snapshot(TForm1& form) {
  std::ostringstream o;
  o.precision(17);
  for (const TGlobalRef& g : form.Globals()) {
    o << g.name << '=';
    switch (g.type) {
      case TGlobalRef::Bool: o << *static_cast<bool*>(g.ptr); break;
      case TGlobalRef::Int: o << *static_cast<int*>(g.ptr); break;
      case TGlobalRef::Double: o << *static_cast<double*>(g.ptr); break;
      case TGlobalRef::String: o << *static_cast<std::string*>(g.ptr); break;
      case TGlobalRef::DoubleArray:
        for (int i = 0; i < g.count; ++i) o << static_cast<double*>(g.ptr)[i] << ',';
        break;
    }
    o << '\n';
  }
  for (TComponent* c : form.Components()) {
    o << c->Name << ':';
    if (auto* m = dynamic_cast<TObject3D*>(c))
      o << m->Position.X << ',' << m->Position.Y << ',' << m->Position.Z << ' '
        << m->RotationAngle.X() << ',' << m->RotationAngle.Y() << ',' << m->RotationAngle.Z()
        << ' ' << m->Visible;
    if (auto* ctl = dynamic_cast<TControl*>(c))
      o << ctl->Position.X << ' ' << ctl->Width << ' ' << ctl->Visible << ' ' << ctl->RotationAngle;
    if (auto* l = dynamic_cast<TLabel*>(c)) o << ' ' << l->Text;
    if (auto* i = dynamic_cast<TImage*>(c)) o << ' ' << i->Bitmap;
    if (auto* r = dynamic_cast<TRadioButton*>(c)) o << ' ' << r->IsChecked << r->Text;
    if (auto* t = dynamic_cast<TTimer*>(c)) o << t->Enabled;
    if (auto* p = dynamic_cast<TMediaPlayer*>(c)) o << p->Playing() << ' ' << p->CurrentTime();
    if (auto* f = dynamic_cast<TForm1*>(c)) o << f->Caption;
    o << '\n';
  }
  return o.str();
}
