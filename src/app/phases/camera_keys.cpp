#include "app/phases/camera_keys.h"

#include "app/form.h"

std::optional<TCameraMode> CameraForKey(char32_t key, TCameraMode now) {
  switch (key) {
    case U'c':
      return now == TCameraMode::RiderEyes ? TCameraMode::Behind : TCameraMode::RiderEyes;
    case U'1':
      return TCameraMode::MirrorLeft;
    case U'2':
      return TCameraMode::MirrorRight;
    default:
      return std::nullopt;
  }
}

void ShowCamera(TForm1& f, TCameraMode mode) {
  f.gbFrontView = mode == TCameraMode::RiderEyes;
  f.gbSideViewL = mode == TCameraMode::MirrorLeft;
  f.gbSideViewR = mode == TCameraMode::MirrorRight;
  if (!f.gbSideViewL && !f.gbSideViewR) {
    f.mirrorMask.Visible = false;
    f.mirrorSideStrip.Position.X = -100;
    f.viewport.Position.X = 100;
    return;
  }
  // A mirror: the view slides aside so that the mirror's part of it shows through the mask.
  const TResources& resources = f.Platform().Resources;
  const bool left = f.gbSideViewL;
  f.mirrorMask.Visible = true;
  f.viewport.Position.X = left ? -200 : 400;
  // Only the left mirror's key gives the view its width again (the form's layout already gave it
  // the same 600).
  if (left) f.viewport.Width = 600;
  f.mirrorMask.LoadFromResource(resources, left ? "PngImage_mask_l" : "PngImage_mask_r");
  f.mirrorSideStrip.Position.X = left ? 0 : 700;
  f.mirrorSideStrip.LoadFromResource(resources, "PngImage_mask_l2");
}
