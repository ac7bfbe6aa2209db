// SPDX-License-Identifier: GPL-3.0-or-later
// The window painted while threads cannot be had:
//   paint_threads_probe creation|allocations
// After the layer's start-up, shows the form and repaints it, with its text lines long enough for
// the editor's scroll bar, while no thread can be created (creation) or while every allocation
// made on another thread fails (allocations). Qt's raster engine spreads large fills over threads
// of its own. Prints "painted" once the paint has ended; a call of std::terminate prints
// "terminate" on standard error before the abort.
#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "FailingMalloc.h"
#include "app/HeapSortM.h"
#include "vcl/Application.h"

namespace {

// A fill tall enough for Qt to split it among threads, in a gradient, which takes the general
// blending path rather than a plain memory fill.
void PaintTallGradient() {
  QImage image(64, 4096, QImage::Format_ARGB32_Premultiplied);
  QLinearGradient gradient(0, 0, 0, image.height());
  gradient.setColorAt(0, QColor(0, 0, 255, 128));
  gradient.setColorAt(1, QColor(255, 0, 0, 200));
  QPainter painter(&image);
  painter.fillRect(image.rect(), gradient);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view failure = argc == 2 ? argv[1] : "";
  if (failure != "creation" && failure != "allocations") {
    std::fprintf(stderr, "usage: %s creation|allocations\n", argv[0]);
    return 2;
  }
  std::set_terminate([] {
    std::fputs("terminate\n", stderr);
    std::abort();
  });
  Application->Initialize();
  Application->CreateForm(&Form2);
  std::string lines;
  for (int k = 0; k < 2000; ++k) lines += "line " + std::to_string(k) + '\n';
  Form2->RichEdit1->SetUtf8Lines(lines);

  if (failure == "creation") {
    FailThreadCreation();
  } else {
    FailAllocationsOffThisThread();
  }
  Form2->Show();
  Form2->Widget()->repaint();
  PaintTallGradient();
  QCoreApplication::processEvents();
  StopFailingThreads();

  std::puts("painted");
  Application->Shutdown();
  return 0;
}
