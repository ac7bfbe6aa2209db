// SPDX-License-Identifier: GPL-3.0-or-later
// What the leak checker is told to expect of Qt when an exception passes through it.
#pragma once

#include <QObject>
#include <QPointer>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define HEAPSORT_LEAK_CHECKER 1
#endif
#endif

// An exception that leaves a key event's handling passes through Qt's key delivery, which is built
// without cleanups for exceptions: a QPointer to the widget there is never destroyed, so the
// widget's weak-reference block (16 bytes, once per widget) is never freed. The leak checker is
// told to expect that block.
inline void ExpectQtKeyDeliveryToKeep(const QObject* widget) {
#ifdef HEAPSORT_LEAK_CHECKER
  QtSharedPointer::ExternalRefCountData* block =
      QtSharedPointer::ExternalRefCountData::getAndRef(widget);
  __lsan_ignore_object(block);
  block->weakref.deref();  // the widget's own reference keeps it
#else
  (void)widget;
#endif
}
