// SPDX-License-Identifier: GPL-3.0-or-later
// What an editor's copies offer other programs, at any size: its bytes, converted only when a
// program asks for text. Internal to the layer.
#pragma once

#include <QByteArray>
#include <functional>
#include <string>
#include <string_view>

class QMimeData;
class QObject;

// What a copy puts on the clipboard (or, on X11, offers as the selection) for bytes, UTF-8 as the
// editor keeps them: a program that asks for UTF-8 gets them as they are, shared rather than
// copied at each request; they are turned into text only for one that asks for text. Copying
// ten million lines thus converts nothing.
QMimeData* OfferedText(QByteArray bytes);
QMimeData* OfferedText(std::string bytes);

// What X11 offers other programs as the selection while source's text is selected: the selected
// bytes are read, and converted, only when a program asks for them, as the owner of the
// selection answers with what is selected at that moment. selected gives them, as the editor
// holds them then.
QMimeData* OfferedSelection(QObject* source, std::function<std::string_view()> selected);
