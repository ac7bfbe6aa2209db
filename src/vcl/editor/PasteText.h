// SPDX-License-Identifier: GPL-3.0-or-later
// What a paste takes from the clipboard, and how it is cut into slices that the editor takes in
// while the window goes on answering. Pure functions but for reading the clipboard's data.
// Internal to the layer.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <string_view>

class QMimeData;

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
