// The built-in pictures as a program that links torvelin_pictures sees them. Nothing here calls
// into the library to open a picture: QImage reads :/pictures/... directly, so these tests also
// show that linking the static library registers its resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <QColor>
#include <QImage>
#include <QString>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "pictures/builtin_pictures.h"

namespace {

// One row of the size table: the picture's bare name, without folder or extension, and the pixel
// size it must open at. Load and the lookup test add ":/pictures/" and ".png" themselves.
struct PictureCase {
  const char* name;
  int width;
  int height;
};

// Every row runs through both BuiltInPicture tests. The name also becomes the suffix of the test's
// name, so it must be unique and hold only letters, digits and underscores, as GoogleTest
// requires. Two names that differ only in case could not both pass the lookup test.
constexpr PictureCase kPictures[] = {
    {"PngImage_speed_l", 100, 100},
    {"PngImage_speed_h", 100, 100},
    {"PngImage_light_l", 100, 100},
    {"PngImage_light_h", 100, 100},
    {"PngImage_horizontal", 100, 100},
    {"PngImage_speed", 100, 100},
    {"PngImage_compass", 100, 100},
    {"PngImage_ignition", 100, 100},
    {"PngImage_winker_l", 50, 50},
    {"PngImage_winker_r", 50, 50},
    {"PngImage_Torvelin", 32, 32},
    {"PngImage_road_condition", 50, 50},
    {"PngImage_crush", 50, 50},
    {"PngImage_mask_l", 599, 449},
    {"PngImage_mask_r", 599, 449},
    {"PngImage_mask_l2", 100, 450},
    {"StartBackground", 600, 100},
    {"StopMarking", 520, 400},
    {"StopSign", 300, 270},
};

// GoogleTest finds this overload by the type of its argument and prints a failing parameter by
// name instead of as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// A path that does not open gives a null image, and converting a null image gives a null one
// again, so callers assert isNull before they read pixels. ARGB32 stores colour not multiplied by
// alpha, which puts all the pictures on the same footing for the colour tests below.
QImage Load(const char* name) {
  return QImage(QStringLiteral(":/pictures/%1.png").arg(QString::fromLatin1(name)))
      .convertToFormat(QImage::Format_ARGB32);
}

using ColourTest = std::function<bool(const QColor&)>;

// The limit is 200, not 255, so that almost solid pixels on a smoothed edge still count. Alpha
// from 10 to 200 is neither Opaque nor Clear.
bool Opaque(const QColor& c) { return c.alpha() > 200; }
bool Clear(const QColor& c) { return c.alpha() < 10; }
// Wants green both bright and well ahead of the other two channels: (40, 180, 60) passes, while
// (100, 145, 90) fails because 145 is not above 100 + 50.
bool Green(const QColor& c) {
  return Opaque(c) && c.green() > 140 && c.green() > c.red() + 50 && c.green() > c.blue() + 50;
}
// The floor of 150 keeps dark reds out: (200, 30, 30) passes and (120, 20, 20) does not, although
// red leads there too. The lamp test relies on this to tell a bright lens from a dim one.
bool Red(const QColor& c) {
  return Opaque(c) && c.red() > 150 && c.red() > c.green() + 80 && c.red() > c.blue() + 80;
}
// Green is left free, so both deep and pale blues pass, such as (135, 206, 235). White and grey
// fail, since their blue is not 40 above their red.
bool SkyBlue(const QColor& c) { return Opaque(c) && c.blue() > 150 && c.blue() > c.red() + 40; }
// The channels must fall in the order red, green, blue with a step between them: (139, 90, 43)
// passes with steps of 49 and 47. The cap on red shuts out bright oranges, the cap on blue greyish
// tones.
bool Brown(const QColor& c) {
  return Opaque(c) && c.red() >= 60 && c.red() <= 200 && c.red() > c.green() + 15 &&
         c.green() > c.blue() + 5 && c.blue() < 110;
}
bool White(const QColor& c) {
  return Opaque(c) && c.red() > 220 && c.green() > 220 && c.blue() > 220;
}
// Green only has to pass 150, so amber such as (255, 165, 0) counts as yellow as well.
bool Yellow(const QColor& c) {
  return Opaque(c) && c.red() > 200 && c.green() > 150 && c.blue() < 120;
}
// Green and blue are each compared with red, not with each other, so they may lie up to 48 apart.
// The range of red, 51 to 179, shuts out near-black and near-white.
bool Grey(const QColor& c) {
  return Opaque(c) && std::abs(c.red() - c.blue()) < 25 && std::abs(c.red() - c.green()) < 25 &&
         c.red() > 50 && c.red() < 180;
}

// Share of the pixels in `area` that pass `test`.
double Share(const QImage& image, const QRect& area, const ColourTest& test) {
  // QRect's right() and bottom() are the last column and row inside it, hence the <= in both
  // loops. The area must lie within the image: a pixel outside it would still be counted in `all`.
  int hits = 0, all = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      ++all;
      hits += test(image.pixelColor(x, y)) ? 1 : 0;
    }
  }
  // An empty area gives 0.0 instead of a division by zero. When every pixel passes, the quotient
  // is exactly 1.0, so the tests may compare it with EXPECT_EQ.
  return all ? static_cast<double>(hits) / all : 0.0;
}

// The panel's angle convention: 0 points left from the pivot, angles grow clockwise on screen.
QPoint AtAngle(QPointF pivot, double degrees, double radius) {
  // Both offsets are subtracted because x grows to the right and y grows downward: 0 is left, 90
  // up, 180 right and 270 down. From pivot (50, 50) with radius 38, 90 degrees gives (50, 12).
  // toPoint rounds to the nearest pixel.
  const double a = degrees * std::numbers::pi / 180.0;
  return QPointF(pivot.x() - radius * std::cos(a), pivot.y() - radius * std::sin(a)).toPoint();
}

// Whether any pixel within 2 px of the point passes the test.
bool Near(const QImage& image, QPoint p, const ColourTest& test) {
  // The 5 by 5 window takes up the rounding in AtAngle and soft edges. It cuts both ways:
  // EXPECT_TRUE needs one matching pixel, while EXPECT_FALSE needs all 25 to fail the test.
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      // valid must come first, so that a point close to the edge never reads a pixel outside the
      // image.
      if (image.valid(p.x() + dx, p.y() + dy) && test(image.pixelColor(p.x() + dx, p.y() + dy)))
        return true;
    }
  }
  return false;
}

// Holds no state; it only ties the tests below to the rows of kPictures, each of which loads its
// picture afresh.
class BuiltInPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(BuiltInPicture, OpensFromTheLinkedLibraryAtItsExactSize) {
  // The null check is an ASSERT because a null image measures 0 by 0, and the size checks would
  // then only add misleading messages.
  const QImage image = Load(GetParam().name);
  ASSERT_FALSE(image.isNull())
      << "not in :/pictures: missing from the resources, or the static library's "
         "resources were not linked in";
  EXPECT_EQ(image.width(), GetParam().width) << "the SVG's width attribute is off";
  EXPECT_EQ(image.height(), GetParam().height) << "the SVG's height attribute is off";
}

TEST_P(BuiltInPicture, IsFoundByItsNameWithoutRegardToCase) {
  // The expected path keeps the spelling of the table. The lower-case and upper-case lookups must
  // return that same spelling, because resource paths are case-sensitive and Load could not open
  // any other.
  const QString expected =
      QStringLiteral(":/pictures/%1.png").arg(QString::fromLatin1(GetParam().name));
  EXPECT_EQ(torvelin::BuiltInPicturePath(QString::fromLatin1(GetParam().name)), expected);
  EXPECT_EQ(torvelin::BuiltInPicturePath(QString::fromLatin1(GetParam().name).toLower()), expected);
  EXPECT_EQ(torvelin::BuiltInPicturePath(QString::fromLatin1(GetParam().name).toUpper()), expected);
}

INSTANTIATE_TEST_SUITE_P(All, BuiltInPicture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty string is the answer for "no such picture", and a null name gets it too.
TEST(BuiltInPicturePath, IsEmptyForAPictureThatDoesNotExist) {
  EXPECT_TRUE(torvelin::BuiltInPicturePath(QStringLiteral("PngImage_nothing")).isEmpty());
  EXPECT_TRUE(torvelin::BuiltInPicturePath(QStringLiteral("PngImage_speed.png")).isEmpty())
      << "names are given without the file extension";
  EXPECT_TRUE(torvelin::BuiltInPicturePath(QString()).isEmpty());
}

// leftClear tells which half of the picture is see-through; the other half must then be black.
struct MaskCase {
  const char* name;
  bool leftClear;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class MirrorMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MirrorMask, OneHalfLetsTheViewThroughTheOtherIsOpaqueBlack) {
  const QImage image = Load(GetParam().name);
  ASSERT_FALSE(image.isNull());
  // The halves leave out columns 290 to 309, so where exactly the edge runs, and how soft it is,
  // is not tested. With a width of 599 the right part covers columns 310 to 598.
  const QRect left(0, 0, 290, image.height()), right(310, 0, image.width() - 310, image.height());
  auto black = [](const QColor& c) {
    return c.alpha() == 255 && c.red() < 8 && c.green() < 8 && c.blue() < 8;
  };
  // Swapping the two rectangles lets the same pair of checks serve both masks.
  const QRect clearHalf = GetParam().leftClear ? left : right;
  const QRect blackHalf = GetParam().leftClear ? right : left;
  // A share of exactly 1.0 means that a single stray pixel in either half fails the test.
  EXPECT_EQ(Share(image, clearHalf, Clear), 1.0) << "the see-through half is not fully transparent";
  EXPECT_EQ(Share(image, blackHalf, black), 1.0) << "the covering half is not opaque black";
}

INSTANTIATE_TEST_SUITE_P(Both, MirrorMask,
                         ::testing::Values(MaskCase{"PngImage_mask_l", true},
                                           MaskCase{"PngImage_mask_r", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MirrorMask, SideStripIsPlainOpaqueGray181) {
  const QImage image = Load("PngImage_mask_l2");
  ASSERT_FALSE(image.isNull());
  // One step either way is allowed per channel, 180 to 182, which leaves room for rounding when
  // the picture is rendered, but alpha must be exactly 255.
  auto gray = [](const QColor& c) {
    return c.alpha() == 255 && std::abs(c.red() - 181) <= 1 && std::abs(c.green() - 181) <= 1 &&
           std::abs(c.blue() - 181) <= 1;
  };
  EXPECT_EQ(Share(image, image.rect(), gray), 1.0);
}

TEST(HorizonDisc, SkyBlueAboveBrownBelowAndNoCornersToShowWhenTurned) {
  // The samples are bands well above and below the middle, rows 18 to 31 and 66 to 81, so the
  // horizon itself and anything drawn on it stay out of the count. The shares of 0.8 leave up to a
  // fifth of each band for other markings.
  const QImage image = Load("PngImage_horizontal");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(Share(image, QRect(25, 18, 50, 14), SkyBlue), 0.8) << "upper half is not sky blue";
  EXPECT_GT(Share(image, QRect(25, 66, 50, 16), Brown), 0.8) << "lower half is not brown";
  EXPECT_LT(Share(image, QRect(25, 66, 50, 16), SkyBlue), 0.05)
      << "sky below the horizon: picture upside down?";
  // Pixels this close to the corners lie about 69 px from the centre, outside the circle of radius
  // 50 that fits in the square. Paint there would sweep around the disc as it turns.
  for (QPoint corner : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 98), QPoint(98, 98)}) {
    EXPECT_TRUE(Clear(image.pixelColor(corner)))
        << "corner " << corner.x() << "," << corner.y()
        << " is painted: it would swing into view as the disc turns";
  }
}

// Pairs a winker picture with the side its arrow must point to.
struct ArrowCase {
  const char* name;
  bool pointsLeft;
};
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class WinkerArrow : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(WinkerArrow, IsGreenAndPointsItsWay) {
  const QImage image = Load(GetParam().name);
  ASSERT_FALSE(image.isNull());
  int painted = 0, green = 0;
  // Counts the green pixels in each column, so the outline of the arrow can be read as a row of
  // heights. Since Green includes Opaque, `green` can never exceed `painted`.
  std::vector<int> columnHeight(image.width(), 0);
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      painted += Opaque(c) ? 1 : 0;
      if (Green(c)) {
        ++green;
        ++columnHeight[x];
      }
    }
  }
  // Stops here if nothing is painted, because `painted` is the divisor in the next check.
  ASSERT_GT(painted, 0);
  EXPECT_GT(static_cast<double>(green) / painted, 0.6) << "the arrow is not mostly green";
  // The head is the tallest part of an arrow and sits on the side it points to.
  const int head = static_cast<int>(std::max_element(columnHeight.begin(), columnHeight.end()) -
                                    columnHeight.begin());
  // max_element returns the first of several equal maxima, so a tie goes to the leftmost column.
  // For a picture 50 wide the head must be in columns 0 to 24 to point left and in 25 to 49 to
  // point right.
  if (GetParam().pointsLeft) {
    EXPECT_LT(head, image.width() / 2) << "the head is on the right: arrow points the wrong way";
  } else {
    EXPECT_GE(head, image.width() / 2) << "the head is on the left: arrow points the wrong way";
  }
  // Its tip reaches out to that edge on the middle row.
  const int tip = GetParam().pointsLeft ? 6 : image.width() - 7;
  // The tip column is 6 for a left arrow and 43 for a right one in a 50 px picture, which leaves
  // six columns outside it on either side. Near widens that to 4 to 8 or 41 to 45.
  EXPECT_TRUE(Near(image, QPoint(tip, image.height() / 2), Green)) << "no tip at the pointing edge";
}

INSTANTIATE_TEST_SUITE_P(Both, WinkerArrow,
                         ::testing::Values(ArrowCase{"PngImage_winker_l", true},
                                           ArrowCase{"PngImage_winker_r", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Averages HSL lightness, from 0 for black to 1 for white, with pure red at 0.5. Alpha plays no
// part in it. The area must hold at least one pixel, since the sum is divided by the count.
double MeanLightness(const QImage& image, const QRect& area) {
  double sum = 0;
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      sum += image.pixelColor(x, y).lightnessF();
      ++n;
    }
  }
  return sum / n;
}

TEST(SpeedWarningLamp, LitLampIsABrighterRedThanTheUnlitOne) {
  const QImage dim = Load("PngImage_speed_l"), lit = Load("PngImage_speed_h");
  ASSERT_FALSE(dim.isNull());
  ASSERT_FALSE(lit.isNull());
  const QRect lens(20, 20, 60, 16);  // above the lettering
  // Looser than Red, because the unlit lamp is meant to be dark: (90, 30, 30) is reddish but not
  // Red. The lit lamp has to meet the stricter test.
  auto reddish = [](const QColor& c) {
    return Opaque(c) && c.red() > c.green() + 30 && c.red() > c.blue() + 30;
  };
  EXPECT_GT(Share(dim, lens, reddish), 0.9) << "unlit lamp is not red";
  EXPECT_GT(Share(lit, lens, Red), 0.8) << "lit lamp is not a bright red";
  // A ratio, not a fixed step: if the unlit lens averages 0.2, the lit one must be above 0.36.
  // Both are measured over the same rectangle.
  EXPECT_GT(MeanLightness(lit, lens), 1.8 * MeanLightness(dim, lens)) << "lit and unlit look alike";
}

TEST(HeadlightIndicator, LowBeamIsWhiteOnDarkHighBeamWhiteOnBlue) {
  const QImage low = Load("PngImage_light_l"), high = Load("PngImage_light_h");
  ASSERT_FALSE(low.isNull());
  ASSERT_FALSE(high.isNull());
  // The whole face is searched for the white symbol, while the ground colour is read only from a
  // narrow strip in rows 78 to 83. The symbol needs more than 8 percent of 5776 pixels, about 462.
  const QRect face(12, 12, 76, 76);
  EXPECT_LT(MeanLightness(low, QRect(30, 78, 40, 6)), 0.25) << "low-beam face is not dark";
  EXPECT_GT(Share(high, QRect(30, 78, 40, 6), SkyBlue), 0.9) << "high-beam face is not blue";
  EXPECT_GT(Share(low, face, White), 0.08) << "no white symbol on the low-beam lamp";
  EXPECT_GT(Share(high, face, White), 0.08) << "no white symbol on the high-beam lamp";
}

TEST(HeadlightIndicator, LowBeamsSlantDownHighBeamsRunLevel) {
  // The beams lie left of the lamp, x 24 to 44. Compare where their white sits at each end.
  auto whiteCentre = [](const QImage& image, int x) {
    // Averages the rows of the white pixels in one column, so several beams give one common
    // centre. A column without white gives -1, which no real mean can be, as the rows start at 25.
    double sum = 0;
    int n = 0;
    for (int y = 25; y < 80; ++y) {
      if (White(image.pixelColor(x, y))) {
        sum += y;
        ++n;
      }
    }
    return n ? sum / n : -1.0;
  };
  const QImage low = Load("PngImage_light_l"), high = Load("PngImage_light_h");
  ASSERT_FALSE(low.isNull());
  ASSERT_FALSE(high.isNull());
  // Rows grow downward, so a larger mean at x 27, the end away from the lamp, means the beams
  // drop: centres of 52 and 47 differ by 5 and pass.
  EXPECT_GT(whiteCentre(low, 27) - whiteCentre(low, 41), 3.0)
      << "dipped beams do not slant down away from the lamp";
  EXPECT_NEAR(whiteCentre(high, 27), whiteCentre(high, 41), 1.0) << "main beams are not level";
}

TEST(Speedometer, ScaleMarksSitWhereTheNeedleReadsZeroThirtyAndSixty) {
  const QImage image = Load("PngImage_speed");
  ASSERT_FALSE(image.isNull());
  const QPointF pivot(50, 50);
  // The needle is 40 long: the big marks at 0, 30 and 60 km/h sit just beyond its tip.
  for (double angle : {0.0, 90.0, 180.0}) {
    // The three angles are 3 degrees per km/h, so 30 km/h stands at 90. The points checked are
    // (12, 50), (50, 12) and (88, 50).
    EXPECT_TRUE(Near(image, AtAngle(pivot, angle, 38), White))
        << "no major mark at " << angle << " degrees";
  }
  // Nothing of the scale below the pivot's horizontal.
  for (double angle : {225.0, 315.0}) {
    // These two directions point to the lower right, (78, 78), and the lower left, (22, 78). No
    // white may be within 2 px of either.
    EXPECT_FALSE(Near(image, AtAngle(pivot, angle, 39), White))
        << "a scale mark at " << angle << " degrees";
  }
}

TEST(Speedometer, LeverArcIsRedOnTheBrakeSideAndGreenOnTheThrottleSide) {
  const QImage image = Load("PngImage_speed");
  ASSERT_FALSE(image.isNull());
  // The lever arc has its own pivot, 17 px below that of the speed scale, so angles here cannot be
  // compared with those of the test above.
  const QPointF pivot(50, 67);
  for (double brake : {300.0, 330.0, 355.0}) {
    // Angles from 300 to 355 lie to the lower left of this pivot: 300 gives (39, 86) and 355 gives
    // (28, 69). Each point must show its own colour and none of the other, so swapped or
    // overlapping arcs fail.
    EXPECT_TRUE(Near(image, AtAngle(pivot, brake, 22), Red))
        << "no red arc at brake angle " << brake;
    EXPECT_FALSE(Near(image, AtAngle(pivot, brake, 22), Green))
        << "green on the brake side at " << brake;
  }
  // The mirror side, to the lower right: 185 gives (72, 69) and 255 gives (56, 88).
  for (double throttle : {185.0, 225.0, 255.0}) {
    EXPECT_TRUE(Near(image, AtAngle(pivot, throttle, 22), Green))
        << "no green arc at throttle angle " << throttle;
    EXPECT_FALSE(Near(image, AtAngle(pivot, throttle, 22), Red))
        << "red on the throttle side at " << throttle;
  }
}

TEST(CompassCard, NorthIsMarkedInRedAtTheTopAndTheCardHasNoCorners) {
  const QImage image = Load("PngImage_compass");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(Share(image, QRect(35, 2, 30, 30), Red), 0.05) << "no red north mark at the top";
  // The same size of box at the bottom, right and left. Fewer than 9 of its 900 pixels may be red,
  // where the top box needs more than 45.
  for (const QRect& other : {QRect(35, 68, 30, 30), QRect(68, 35, 30, 30), QRect(2, 35, 30, 30)}) {
    EXPECT_LT(Share(image, other, Red), 0.01) << "red away from north";
  }
  for (QPoint corner : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 98), QPoint(98, 98)}) {
    EXPECT_TRUE(Clear(image.pixelColor(corner)))
        << "a corner would swing into view as the card turns";
  }
}

TEST(IgnitionPlate, MarksOnlyOffAndOnWithTheOnZoneReachingTheRunningPosition) {
  const QImage image = Load("PngImage_ignition");
  ASSERT_FALSE(image.isNull());
  const QPointF pivot(50, 50);
  // The key needle is 30 long; its positions are marked just beyond the tip.
  EXPECT_TRUE(Near(image, AtAngle(pivot, 90, 33), White)) << "no OFF mark at the top";
  EXPECT_TRUE(Near(image, AtAngle(pivot, 180, 33), White)) << "no ON mark at the right";
  // While the engine runs the key rests at 210: that is still ON, not a START of its own.
  auto onGreen = [](const QColor& c) {
    // Stricter than Green on brightness but content with a smaller lead over blue, so a green
    // leaning toward blue also counts.
    return Opaque(c) && c.green() > 170 && c.green() > c.red() + 60 && c.green() > c.blue() + 40;
  };
  for (double angle : {190.0, 200.0, 210.0})
    EXPECT_TRUE(Near(image, AtAngle(pivot, angle, 34), onGreen))
        << "the ON zone does not reach " << angle << " degrees";
  auto orange = [](const QColor& c) {
    // Green between 91 and 179 separates orange from red below and yellow above: (255, 140, 0)
    // matches. The expected share of exactly 0.0 allows not one such pixel on the plate.
    return Opaque(c) && c.red() > 200 && c.green() > 90 && c.green() < 180 && c.blue() < 80;
  };
  EXPECT_EQ(Share(image, image.rect(), orange), 0.0)
      << "an orange START mark is still on the plate";
  // No lettering below the ON zone, where START stood: the plate's lower right is plain.
  auto lettering = [](const QColor& c) { return Opaque(c) && c.value() > 150; };
  // value() is the largest of the three channels, so bright lettering of any colour counts here,
  // not just white.
  EXPECT_EQ(Share(image, QRect(54, 72, 30, 16), lettering), 0.0)
      << "lettering beyond the key's running position";
  EXPECT_FALSE(Near(image, AtAngle(pivot, 270, 33), White)) << "a mark where the key never goes";
}

// The speedometer's numbers as they come out at the panel's 100 px: each a group of white pixels
// inside the ring of scale marks (radius under 33), brighter than the gray "km/h", digits of one
// number within 3 px of each other.
struct DialNumber {
  // The smallest rectangle around all the pixels of one number, both digits included.
  QRect box;
  double angle;  // of its centre about the pivot, in the panel's convention
};
std::vector<DialNumber> DialNumbers(const QImage& image, QPointF pivot) {
  const auto lettering = [&](int x, int y) {
    // The radius leaves out the scale marks and the row limit leaves out the lower part of the
    // dial. Taking the smallest channel means all three must be above 200, a little looser than
    // White, so thin strokes still count.
    const double r = std::hypot(x - pivot.x(), y - pivot.y());
    const QColor c = image.pixelColor(x, y);
    return r < 33 && y < 66 && std::min({c.red(), c.green(), c.blue()}) > 200;
  };
  // Pixels are marked when they are put on the list, not when they are taken off it, so none
  // enters twice and the fill must end.
  std::vector<std::vector<bool>> seen(image.height(), std::vector<bool>(image.width(), false));
  std::vector<DialNumber> numbers;
  for (int y0 = 0; y0 < image.height(); ++y0) {
    for (int x0 = 0; x0 < image.width(); ++x0) {
      // Any bright pixel not yet reached from an earlier group starts a new number.
      if (seen[y0][x0] || !lettering(x0, y0)) continue;
      QRect box(x0, y0, 1, 1);
      std::vector<QPoint> todo{{x0, y0}};
      seen[y0][x0] = true;
      while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        box = box.united(QRect(p, QSize(1, 1)));
        // Looking 3 px each way bridges up to two dark pixels, which joins the digits of "30" into
        // one group. Two numbers that close together would merge as well, and the count of seven
        // would fail.
        for (int dy = -3; dy <= 3; ++dy)
          for (int dx = -3; dx <= 3; ++dx) {
            const int x = p.x() + dx, y = p.y() + dy;
            // The order matters: valid guards both the index into `seen` and the pixel read inside
            // `lettering`.
            if (!image.valid(x, y) || seen[y][x] || !lettering(x, y)) continue;
            seen[y][x] = true;
            todo.push_back({x, y});
          }
      }
      const QPointF c = QRectF(box).center() - pivot;
      // The reverse of AtAngle: negating both parts makes left 0 and up 90. A centre 25 right and
      // 3 below the pivot gives -173.2, which becomes 186.8, so 60 sorts last. One 25 left and 4
      // below stays at -9.1, so 0 sorts first.
      double angle = std::atan2(-c.y(), -c.x()) * 180 / std::numbers::pi;
      if (angle < -90) angle += 360;
      numbers.push_back({box, angle});
    }
  }
  // After sorting, index i stands for 10 * i km/h, which the number test relies on.
  std::sort(numbers.begin(), numbers.end(),
            [](const DialNumber& a, const DialNumber& b) { return a.angle < b.angle; });
  return numbers;
}

TEST(Speedometer, NumbersStandApartAndClearOfTheNeedleAtRest) {
  const QImage image = Load("PngImage_speed");
  ASSERT_FALSE(image.isNull());
  const QPointF pivot(50, 50);
  const std::vector<DialNumber> numbers = DialNumbers(image, pivot);
  std::string found;
  for (const DialNumber& n : numbers)
    found += " (" + std::to_string(n.box.x()) + "," + std::to_string(n.box.y()) + " " +
             std::to_string(n.box.width()) + "x" + std::to_string(n.box.height()) + ")";
  // An ASSERT, because the loop below takes index i as the speed and would blame the wrong numbers
  // if one were lost or merged.
  ASSERT_EQ(numbers.size(), 7u)
      << "expected 0 to 60 in steps of 10 as seven separate numbers (two that "
         "touch count as one); found"
      << found;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Each number beside its own mark (10 km/h every 30 degrees), 0 and 60 a little below theirs.
    EXPECT_NEAR(numbers[i].angle, 30.0 * i, 20.0)
        << "the number for " << 10 * i << " km/h is not by its mark";
    // Five pixels of dark face between any two numbers (the crowded top of the old dial had three):
    // each reads on its own at 100 px.
    for (size_t j = i + 1; j < numbers.size(); ++j) {
      const QRect a = numbers[i].box, b = numbers[j].box;
      // right() and bottom() are inside the box, hence the -1: columns 10 to 19 and a box starting
      // at 25 leave 25 - 19 - 1 = 5. Overlap gives a negative gap, and enough room on one axis
      // suffices.
      const int gapX = std::max(b.left() - a.right(), a.left() - b.right()) - 1;
      const int gapY = std::max(b.top() - a.bottom(), a.top() - b.bottom()) - 1;
      EXPECT_GE(std::max(gapX, gapY), 5)
          << "the numbers for " << 10 * i << " and " << 10 * j << " km/h crowd each other";
    }
  }
  // At rest the needle (40 long, 2 thick) lies along the 0 mark and must hide no number.
  const QRect restingNeedle(10, 48, 37, 5);
  // The rectangle spans columns 10 to 46 and rows 48 to 52, so it is wider than the needle's 2 px
  // and leaves a little margin above and below.
  for (const DialNumber& n : numbers)
    EXPECT_FALSE(n.box.intersects(restingNeedle))
        << "a number at " << n.angle << " degrees lies under the needle at rest";
}

TEST(StartBackground, SkyBlueBandsGettingLighterTowardTheBottom) {
  const QImage image = Load("StartBackground");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(Share(image, image.rect(), Opaque), 1.0)
      << "the background must cover the start screen";
  EXPECT_GT(Share(image, QRect(0, 0, 600, 30), SkyBlue), 0.95);
  double previous = 0;
  // Samples the full width of rows 5, 20, 35, 50, 65, 80 and 95. Each must be strictly lighter
  // than the one before, so two samples inside the same flat band would fail.
  for (int y = 5; y < 100; y += 15) {
    const double lightness = MeanLightness(image, QRect(0, y, 600, 1));
    EXPECT_GT(lightness, previous) << "not lighter at row " << y;
    previous = lightness;
  }
  const QColor bottom = image.pixelColor(300, 97);
  EXPECT_GE(bottom.blue(), bottom.red()) << "the light bottom band lost its blue";
}

TEST(StopMarking, WhiteLettersOnClearGroundEachLongAlongTheRoad) {
  const QImage image = Load("StopMarking");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(Share(image, QRect(0, 0, image.width(), 8), Clear), 1.0)
      << "the ground around the paint is not clear";
  int paint = 0, whitePaint = 0;
  // Columns holding paint, grouped into runs: one run per character.
  std::vector<std::pair<int, int>> runs;  // first, last column
  // Walks column by column, because the characters stand side by side and the clear columns
  // between them separate the runs. Alpha above 128 counts as paint, so a faint edge does not join
  // two characters.
  for (int x = 0; x < image.width(); ++x) {
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 128) {
        any = true;
        ++paint;
        whitePaint += c.red() > 230 && c.green() > 230 && c.blue() > 220 ? 1 : 0;
      }
    }
    // Opens a new run unless the last one ended in the column just before: after a run ending at
    // 150, paint at column 180 starts another. The line after it extends the current run.
    if (any && (runs.empty() || runs.back().second != x - 1)) runs.emplace_back(x, x);
    if (any) runs.back().second = x;
  }
  ASSERT_GT(paint, 0);
  EXPECT_GT(static_cast<double>(whitePaint) / paint, 0.95) << "the paint is not white";
  ASSERT_EQ(runs.size(), 3u) << "expected three characters side by side";
  for (const auto& [first, last] : runs) {
    // Both start beyond the image on the far side, so the first painted pixel sets them. Every run
    // holds at least one, so the length comes out positive.
    int top = image.height(), bottom = -1;
    for (int x = first; x <= last; ++x) {
      for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y).alpha() > 128) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    const double length = bottom - top + 1, width = last - first + 1;
    EXPECT_GT(length / width, 1.8) << "character at columns " << first << "-" << last
                                   << " is not stretched along the driving direction";
  }
}

TEST(PanelPictures, RoadConditionShowsARoadUnderASunnySky) {
  // Each feature is looked for in its own small box of this 50 px picture, so the test also fixes
  // the layout: sky at the upper left, sun at the upper right, road in the lower middle and fields
  // at the left.
  const QImage image = Load("PngImage_road_condition");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(Share(image, QRect(3, 3, 20, 8), SkyBlue), 0.8) << "no sky at the top";
  EXPECT_GT(Share(image, QRect(28, 3, 19, 19), Yellow), 0.1) << "no sun in the sky";
  EXPECT_GT(Share(image, QRect(15, 40, 8, 6), Grey), 0.6) << "no road at the bottom";
  EXPECT_GT(Share(image, QRect(2, 30, 8, 6), Green), 0.8) << "no fields beside the road";
}

TEST(PanelPictures, CrashShowsAnImpactBurstAndTheScooter) {
  // The two boxes overlap in columns 22 to 30 and rows 22 to 25. That does no harm, since one
  // counts only yellow and the other only white.
  const QImage image = Load("PngImage_crush");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(Share(image, QRect(22, 8, 18, 18), Yellow), 0.3) << "no impact burst";
  EXPECT_GT(Share(image, QRect(3, 22, 28, 20), White), 0.08) << "no scooter";
}

TEST(PanelPictures, LogoIsAWhiteScooterOnBlue) {
  const QImage image = Load("PngImage_Torvelin");
  ASSERT_FALSE(image.isNull());
  // The strip above the scooter, rows 2 to 6, gives the badge's own colour undisturbed by the
  // white figure, which is sought from row 8 down.
  EXPECT_GT(Share(image, QRect(3, 2, 26, 5), SkyBlue), 0.9) << "the badge is not blue";
  EXPECT_GT(Share(image, QRect(3, 8, 26, 18), White), 0.15) << "no scooter on the badge";
}

}  // namespace
