// What opening "/" registers for the main window itself: its controller,
// created at its first look-up. The work areas and their controllers are
// registered after it by the application's route table.
#pragma once

namespace qor {

class MainBinding {
 public:
  static void dependencies();
};

}  // namespace qor
