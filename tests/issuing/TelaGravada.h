#pragma once
// A paint device that keeps each text drawn on it, with its baseline, at a
// screen's resolution: what the preview draws of a page. Each text also
// keeps the part of it that shows inside the clip the painter had: a line
// wider on the screen than in its box loses its last characters there.
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextItem>
#include <vector>

class TelaGravada : public QPaintDevice {
 public:
  struct Texto {
    QPointF em;       // on the device
    QString texto;    // as drawn
    QString visivel;  // the characters whole inside the clip
  };
  std::vector<Texto> textos;

  QPaintEngine* paintEngine() const override { return &motor_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmWidth:
      case PdmHeight:
        return 2000;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  class Motor : public QPaintEngine {
   public:
    explicit Motor(TelaGravada& tela) : QPaintEngine(QPaintEngine::AllFeatures), tela_(tela) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
      const QString texto = item.text();
      QString visivel = texto;
      QPainter* pintor = painter();
      if (pintor && pintor->hasClipping()) {
        // In the painter's own coordinates, as the clip and the point are.
        const QRectF clip = pintor->clipBoundingRect();
        const QFontMetricsF fm(item.font(), pintor->device());
        const double folga = 0.01 * fm.height();
        while (!visivel.isEmpty() && (p.x() + fm.horizontalAdvance(visivel) > clip.right() + folga ||
                                      p.x() < clip.left() - folga))
          visivel.chop(1);
      }
      tela_.textos.push_back({pintor ? pintor->transform().map(p) : p, texto, visivel});
    }
    Type type() const override { return QPaintEngine::User; }

   private:
    TelaGravada& tela_;
  };
  mutable Motor motor_{*this};
};
