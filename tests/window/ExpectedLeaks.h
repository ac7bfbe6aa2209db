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
// told to expect that block of that one object, and nothing else; the block is made when the
// object is first guarded, as an editor is in its constructor:
//
//   Direct leak of 16 byte(s) in 1 object(s) allocated from:
//     #0 operator new(unsigned long)
//     #1 QtSharedPointer::ExternalRefCountData::getAndRef(QObject const*) (libQt6Core.so.6)
//     #2 QObject::installEventFilter(QObject*) (libQt6Core.so.6)
//     #3 (libQt6Widgets.so.6+0x252425)
//     #4 QsciScintillaBase::QsciScintillaBase(QWidget*)
//     #5 QsciScintilla::QsciScintilla(QWidget*)
//     #6 TPlainTextEditor::TPlainTextEditor() src/vcl/editor/PlainTextEditor.cpp:82
//
// and a context menu's and its actions' in the menu's key handling, or when Scintilla makes them:
//
//     #1 QtSharedPointer::ExternalRefCountData::getAndRef(QObject const*) (libQt6Core.so.6)
//     #2 (libQt6Widgets.so.6+0x321414)
//     #3 QMenu::keyPressEvent(QKeyEvent*)
//   or
//     #2 QtWidgetsActionPrivate::setMenu(QObject*) (libQt6Widgets.so.6)
//     #3 (libQt6Widgets.so.6+0x31bfd5)
//     #4 QsciScintilla::createStandardContextMenu()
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
