// SPDX-License-Identifier: GPL-3.0-or-later
// The one guard at the framework's boundary: no exception leaves the handling of an event, in
// Qt's event loop or in the layer's own handlers; each goes to Application->HandleException.
#pragma once

#include <memory>

class QApplication;

// Qt's application, with the guard around the handling of every event: keys, paste, paint,
// timers, accessibility, the input method, and the events dispatched inside a sort's progress
// reports. argc and argv must outlive it, as Qt keeps references to them.
std::unique_ptr<QApplication> MakeGuardedApplication(int& argc, char** argv);
