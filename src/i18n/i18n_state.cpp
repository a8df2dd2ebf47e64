// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/i18n_state.h"

#include "core/more_texts.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"

// Puts regional settings, string store and additional texts back to start-up values.
void resetI18nState() {
  resetLocalSettings();
  resetLocalStrings();
  resetMoreTexts();
}
