// Display settings read from the preference store at start.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/obs.h"

namespace qor {

class Config : public Service {
  Q_OBJECT
 public:
  Config();
  static Config& to();

  // True when the dark theme is to be used: starts from the system's
  // setting, then follows the stored "theme" once the service starts.
  Obs<bool> isDarkModel;

  void onInit() override;
};

}  // namespace qor
