// SPDX-License-Identifier: GPL-3.0-or-later
// An editor's traffic with the clipboard at any size: copies that convert their text only when
// another program asks for it, and pastes written in slices while the window goes on answering.
// Internal to the layer.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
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

// Whether source holds Scintilla's rectangular selection, which the editor pastes as a block.
bool IsRectangular(const QMimeData& source);

// The text source offers for a paste. Raises Exception when it says it holds text but delivers
// none (a clipboard too large for Qt to transfer gives an empty text): pasting that would delete
// the selection and put nothing in its place.
QString TextToPaste(const QMimeData& source);

// Calls write with the UTF-8 of text in slices of at most about sliceUnits code units, each
// break (CR LF, CR, LF) written as LF, as the editor keeps them; calls between before each slice
// but the first. No slice ends inside a surrogate pair or a CR LF.
void ForEachPasteSlice(const QString& text, std::size_t sliceUnits,
                       const std::function<void(std::string_view slice)>& write,
                       const std::function<void()>& between);
// The same for bytes another program gave, UTF-8 or not, written as they are but for the
// breaks; no slice ends inside a CR LF.
void ForEachPasteSlice(std::string_view bytes, std::size_t sliceBytes,
                       const std::function<void(std::string_view slice)>& write,
                       const std::function<void()>& between);
