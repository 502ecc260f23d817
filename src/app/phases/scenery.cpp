// The town's placement and wrap-around phases; the rules themselves are in scenery.h.
#include "world/scenery.h"

#include <cmath>

#include "app/form.h"

namespace {

float& Coordinate(TModel3D& m, TAxis axis) {
  return axis == TAxis::X ? m.Position.X : m.Position.Z;
}

// The object is hidden while it moves so that it never shows half-way through its jump.
void Jump(TModel3D& m, TAxis axis, double amount) {
  m.Visible = false;
  float& coordinate = Coordinate(m, axis);
  coordinate = static_cast<float>(coordinate + amount);
  m.Visible = true;
  ++m.Placements;
}

void Recentre(TModel3D& m, TAxis axis) {
  m.Visible = false;
  Coordinate(m, axis) = 0;
  m.Visible = true;
  ++m.Placements;
}

// The intersection placement puts its objects back at building 8 every tick the scooter is away
// from that block; mostly that is where the world's move left them (to the float's rounding), and
// only after building 8 has jumped, or when the main street is rebuilt, is it somewhere new.
void Place(TModel3D& m, float& coordinate, float value) {
  if (std::fabs(static_cast<double>(value) - coordinate) > kPlacementTolerance) ++m.Placements;
  coordinate = value;
}

void Wrap(TModel3D& m, TAxis axis, double h, const TWrapRule& rule) {
  if (const std::optional<double> jump = WrapJump(Coordinate(m, axis), axis, h, rule))
    Jump(m, axis, *jump);
}

void RecentreGround(TModel3D& ground, TAxis axis, double h) {
  if (GroundRecentres(Coordinate(ground, axis), axis, h)) Recentre(ground, axis);
}

}  // namespace

void TForm1::PlaceIntersection() {
  const double z8 = gaSavedPos.Z[wiBuilding8];
  if (IntersectionPlacedAtBuilding8(z8, gaSavedPos.ScooterZ)) {
    const double crossing = z8 + kCrossingFromBuilding8;
    Place(stopMarking, stopMarking.Position.Z, static_cast<float>(crossing));
    Place(crossStreet, crossStreet.Position.Z, static_cast<float>(crossing));
    for (TModel3D* tree : {&conifer1, &conifer2})
      Place(*tree, tree->Position.Z, static_cast<float>(z8 + kConifersFromBuilding8));
    for (TModel3D* tree : {&broadleaf1, &broadleaf2})
      Place(*tree, tree->Position.Z, static_cast<float>(z8 + kBroadleavesFromBuilding8));
    stopMarking.Visible = true;
    crossStreet.Visible = true;
  }

  // Riding on sideways still meets buildings and the car.
  if (MainStreetRebuilt(mainRoad.Position.X)) {
    const TStreetRebuild rebuilt = RebuiltStreet(gaSavedPos.X[wiConifer1]);
    Place(mainRoad, mainRoad.Position.X, rebuilt.street);
    Place(stopMarking, stopMarking.Position.X, rebuilt.street);
    for (TModel3D* b : {&building2, &building4, &building6, &building8})
      Place(*b, b->Position.X, rebuilt.leftRow);
    for (TModel3D* b : {&building3, &building5, &building7, &building9})
      Place(*b, b->Position.X, rebuilt.rightRow);
    Place(keiCar, keiCar.Position.X, rebuilt.street);
    mainRoad.Visible = true;
  }
}

void TForm1::WrapScenery() {
  const double h = scooterBody.RotationAngle.Y();
  for (TModel3D* m : {&building3, &building2, &building4, &building5, &building6, &building7,
                      &building8, &building9, &stopMarking})
    Wrap(*m, TAxis::Z, h, kBlockWrap);
  for (TModel3D* m : {&conifer1, &conifer2, &broadleaf1, &broadleaf2})
    Wrap(*m, TAxis::X, h, kTreeRowWrap);
  Wrap(crossStreet, TAxis::X, h, kRoadWrap);
  Wrap(mainRoad, TAxis::Z, h, kRoadWrap);
  RecentreGround(groundPlane, TAxis::Z, h);
  RecentreGround(groundPlane, TAxis::X, h);
}
