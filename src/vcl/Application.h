// The application object: owns Qt's application and the message loop.
#pragma once

#include "Classes.h"

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Dispatches the pending events and returns without waiting for more. Does nothing when no Qt
  // application exists, so code that reports progress also runs in plain programs.
  void ProcessMessages();
};

// The one application object; it exists for the program's whole run.
extern TApplication* Application;
