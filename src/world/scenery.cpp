// The endless town. A handful of models make up one main street and one cross street; the
// intersection placement ties the cross street to building 8 and brings the main street back
// beside the scooter after a long ride along the cross street, and the wrap-around moves whatever
// has fallen far behind the direction of travel to the far end of the town.
#include <cmath>

#include "app/form.h"

namespace {

// Heading gates: which way the scooter mainly travels. All bounds are strict, so at exactly 90
// and 270 no Z rule fires and at exactly 0 and 180 no X rule fires.
bool TowardPlusZ(double h) { return (0 <= h && h < 90) || (270 < h && h < 360); }
bool TowardMinusZ(double h) { return 90 < h && h < 270; }
bool TowardPlusX(double h) { return 0 < h && h < 180; }
bool TowardMinusX(double h) { return 180 < h && h < 360; }

enum class TAxis { X, Z };

float& Coordinate(TModel3D& m, TAxis axis) {
  return axis == TAxis::X ? m.Position.X : m.Position.Z;
}

// The object is hidden while it moves so that it never shows half-way through its jump.
void Jump(TModel3D& m, TAxis axis, double amount) {
  m.Visible = false;
  float& coordinate = Coordinate(m, axis);
  coordinate = static_cast<float>(coordinate + amount);
  m.Visible = true;
}

void Recentre(TModel3D& m, TAxis axis) {
  m.Visible = false;
  Coordinate(m, axis) = 0;
  m.Visible = true;
}

// One object, one axis: the rule behind the scooter is asked first, the one ahead only when the
// first did not fire, so nothing jumps twice along one axis in a tick.
struct TWrapRule {
  double behindBelow;  // jump forward when the coordinate is below this, travelling +
  double forward;
  double behindAbove;  // jump back when the coordinate is above this, travelling -
  double backward;
};

void Wrap(TModel3D& m, TAxis axis, double h, const TWrapRule& rule) {
  const bool plus = axis == TAxis::Z ? TowardPlusZ(h) : TowardPlusX(h);
  const bool minus = axis == TAxis::Z ? TowardMinusZ(h) : TowardMinusX(h);
  const double value = Coordinate(m, axis);
  if (value < rule.behindBelow && plus)
    Jump(m, axis, rule.forward);
  else if (value > rule.behindAbove && minus)
    Jump(m, axis, rule.backward);
}

// The ground is far larger than the town; it is only set back under the scooter once it has
// drifted far enough that its edge could come into view.
void RecentreGround(TModel3D& ground, TAxis axis, double h) {
  const bool plus = axis == TAxis::Z ? TowardPlusZ(h) : TowardPlusX(h);
  const bool minus = axis == TAxis::Z ? TowardMinusZ(h) : TowardMinusX(h);
  const double value = Coordinate(ground, axis);
  if (value < -800 && plus)
    Recentre(ground, axis);
  else if (value > 800 && minus)
    Recentre(ground, axis);
}

}  // namespace

void TForm1::PlaceIntersection() {
  // The cross street, its trees and the stop marking belong to the block of building 8. While the
  // scooter rides past that block they move with the world; otherwise they are put back at it,
  // which also carries them ahead after building 8 has jumped.
  const double z8 = gaSavedPos.Z[wiBuilding8];
  if (std::fabs(z8 - gaSavedPos.ScooterZ) >= 40) {
    const double crossing = z8 - 15.6;
    stopMarking.Position.Z = static_cast<float>(crossing);
    crossStreet.Position.Z = static_cast<float>(crossing);
    conifer1.Position.Z = static_cast<float>(z8 - 23.4);
    conifer2.Position.Z = static_cast<float>(z8 - 23.4);
    broadleaf1.Position.Z = static_cast<float>(z8 - 7.8);
    broadleaf2.Position.Z = static_cast<float>(z8 - 7.8);
    stopMarking.Visible = true;
    crossStreet.Visible = true;
  }

  // Far out along the cross street the main street is rebuilt as a parallel street 20 to the +X
  // side of conifer 1, so that riding on sideways still meets buildings and the car.
  const double roadX = mainRoad.Position.X;
  if (roadX >= 100 || roadX <= -100) {
    const double xc = gaSavedPos.X[wiConifer1];
    const float street = static_cast<float>(xc + 20);
    const float leftRow = static_cast<float>(xc + 8.3);
    const float rightRow = static_cast<float>(xc + 31.7);
    mainRoad.Position.X = street;
    stopMarking.Position.X = street;
    for (TModel3D* b : {&building2, &building4, &building6, &building8}) b->Position.X = leftRow;
    for (TModel3D* b : {&building3, &building5, &building7, &building9}) b->Position.X = rightRow;
    keiCar.Position.X = street;
    mainRoad.Visible = true;
  }
}

void TForm1::WrapScenery() {
  const double h = scooterBody.RotationAngle.Y();

  // Buildings and the stop marking stay on the main street: they jump along Z only.
  const TWrapRule block{-50, 175, 50, -175};
  for (TModel3D* m : {&building3, &building2, &building4, &building5, &building6, &building7,
                      &building8, &building9, &stopMarking})
    Wrap(*m, TAxis::Z, h, block);

  // Trees stand 50 apart along the cross street; four spacings keep the row even.
  const TWrapRule treeRow{-80, 200, 80, -200};
  for (TModel3D* m : {&conifer1, &conifer2, &broadleaf1, &broadleaf2})
    Wrap(*m, TAxis::X, h, treeRow);

  // The two road surfaces are long strips that only need to stay under and ahead of the scooter.
  Wrap(crossStreet, TAxis::X, h, TWrapRule{-25, 175, 0, -150});
  Wrap(mainRoad, TAxis::Z, h, TWrapRule{-25, 175, 0, -150});

  RecentreGround(groundPlane, TAxis::Z, h);
  RecentreGround(groundPlane, TAxis::X, h);
}
