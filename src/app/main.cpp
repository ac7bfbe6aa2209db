// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppMain.h"
#include "vcl/Application.h"

// Shuts Application down only after AppMain returns, keeping its exit code.
int main() {
  const int exitCode = AppMain();
  Application->Shutdown();
  return exitCode;
}
