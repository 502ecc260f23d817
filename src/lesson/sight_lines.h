// The sight lines of a lesson in the form's scene: the camera in use as an eye, and the boxes that
// stand between it and a lesson's actors (lesson/visibility.h does the looking).
#pragma once

#include <vector>

#include "lesson/actor.h"
#include "lesson/visibility.h"

class TForm1;

// The actor's box, standing on the road, turned to its heading.
TSightBox SightBoxOf(const TActor& actor);
// What can stand between the rider's eye and a lesson's actor: the town's buildings and its car,
// and the scooter itself: seen from behind, its whole box; from the rider's eyes or a mirror, the
// parts ahead of the eyes (the leg shield with the handlebar's cover, and the bars with their
// grips and mirrors), as the scooter's model draws them.
std::vector<TSightBox> TownSightBoxes(const TForm1& form);
// The form's camera as it stands after the tick.
TEye EyeOf(const TForm1& form);
