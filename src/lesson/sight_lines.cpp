/*
 * Reads the form's scene into the eye and boxes that Look works with. Both depend on the camera
 * mode, so take them from the same state of the form, or the scooter's boxes will not suit the
 * eye.
 */
#include "lesson/sight_lines.h"

#include <cmath>

#include "app/form.h"
#include "lesson/lesson.h"

TSightBox SightBoxOf(const TActor& a) {
  const TActorSize size = SizeOf(a.kind);
  return {a.x, a.z, a.headingDegrees, size.width, size.length, 0, size.height};
}

namespace {

// Position.Y is not read: bottom and top are heights counted upwards, while the scene's y grows
// downwards.
TSightBox BoxOf(const TObject3D& m, double bottom, double top) {
  return {m.Position.X, m.Position.Z, m.RotationAngle.Y(), m.Width, m.Depth, bottom, top};
}

}  // namespace

std::vector<TSightBox> TownSightBoxes(const TForm1& form) {
  std::vector<TSightBox> boxes;
  for (const TModel3D* b : {&form.building2, &form.building3, &form.building4, &form.building5,
                            &form.building6, &form.building7, &form.building8, &form.building9})
    boxes.push_back(BoxOf(*b, 0, b->Height));
  boxes.push_back(BoxOf(form.keiCar, 0, form.keiCar.Height));
  const TModel3D& body = form.scooterBody;
  if (form.CameraMode() == TCameraMode::Behind) {
    boxes.push_back(BoxOf(body, 0, body.Height));
  } else {
    // Where the view draws the parts: turned by the body's angle as the view turns it, not by the
    // tick's 3.14 for pi.
    const double h = body.RotationAngle.Y() * kRadiansPerDegree;
    // Moves the box `along` units down the heading: at 90 degrees, 0.53 adds 0.53 to x and nothing
    // to z.
    const auto ahead = [&](double along, double width, double length, double bottom, double top) {
      return TSightBox{body.Position.X + along * std::sin(h),
                       body.Position.Z + along * std::cos(h),
                       body.RotationAngle.Y(),
                       width,
                       length,
                       bottom,
                       top};
    };
    // Heights 0.2 to 1.42 here and 1.32 to 1.48 for the bars overlap, leaving no slit to see
    // through between them.
    boxes.push_back(ahead(0.53, 0.52, 0.28, 0.2, 1.42));
    boxes.push_back(ahead(0.5, 0.76, 0.12, 1.32, 1.48));
  }
  return boxes;
}

TEye EyeOf(const TForm1& form) {
  return {form.viewCamera.Position, form.viewCamera.RotationAngle.Orientation(), form.CameraMode()};
}
