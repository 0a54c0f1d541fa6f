// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The commands of the morvane tool. Each takes its own arguments (without the command's name)
// and returns the exit status: 0 done, 1 the file or image could not be used, 2 bad usage.
#pragma once

#include <ostream>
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

// "morvane 2.1.0".
const char* Version();
// The usage of every command, and where to read more.
void PrintSummary(std::ostream& out);
// The help of one command (its usage, what it does, examples) on standard output: kExitOk; an
// unknown command is bad usage.
int PrintCommandHelp(const std::string& command);
// "morvane COMMAND: why (see morvane COMMAND --help)" on standard error: kExitUsage.
int UsageError(const std::string& command, const std::string& why);
// "1 image", "7 images".
std::string CountOf(std::size_t n, const std::string& word);

int RunInfo(const std::vector<std::string>& args);
int RunExtract(const std::vector<std::string>& args);
int RunCreate(const std::vector<std::string>& args);
int RunLint(const std::vector<std::string>& args);
int RunFix(const std::vector<std::string>& args);
int RunPick(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
int RunDraw(const std::vector<std::string>& args);
int RunProps(const std::vector<std::string>& args);
int RunScript(const std::vector<std::string>& args);
int RunTypelib(const std::vector<std::string>& args);
int RunTheme(const std::vector<std::string>& args);
int RunConvert(const std::vector<std::string>& args);

}  // namespace morvane::cli
