// SPDX-License-Identifier: GPL-3.0-or-later
// The window as assistive technology and the keyboard meet it: the accessibility tree's names,
// roles and descriptions, the progress panel's text and its one announcement per command, the
// editors' busy state as it is announced, and the focus chain that Tab follows.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <optional>
#include <vector>

#include "support/MessagePumpProbe.h"
#include "support/TestLines.h"
#include "window/WindowFixture.h"

namespace {

// Accessibility switched on as a screen reader switches it on, with every update event recorded
// instead of sent to the desktop.
class Accessibility : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    Events().clear();
    QAccessible::installUpdateHandler(&Record);
    PlatformAccessibility()->setActive(true);
  }

  void TearDown() override {
    PlatformAccessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    WindowFixture::TearDown();
  }

  struct Event {
    QAccessible::Event type;
    const QObject* object;
    // For a change of the read-only state: the state that assistive technology reads then.
    std::optional<bool> readOnly;
  };

  // The read-only states announced for editor so far, in turn.
  static std::vector<bool> AnnouncedReadOnly(const TControl* editor) {
    std::vector<bool> states;
    for (const Event& e : Events()) {
      if (e.object == editor->Widget() && e.readOnly) states.push_back(*e.readOnly);
    }
    return states;
  }

  // Events of type about object recorded so far.
  static int CountEvents(QAccessible::Event type, const QObject* object) {
    return static_cast<int>(std::count_if(Events().begin(), Events().end(), [&](const Event& e) {
      return e.type == type && e.object == object;
    }));
  }

  static QAccessibleInterface* Interface(const QWidget* widget) {
    return QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
  }

  // The label that shows status panel index.
  QLabel* PanelView(int index) const {
    const auto labels = form_->StatusBar1->Widget()->findChildren<QLabel*>();
    return labels.at(index);
  }

  // The update handler is a plain function: the recorded events live beside it.
  static std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
  }

 private:
  static QPlatformAccessibility* PlatformAccessibility() {
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
  }

  static void Record(QAccessibleEvent* event) {
    std::optional<bool> readOnly;
    if (event->type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().readOnly) {
      readOnly = event->accessibleInterface()->state().readOnly;
    }
    Events().push_back({event->type(), event->object(), readOnly});
  }
};

TEST_F(Accessibility, EveryControlHasANameARoleAndADescriptionInTheWindowsTree) {
  struct Heard {
    const char* control;
    const QWidget* widget;
    QString name;
    QAccessible::Role role;
    QString description;
  };
  const Heard heard[] = {
      {"Button1", form_->Button1->Widget(), u"Integer排序"_qs, QAccessible::PushButton,
       u"Sorts the numbers as 32-bit integers, ascending"_qs},
      {"Button2", form_->Button2->Widget(), u"Short排序"_qs, QAccessible::PushButton,
       u"Sorts the numbers as 16-bit integers, descending"_qs},
      {"Button3", form_->Button3->Widget(), u"Strings排序"_qs, QAccessible::PushButton,
       u"Sorts the text lines by their UTF-16 code units, ascending"_qs},
      {"StatusBar1", form_->StatusBar1->Widget(), u"Status"_qs, QAccessible::StatusBar,
       u"The first two panels show how many lines the last sort took and how long; the third "
       u"shows the progress of a sort"_qs},
      {"Memo1", form_->Memo1->Widget(), u"Numbers"_qs, QAccessible::EditableText,
       u"The numbers to sort, one per line; Integer排序 and Short排序 sort them"_qs},
      {"RichEdit1", form_->RichEdit1->Widget(), u"Text lines"_qs, QAccessible::EditableText,
       u"The text lines to sort, one per line; Strings排序 sorts them"_qs},
  };
  const QAccessibleInterface* window = Interface(form_->Widget());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window) << "heard as filler, not as the window";
  for (const Heard& expected : heard) {
    SCOPED_TRACE(expected.control);
    QAccessibleInterface* control = Interface(expected.widget);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parent()->object(), form_->Widget()) << "a child of the window's node";
    EXPECT_GE(window->indexOfChild(control), 0);
    EXPECT_EQ(control->text(QAccessible::Name), expected.name);
    EXPECT_EQ(control->role(), expected.role);
    EXPECT_EQ(control->text(QAccessible::Description), expected.description);
  }

  const QString panelNames[] = {u"Lines sorted"_qs, u"Time taken"_qs, u"Sort progress"_qs};
  QAccessibleInterface* bar = Interface(form_->StatusBar1->Widget());
  ASSERT_EQ(bar->childCount(), 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    QAccessibleInterface* panel = bar->child(k);
    EXPECT_EQ(panel->object(), PanelView(k));
    EXPECT_EQ(panel->role(), QAccessible::StaticText);
    EXPECT_EQ(panel->text(QAccessible::Name), panelNames[k]) << "an empty panel says its name only";
  }
}

TEST_F(Accessibility, TheProgressPanelSaysItsTextAndASortIsAnnouncedOnceWhenItEnds) {
  constexpr int Count = 20000;  // enough for reports in every phase
  const QLabel* progress = PanelView(2);
  QAccessibleInterface* panel = Interface(progress);

  for (int run = 1; run <= 2; ++run) {  // the second run ends on the same text as the first
    SCOPED_TRACE(run);
    SetLines(form_->Memo1->Lines(), test_lines::Numbers(Count));
    Events().clear();
    int announcedDuringTheSort = 0;
    bool heardWhatIsShownEveryTime = true;  // the label redraws at most every 30 ms
    MessagePumpProbe probe(form_->StatusBar1->Panels()->Items(2), [&] {
      announcedDuringTheSort += CountEvents(QAccessible::NameChanged, progress);
      heardWhatIsShownEveryTime &=
          panel->text(QAccessible::Name) == u"Sort progress: "_qs + progress->text();
    });
    Click(form_->Button1);

    EXPECT_GT(probe.Seen().size(), 10u) << "the sort reported its progress";
    EXPECT_EQ(announcedDuringTheSort, 0) << "progress reports are not announced";
    EXPECT_TRUE(heardWhatIsShownEveryTime);
    EXPECT_EQ(CountEvents(QAccessible::NameChanged, progress), 1) << "one announcement at the end";
    const QString last = PanelText(2).ToQString();
    EXPECT_TRUE(last.startsWith(u"3:"_qs)) << last.toStdString();
    EXPECT_EQ(progress->text(), last) << "the announced text is the one shown";
    EXPECT_EQ(panel->text(QAccessible::Name), u"Sort progress: "_qs + last);
    EXPECT_EQ(panel->text(QAccessible::Value), last);
  }

  // A command that leaves the panel as it was announces nothing.
  form_->Memo1->Lines()->Clear();
  Events().clear();
  Click(form_->Button1);
  EXPECT_EQ(CountEvents(QAccessible::NameChanged, progress), 0);
}

// When a command has finished, the first two panels say what it did, within their width, and a
// screen reader hears it once.
TEST_F(Accessibility, AFinishedSortSaysHowManyLinesItSortedAndHowLongItTook) {
  EXPECT_TRUE(PanelText(0).IsEmpty());
  EXPECT_TRUE(PanelText(1).IsEmpty());
  Events().clear();
  Click(form_->Button1);
  EXPECT_EQ(PanelText(0).ToQString(), u"11"_qs);
  const QString taken = PanelText(1).ToQString();
  EXPECT_TRUE(QRegularExpression(u"^\\d\\.\\d\\d s$"_qs).match(taken).hasMatch())
      << taken.toStdString();
  const QString names[] = {u"Lines sorted: "_qs, u"Time taken: "_qs};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const QLabel* view = PanelView(k);
    EXPECT_EQ(Interface(view)->text(QAccessible::Name), names[k] + PanelText(k).ToQString());
    EXPECT_EQ(view->text(), PanelText(k).ToQString()) << "what is heard is what is shown";
    EXPECT_EQ(CountEvents(QAccessible::NameChanged, view), 1) << "one announcement";
    EXPECT_LE(view->fontMetrics().horizontalAdvance(view->text()), view->contentsRect().width())
        << view->text().toStdString() << " does not fit its panel";
  }
}

// A screen reader hears the text a sort writes back, and what the user types, as changes of the
// editor's text; only while none listens may the editor leave them untold.
TEST_F(Accessibility, TextChangesAreToldWhileAScreenReaderListens) {
  const auto told = [] {
    return std::count_if(Events().begin(), Events().end(), [](const Event& e) {
      return e.type == QAccessible::TextInserted || e.type == QAccessible::TextUpdated;
    });
  };
  form_->RichEdit1->Lines()->SetText(u"b\r\na\r\n");
  Events().clear();
  Click(form_->Button3);
  EXPECT_GE(told(), 1) << "the sort's write-back";
  EXPECT_EQ(RichEditLines(), (std::vector<std::u16string>{u"a", u"b"}));

  Events().clear();
  QTest::keyClicks(form_->RichEdit1->Widget(), QStringLiteral("x"));
  EXPECT_GE(told(), 1) << "a typed character";
}

// A screen reader is told when an editor turns busy (read-only) and when it is editable again,
// not only answered when it asks; a state that does not change (busy nested in busy) is not told
// again.
TEST_F(Accessibility, AnEditorAnnouncesWhenItTurnsBusyAndWhenItIsEditableAgain) {
  {
    const TBusy busy(*form_->Memo1);
    { const TBusy nested(*form_->Memo1); }
    EXPECT_EQ(AnnouncedReadOnly(form_->Memo1), std::vector<bool>{true});
  }
  EXPECT_EQ(AnnouncedReadOnly(form_->Memo1), (std::vector<bool>{true, false}));

  // A command: busy by its first progress report, editable again when it ends; the other editor
  // is told nothing.
  SetLines(form_->Memo1->Lines(), test_lines::Numbers(5000));
  Events().clear();
  std::vector<bool> heardByTheFirstReport;
  MessagePumpProbe probe(form_->StatusBar1->Panels()->Items(2), [&] {
    if (heardByTheFirstReport.empty()) heardByTheFirstReport = AnnouncedReadOnly(form_->Memo1);
  });
  Click(form_->Button1);
  EXPECT_EQ(heardByTheFirstReport, std::vector<bool>{true});
  const std::vector<bool> heard = AnnouncedReadOnly(form_->Memo1);
  ASSERT_FALSE(heard.empty());
  EXPECT_FALSE(heard.back()) << "the last state told is editable";
  EXPECT_TRUE(AnnouncedReadOnly(form_->RichEdit1).empty());
}

class Keyboard : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    QApplication::setActiveWindow(form_->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Widget(), 5000))
        << "the window never became active";
  }
};

TEST_F(Keyboard, TabFollowsTheTabOrderFromTheButtonsIntoTheMemo) {
  const std::vector<const TControl*> order = {form_->Button1, form_->Button2, form_->Button3,
                                              form_->Memo1};
  form_->Button1->Widget()->setFocus(Qt::TabFocusReason);
  for (size_t k = 0; k < order.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(order[k]->Widget()->hasFocus());
    if (k + 1 < order.size()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  for (const TControl* button : {form_->Button1, form_->Button2, form_->Button3}) {
    EXPECT_EQ(button->Widget()->focusPolicy(), Qt::StrongFocus);
  }
}

TEST_F(Keyboard, SpaceReturnAndEnterPressTheFocusedButton) {
  const std::pair<Qt::Key, const char*> keys[] = {
      {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}};
  for (const auto& [key, name] : keys) {
    SCOPED_TRACE(name);
    SetLines(form_->Memo1->Lines(), {u"3", u"1", u"2"});
    form_->Button1->Widget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->Button1->Widget(), key);
    EXPECT_EQ(MemoLines(), (std::vector<std::u16string>{u"1", u"2", u"3"}));
  }
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
