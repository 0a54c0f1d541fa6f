// The commands of the morvane tool. Each takes its own arguments (without the command's name)
// and returns the exit status: 0 done, 1 the file or image could not be used, 2 bad usage.
#pragma once

#include <string>
#include <vector>

namespace morvane {
class Morvane;
}

namespace morvane::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Sets the control's Filename to file as a host would. False, with one line on standard error
// naming the command and why, when the file does not exist or does not load.
bool LoadFile(const std::string& command, Morvane& control, const std::string& file);

int RunInfo(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
int RunDraw(const std::vector<std::string>& args);
int RunProps(const std::vector<std::string>& args);
int RunScript(const std::vector<std::string>& args);
int RunTypelib(const std::vector<std::string>& args);

}  // namespace morvane::cli
