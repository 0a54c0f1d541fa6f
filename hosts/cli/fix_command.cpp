// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane fix: a file rewritten through the writers in the plain form every reader takes, with
// its images' pixels and hot spots as our reader sees them.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include <morvane/document/icon_document.h>
#include <morvane/document/rgba_picture.h>
#include <morvane/formats/animated_cursor_writer.h>
#include <morvane/formats/icon_writer.h>
#include <morvane/formats/xcursor.h>
#include <morvane/host/output_file.h>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/lint_findings.h"
#include "cli/options.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {
namespace {

namespace fmt = formats;

// A step that shows for no time is written to show for this long: a sixth of a second.
constexpr std::uint32_t kZeroStepJiffies = 10;

// One image as it is to be written.
struct Planned {
  std::shared_ptr<cImage> source;
  RgbaPicture picture;
  fmt::IconStorage storage = fmt::IconStorage::Bitmap;
  std::int32_t depth = 32;
};

// What fix changes beyond what the findings say, one line each.
using Changes = std::vector<std::string>;

// The depths the writer makes a bitmap at; others are written at 32 bpp.
bool WrittenDepth(std::int32_t bpp) {
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 32;
}

// A 32-bpp bitmap whose alpha is 0 everywhere takes its alpha from its mask, as the platform
// draws it: the one picture the file gives.
void AlphaFromMask(const cImage& image, RgbaPicture& picture) {
  const cDIB& mask = *image.MaskDIB();
  if (mask.lpBits() == nullptr || mask.Width() != picture.width ||
      mask.Height() != picture.height) {
    return;
  }
  const platform::PixelView bits = mask.View();
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = bits.Row(y);
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const bool set = (row[x / 8] >> (7 - x % 8) & 1) != 0;
      picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3] = set ? 0 : 255;
    }
  }
}

bool HasNote(IconDocument& document, const LintRule& rule, const cImage& image) {
  const cImages& images = *document.Images();
  for (const LoadNote& note : document.Notes()) {
    if (note.rule->id == rule.id && note.image >= 0 && note.image < images.Count() &&
        images.ItemAt(note.image + 1).get() == &image) {
      return true;
    }
  }
  return false;
}

// The plan of one image, or why it cannot be had.
std::string Plan(IconDocument& document, const std::shared_ptr<cImage>& image, Planned& planned,
                 Changes& changes) {
  planned.source = image;
  planned.picture = PictureOf(*image);
  if (planned.picture.pixels.empty()) return "image " + image->ID() + " cannot be read whole";
  const std::int32_t bpp = image->BPP();
  if (bpp != 32) {
    const std::vector<std::uint8_t>& pixels = planned.picture.pixels;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      if (pixels[i + 3] == 0 && (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0) {
        return "image " + image->ID() +
               " has pixels that invert what lies below (a set mask bit over a colour), which "
               "the writer does not make";
      }
    }
  }
  const bool large = image->Width() > fmt::kMaxBitmapSide || image->Height() > fmt::kMaxBitmapSide;
  planned.storage =
      image->Storage().png || large ? fmt::IconStorage::Png : fmt::IconStorage::Bitmap;
  planned.depth = planned.storage == fmt::IconStorage::Bitmap && WrittenDepth(bpp) ? bpp : 32;
  if (large && !image->Storage().png)
    changes.push_back("image " + image->ID() +
                      ": stored as PNG, as images over 256 pixels a side are");
  if (planned.storage == fmt::IconStorage::Bitmap && planned.depth != bpp) {
    changes.push_back("image " + image->ID() + ": " + std::to_string(bpp) +
                      " bpp written as 32 bpp");
  }
  if (bpp == 32 && HasNote(document, *FindLintRule("BMP007"), *image)) {
    AlphaFromMask(*image, planned.picture);
    changes.push_back("image " + image->ID() + ": alpha taken from its mask");
  }
  return {};
}

fmt::IconImage EntryOf(const Planned& planned) {
  const RgbaPicture& p = planned.picture;
  fmt::IconImage entry;
  entry.rgba = {p.pixels.data(), p.width, p.height, static_cast<std::ptrdiff_t>(p.width) * 4, 32};
  entry.storage = planned.storage;
  entry.depth = planned.depth;
  entry.hot_spot_x = planned.source->HotSpotX();
  entry.hot_spot_y = planned.source->HotSpotY();
  return entry;
}

// The written order of a frame's images: PNG entries first, then bitmaps, each as given.
std::vector<Planned*> WrittenOrder(std::vector<Planned>& frame) {
  std::vector<Planned*> order;
  for (const bool png : {true, false}) {
    for (Planned& planned : frame) {
      if ((planned.storage == fmt::IconStorage::Png) == png) order.push_back(&planned);
    }
  }
  return order;
}

// Whether two pictures show the same: transparent pixels of pictures that both carry alpha
// compare whatever their colour, as they are drawn through it; others, colour and all.
bool SamePicture(const RgbaPicture& a, bool a_alpha, const RgbaPicture& b, bool b_alpha) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
    return false;
  for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
    if (a_alpha && b_alpha && a.pixels[i + 3] == 0 && b.pixels[i + 3] == 0) continue;
    if (!std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i])) return false;
  }
  return true;
}

// The bytes of the planned frames: one icon or cursor file, or an animated cursor of them.
std::vector<std::uint8_t> Write(const IconDocument& document,
                                const std::vector<std::vector<Planned>>& frames,
                                std::string& error) {
  const auto type =
      document.ResourceType() == 2 ? fmt::IconFileType::Cursor : fmt::IconFileType::Icon;
  std::vector<std::vector<fmt::IconImage>> entries;
  for (const std::vector<Planned>& frame : frames) {
    entries.emplace_back();
    for (const Planned& planned : frame) entries.back().push_back(EntryOf(planned));
  }
  const std::shared_ptr<const IconAnimation> animation = document.Animation();
  if (animation == nullptr) {
    fmt::WrittenFile file = fmt::WriteIconFile(type, entries.front());
    error = file.error;
    return std::move(file.bytes);
  }
  fmt::AnimationContent content;
  content.frame_type = type;
  content.frames = std::move(entries);
  for (const IconAnimation::Step& step : animation->steps) {
    content.steps.push_back({step.frame, step.jiffies == 0 ? kZeroStepJiffies : step.jiffies});
  }
  content.title = animation->title;
  content.artist = animation->artist;
  fmt::WrittenAnimation written = fmt::WriteAnimatedCursor(content);
  error = written.error;
  return std::move(written.bytes);
}

// The planned images whose pixels or hot spot the written file does not keep.
std::vector<Planned*> Unkept(std::vector<std::vector<Planned>>& frames, IconDocument& written) {
  std::vector<Planned*> unkept;
  const cImages& images = *written.Images();
  std::int32_t at = 1;
  for (std::vector<Planned>& frame : frames) {
    for (Planned* planned : WrittenOrder(frame)) {
      const std::shared_ptr<cImage> image = at <= images.Count() ? images.ItemAt(at) : nullptr;
      ++at;
      const bool kept =
          image != nullptr &&
          SamePicture(planned->picture, planned->source->BPP() == 32, PictureOf(*image),
                      image->BPP() == 32) &&
          (written.ResourceType() != 2 ||
           (image->HotSpotX() == std::clamp(planned->source->HotSpotX(), 0, image->Width() - 1) &&
            image->HotSpotY() == std::clamp(planned->source->HotSpotY(), 0, image->Height() - 1)));
      if (!kept) unkept.push_back(planned);
    }
  }
  return unkept;
}

// Prints each finding before as fixed or left, the findings the written file has anew, and the
// changes; the exit status by what is left.
int Report(const std::string& name, const std::string& out, const std::vector<Finding>& before,
           const std::vector<Finding>& after, const Changes& changes) {
  std::cout << name << " -> " << out << '\n';
  const auto same = [](const Finding& a, const Finding& b) {
    return a.rule == b.rule && a.text == b.text;
  };
  for (const Finding& finding : before) {
    const bool left =
        std::any_of(after.begin(), after.end(), [&](const Finding& f) { return same(f, finding); });
    std::cout << (left ? "  left  " : "  fixed ") << FindingLine(finding) << '\n';
  }
  for (const Finding& finding : after) {
    if (std::none_of(before.begin(), before.end(),
                     [&](const Finding& f) { return same(f, finding); })) {
      std::cout << "  left  " << FindingLine(finding) << '\n';
    }
  }
  for (const std::string& change : changes) std::cout << "  changed " << change << '\n';
  return AnyAboveNote(after) ? kExitFailed : kExitOk;
}

bool SameImages(const std::vector<fmt::XcursorImage>& a, const std::vector<fmt::XcursorImage>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.nominal_size == y.nominal_size && x.width == y.width && x.height == y.height &&
           x.hot_spot_x == y.hot_spot_x && x.hot_spot_y == y.hot_spot_y && x.delay == y.delay &&
           x.pixels == y.pixels;
  });
}

// An XCursor file through its own writer: the images in table order with their nominal sizes,
// pixels and delays, and the comments; entries of other types and bytes past the chunks are left
// out. A hot spot on the right or bottom edge moves onto the last pixel, which every reader takes.
// The bytes to write, or empty with why.
std::vector<std::uint8_t> RewrittenXcursor(const InputFile& file, Changes& changes,
                                           std::string& why) {
  fmt::XcursorRead read = fmt::ReadXcursor(file.Head(file.Size()));
  if (!read.ok()) {
    why = read.error;
    return {};
  }
  for (fmt::XcursorImage& image : read.content.images) {
    const std::int32_t x = std::min(image.hot_spot_x, image.width - 1);
    const std::int32_t y = std::min(image.hot_spot_y, image.height - 1);
    if (x == image.hot_spot_x && y == image.hot_spot_y) continue;
    changes.push_back("an image of " + std::to_string(image.width) + "x" +
                      std::to_string(image.height) + ": hot spot " +
                      std::to_string(image.hot_spot_x) + "," + std::to_string(image.hot_spot_y) +
                      " written as " + std::to_string(x) + "," + std::to_string(y));
    image.hot_spot_x = x;
    image.hot_spot_y = y;
  }
  fmt::WrittenXcursor written = fmt::WriteXcursor(read.content);
  if (!written.ok()) {
    why = "cannot be rewritten: " + written.error;
    return {};
  }
  if (!SameImages(fmt::ReadXcursor(written.bytes).content.images, read.content.images)) {
    why = "its rewriting does not keep its images";
    return {};
  }
  return std::move(written.bytes);
}

}  // namespace

int RunFix(const std::vector<std::string>& args) {
  std::string out;
  bool in_place = false;
  const Option options[] = {Text("-o", out), Flag("--in-place", in_place)};
  std::vector<std::string> files;
  if (!ParseArguments("fix", args, options, files)) return kExitUsage;
  if (files.size() != 1) return UsageError("fix", "name one file to fix");
  const std::string& name = files.front();
  if (in_place == !out.empty()) return UsageError("fix", "-o OUT or --in-place: one of them");
  if (in_place && name == "-") return UsageError("fix", "standard input cannot be fixed in place");
  std::error_code unknown;
  if (!in_place && name != "-" && std::filesystem::equivalent(name, out, unknown)) {
    return UsageError("fix", out + " is the file to fix: name another, or fix it --in-place");
  }
  if (in_place) out = name;
  const auto fail = [&](const std::string& why) {
    std::cerr << "morvane fix: " << name << ": " << why << '\n';
    return kExitFailed;
  };

  const auto messages = std::make_shared<headless::RecordingMessageBoxes>();
  IconDocument document(messages);
  InputFile file(name);
  std::string why;
  if (!file.Load(document, why, PngDecoding::AtLoad)) return fail(why);
  const std::vector<Finding> before = FindingsOf(document, true, "");
  Changes changes;
  if (document.Xcursor()) {
    const std::vector<std::uint8_t> bytes = RewrittenXcursor(file, changes, why);
    if (bytes.empty()) return fail(why);
    IconDocument written(messages);
    if (!written.LoadIconData(bytes, PngDecoding::AtLoad)) {
      return fail("its rewriting does not load: " + written.LastFailure().detail);
    }
    if (const std::string error = host::WriteOutputFile(out, bytes); !error.empty())
      return fail(error);
    return Report(name, out, before, FindingsOf(written, true, ""), changes);
  }

  // The images frame by frame, each frame's in file order.
  std::vector<std::vector<Planned>> frames;
  const cImages& images = *document.Images();
  if (const std::shared_ptr<const IconAnimation> animation = document.Animation()) {
    for (const IconAnimation::Frame& frame : animation->frames) {
      frames.emplace_back();
      for (const std::string& id : frame.image_ids)
        frames.back().push_back({images.ItemByKey(id), {}});
    }
    for (std::size_t i = 0; i < animation->steps.size(); ++i) {
      if (animation->steps[i].jiffies == 0) {
        changes.push_back("step " + std::to_string(i + 1) + ": 0 jiffies written as " +
                          std::to_string(kZeroStepJiffies));
      }
    }
  } else {
    frames.emplace_back();
    for (std::int32_t i = 1; i <= images.Count(); ++i)
      frames.back().push_back({images.ItemAt(i), {}});
  }
  for (std::vector<Planned>& frame : frames) {
    for (Planned& planned : frame) {
      if (planned.source == nullptr) return fail("its frames name images it does not hold");
      if (std::string problem = Plan(document, planned.source, planned, changes);
          !problem.empty()) {
        return fail(problem);
      }
    }
  }

  // A palette the writer cannot keep is written at 32 bpp; pixels that even that does not keep
  // are not written at all.
  IconDocument written(messages);
  std::vector<std::uint8_t> bytes;
  for (int attempt = 0;; ++attempt) {
    bytes = Write(document, frames, why);
    if (bytes.empty()) return fail("cannot be rewritten: " + why);
    written.Clear();
    if (!written.LoadIconData(bytes, PngDecoding::AtLoad)) {
      return fail("its rewriting does not load: " + written.LastFailure().detail);
    }
    written.SortIDs();
    const std::vector<Planned*> unkept = Unkept(frames, written);
    if (unkept.empty()) break;
    for (Planned* planned : unkept) {
      if (attempt > 0 || planned->storage != fmt::IconStorage::Bitmap || planned->depth == 32) {
        return fail("image " + planned->source->ID() +
                    " cannot be rewritten with its pixels and hot spot");
      }
      changes.push_back("image " + planned->source->ID() + ": " + std::to_string(planned->depth) +
                        " bpp written as 32 bpp, which keeps its pixels");
      planned->depth = 32;
    }
  }
  const std::vector<Finding> after = FindingsOf(written, true, "");

  if (const std::string error = host::WriteOutputFile(out, bytes); !error.empty())
    return fail(error);
  return Report(name, out, before, after, changes);
}

}  // namespace morvane::cli
