// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Panels of the monitor's form file loaded for one test and discarded after it, with an empty
// callback registry before and after.

#include <QApplication>
#include <QWidget>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/panel_internals.h"
#include "platform/ui/ui.h"

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override { ClearCallbackRegistry(); }
  void TearDown() override {
    for (int h : handles) DiscardPanel(h);
    ClearCallbackRegistry();
    QApplication::processEvents();
  }
  // Loads a panel of the form file; its handle, or the error below zero.
  int load(int resourceId) {
    const int h = LoadPanel(0, "Velmo.uir", resourceId);
    if (h > 0) handles.push_back(h);
    return h;
  }
  std::vector<int> handles;
};

// The widget of a control, as a W; null for no such control or another kind of widget.
template <class W = QWidget>
W* widgetOf(int panel, int control) {
  uiimpl::Control* c = uiimpl::findControl(panel, control);
  return c == nullptr ? nullptr : qobject_cast<W*>(c->widget.data());
}
