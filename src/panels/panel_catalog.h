// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every panel of the panel file with the control ids and callback names its header gives,
// so that they can be checked against the forms.

#include <span>

struct PanelCatalogEntry {
  const char* name;
  int resourceId;
  bool menuBar;
  std::span<const int> controls;
  std::span<const char* const> callbacks;
};

std::span<const PanelCatalogEntry> panelCatalog();
