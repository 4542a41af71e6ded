#pragma once
// What the widget tests share of controls/: the offscreen application,
// the build folder for images to look at, and small in-memory datasets.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <memory>

#include "data/VTClientDataset.h"
#include "tests/data/TestDatabase.h"  // PrintTo for QString in failure messages

namespace ctltest {

// Creates the QApplication once (offscreen unless QT_QPA_PLATFORM says
// otherwise).
void EnsureApp();

// The base of widget fixtures: the application exists before the fixture's
// members (widgets) are made, also when ctest runs one test per process.
class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() { EnsureApp(); }
};

// Where tests leave files to be looked at (the build folder).
QString BuildDir();

// An in-memory dataset of `rows` receivables: SELECIONADO (integer marked
// "BOOLEAN", 0 or 1 alternating, row 3 holds 2), ID (key), NUMERO (text),
// VALOR (money), VENCTO (date), PAGO (Boolean), at the first record.
std::unique_ptr<TVTClientDataSet> Receivables(int rows);

// The colour of the pixel at (x, y) of an image.
inline QRgb Pixel(const QImage& image, int x, int y) {
  return image.pixel(x, y);
}

}  // namespace ctltest
