// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a picture of the window after its three commands ran: window-screenshot OUTPUT.png
#include <QTimer>
#include <cstdio>

#include "app/HeapSortM.h"
#include "vcl/Application.h"

// Clicks the form's three buttons in turn, grabs the window as an image and writes it to the given
// path, exiting with 0 when saved, 1 when not and 2 on wrong usage.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  bool saved = false;
  Application->Initialize();
  Application->CreateForm(&Form2);
  // A zero delay still waits for the event loop, so the clicks happen inside Run, while the
  // captured locals are alive.
  QTimer::singleShot(0, [&] {
    for (TButton* button : {Form2->Button1, Form2->Button2, Form2->Button3}) {
      button->Click();
    }
    Application->ProcessMessages();
    saved = Form2->Widget()->grab().save(output);
    Form2->Close();
  });
  Application->Run();
  Application->Shutdown();
  if (!saved) std::fprintf(stderr, "could not write %s\n", argv[1]);
  return saved ? 0 : 1;
}
