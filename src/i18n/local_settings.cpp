// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/local_settings.h"

#include "platform/ui/dialogs.h"

// Shows each error that readLocalSettings returns in its own pop-up.
void localized() {
  for (const char* error : readLocalSettings()) MessagePopup(localIniPath, error);
}
