// SPDX-License-Identifier: GPL-3.0-or-later
// The window's description: geometry, anchors, captions, fonts, tab order, what assistive
// technology says of each control, and initial contents.
#pragma once

#include <array>

#include "vcl/Controls.h"

namespace form2 {

struct Bounds {
  int left, top, width, height;
};

// What a screen reader says of a control: its name, and on request its description. A null name
// leaves the control named by its caption.
struct Accessibility {
  const char16_t* name;
  const char16_t* description;
};

struct ButtonDescription {
  Bounds bounds;
  TAnchors anchors;
  const char16_t* caption;
  int tabOrder;
  Accessibility accessibility;
};

struct EditDescription {
  Bounds bounds;
  TAnchors anchors;
  int tabOrder;
  const char16_t* lines;  // each line followed by a line break
  Accessibility accessibility;
};

struct StatusBarDescription {
  Bounds bounds;
  Accessibility accessibility;
  std::array<int, 3> panelWidths;
  std::array<const char16_t*, 3> panelNames;  // what a screen reader calls each panel
};

inline constexpr const char16_t* Caption = u"Form2";
inline constexpr int ClientWidth = 384;
inline constexpr int ClientHeight = 381;
inline const TFont Font{u"Tahoma", -11};

// When the window grows, the extra room goes to the editors: both take the extra width, the rich
// edit on top takes the extra height, and the memo below it moves down with the bottom edge, so
// the gap between them stays as designed. The buttons keep their places beside the editor they
// sort: Button3 beside the rich edit's top, Button1 and Button2 beside the memo. Anchors keep
// distances to single edges, so two stacked editors cannot share the extra height.
// The window shrinks no further than where two controls would overlap or an editor would be shorter
// than this, in either direction: about three lines of text.
inline constexpr int SmallestEditorExtent = 40;

inline constexpr TAnchors BesideRichEdit{TAnchorKind::Top, TAnchorKind::Right};
inline constexpr TAnchors BesideMemo{TAnchorKind::Right, TAnchorKind::Bottom};

inline constexpr ButtonDescription Button1{
    {279, 254, 97, 49},
    BesideMemo,
    u"Integer排序",
    0,
    {nullptr, u"Sorts the numbers as 32-bit integers, ascending"}};
inline constexpr ButtonDescription Button2{
    {279, 203, 97, 45},
    BesideMemo,
    u"Short排序",
    1,
    {nullptr, u"Sorts the numbers as 16-bit integers, descending"}};
inline constexpr ButtonDescription Button3{
    {279, 8, 97, 51},
    BesideRichEdit,
    u"Strings排序",
    2,
    {nullptr, u"Sorts the text lines by their UTF-16 code units, ascending"}};

inline constexpr StatusBarDescription StatusBar1{
    {0, 362, 384, 19},
    {u"Status",
     u"The first two panels show how many lines the last sort took and how long; the third shows "
     u"the progress of a sort"},
    {50, 50, 50},
    {u"Lines sorted", u"Time taken", u"Sort progress"}};

inline constexpr EditDescription Memo1{
    {9, 203, 256, 153},
    {TAnchorKind::Left, TAnchorKind::Right, TAnchorKind::Bottom},
    4,
    u"2\n5\n1\n7\n6\n5\n4\n9\n10\n3\n3\n",
    {u"Numbers", u"The numbers to sort, one per line; Integer排序 and Short排序 sort them"}};
inline constexpr EditDescription RichEdit1{
    {8, 8, 257, 185},
    {TAnchorKind::Left, TAnchorKind::Top, TAnchorKind::Right, TAnchorKind::Bottom},
    5,
    u"RichEdit1\n5556\n1883\n8822\n1555\njusskkf\noi\nDP\naKKOO\nppp\nMM\n",
    {u"Text lines", u"The text lines to sort, one per line; Strings排序 sorts them"}};
inline const TFont RichEdit1Font{u"Tahoma", -11, TFontCharset::ChineseBig5};

}  // namespace form2
