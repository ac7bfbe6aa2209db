// SPDX-License-Identifier: GPL-3.0-or-later
// Queues a mouse click the way the window system delivers one, so that a burst of clicks waits in
// the window system's queue and reaches the window only when it next processes its messages.
#pragma once

#include "vcl/Button.h"
#include "vcl/Form.h"

// Queues a left-button press and release on the centre of button, a control of form. Nothing
// happens until the application processes its events.
void QueueClick(TForm& form, TButton* button);
