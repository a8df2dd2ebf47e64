#include "i18n/i18n_state.h"

#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/more_texts.h"

void resetI18nState() {
  resetLocalSettings();
  resetLocalStrings();
  resetMoreTexts();
}
