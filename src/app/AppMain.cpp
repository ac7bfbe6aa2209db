#include "app/AppMain.h"

#include "app/HeapSortM.h"
#include "vcl/Application.h"

int AppMain() {
  try {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(&Form2);
    Application->Run();
  } catch (const Exception& error) {
    Application->ShowException(error);
  } catch (...) {
    Application->ShowException(Exception(u""));
  }
  return 0;
}
