// SPDX-License-Identifier: GPL-3.0-or-later
// The program's panels and menu bar, compiled in from their Designer forms.

#include "platform/ui/panel_internals.h"
#include "ui_archive.h"
#include "ui_data_table.h"
#include "ui_group_files.h"
#include "ui_limits.h"
#include "ui_logger_settings.h"
#include "ui_message.h"
#include "ui_monitor.h"
#include "ui_port_settings.h"
#include "ui_rh_cali.h"
#include "ui_scale_menu.h"
#include "ui_statistics.h"
#include "ui_temp_cali.h"

namespace uiimpl {
namespace {
// Creates the widget tree of a panel or menu bar from its compiled form, chosen by resource
// number. The form object only holds pointers to the widgets, which belong to the root, so it may
// go out of scope once setupUi has run.
template <class Form>
QWidget* build() {
  auto* w = new QWidget;
  Form form;
  form.setupUi(w);
  return w;
}
}  // namespace

QWidget* buildPanel(int resourceId) {
  switch (resourceId) {
    case 1: return build<Ui::MonitorPanel>();
    case 2: return build<Ui::GroupFilesPanel>();
    case 3: return build<Ui::MessagePanel>();
    case 4: return build<Ui::RhCaliPanel>();
    case 5: return build<Ui::LoggerSetPanel>();
    case 6: return build<Ui::PortSettingsPanel>();
    case 7: return build<Ui::StatisticPanel>();
    case 8: return build<Ui::TablePanel>();
    case 9: return build<Ui::TempCaliPanel>();
    case 10: return build<Ui::LimitsPanel>();
    case 11: return build<Ui::ArchivePanel>();
    default: return nullptr;
  }
}

// Menu bars are numbered apart from panels: 1 is the menu bar here and the monitor panel in
// buildPanel. The caller owns the returned holder, which has no parent.
QMainWindow* buildMenuBar(int resourceId) {
  if (resourceId != 1) return nullptr;
  auto* holder = new QMainWindow;
  Ui::ScaleMenuBar form;
  form.setupUi(holder);
  return holder;
}

}  // namespace uiimpl
