// The window's description: geometry, captions, fonts, tab order and initial contents.
#pragma once

#include <array>

#include "vcl/Controls.h"

namespace form2 {

struct Bounds {
  int left, top, width, height;
};

struct ButtonDescription {
  Bounds bounds;
  const char16_t* caption;
  int tabOrder;
};

struct EditDescription {
  Bounds bounds;
  int tabOrder;
  const char16_t* lines;  // each line followed by a line break
};

inline constexpr const char16_t* Caption = u"Form2";
inline constexpr int ClientWidth = 384;
inline constexpr int ClientHeight = 381;
inline const TFont Font{u"Tahoma", -11};

inline constexpr ButtonDescription Button1{{279, 254, 97, 49}, u"Integer排序", 0};
inline constexpr ButtonDescription Button2{{279, 203, 97, 45}, u"Short排序", 1};
inline constexpr ButtonDescription Button3{{279, 8, 97, 51}, u"Strings排序", 2};

inline constexpr Bounds StatusBar1{0, 362, 384, 19};
inline constexpr std::array<int, 3> StatusPanelWidths{50, 50, 50};

inline constexpr EditDescription Memo1{
    {9, 203, 256, 153}, 4, u"2\n5\n1\n7\n6\n5\n4\n9\n10\n3\n3\n"};
inline constexpr EditDescription RichEdit1{
    {8, 8, 257, 185}, 5, u"RichEdit1\n5556\n1883\n8822\n1555\njusskkf\noi\nDP\naKKOO\nppp\nMM\n"};
inline const TFont RichEdit1Font{u"Tahoma", -11, TFontCharset::ChineseBig5};

}  // namespace form2
