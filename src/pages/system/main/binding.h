// What opening "/" registers: the controllers of the main window and of the
// work areas it shows, each created at its first look-up.
#pragma once

namespace qor {

class MainBinding {
 public:
  static void dependencies();
};

}  // namespace qor
