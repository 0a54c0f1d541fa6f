#include "cli/font_fallback.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <iostream>

namespace morvane::cli {
namespace {

std::string Folded(const std::string& name) {
  std::string folded;
  for (const char c : name) {
    if (c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

bool FamilyInstalled(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  FcChar8* name = nullptr;
  for (int i = 0; match != nullptr && !found &&
                  FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch;
       ++i) {
    found = Folded(reinterpret_cast<const char*>(name)) == Folded(family);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

void ReportFontFallback(const std::string& command, const std::string& family) {
  if (!FamilyInstalled(family)) {
    std::cerr << "morvane " << command << ": no font '" << family
              << "' on this system, drawing with DejaVu Sans\n";
  }
}

}  // namespace morvane::cli
