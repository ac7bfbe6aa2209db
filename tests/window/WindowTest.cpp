// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/FormDescription.h"
#include "support/WorkedExample.h"
#include "window/WindowFixture.h"

namespace {

class Window : public WindowFixture {
 protected:
  // Resizes the window and lets it lay its controls out at the new size.
  void Resize(QSize size) const {
    form_->SetClientSize(size.width(), size.height());
    Application->ProcessMessages();  // a shown window takes its new size from the event queue
  }

  // What is wrong with the layout as it stands: controls outside the window or over each other,
  // editors smaller than the window promises; empty when nothing is.
  std::vector<std::string> LayoutFaults() const {
    const TControl* controls[] = {form_->Button1,    form_->Button2, form_->Button3,
                                  form_->StatusBar1, form_->Memo1,   form_->RichEdit1};
    const QRect client = form_->Widget()->rect();
    std::vector<std::string> faults;
    for (const TControl* editor : {controls[4], controls[5]}) {
      const QSize size = editor->Widget()->size();
      if (std::min(size.width(), size.height()) < form2::SmallestEditorExtent) {
        faults.push_back("an editor too small");
      }
    }
    for (size_t a = 0; a < std::size(controls); ++a) {
      const QRect placed = controls[a]->Widget()->geometry();
      if (!client.contains(placed)) faults.push_back("control " + std::to_string(a) + " outside");
      for (size_t b = a + 1; b < std::size(controls); ++b) {
        if (placed.intersects(controls[b]->Widget()->geometry())) {
          faults.push_back(std::to_string(a) + " and " + std::to_string(b) + " overlap");
        }
      }
    }
    return faults;
  }
};
const std::vector<std::u16string> InitialTextLines = {u"RichEdit1", u"5556",    u"1883", u"8822",
                                                      u"1555",      u"jusskkf", u"oi",   u"DP",
                                                      u"aKKOO",     u"ppp",     u"MM"};

TEST_F(Window, StartsWithItsDescribedContents) {
  EXPECT_EQ(form_->Widget()->windowTitle(), QStringLiteral("Form2"));
  EXPECT_EQ(form_->Widget()->size(), QSize(384, 381));
  EXPECT_EQ(MemoLines(), worked_example::AsLines(worked_example::Values()));
  EXPECT_EQ(RichEditLines(), InitialTextLines);
  ASSERT_EQ(form_->StatusBar1->Panels()->Count(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(PanelText(k).IsEmpty()) << k;
  EXPECT_EQ(form_->Button1->Caption(), UnicodeString(u"Integer排序"));
  EXPECT_EQ(form_->Button2->Caption(), UnicodeString(u"Short排序"));
  EXPECT_EQ(form_->Button3->Caption(), UnicodeString(u"Strings排序"));
}

TEST_F(Window, PlacesControlsAsDescribed) {
  const std::pair<const TControl*, QRect> placed[] = {
      {form_->Button1, {279, 254, 97, 49}}, {form_->Button2, {279, 203, 97, 45}},
      {form_->Button3, {279, 8, 97, 51}},   {form_->Memo1, {9, 203, 256, 153}},
      {form_->RichEdit1, {8, 8, 257, 185}}, {form_->StatusBar1, {0, 362, 384, 19}},
  };
  for (const auto& [control, bounds] : placed) EXPECT_EQ(control->Widget()->geometry(), bounds);

  // The focus chain, from Button1 on, passes the editors' inner widgets too: keep ours.
  const std::vector<const QWidget*> tabOrder = {form_->Button1->Widget(), form_->Button2->Widget(),
                                                form_->Button3->Widget(), form_->Memo1->Widget(),
                                                form_->RichEdit1->Widget()};
  std::vector<const QWidget*> chain = {tabOrder[0]};
  for (const QWidget* w = tabOrder[0]->nextInFocusChain(); w != tabOrder[0];
       w = w->nextInFocusChain()) {
    if (std::find(tabOrder.begin(), tabOrder.end(), w) != tabOrder.end()) chain.push_back(w);
  }
  EXPECT_EQ(chain, tabOrder);
  EXPECT_EQ(form_->Memo1->Widget()->font().pixelSize(), 11);
  EXPECT_EQ(form_->RichEdit1->Widget()->font().pixelSize(), 11);
}

TEST_F(Window, StatusBarStaysOnTheBottomEdgeAndItsLastPanelReachesTheRight) {
  Resize({500, 450});
  EXPECT_EQ(form_->StatusBar1->Widget()->geometry(), QRect(0, 431, 500, 19));
  const auto labels = form_->StatusBar1->Widget()->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 3);
  EXPECT_EQ(labels[0]->width(), 50);
  EXPECT_EQ(labels[1]->width(), 50);
  EXPECT_EQ(labels[2]->geometry().right(), 499);
}

TEST_F(Window, AGrownWindowGivesTheEditorsTheRoomAndKeepsTheButtonsBesideThem) {
  form_->SetClientSize(600, 500);  // 216 wider, 119 taller
  Application->ProcessMessages();
  const std::pair<const TControl*, QRect> placed[] = {
      {form_->RichEdit1, {8, 8, 473, 304}},    // wider and taller
      {form_->Memo1, {9, 322, 472, 153}},      // wider, down with the bottom edge
      {form_->Button3, {495, 8, 97, 51}},      // beside the rich edit's top
      {form_->Button2, {495, 322, 97, 45}},    // beside the memo
      {form_->Button1, {495, 373, 97, 49}},    //
      {form_->StatusBar1, {0, 481, 600, 19}},  // along the bottom
  };
  for (const auto& [control, bounds] : placed) EXPECT_EQ(control->Widget()->geometry(), bounds);

  // Back at the starting size, every control is where it started.
  form_->SetClientSize(384, 381);
  Application->ProcessMessages();
  EXPECT_EQ(form_->RichEdit1->Widget()->geometry(), QRect(8, 8, 257, 185));
  EXPECT_EQ(form_->Memo1->Widget()->geometry(), QRect(9, 203, 256, 153));
  EXPECT_EQ(form_->Button1->Widget()->geometry(), QRect(279, 254, 97, 49));
}

// Sizes below the smallest the window allows come out as that smallest size, in either direction.
TEST_F(Window, NoTwoControlsOverlapAndAllStayInsideAtAnySizeTheWindowAllows) {
  const QSize sizes[] = {{384, 381}, {385, 382}, {384, 900}, {1200, 381}, {1920, 1080},
                         {1, 1},     {60, 60},   {250, 200}, {1, 381},    {384, 1}};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    Resize(size);
    EXPECT_EQ(form_->Widget()->size(), size.expandedTo(form_->Widget()->minimumSize()));
    EXPECT_EQ(LayoutFaults(), std::vector<std::string>());
  }
}

// The other half of the limit: the window shrinks as far as the layout holds. Were its limit
// lifted, a pixel less in either direction would put two controls over each other or make an
// editor too small.
TEST_F(Window, ShrinksUntilOnePixelLessWouldBreakTheLayout) {
  const QSize smallest = form_->Widget()->minimumSize();
  EXPECT_EQ(smallest, QSize(168, 237));
  form_->Widget()->setMinimumSize(0, 0);
  for (const QSize less : {smallest - QSize(1, 0), smallest - QSize(0, 1)}) {
    SCOPED_TRACE(testing::Message() << less.width() << " x " << less.height());
    Resize(smallest);
    EXPECT_EQ(LayoutFaults(), std::vector<std::string>());
    Resize(less);
    EXPECT_NE(LayoutFaults(), std::vector<std::string>());
  }
}

TEST_F(Window, ProgressTextFitsItsPanel) {
  form_->StatusBar1->Panels()->Items(2)->SetText(u"3:    11      0");
  const auto labels = form_->StatusBar1->Widget()->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 3);
  EXPECT_EQ(labels[2]->text(), QStringLiteral("3:    11      0"));
  EXPECT_GE(labels[2]->contentsRect().width(), labels[2]->sizeHint().width());
}

}  // namespace
