#include "platform/ui/widgets/graph_control.h"

GraphControl::GraphControl(QWidget* parent) : QCustomPlot(parent) {
  setMinimumSize(200, 150);
  yAxis2->setVisible(false);
  xAxis->setRange(0, 100);
  yAxis->setRange(0, 100);
  setFocusPolicy(Qt::StrongFocus);
}
