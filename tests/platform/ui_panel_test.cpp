// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface services on real panels: loading, binding by name, events from real
// input, values, rings, attributes, panel state, menus and dialogs.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/panel_fixture.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets/binary_switch.h"

namespace {

// Drives the panel layer from both sides: through program calls that take a panel handle and a
// control number, and through input given to the Qt widgets behind them. recordEvent is registered
// under callback names the forms carry and appends what it gets to the shared list seen; eventsOf
// then picks one control's events in their order of arrival. Tests that send mouse clicks display
// the panel first. The menu test keeps a list of its own, and the table test wraps recordEvent to
// note the current row as well.
struct Seen {
  int panel, control, event, d1, d2;
};
std::vector<Seen> seen;

int recordEvent(int panel, int control, int event, void*, int d1, int d2) {
  seen.push_back({panel, control, event, d1, d2});
  return 0;
}

std::vector<int> eventsOf(int control) {
  std::vector<int> out;
  for (const Seen& s : seen)
    if (s.control == control) out.push_back(s.event);
  return out;
}

class UiPanelTest : public PanelFixture {
 protected:
  // The list is a file-level variable and keeps its entries from one test to the next, so it is
  // emptied before each test of this fixture.
  void SetUp() override {
    PanelFixture::SetUp();
    seen.clear();
  }
};

TEST_F(UiPanelTest, EveryPanelLoadsAndUnknownResourcesOrFilesAreRefused) {
  for (int id = 1; id <= 11; ++id) EXPECT_GT(load(id), 0) << "resource " << id;
  // Each refusal has its own code: resource 12 is one past the last that loads, the second file
  // name is unknown, and 12345 is a parent handle that names no panel although file and resource
  // are good.
  EXPECT_EQ(LoadPanel(0, "Velmo.uir", 12), UIE_NO_RESOURCE);
  EXPECT_EQ(LoadPanel(0, "Other.uir", 1), UIE_FILE);
  EXPECT_EQ(LoadPanel(12345, "Velmo.uir", 1), UIE_BAD_PANEL);
  const int bar = LoadMenuBar(0, "Velmo.uir", 1);
  EXPECT_GT(bar, 0);
  DiscardMenuBar(bar);

  // Handles of discarded panels are dead.
  const int h = load(3);
  DiscardPanel(h);
  EXPECT_FALSE(PanelExists(h));
  EXPECT_EQ(SetCtrlVal(h, 2, "x"), UIE_BAD_PANEL);
}

TEST_F(UiPanelTest, CallbacksAreBoundByNameAndRealClicksBecomeEvents) {
  const int h = load(1);
  // Registered after the panel was loaded: the binding still takes.
  RegisterCallback("cExitCallBack", recordEvent);
  EXPECT_EQ(CtrlCallbackName(h, 10), "cExitCallBack");
  DisplayPanel(h);
  QTest::mouseClick(widgetOf(h, 10), Qt::LeftButton);
  // One click gives two events in a fixed order: the click itself, then the commit.
  EXPECT_EQ(eventsOf(10), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));

  // A control whose name has no function stays unbound.
  EXPECT_EQ(FireCtrlEvent(h, 2, EVENT_COMMIT), UIE_NO_CALLBACK);
  // A control number the panel does not have is told apart from a control that exists but has no
  // function.
  EXPECT_EQ(FireCtrlEvent(h, 999, EVENT_COMMIT), UIE_BAD_CONTROL);
}

TEST_F(UiPanelTest, RightDoubleClickAndMousePositionReachTheCallback) {
  const int h = load(1);
  RegisterCallback("Resetini", recordEvent);
  DisplayPanel(h);
  QWidget* status = widgetOf(h, 40);
  QTest::mouseDClick(status, Qt::RightButton, {}, QPoint(5, 3));
  // Other events of the same gesture may come first, so only the last one is compared.
  const std::vector<int> events = eventsOf(40);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), EVENT_RIGHT_DOUBLE_CLICK);
  const QPoint inPanel = status->mapTo(status->window(), QPoint(5, 3));
  // The vertical position comes first: d1 is y and d2 is x. Both count from the window's corner,
  // not the control's, which is why mapTo converts the point (5, 3) before the comparison.
  EXPECT_EQ(seen.back().d1, inPanel.y());
  EXPECT_EQ(seen.back().d2, inPanel.x());
}

TEST_F(UiPanelTest, UserChangesFireValueChangedThenCommitButProgramChangesFireNothing) {
  const int h = load(1);
  RegisterCallback("sChartOffsetCallBack", recordEvent);
  RegisterCallback("sChartGainCallBack", recordEvent);
  RegisterCallback("sXLabelCallBack", recordEvent);

  // These calls must stay silent, and they also set the starting points for the user's changes
  // below: the numeric at 40 steps to 41, and the switch at 1 goes to 0.
  SetCtrlVal(h, 25, 40);
  SetCtrlVal(h, 26, 2000);
  SetCtrlVal(h, 19, 1);
  EXPECT_TRUE(seen.empty());

  auto* spin = qobject_cast<QSpinBox*>(widgetOf(h, 25));
  ASSERT_NE(spin, nullptr);
  // The step is made on the widget itself, past the layer's own setter, so it counts as the user's
  // change.
  spin->stepUp();
  EXPECT_EQ(eventsOf(25), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
  int value = 0;
  GetCtrlVal(h, 25, value);
  EXPECT_EQ(value, 41);

  auto* ring = qobject_cast<QComboBox*>(widgetOf(h, 26));
  ASSERT_NE(ring, nullptr);
  // Qt emits this signal when a user picks an item and not when a program sets the index, so
  // emitting it by hand stands for a user's choice.
  ring->activated(0);
  EXPECT_EQ(eventsOf(26), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));

  auto* sw = qobject_cast<BinarySwitch*>(widgetOf(h, 19));
  ASSERT_NE(sw, nullptr);
  DisplayPanel(h);
  // The switch is built from inner buttons, and the click has to land on one of them; the first
  // moves it from 1 to 0.
  QTest::mouseClick(sw->findChildren<QAbstractButton*>().first(), Qt::LeftButton);
  GetCtrlVal(h, 19, value);
  EXPECT_EQ(value, 0);
  const std::vector<int> events = eventsOf(19);
  // The click may be reported ahead of the change, so only the last two events are compared.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], EVENT_VAL_CHANGED);
  EXPECT_EQ(events.back(), EVENT_COMMIT);
}

TEST_F(UiPanelTest, CloseBoxAsksThePanelCallbackAndTheWindowStaysUntilItActs) {
  const int h = load(1);
  RegisterCallback("pMonitorCallBack", recordEvent);
  DisplayPanel(h);
  // close() sends the widget the same close event as the box in the title bar. The callback here
  // only records, so the window has to stay visible.
  uiimpl::findPanel(h)->widget->close();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].event, EVENT_CLOSE);
  // An event of the panel itself carries control number 0.
  EXPECT_EQ(seen[0].control, 0);
  EXPECT_TRUE(PanelVisible(h));
}

TEST_F(UiPanelTest, FocusChangesBecomeGotAndLostFocusEvents) {
  const int h = load(1);
  RegisterCallback("sChartOffsetCallBack", recordEvent);
  DisplayPanel(h);
  // Qt gives a widget the keyboard focus only within the active window, so the window is activated
  // before setFocus.
  QApplication::setActiveWindow(uiimpl::findPanel(h)->widget);
  QWidget* spin = widgetOf(h, 25);
  spin->setFocus();
  // Moving the focus to another control is what makes control 25 lose it.
  widgetOf(h, 22)->setFocus();
  QApplication::processEvents();
  const std::vector<int> events = eventsOf(25);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], EVENT_GOT_FOCUS);
  EXPECT_EQ(events[1], EVENT_LOST_FOCUS);
}

TEST_F(UiPanelTest, TimerTicksAtItsIntervalOnceThePanelIsShown) {
  const int h = load(1);
  RegisterCallback("timeTickCallBack", recordEvent);
  // The interval is in seconds: 0.01 is a tick every 10 ms.
  SetCtrlAttribute(h, 50, ATTR_TIMER_INTERVAL, 0.01);
  DisplayPanel(h);
  // Stops at the third tick, after about 30 ms, and otherwise gives up after some two seconds,
  // which leaves room for a slow machine. qWait keeps the event loop running; without it no timer
  // would fire.
  for (int waited = 0; waited < 2000 && eventsOf(50).size() < 3; waited += 10) QTest::qWait(10);
  const std::vector<int> ticks = eventsOf(50);
  EXPECT_GE(ticks.size(), 3u);
  for (int e : ticks) EXPECT_EQ(e, EVENT_TIMER_TICK);
}

TEST_F(UiPanelTest, RingsHoldLabelledIntegerValues) {
  const int h = load(1);
  int count = 0;
  GetNumListItems(h, 26, count);
  EXPECT_EQ(count, 6);
  // Index -1 appends, so 8000 lands at index 6 behind the form's six items. Inserting 7000 at
  // index 6 then pushes it to 7, and the two lookups below expect just that.
  InsertListItem(h, 26, -1, "8k", 8000);
  InsertListItem(h, 26, 6, "7k", 7000);
  GetNumListItems(h, 26, count);
  EXPECT_EQ(count, 8);
  int value = 0;
  GetValueFromIndex(h, 26, 6, value);
  EXPECT_EQ(value, 7000);
  EXPECT_EQ(SetCtrlVal(h, 26, 8000), 0);
  int index = -1;
  GetCtrlIndex(h, 26, index);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(SetCtrlVal(h, 26, 12345), UIE_BAD_VALUE) << "a value no item has";
  // A count of -1 deletes from the given index to the end: items 6 and 7 go, and the form's six
  // remain, the last being "4k" at index 5.
  DeleteListItem(h, 26, 6, -1);
  GetNumListItems(h, 26, count);
  EXPECT_EQ(count, 6);
  std::string label;
  GetLabelFromIndex(h, 26, 5, label);
  EXPECT_EQ(label, "4k");
  EXPECT_EQ(GetLabelFromIndex(h, 26, 6, label), UIE_BAD_VALUE);
  EXPECT_EQ(InsertListItem(h, 25, -1, "x", 1), UIE_BAD_CONTROL) << "not a ring";
}

TEST_F(UiPanelTest, CaptionsAreAccessibleNamesAndFollowLabelChanges) {
  const int h = load(1);
  SetCtrlAttribute(h, 25, ATTR_LABEL_TEXT, "First record");
  uiimpl::Control* offset = uiimpl::findControl(h, 25);
  ASSERT_FALSE(offset->caption.isNull()) << "a numeric has its caption as a buddy label";
  EXPECT_EQ(offset->caption->text(), "First record");
  EXPECT_EQ(offset->widget->accessibleName(), "First record");
  SetCtrlAttribute(h, 2, ATTR_LABEL_TEXT, "Open");
  EXPECT_EQ(widgetOf(h, 2)->accessibleName(), "Open");
  EXPECT_EQ(widgetOf(h, 44)->accessibleName(), "Help");

  // Every captioned control of every panel has a name a screen reader can say.
  for (int id = 1; id <= 9; ++id) {
    uiimpl::Panel* p = uiimpl::findPanel(load(id));
    for (auto& [ctrl, c] : p->controls) {
      // A control without a separate caption label is passed over; this loop makes no demand on
      // its name.
      if (c.caption.isNull()) continue;
      EXPECT_FALSE(c.widget->accessibleName().isEmpty()) << "panel " << id << " control " << ctrl;
    }
  }
}

// A caption longer than the form's (a translation) gets the room it needs: no caption of any
// window is cut by the field beside it, whatever language the file is in.
TEST_F(UiPanelTest, LongerCaptionsGetTheirRoom) {
  // Each round adds two characters of three bytes each, so a caption grows by 24 wide characters.
  std::string longer;
  for (int n = 0; n < 12; ++n) longer += "\xE6\xB9\xBF\xE5\xBA\xA6";  // humidity, many times
  for (int id = 1; id <= 9; ++id) {
    const int h = load(id);
    uiimpl::Panel* p = uiimpl::findPanel(h);
    ASSERT_NE(p, nullptr) << "panel " << id;
    for (auto& [ctrl, c] : p->controls)
      if (!c.caption.isNull())
        SetCtrlAttribute(h, ctrl, ATTR_LABEL_TEXT, c.caption->text().toStdString() + longer);
    DisplayPanel(h);
    // The widths mean something only once the panel is shown and the pending layout work is done.
    QApplication::processEvents();
    for (auto& [ctrl, c] : p->controls) {
      if (c.caption.isNull() || !c.caption->isVisible()) continue;
      // The size hint is the width the whole text needs, so a smaller label would cut it.
      EXPECT_GE(c.caption->width(), c.caption->sizeHint().width())
          << "panel " << id << " control " << ctrl << ": " << c.caption->text().toStdString();
    }
    HidePanel(h);
  }
}

// A line that shows data across its row (the status line, a cursor readout) takes the width its
// window has: a long text is cut there, and never widens the window past the screen. A line
// sized to its text (the port's device path) is shown whole: its window grows.
TEST_F(UiPanelTest, DataLinesWidenTheirWindowOnlyWhenSizedToTheirText) {
  // The flag whole selects the check: true asks that the label shows its full text, false that the
  // window keeps its width.
  const struct {
    int panel;
    int control;
    bool whole;
  } lines[] = {{1, 40, false}, {1, 35, false}, {2, 28, false}, {6, 11, true}};
  for (const auto& line : lines) {
    const int h = load(line.panel);
    QWidget* window = uiimpl::findPanel(h)->widget;
    auto* label = widgetOf<QLabel>(h, line.control);
    ASSERT_NE(label, nullptr) << "panel " << line.panel << " control " << line.control;
    DisplayPanel(h);
    QApplication::processEvents();
    // Measured after the window has been laid out and before the long text is set, so that a later
    // difference can only come from that text.
    const int width = window->width();
    SetCtrlVal(
        h, line.control,
        line.whole ? "/dev/serial/by-id/usb-Velmo_Logger_Cable_0001-if00-port0" : std::string(400, 'x'));
    QApplication::processEvents();
    if (line.whole)
      EXPECT_GE(label->width(), label->sizeHint().width())
          << "panel " << line.panel << " control " << line.control;
    else
      EXPECT_EQ(window->width(), width) << "panel " << line.panel << " control " << line.control;
    HidePanel(h);
  }
}

TEST_F(UiPanelTest, AttributesDimColourAndBoundControls) {
  const int h = load(1);
  SetCtrlAttribute(h, 5, ATTR_DIMMED, 1);
  EXPECT_FALSE(widgetOf(h, 5)->isEnabled());
  int v = 0;
  GetCtrlAttribute(h, 5, ATTR_DIMMED, v);
  EXPECT_EQ(v, 1);
  // Colours are written as 0xRRGGBB, so 0xFF0000 is pure red.
  SetCtrlAttribute(h, 40, ATTR_TEXT_COLOR, 0xFF0000);
  EXPECT_EQ(widgetOf(h, 40)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // A numeric pulls a value beyond its limit back to it, here 9000 to 7500, whereas a ring refuses
  // a value it does not hold.
  SetCtrlAttribute(h, 25, ATTR_MAX_VALUE, 7500);
  SetCtrlVal(h, 25, 9000);
  GetCtrlVal(h, 25, v);
  EXPECT_EQ(v, 7500);
  SetCtrlAttribute(h, 19, ATTR_OFF_TEXT, "Index");
  std::string text;
  GetCtrlAttribute(h, 19, ATTR_OFF_TEXT, text);
  EXPECT_EQ(text, "Index");
  // ATTR_YNAME acts on the Y axis selected last. The right axis gets "%Rh" and the left "Temp";
  // reading after selecting the right one again shows that the two names are kept apart.
  SetCtrlAttribute(h, 15, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  SetCtrlAttribute(h, 15, ATTR_YNAME, "%Rh");
  SetCtrlAttribute(h, 15, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  SetCtrlAttribute(h, 15, ATTR_YNAME, "Temp");
  SetCtrlAttribute(h, 15, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  GetCtrlAttribute(h, 15, ATTR_YNAME, text);
  EXPECT_EQ(text, "%Rh");
  // The off text belongs to switches such as control 19; control 2 answers with an error instead
  // of ignoring the call.
  EXPECT_EQ(SetCtrlAttribute(h, 2, ATTR_OFF_TEXT, "x"), UIE_BAD_ATTRIBUTE);
}

TEST_F(UiPanelTest, PanelStateRestoresControlValues) {
  const std::string path = (std::filesystem::temp_directory_path() / "velmo-state-test.ini").string();
  // A file left by an earlier run would make the "no file" check below fail.
  std::filesystem::remove(path);
  const int h = load(6);
  EXPECT_LT(RecallPanelState(h, path, 1), 0) << "no file";
  SetCtrlVal(h, 3, 5);
  SetCtrlVal(h, 4, 19200);
  SetCtrlVal(h, 6, 2);
  ASSERT_EQ(SavePanelState(h, path, 1), 0);
  EXPECT_LT(RecallPanelState(h, path, 2), 0) << "no such index";

  // A second panel of the same resource has not had these values set, so what it shows after the
  // recall must come from the file.
  const int other = load(6);
  ASSERT_EQ(RecallPanelState(other, path, 1), 0);
  int v = 0;
  GetCtrlVal(other, 3, v);
  EXPECT_EQ(v, 5);
  GetCtrlVal(other, 4, v);
  EXPECT_EQ(v, 19200);
  GetCtrlVal(other, 6, v);
  EXPECT_EQ(v, 2);
  std::filesystem::remove(path);
}

TEST_F(UiPanelTest, DefaultCtrlRestoresTheFormValue) {
  const int h = load(1);
  SetCtrlVal(h, 31, "ID=ABC");
  DefaultCtrl(h, 31);
  std::string text;
  GetCtrlVal(h, 31, text);
  EXPECT_EQ(text, "ID=");
}

// The fixture does not empty this list as it does seen; the test clears it itself.
std::vector<int> menuSeen;
void recordMenu(int, int item, void*, int) { menuSeen.push_back(item); }

TEST_F(UiPanelTest, MenuItemsFireByNameAndCheckMarksStayTheProgramsToSet) {
  RegisterMenuCallback("mXAxisScalTempCallback", recordMenu);
  const int bar = LoadMenuBar(0, "Velmo.uir", 1);
  ASSERT_GT(bar, 0);
  menuSeen.clear();
  uiimpl::MenuBar* b = uiimpl::findMenuBar(bar);
  // Triggering the Qt action is what choosing the item from the menu does.
  b->items[3]->trigger();
  EXPECT_EQ(menuSeen, std::vector<int>{3});
  int checked = -1;
  GetMenuBarAttribute(bar, 3, ATTR_CHECKED, checked);
  EXPECT_EQ(checked, 0) << "triggering does not check the item by itself";
  GetMenuBarAttribute(bar, 5, ATTR_CHECKED, checked);
  EXPECT_EQ(checked, 1);
  SetMenuBarAttribute(bar, 4, ATTR_ITEM_NAME, "Second");
  std::string name;
  GetMenuBarAttribute(bar, 4, ATTR_ITEM_NAME, name);
  EXPECT_EQ(name, "Second");
  EXPECT_EQ(FireMenuItem(bar, 4), UIE_NO_CALLBACK);
  DiscardMenuBar(bar);
}

TEST_F(UiPanelTest, TableRowsAndColumnHeadings) {
  const int h = load(8);
  InsertTableRows(h, 2, -1, 1000);
  int rows = 0;
  GetCtrlAttribute(h, 2, ATTR_NUM_ROWS, rows);
  EXPECT_EQ(rows, 1000);
  SetTableColumnAttribute(h, 2, 4, ATTR_LABEL_TEXT, "Temp.(C)");
  std::string heading;
  GetTableColumnAttribute(h, 2, 4, ATTR_LABEL_TEXT, heading);
  EXPECT_EQ(heading, "Temp.(C)");
  // Columns count from 1, so 0 names no column.
  EXPECT_EQ(SetTableColumnAttribute(h, 2, 0, ATTR_LABEL_TEXT, "x"), UIE_BAD_VALUE);
}

// A row the user moves to is a value change of the table; the program's own selection and its
// row changes are not.
int currentRowSeen = 0;
int recordEventAndRow(int panel, int control, int event, void* data, int d1, int d2) {
  int column = 0;
  // Read inside the callback, not after it, to learn which row the table already reports while the
  // event is being handled.
  GetActiveTableCell(panel, control, column, currentRowSeen);
  return recordEvent(panel, control, event, data, d1, d2);
}

TEST_F(UiPanelTest, ATableRowTheUserMovesToIsAValueChange) {
  const int h = load(11);  // the archive window: its loggers table (control 9) has a callback
  RegisterCallback("tArchiveLoggersCallBack", recordEventAndRow);
  DisplayPanel(h);
  InsertTableRows(h, 9, -1, 3);
  // Starting from row 1, the Down key pressed below has to arrive at row 2.
  SelectTableCell(h, 9, 1, 1);
  EXPECT_TRUE(eventsOf(9).empty()) << "the program chose the row";

  QWidget* table = widgetOf(h, 9);
  ASSERT_NE(table, nullptr);
  table->setFocus();
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(eventsOf(9), std::vector<int>{EVENT_VAL_CHANGED});
  EXPECT_EQ(currentRowSeen, 2) << "the row is current when the callback runs";

  // With row 2 current, all rows are deleted, two are added and the second is selected. The
  // current cell is disturbed at each step, but by the program, so nothing may be recorded.
  seen.clear();
  DeleteTableRows(h, 9, 1, -1);
  InsertTableRows(h, 9, -1, 2);
  SelectTableCell(h, 9, 1, 2);
  EXPECT_TRUE(eventsOf(9).empty());
}

TEST(ScriptedDialogsTest, AnswersFromQueuesAndRecordsEveryDialog) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  SetDialogProvider(dialogs);
  MessagePopup("T", "hello");
  // Answers are queued before the dialog is called and each is used once, so the second question
  // finds none left.
  dialogs->answerConfirm(1);
  EXPECT_EQ(ConfirmPopup("Q", "sure?"), 1);
  EXPECT_EQ(ConfirmPopup("Q", "again?"), 0) << "an empty queue answers no";
  dialogs->answerPrompt("3-5 and more");
  std::string answer;
  // The last argument limits the answer's length: three characters of "3-5 and more" leave "3-5".
  EXPECT_EQ(PromptPopup("P", "range", answer, 3), 1);
  EXPECT_EQ(answer, "3-5");
  std::string path;
  dialogs->answerFile("");
  EXPECT_EQ(FileSelectPopupEx({}, path), VAL_NO_FILE_SELECTED);
  dialogs->answerFile("/nonexistent/new.txt");
  // No file exists under this path, so it is reported as a new file, and the path is still handed
  // back.
  EXPECT_EQ(FileSelectPopupEx({}, path), VAL_NEW_FILE_SELECTED);
  EXPECT_EQ(path, "/nonexistent/new.txt");
  // One message, two confirmations, one prompt and two file selections make six records; dialogs
  // answered from an empty queue count too.
  ASSERT_EQ(dialogs->records.size(), 6u);
  EXPECT_EQ(dialogs->messageTitles(), std::vector<std::string>{"T"});
  SetDialogProvider(nullptr);
}

}  // namespace
