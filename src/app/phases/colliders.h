// What the scooter touches now: the first of the buildings, the trees and the kei car, in the
// order the collision test takes them, whose footprint meets the scooter's. The tick's collision
// test answers with it; the ride report counts the collisions with it.
#pragma once

#include <optional>

#include "app/catalogue.h"
#include "collision/collision.h"

class TForm1;
class TObject3D;

// A model's footprint as the collision test takes it: its position, width and depth.
TFootprint FootprintOf(const TObject3D& model);

// The message of the first object the scooter meets; nothing when it meets none.
std::optional<TMsg> FirstCollision(const TForm1& form);
