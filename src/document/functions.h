// Module functions shared by the control's code.
#pragma once

#include <string>

namespace morvane::mFunctions {

// True when path is not empty and names an existing file-system object (a directory counts).
bool FileExists(const std::string& path);

}  // namespace morvane::mFunctions
