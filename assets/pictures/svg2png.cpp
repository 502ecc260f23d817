// torvelin_svg2png IN.svg OUT.png
// Renders one picture source at the pixel size its SVG declares (width and height) into a PNG
// with an alpha channel. Runs at build time; set QT_QPA_PLATFORM=offscreen so it needs no display.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  // Text in the pictures needs the font database, which only a GUI application has.
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: torvelin_svg2png IN.svg OUT.png\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "torvelin_svg2png: cannot read %s\n", argv[1]);
    return 1;
  }
  const QSize size = svg.defaultSize();
  if (size.isEmpty()) {
    std::fprintf(stderr, "torvelin_svg2png: %s declares no width and height\n", argv[1]);
    return 1;
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  // Straight alpha in the file, as every PNG reader expects.
  if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "torvelin_svg2png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
