#include "app/program_state.h"

#include "config/config_state.h"
#include "views/views_state.h"

void resetProgramState() {
  resetViewsState();
  resetConfigState();
}
