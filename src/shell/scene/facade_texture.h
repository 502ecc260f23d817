// The painted face of a building wall as a texture of its own: storeys of sliding windows, a shop
// front, a house entrance or an apartment's doors on the ground floor. Painted once with QPainter
// into plain pixels, it costs the scene a small texture instead of a tree of hundreds of items
// drawn into a layer (about 27 MB for the town's sixteen faces) and it draws as an opaque surface.
// Sizes are in scene units; `ppu` pixels per unit. Building.qml uses it as
// `Texture { textureData: FacadeTexture { ... } }`.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QtQuick3D/QQuick3DTextureData>

class QPainter;

class TFacadeTexture : public QQuick3DTextureData {
  Q_OBJECT
  Q_PROPERTY(double wide MEMBER wide_ WRITE setWide)
  Q_PROPERTY(double high MEMBER high_ WRITE setHigh)
  Q_PROPERTY(double ppu MEMBER ppu_ WRITE setPpu)
  Q_PROPERTY(int floors MEMBER floors_ WRITE setFloors)
  Q_PROPERTY(double floorHeight MEMBER floorHeight_ WRITE setFloorHeight)
  Q_PROPERTY(int columns MEMBER columns_ WRITE setColumns)
  // windows | shop | house | apartment | mart
  Q_PROPERTY(QString ground MEMBER ground_ WRITE setGround)
  // Windows across the ground floor; below 0 (the default) as many as on the upper storeys.
  Q_PROPERTY(int groundColumns MEMBER groundColumns_ WRITE setGroundColumns)
  Q_PROPERTY(QColor wall MEMBER wall_ WRITE setWall)
  Q_PROPERTY(QColor frame MEMBER frame_ WRITE setFrame)
  Q_PROPERTY(QColor glass MEMBER glass_ WRITE setGlass)
  Q_PROPERTY(bool lowerWood MEMBER lowerWood_ WRITE setLowerWood)
  Q_PROPERTY(bool tiles MEMBER tiles_ WRITE setTiles)
  Q_PROPERTY(bool railings MEMBER railings_ WRITE setRailings)
  Q_PROPERTY(QString flatSign MEMBER flatSign_ WRITE setFlatSign)
  Q_PROPERTY(QColor signBg MEMBER signBg_ WRITE setSignBg)
  Q_PROPERTY(QColor signFg MEMBER signFg_ WRITE setSignFg)
  Q_PROPERTY(QColor band MEMBER band_ WRITE setBand)
  Q_PROPERTY(QColor band2 MEMBER band2_ WRITE setBand2)
  Q_PROPERTY(int seed MEMBER seed_ WRITE setSeed)

 public:
  explicit TFacadeTexture(QQuick3DObject* parent = nullptr);

  // The picture as the properties describe it now (row 0 at the top of the wall).
  QImage Paint() const;

  void setWide(double v) { Change(wide_, v); }
  void setHigh(double v) { Change(high_, v); }
  void setPpu(double v) { Change(ppu_, v); }
  void setFloors(int v) { Change(floors_, v); }
  void setFloorHeight(double v) { Change(floorHeight_, v); }
  void setColumns(int v) { Change(columns_, v); }
  void setGround(const QString& v) { Change(ground_, v); }
  void setGroundColumns(int v) { Change(groundColumns_, v); }
  void setWall(const QColor& v) { Change(wall_, v); }
  void setFrame(const QColor& v) { Change(frame_, v); }
  void setGlass(const QColor& v) { Change(glass_, v); }
  void setLowerWood(bool v) { Change(lowerWood_, v); }
  void setTiles(bool v) { Change(tiles_, v); }
  void setRailings(bool v) { Change(railings_, v); }
  void setFlatSign(const QString& v) { Change(flatSign_, v); }
  void setSignBg(const QColor& v) { Change(signBg_, v); }
  void setSignFg(const QColor& v) { Change(signFg_, v); }
  void setBand(const QColor& v) { Change(band_, v); }
  void setBand2(const QColor& v) { Change(band2_, v); }
  void setSeed(int v) { Change(seed_, v); }

 private:
  // Bindings set the properties one by one while the scene is built: paint once, after the last.
  template <class T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    ScheduleRepaint();
  }
  void ScheduleRepaint();
  void Repaint();

  // The picture's size in pixels and where its storeys fall; each part below paints by it.
  struct TFace;
  TFace Face() const;
  void PaintWoodenGround(QPainter& p, const TFace& face) const;
  void PaintStoreyLines(QPainter& p, const TFace& face) const;
  // Window `n` of the face (its curtain drawn by the seed) at x, y, w wide and h high.
  void PaintWindow(QPainter& p, int n, double x, double y, double w, double h) const;
  void PaintUpperStoreys(QPainter& p, const TFace& face) const;
  void PaintGroundWindows(QPainter& p, const TFace& face) const;
  void PaintEntrance(QPainter& p, const TFace& face) const;
  void PaintShopFront(QPainter& p, const TFace& face) const;
  void PaintGoods(QPainter& p, const TFace& face, const QRectF& glazing) const;
  void PaintSignBand(QPainter& p, const TFace& face) const;

  double wide_ = 10, high_ = 6, ppu_ = 24;
  int floors_ = 2;
  double floorHeight_ = 3.0;
  int columns_ = 3;
  QString ground_ = QStringLiteral("windows");
  int groundColumns_ = -1;
  QColor wall_{0xee, 0xee, 0xee}, frame_{0x66, 0x66, 0x66}, glass_{0x4d, 0x63, 0x78};
  bool lowerWood_ = false, tiles_ = false, railings_ = false;
  QString flatSign_;
  QColor signBg_{Qt::white}, signFg_{0x22, 0x22, 0x22};
  QColor band_{Qt::transparent}, band2_{Qt::transparent};
  int seed_ = 1;
  bool repaintPending_ = false;
};

// Makes the scene's own types known to QML (import Torvelin.Scene). Call before loading a scene.
void RegisterSceneTypes();
