// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user-interface services the program speaks to: panels loaded by resource id,
// controls addressed by (panel handle, control id), callbacks bound by name, values
// and attributes set and read through a small set of functions. Implemented over Qt
// Widgets; nothing above the platform layer sees a Qt type.

#include <string>

// ---- events a callback receives ------------------------------------------------
constexpr int EVENT_NONE = 0;
constexpr int EVENT_COMMIT = 1;
constexpr int EVENT_VAL_CHANGED = 2;
constexpr int EVENT_LEFT_CLICK = 3;
constexpr int EVENT_LEFT_DOUBLE_CLICK = 4;
constexpr int EVENT_RIGHT_CLICK = 5;
constexpr int EVENT_RIGHT_DOUBLE_CLICK = 6;
constexpr int EVENT_KEYPRESS = 7;
constexpr int EVENT_GOT_FOCUS = 8;
constexpr int EVENT_LOST_FOCUS = 9;
constexpr int EVENT_CLOSE = 11;
constexpr int EVENT_TIMER_TICK = 15;
// A table whose ATTR_MORE_ROWS is set was scrolled to its last row (or shows it with room to
// spare): the program appends the rows that follow.
constexpr int EVENT_MORE_ROWS = 16;

// ---- results -------------------------------------------------------------------
constexpr int UIE_NO_ERROR = 0;
constexpr int UIE_NOT_INITIALISED = -1;
constexpr int UIE_BAD_PANEL = -2;
constexpr int UIE_BAD_CONTROL = -3;
constexpr int UIE_NO_RESOURCE = -4;
constexpr int UIE_BAD_ATTRIBUTE = -5;
constexpr int UIE_BAD_VALUE = -6;
constexpr int UIE_FILE = -7;
constexpr int UIE_NO_CALLBACK = -8;

// ---- control and panel attributes ----------------------------------------------
constexpr int ATTR_DIMMED = 500;          // int 1/0
constexpr int ATTR_VISIBLE = 530;         // int 1/0 (controls and panels)
constexpr int ATTR_LABEL_TEXT = 540;      // string: button text, field caption, frame title
constexpr int ATTR_TEXT_COLOR = 680;      // int 0xRRGGBB
constexpr int ATTR_TEXT_BGCOLOR = 690;    // int 0xRRGGBB
constexpr int ATTR_MAX_VALUE = 700;       // int or double (numeric controls)
constexpr int ATTR_MIN_VALUE = 710;       // int or double (numeric controls)
constexpr int ATTR_OFF_TEXT = 720;        // string: left position text of a binary switch
constexpr int ATTR_ON_TEXT = 730;         // string: right position text of a binary switch
constexpr int ATTR_PROGRESS_TEXT = 740;   // string: the text shown in a progress bar
constexpr int ATTR_TOOLTIP_TEXT = 750;    // string: a control's hint, read as its description
constexpr int ATTR_READER_NAME = 760;     // string: what a screen reader calls a control whose caption is
                                          // a sign ("?"); a caption with words is the name itself
constexpr int ATTR_TITLE = 800;           // string: panel title
constexpr int ATTR_TIMER_INTERVAL = 810;  // double seconds (timer controls)
constexpr int ATTR_ENABLED = 820;         // int 1/0 (timer controls)
constexpr int ATTR_TOP = 840;             // int pixels: a panel's place on the desktop
constexpr int ATTR_LEFT = 850;            // int pixels
constexpr int ATTR_WIDTH = 860;           // int pixels: a panel's size
constexpr int ATTR_HEIGHT = 870;          // int pixels
constexpr int ATTR_CHECKED = 900;         // int 1/0 (menu items)
constexpr int ATTR_ITEM_NAME = 910;       // string (menu items)
constexpr int ATTR_NUM_ROWS = 1000;       // int (tables, read only)
constexpr int ATTR_NUM_COLUMNS = 1010;    // int (tables)
constexpr int ATTR_MORE_ROWS = 1020;      // int 1/0 (tables): rows follow the last one, asked for by
                                          // EVENT_MORE_ROWS
constexpr int ATTR_ACTIVE_YAXIS = 1100;   // int VAL_LEFT_YAXIS / VAL_RIGHT_YAXIS (graphs)
constexpr int ATTR_YNAME = 1110;          // string: name of the active y axis (graphs)
constexpr int ATTR_XNAME = 1120;          // string: name of the x axis (graphs)
constexpr int ATTR_YAXIS_VISIBLE = 1130;  // int 1/0: the active y axis is shown (graphs)

constexpr int VAL_LEFT_YAXIS = 0;
constexpr int VAL_RIGHT_YAXIS = 1;

// ---- callbacks -----------------------------------------------------------------
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData, int eventData1,
                                int eventData2);
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

// Binds a name used in the panel definitions to a function. Panels loaded later bind
// their controls to it; a name with no function stays unbound (its events are dropped).
void RegisterCallback(const std::string& name, CtrlCallbackPtr fn);
void RegisterMenuCallback(const std::string& name, MenuCallbackPtr fn);
void ClearCallbackRegistry();
// Whether a function is registered under the name (lets tests check every name of the forms).
bool CallbackRegistered(const std::string& name);
bool MenuCallbackRegistered(const std::string& name);

// ---- engine --------------------------------------------------------------------
// Creates the application object when there is none. 0 on success, negative on failure.
int InitUserInterface(int& argc, char** argv);
// Returns the code given to QuitUserInterface; at once when the quit came before the loop.
int RunUserInterface();
int QuitUserInterface(int code);
void ProcessSystemEvents();  // handles pending events once (tests, long loops)
void CloseUserInterface();   // discards every panel and menu bar, and the help window
// Whether QuitUserInterface was called (tests run the program's callbacks without an event
// loop and check this instead); ResetQuitRequest forgets it.
bool QuitRequested();
void ResetQuitRequest();
// The language of the texts Qt itself shows: the standard buttons of message boxes and
// questions (Yes, No, OK, Cancel), the file and colour dialogs. `locale` is a Qt locale name
// ("zh_CN"); Qt's own translation for it ("qtbase_zh_CN.qm" in Qt's translations folder) is
// loaded in place of the one loaded before. Empty, or a locale Qt has no translation for,
// keeps Qt's English. 0 when a translation was loaded, UIE_FILE when none was found,
// UIE_NOT_INITIALISED before InitUserInterface.
int SetStandardTextLanguage(const std::string& locale);
// The locale of the translation loaded by SetStandardTextLanguage; empty for Qt's English.
std::string StandardTextLanguage();

// ---- panels --------------------------------------------------------------------
// The panel of `resourceId` in the panel file `file` ("Velmo.uir"); a handle > 0, or negative.
int LoadPanel(int parentPanel, const std::string& file, int resourceId);
int LoadMenuBar(int panel, const std::string& file, int resourceId);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
int DiscardMenuBar(int menuBar);
bool PanelExists(int panel);
bool PanelVisible(int panel);
bool ControlExists(int panel, int control);
int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, const std::string& value);
int GetPanelAttribute(int panel, int attribute, int& value);
int GetPanelAttribute(int panel, int attribute, std::string& value);

// ---- control values and attributes ----------------------------------------------
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const std::string& value);
int SetCtrlVal(int panel, int control, const char* value);
int GetCtrlVal(int panel, int control, int& value);
int GetCtrlVal(int panel, int control, double& value);
int GetCtrlVal(int panel, int control, std::string& value);
int DefaultCtrl(int panel, int control);  // back to the value of the panel definition

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* value);
int GetCtrlAttribute(int panel, int control, int attribute, int& value);
int GetCtrlAttribute(int panel, int control, int attribute, double& value);
int GetCtrlAttribute(int panel, int control, int attribute, std::string& value);

// ---- rings (items with a label and an integer value) ------------------------------
int InsertListItem(int panel, int control, int index, const std::string& label,
                   int value);                                     // index -1: append
int DeleteListItem(int panel, int control, int index, int count);  // count -1: to the end
int GetNumListItems(int panel, int control, int& count);
int GetCtrlIndex(int panel, int control, int& index);
int SetCtrlIndex(int panel, int control, int index);
int GetLabelFromIndex(int panel, int control, int index, std::string& label);
int GetValueFromIndex(int panel, int control, int index, int& value);

// ---- pictures ------------------------------------------------------------------------
int DisplayImageFile(int panel, int control, const std::string& path);

// ---- menus ---------------------------------------------------------------------------
int SetMenuBarAttribute(int menuBar, int menuItem, int attribute, int value);
int SetMenuBarAttribute(int menuBar, int menuItem, int attribute, const std::string& value);
int GetMenuBarAttribute(int menuBar, int menuItem, int attribute, int& value);
int GetMenuBarAttribute(int menuBar, int menuItem, int attribute, std::string& value);
// Opens menu `menuId` of the bar as a pop-up at a position of the panel; returns at once.
int RunPopupMenu(int menuBar, int menuId, int panel, int top, int left);

// ---- tables ------------------------------------------------------------------------
int InsertTableRows(int panel, int control, int index, int count);  // index -1: append
// Column attributes (columns count from 1): ATTR_LABEL_TEXT sets the heading.
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string& value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string& value);

// ---- panel state -----------------------------------------------------------------------
// Stores the values of a panel's controls under `index` in an INI file; recall restores
// them. Recall is negative when the file or the index is missing.
int SavePanelState(int panel, const std::string& path, int index);
int RecallPanelState(int panel, const std::string& path, int index);
// The same for a window's place and size (and whether it is maximised), kept beside the
// values under their own index. A window never shown nor placed keeps what the file holds.
// Recall brings a place from a screen that is gone back onto a screen; it is negative when
// the file or the index is missing.
int SavePanelPlace(int panel, const std::string& path, int index);
int RecallPanelPlace(int panel, const std::string& path, int index);

// ---- events: the one entry point that Qt signals and tests both go through ------------
// Runs the callback bound to the control for `event`; returns its result, or UIE_NO_CALLBACK.
int FireCtrlEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
int FirePanelEvent(int panel, int event);
int FireMenuItem(int menuBar, int menuItem, int panel = 0);
// The callback name bound to a control ("" when none); lets tests check the bindings.
std::string CtrlCallbackName(int panel, int control);

// ---- screen readers --------------------------------------------------------------------
// What a screen reader reads for a control: its name and its description.
int GetCtrlAccessibleText(int panel, int control, std::string& name, std::string& description);

// ---- screen readers --------------------------------------------------------------------
// What a screen reader reads for a control: its name and its description.
int GetCtrlAccessibleText(int panel, int control, std::string& name, std::string& description);

// ---- other services ------------------------------------------------------------------
// Lays out and paints a control's window at once: a long task that does not return to the
// event loop shows its progress this way without letting other events run in between.
int RefreshCtrlNow(int panel, int control);
// How often the program changed what a progress bar shows (its value, range or text) and how
// often the bar was painted since it was loaded: lets tests and benchmarks see that a long
// task does not redraw it at every step. Other controls: UIE_BAD_CONTROL.
int GetCtrlRedrawCounts(int panel, int control, int& changes, int& paints);

// Opens a document in the desktop's viewer and returns at once; negative on failure.
int OpenDocument(const std::string& path);
// Hands a web or mail address to the desktop's program for it; negative on failure.
int OpenLink(const std::string& url);
// Whatever goes to the desktop (a document's path, a link) goes to the opener instead.
using DocumentOpener = int (*)(const std::string& pathOrLink);
void SetDocumentOpener(DocumentOpener opener);  // nullptr: the desktop's programs again
