// Loading a file into the control for the commands that show one.
#include <iostream>

#include "cli/commands.h"
#include "cli/load_failure.h"
#include "control/morvane.h"
#include "document/functions.h"

namespace morvane::cli {

bool LoadFile(const std::string& command, Morvane& control, const std::string& file) {
  if (!mFunctions::FileExists(file)) {
    std::cerr << "morvane " << command << ": " << file << ": no such file\n";
    return false;
  }
  control.setFilename(file);
  if (control.ItemsCount() == 0) {
    std::cerr << "morvane " << command << ": " << file << ": "
              << LoadFailureText(file, control.Document().LastFailure()) << '\n';
    return false;
  }
  return true;
}

}  // namespace morvane::cli
