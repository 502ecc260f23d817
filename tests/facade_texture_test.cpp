// The painted building faces: their size, their opacity, where the storeys, windows and the
// shop's sign band fall, and the texture the scene receives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "shell/scene/facade_texture.h"

namespace {

// A face of `wide` x `high` units at 24 pixels a unit, two storeys of three metres.
std::unique_ptr<TFacadeTexture> Face(const QString& ground, double wide = 10, double high = 7) {
  auto face = std::make_unique<TFacadeTexture>();
  face->setWide(wide);
  face->setHigh(high);
  face->setFloors(2);
  face->setFloorHeight(3);
  face->setColumns(3);
  face->setGround(ground);
  face->setWall(QColor(0xee, 0xe3, 0xc9));
  face->setFrame(QColor(0x5e, 0x46, 0x32));
  face->setGlass(QColor(0x50, 0x68, 0x7c));
  return face;
}

TEST(FacadeTexture, EveryKindOfFaceIsOpaqueAndSizedByItsUnits) {
  struct Case {
    const char* ground;
    bool tiles, lowerWood, railings;
    const char* sign;
  };
  const Case cases[] = {
      {"windows", false, false, false, ""},    {"house", false, true, false, ""},
      {"apartment", true, false, true, ""},    {"shop", false, false, false, "喫茶"},
      {"mart", false, false, false, "マート"}, {"shop", false, false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ground);
    auto face = Face(QString::fromLatin1(c.ground), 8.56, 6.2);
    face->setTiles(c.tiles);
    face->setLowerWood(c.lowerWood);
    face->setRailings(c.railings);
    face->setFlatSign(QString::fromUtf8(c.sign));
    face->setBand(QColor(0x2f, 0x9a, 0x58));
    const QImage image = face->Paint();
    EXPECT_EQ(image.size(), QSize(205, 149)) << "8.56 x 6.2 units at 24 pixels a unit, rounded";
    // The scene draws the faces as opaque walls: curtains and goods are blended onto the wall,
    // never left see-through.
    int seeThrough = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) seeThrough += qAlpha(image.pixel(x, y)) != 255;
    EXPECT_EQ(seeThrough, 0);
  }
}

// Colours compared as the pixels hold them (darker() answers in another colour model).
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }
QRgb Rgb(const QColor& c) { return c.rgb(); }

TEST(FacadeTexture, StoreysWindowsParapetAndShopSignWhereTheUnitsPutThem) {
  auto face = Face(QStringLiteral("windows"));  // 240 x 168 pixels
  const QImage windows = face->Paint();
  const QColor wall(0xee, 0xe3, 0xc9), frame(0x5e, 0x46, 0x32);
  // Two storeys of 72 pixels from the bottom leave 24 rows of parapet at the top, its lower
  // edge a darker line.
  EXPECT_EQ(At(windows, 120, 5), Rgb(wall.darker(112))) << "the parapet";
  EXPECT_EQ(At(windows, 120, 22), Rgb(wall.darker(112).darker(120))) << "the parapet's edge";
  // Upper storey: three windows 40.8 wide centred at 40, 120 and 200, from y 42 to 74, split by
  // a frame bar in the middle; wall between them.
  for (int centre : {40, 120, 200}) EXPECT_EQ(At(windows, centre, 58), Rgb(frame)) << centre;
  EXPECT_EQ(At(windows, 80, 58), Rgb(wall)) << "wall between two windows";
  EXPECT_EQ(At(windows, 120, 35), Rgb(wall)) << "wall above the windows";
  // The line between the storeys, 3 pixels at the top of the ground floor's storey (y 96).
  EXPECT_EQ(At(windows, 80, 95), Rgb(wall.darker(115)));

  // A shop: the sign band over the glazing in the sign's colour, and the frame's colour without
  // a sign.
  face = Face(QStringLiteral("shop"));
  face->setFlatSign(QStringLiteral("山田酒店"));
  face->setSignBg(QColor(0x2b, 0x2b, 0x2b));
  EXPECT_EQ(At(face->Paint(), 1, 97), Rgb(QColor(0x2b, 0x2b, 0x2b)));
  face->setFlatSign(QString());
  EXPECT_EQ(At(face->Paint(), 1, 97), Rgb(frame));
}

TEST(FacadeTexture, TheSameSeedPaintsTheSameFaceAndAnotherOneOtherCurtains) {
  auto a = Face(QStringLiteral("windows")), b = Face(QStringLiteral("windows"));
  a->setSeed(3);
  b->setSeed(3);
  EXPECT_EQ(a->Paint(), b->Paint());
  b->setSeed(4);
  EXPECT_NE(a->Paint(), b->Paint());
}

TEST(FacadeTexture, TheSceneGetsOneOpaqueTextureAfterTheLastPropertyIsSet) {
  auto face = Face(QStringLiteral("house"));
  QCoreApplication::processEvents();
  EXPECT_EQ(face->size(), QSize(240, 168));
  EXPECT_EQ(face->format(), QQuick3DTextureData::RGBA8);
  EXPECT_EQ(face->textureData().size(), 240 * 168 * 4);
  EXPECT_FALSE(face->hasTransparency());
  // A property changed later repaints it at its new size.
  face->setWide(5);
  QCoreApplication::processEvents();
  EXPECT_EQ(face->size(), QSize(120, 168));
  EXPECT_EQ(face->textureData().size(), 120 * 168 * 4);
  // Texture data runs from the bottom row up: the painting goes in with its foot first.
  const QImage painted =
      face->Paint().convertToFormat(QImage::Format_RGBA8888).mirrored(false, true);
  EXPECT_EQ(face->textureData(),
            QByteArray(reinterpret_cast<const char*>(painted.constBits()), painted.sizeInBytes()));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
