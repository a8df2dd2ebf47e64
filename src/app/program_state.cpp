/*
 * Restores shared state by calling the views, group and config resets in turn.
 */
#include "app/program_state.h"

#include "config/config_state.h"
#include "group/group_slots.h"
#include "views/views_state.h"

void resetProgramState() {
  resetViewsState();
  resetGroupState();
  resetConfigState();
}
