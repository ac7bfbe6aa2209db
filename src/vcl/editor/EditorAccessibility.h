// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology gets of the editors. Internal to the layer.
#pragma once

// While no assistive technology listens, each editor is offered to it as a plain editable widget
// rather than through QScintilla's text interface, which counts every character up to the caret
// at every change of the caret (half a second at the end of ten million lines). When one starts
// listening, the plain interfaces go and QScintilla's take their place. Call it once the first
// editor exists, so that it is asked before QScintilla's own; later calls do nothing.
void OfferEditorsPlainlyWhileUnheard();
