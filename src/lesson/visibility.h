// What the rider can see: whether a thing of the scene shows in the view of the camera in use, and
// how much of it. Computed here, in the core, from the models' boxes, so that the trace tool and
// the window agree on the tick in which a lesson's hazard can first be seen.
//
// A thing is seen when enough of it lies inside the view, in front of the camera, with no box of
// the town, of the lesson's other actors or of the scooter's own parts on the line from the eye,
// and when what is seen of it spans at least kNoticePixels of the view one way and half of that
// the other (a child seen side-on is tall and thin; a ball rolling on the road is a red dot of
// three pixels at 30 m): a patch smaller than that is not noticed by a rider watching the road.
#pragma once

#include <vector>

#include "platform/components.h"
#include "sim/instruments.h"

// The view as the window draws it at its standard size: 600 x 450 pixels, 60 degrees high. The
// window scales the whole layout with its size, so a thing covers the same share of it at any size.
inline constexpr double kViewFieldOfViewDegrees = 60;
inline constexpr double kViewWidthPixels = 600;
inline constexpr double kViewHeightPixels = 450;
// What is seen of a thing must span this much of the view the longer way, and half of it the
// shorter, to be noticed.
inline constexpr double kNoticePixels = 3;

// A box standing on the road, in the scene's frame (units): its centre (x, z), turned
// `headingDegrees` about the vertical (0 along +Z, 90 toward +X), `width` across that heading and
// `length` along it, from `bottom` to `top` above the road.
struct TSightBox {
  double x = 0, z = 0, headingDegrees = 0;
  double width = 0, length = 0;
  double bottom = 0, top = 0;
};

// The camera in use: where it is and how it is turned (the form's Camera1), and which view it is:
// a mirror's view is masked to its own half.
struct TEye {
  TPoint3D position;
  TQuaternion orientation;
  TCameraMode mode = TCameraMode::Behind;
};

struct TSight {
  int samples = 0;  // points of the thing looked at
  int seen = 0;     // of them, those in the view with nothing between them and the eye
  double widthPixels = 0, heightPixels = 0;  // the span of the seen points in the view
  bool noticed = false;
};

// Where a point of the scene (x right, y down, z ahead, units) lands in the view: pixels from the
// view's centre, x right and y down; false when it is behind the camera or outside the view.
bool Project(const TEye& eye, double x, double y, double z, double& px, double& py);

// How much of `target` the eye sees past `occluders`. `points` narrows the look to those points of
// the target (x across its heading, height above the road, along its heading, from its centre);
// empty: a grid over its whole box.
struct TSightPoint {
  double across = 0, up = 0, along = 0;
};
TSight Look(const TEye& eye, const TSightBox& target, const std::vector<TSightBox>& occluders,
            const std::vector<TSightPoint>& points = {});

// Whether the segment from `from` to `to` passes through `box` (points in the scene's frame).
bool SegmentHitsBox(const TSightBox& box, double fx, double fy, double fz, double tx, double ty,
                    double tz);
