// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "themes/cursor_roles.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace morvane::themes {
namespace {

using Names = std::string_view;

// The stem lists are compared with a name that RoleOfFileName has already lowercased and stripped
// to letters and digits. An entry must be in that form too: "leftptr" matches a file called
// Left_Ptr.cur, while an entry "left_ptr" could never match.
constexpr Names kArrowStems[] = {"arrow",   "normal",  "normalselect",
                                 "pointer", "default", "leftptr"};
// Unlike the stems, these names keep their hyphens and underscores. No lookup in this file
// compares them; they reach callers through the role table, exactly as spelled here.
constexpr Names kArrowNames[] = {"default", "left_ptr", "arrow", "top_left_arrow"};
constexpr Names kHelpStems[] = {"help", "helpselect", "question"};
// The long hexadecimal entries are names like the others and have to stay exact to the digit.
constexpr Names kHelpNames[] = {"help",
                                "question_arrow",
                                "whats_this",
                                "left_ptr_help",
                                "d9ce0ab605698f320427677b458ad60b",
                                "5c6cd98b3f3ebcb1f9c7f1c204630408"};
constexpr Names kWorkStems[] = {"appstarting", "working",  "work",    "workinginbackground",
                                "background",  "progress", "halfbusy"};
constexpr Names kWorkNames[] = {"progress",
                                "left_ptr_watch",
                                "half-busy",
                                "08e8e1c95fe2fc01f976f1e063a24ccd",
                                "3ecb610c1bf2410f44200f48c40d3599",
                                "00000000000000020006000e7e9ffc3f"};
constexpr Names kBusyStems[] = {"wait", "busy", "hourglass", "watch"};
constexpr Names kBusyNames[] = {"wait", "watch", "0426c94ea35c87780ff01dc239897213"};
constexpr Names kCrossStems[] = {"crosshair", "cross", "precision", "precisionselect"};
constexpr Names kCrossNames[] = {"crosshair", "cross", "tcross"};
constexpr Names kTextStems[] = {"ibeam", "text", "textselect", "beam", "xterm"};
constexpr Names kTextNames[] = {"text", "xterm", "ibeam"};
constexpr Names kPenStems[] = {"nwpen", "pen", "handwriting"};
constexpr Names kPenNames[] = {"pencil"};
// The misspelling "unavailiable" is listed beside the correct word, so files named either way are
// recognised.
constexpr Names kNoStems[] = {"no",      "unavailable", "unavailiable",
                              "unavail", "notallowed",  "forbidden"};
constexpr Names kNoNames[] = {"not-allowed",    "no-drop", "forbidden",
                              "crossed_circle", "circle",  "03b6e0fcb3499374a867c041f52298f0"};
// Stems match as a whole, so one as short as "ns" does not catch longer names that contain it.
constexpr Names kVerticalStems[] = {"sizens", "vert", "vertical", "verticalresize", "ns"};
// The one-directional names, such as n-resize and s-resize, share the role of the two-way arrow,
// and so does row-resize, for a border dragged up or down.
constexpr Names kVerticalNames[] = {"ns-resize",
                                    "n-resize",
                                    "s-resize",
                                    "row-resize",
                                    "size_ver",
                                    "sb_v_double_arrow",
                                    "v_double_arrow",
                                    "top_side",
                                    "bottom_side",
                                    "00008160000006810000408080010102",
                                    "2870a09082c103050810ffdffffe0204"};
// Both letter orders, "we" and "ew", are accepted.
constexpr Names kHorizontalStems[] = {"sizewe",           "horz", "horiz", "horizontal",
                                      "horizontalresize", "we",   "ew"};
constexpr Names kHorizontalNames[] = {"ew-resize",
                                      "e-resize",
                                      "w-resize",
                                      "col-resize",
                                      "size_hor",
                                      "sb_h_double_arrow",
                                      "h_double_arrow",
                                      "left_side",
                                      "right_side",
                                      "028006030e0e7ebffc7f7070c0600140",
                                      "14fef782d02440884392942c11205230"};
// The digit is all that separates "diag1" from "diag2", which is why RoleOfFileName keeps digits
// when it strips a name.
constexpr Names kDiagonal1Stems[] = {"sizenwse",        "dgn1", "diag1", "diagonal1",
                                     "diagonalresize1", "nwse"};
// This is the diagonal from top left to bottom right. The f and b of the names cross over between
// the two diagonals: size_fdiag belongs here with bd_double_arrow, and size_bdiag goes with
// fd_double_arrow in the other list. Swapping them to look consistent would turn the arrows the
// wrong way.
constexpr Names kDiagonal1Names[] = {"nwse-resize",
                                     "nw-resize",
                                     "se-resize",
                                     "size_fdiag",
                                     "bd_double_arrow",
                                     "top_left_corner",
                                     "bottom_right_corner",
                                     "c7088f0f3e6c8088236ef8e1e3e70000",
                                     "38c5dff7c7b8962045400281044508d2"};
constexpr Names kDiagonal2Stems[] = {"sizenesw",        "dgn2", "diag2", "diagonal2",
                                     "diagonalresize2", "nesw"};
constexpr Names kDiagonal2Names[] = {"nesw-resize",
                                     "ne-resize",
                                     "sw-resize",
                                     "size_bdiag",
                                     "fd_double_arrow",
                                     "top_right_corner",
                                     "bottom_left_corner",
                                     "fcf1c3c7cd4491d801f1e1c78f100000",
                                     "50585d75b494802d0151028115016902"};
constexpr Names kMoveStems[] = {"sizeall", "move", "fleur", "allscroll"};
constexpr Names kMoveNames[] = {"move",
                                "all-scroll",
                                "size_all",
                                "fleur",
                                "4498f0e0c1937ffe01fd06f973665830",
                                "9081237383d90e509aa00f00170e968f"};
constexpr Names kAlternateStems[] = {"uparrow", "alternate", "alternateselect", "alt", "up"};
constexpr Names kAlternateNames[] = {"up_arrow", "center_ptr", "sb_up_arrow"};
constexpr Names kLinkStems[] = {"hand", "link", "linkselect", "handpointer"};
// "pointer" means the link hand in this list, but as a file stem it belongs to the arrow. A file
// pointer.cur is therefore taken as role 0, Arrow, and not as Hand, so the two kinds of list
// cannot be merged.
constexpr Names kLinkNames[] = {"pointer",
                                "hand2",
                                "hand1",
                                "hand",
                                "pointing_hand",
                                "e29285e634086352946a0e7090d73106",
                                "9d800788f1b08800ae810202380a0822"};
constexpr Names kPinStems[] = {"pin", "location", "locationselect"};
constexpr Names kPinNames[] = {"pin"};
constexpr Names kPersonStems[] = {"person", "personselect"};
constexpr Names kPersonNames[] = {"person"};

// A row's position is the role number that both lookups return, with Arrow 0 and Hand 14, so
// moving a row changes what stored or compared numbers mean. A new role needs its row here and a
// matching kRoleCount.
constexpr std::array<CursorRole, kRoleCount> kRoles = {{
    {"Arrow", "Normal Select", "pointer", kArrowStems, kArrowNames},
    {"Help", "Help Select", "help", kHelpStems, kHelpNames},
    {"AppStarting", "Working in Background", "working", kWorkStems, kWorkNames},
    {"Wait", "Busy", "busy", kBusyStems, kBusyNames},
    {"Crosshair", "Precision Select", "precision", kCrossStems, kCrossNames},
    {"IBeam", "Text Select", "text", kTextStems, kTextNames},
    {"NWPen", "Handwriting", "handwriting", kPenStems, kPenNames},
    {"No", "Unavailable", "unavailable", kNoStems, kNoNames},
    {"SizeNS", "Vertical Resize", "vertical", kVerticalStems, kVerticalNames},
    {"SizeWE", "Horizontal Resize", "horizontal", kHorizontalStems, kHorizontalNames},
    {"SizeNWSE", "Diagonal Resize 1", "diagonal1", kDiagonal1Stems, kDiagonal1Names},
    {"SizeNESW", "Diagonal Resize 2", "diagonal2", kDiagonal2Stems, kDiagonal2Names},
    {"SizeAll", "Move", "move", kMoveStems, kMoveNames},
    {"UpArrow", "Alternate Select", "alternate", kAlternateStems, kAlternateNames},
    {"Hand", "Link Select", "link", kLinkStems, kLinkNames},
    {"Pin", "Location Select", "location", kPinStems, kPinNames},
    {"Person", "Person Select", "person", kPersonStems, kPersonNames},
}};

bool EqualNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has. The casts matter as well: tolower is undefined for a negative char, which a
  // non-ASCII byte can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::span<const CursorRole, kRoleCount> CursorRoles() {
  // The table has static storage, so the span stays valid for the whole run of the program.
  return kRoles;
}

std::optional<std::size_t> RoleOfRegistryName(std::string_view name) {
  for (std::size_t i = 0; i < kRoles.size(); ++i) {
    // The whole name has to match apart from case: "sizens" gives 8, but a name with spaces around
    // it gives nothing.
    if (EqualNoCase(kRoles[i].registry_name, name)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> RoleOfFileName(std::string_view file_name) {
  // Either kind of slash ends a directory, whatever the platform. The path goes before the
  // extension, because in "my.set/busy" the last dot is in the directory and cutting there first
  // would leave "my".
  const std::size_t slash = file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  // Only the last extension is cut. Without a dot, rfind returns npos and substr keeps the whole
  // name.
  file_name = file_name.substr(0, file_name.rfind('.'));
  std::string stem;
  for (const char c : file_name) {
    // Spaces, hyphens and other punctuation drop out, so "Link Select.cur" becomes "linkselect"
    // and finds role 14. A number in front is kept, so "01 normal.cur" becomes "01normal" and
    // matches nothing.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      stem.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  for (std::size_t i = 0; i < kRoles.size(); ++i) {
    const auto& stems = kRoles[i].usual_stems;
    // The first role that lists the stem wins, so a stem added to two lists would go to the
    // earlier row. A name without letters or digits leaves an empty stem, which is in no list, and
    // the result is nullopt.
    if (std::find(stems.begin(), stems.end(), stem) != stems.end()) return i;
  }
  return std::nullopt;
}

}  // namespace morvane::themes
