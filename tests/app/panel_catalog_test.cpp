// SPDX-License-Identifier: GPL-3.0-or-later
// The panel headers against the forms: every control id a header names exists on its loaded
// panel, the callbacks a header lists are the ones its form binds, and every callback name of
// every form is bound to a function once the program has registered its callbacks.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "panels/panel_catalog.h"
#include "platform/ui/ui.h"

namespace {

// The form files, found from the source tree this test was built from.
const char* const kForms[] = {"archive",         "data_table", "group_files", "limits",
                              "logger_settings", "message",    "monitor",     "port_settings",
                              "rh_cali",         "scale_menu", "statistics",  "temp_cali"};

std::string formText(const std::string& name) {
  std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/resources/ui/" + name + ".ui");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> callbackNames(const std::string& form) {
  static const std::regex property(
      R"re(<property name="(?:callback|panelCallback)"[^>]*>\s*<string[^>]*>([A-Za-z0-9_]+)</string>)re");
  std::set<std::string> names;
  for (std::sregex_iterator it(form.begin(), form.end(), property), end; it != end; ++it)
    names.insert((*it)[1]);
  return names;
}

TEST(PanelCatalog, EveryIdOfEveryPanelHeaderExistsOnItsLoadedPanel) {
  for (const PanelCatalogEntry& panel : panelCatalog()) {
    SCOPED_TRACE(panel.name);
    if (panel.menuBar) {
      const int bar = LoadMenuBar(0, "Velmo.uir", panel.resourceId);
      ASSERT_GT(bar, 0);
      for (int item : panel.controls) {
        std::string name;
        EXPECT_EQ(GetMenuBarAttribute(bar, item, ATTR_ITEM_NAME, name), 0) << "menu item " << item;
      }
      DiscardMenuBar(bar);
      continue;
    }
    const int handle = LoadPanel(0, "Velmo.uir", panel.resourceId);
    ASSERT_GT(handle, 0);
    for (int control : panel.controls) EXPECT_TRUE(ControlExists(handle, control)) << "control " << control;
    DiscardPanel(handle);
  }
}

TEST(PanelCatalog, HeadersListTheCallbacksTheirFormsBindAndTheProgramRegistersThemAll) {
  registerAllCallbacks();
  std::set<std::string> listed;
  for (const PanelCatalogEntry& panel : panelCatalog())
    for (const char* name : panel.callbacks) listed.insert(name);
  std::set<std::string> bound;
  for (const char* form : kForms) {
    const std::set<std::string> names = callbackNames(formText(form));
    EXPECT_FALSE(std::string(form) != "message" && names.empty())
        << form << ".ui has no callbacks: not read?";
    bound.insert(names.begin(), names.end());
  }
  EXPECT_EQ(listed, bound) << "panel headers and forms name different callbacks";
  for (const std::string& name : bound)
    EXPECT_TRUE(CallbackRegistered(name) || MenuCallbackRegistered(name)) << name << " is not registered";
}

}  // namespace
