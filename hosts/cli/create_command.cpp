// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane create: icon, cursor and animated-cursor files from PNG files and from the images of
// other icon, cursor and animated-cursor files.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include <morvane/document/rgba_picture.h>
#include <morvane/formats/animated_cursor_writer.h>
#include <morvane/formats/icon_writer.h>
#include <morvane/host/output_file.h>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/json.h"
#include "cli/options.h"
#include "cli/theme_options.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {
namespace {

namespace fmt = morvane::formats;

enum class OutputType { Icon, Cursor, Animated };
// Auto stores an image as PNG once either side reaches 256 and as a bitmap below that; see
// ImageMaker::Make.
enum class Store { Auto, Png, Bitmap };

// The sizes an icon gets when none are asked for.
constexpr std::array<std::int32_t, 7> kDefaultIconSizes = {16, 24, 32, 48, 64, 128, 256};
// In jiffies of 1/60 s, so a step lasts 1/6 s unless --rate, --rates or a re-packed animation says
// otherwise.
constexpr std::uint32_t kDefaultJiffies = 10;

// The optional fields tell "not given" from a value that equals the default. That matters for
// store: leaving it out lets entries be kept as their file stores them, while an explicit "--store
// auto" asks for them to be made anew.
struct Options {
  std::string output;
  std::vector<std::string> inputs;
  std::optional<OutputType> type;
  std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
  bool exact = false;
  std::int32_t filter = 7;
  std::optional<Store> store;
  std::optional<std::int32_t> depth;
  fmt::Dither dither = fmt::Dither::None;
  std::optional<std::pair<std::int32_t, std::int32_t>> hot_spot;
  bool frames = false;
  std::optional<std::uint32_t> rate;
  std::vector<std::uint32_t> rates;
  std::vector<std::int32_t> sequence;  // frames counted from 1
  std::optional<std::string> title;
  std::optional<std::string> artist;
  std::set<std::string> drop;
  std::set<std::string> keep;
  bool json = false;
};

// One image an input gives.
struct Source {
  std::shared_ptr<const cImage> image;
  std::string file;
  bool cursor = false;  // from a cursor, which has a hot spot
  // The entry's data as its file stores it, in the bytes Inputs keeps; empty for PNG inputs.
  std::span<const std::uint8_t> stored;
};

// The images that go into one written frame. An icon or a plain cursor is made from a single Frame
// that gathers the images of all inputs.
struct Frame {
  std::vector<Source> sources;
};

// Splits at commas and gives nothing if one item fails. For "10,20" the first pass takes "10" and
// moves start to 3; the second finds no comma, and substr clips the oversized length to the rest,
// "20".
std::optional<std::vector<std::int64_t>> ParseList(const std::string& text, std::int64_t low,
                                                   std::int64_t high) {
  std::vector<std::int64_t> values;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::optional<std::int64_t> value =
        ParseInteger(text.substr(start, comma - start), low, high);
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string::npos) return values;
    start = comma + 1;
  }
}

int Usage(const std::string& why) {
  return UsageError("create", why);
}

// Parses the arguments into options; an exit status when they are bad.
std::optional<int> Parse(const std::vector<std::string>& args, Options& options) {
  static const std::set<std::string> kFlags = {"--exact", "--frames", "--json", "--dither"};
  // The loop checks each argument by itself. Rules that involve two options wait until after it,
  // so the order in which options are given does not matter.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is an input, standard input, although it starts like an option.
    if (arg.empty() || arg[0] != '-' || arg == "-") {
      options.inputs.push_back(arg);
      continue;
    }
    if (kFlags.contains(arg)) {
      if (arg == "--exact") options.exact = true;
      if (arg == "--frames") options.frames = true;
      if (arg == "--json") options.json = true;
      if (arg == "--dither") options.dither = fmt::Dither::FloydSteinberg;
      continue;
    }
    if (i + 1 >= args.size()) return Usage(arg + " wants a value");
    // Taken as the value whatever it looks like, so a title may begin with '-'. The increment
    // keeps the loop from reading it again as an option.
    const std::string& value = args[++i];
    if (arg == "-o") {
      options.output = value;
    } else if (arg == "--type") {
      if (value == "icon")
        options.type = OutputType::Icon;
      else if (value == "cursor")
        options.type = OutputType::Cursor;
      else if (value == "animated")
        options.type = OutputType::Animated;
      else
        return Usage("--type wants icon, cursor or animated");
    } else if (arg == "--sizes") {
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = value.find(',', start);
        const std::string item = value.substr(start, comma - start);
        const std::optional<std::int64_t> side = ParseInteger(item, 1, fmt::kMaxPngSide);
        // A plain number is a square side; other items go to ParseSize. "16,32x48" gives 16x16 and
        // 32x48. The upper bound is tested again below, for sizes that came from ParseSize.
        const auto size = side ? std::optional(std::pair{std::int32_t(*side), std::int32_t(*side)})
                               : ParseSize(item);
        if (!size || size->first > fmt::kMaxPngSide || size->second > fmt::kMaxPngSide) {
          return Usage("--sizes wants sides (N or WxH) from 1 to " +
                       std::to_string(fmt::kMaxPngSide) + ", separated by commas");
        }
        options.sizes.push_back(*size);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (arg == "--filter") {
      if (std::string problem = ParseFilter(value, options.filter); !problem.empty()) {
        return Usage(problem);
      }
    } else if (arg == "--store") {
      if (value == "png")
        options.store = Store::Png;
      else if (value == "bitmap")
        options.store = Store::Bitmap;
      else if (value == "auto")
        options.store = Store::Auto;
      else
        return Usage("--store wants png, bitmap or auto");
    } else if (arg == "--depth") {
      const std::optional<std::int64_t> depth = ParseInteger(value, 1, 32);
      // ParseInteger only bounds the number, so depths such as 16 or 24 are turned away here.
      if (!depth || (*depth != 32 && *depth != 8 && *depth != 4 && *depth != 1)) {
        return Usage("--depth wants 32, 8, 4 or 1");
      }
      options.depth = static_cast<std::int32_t>(*depth);
    } else if (arg == "--hotspot") {
      const auto pair = ParseList(value, 0, 32767);
      if (!pair || pair->size() != 2) return Usage("--hotspot wants X,Y, each from 0 to 32767");
      options.hot_spot = {static_cast<std::int32_t>((*pair)[0]),
                          static_cast<std::int32_t>((*pair)[1])};
    } else if (arg == "--rate") {
      // The range is exactly that of the unsigned 32-bit field, so the cast below keeps the value.
      // Zero is accepted, which is why rate is an optional and not a number with a special value.
      const std::optional<std::int64_t> rate = ParseInteger(value, 0, UINT32_MAX);
      if (!rate) return Usage("--rate wants jiffies (1/60 s) from 0 to 4294967295");
      options.rate = static_cast<std::uint32_t>(*rate);
    } else if (arg == "--rates") {
      const auto rates = ParseList(value, 0, UINT32_MAX);
      if (!rates) return Usage("--rates wants jiffies (1/60 s) a step, separated by commas");
      for (const std::int64_t rate : *rates)
        options.rates.push_back(static_cast<std::uint32_t>(rate));
    } else if (arg == "--sequence") {
      // Bounded by the writer's frame limit, since the inputs are not loaded yet and their number
      // of frames is unknown.
      const auto sequence = ParseList(value, 1, fmt::kMaxWrittenFrames);
      if (!sequence) return Usage("--sequence wants frame numbers from 1, separated by commas");
      for (const std::int64_t frame : *sequence)
        options.sequence.push_back(static_cast<std::int32_t>(frame));
    } else if (arg == "--title") {
      options.title = value;
    } else if (arg == "--artist") {
      options.artist = value;
    } else if (arg == "--drop") {
      // One ID per option; repeating --drop or --keep adds to the set.
      options.drop.insert(value);
    } else if (arg == "--keep") {
      options.keep.insert(value);
    } else {
      return Usage("unknown option '" + arg + "'");
    }
  }
  if (options.output.empty()) return Usage("name the file to make with -o OUT");
  if (options.inputs.empty()) return Usage("name at least one input");
  // An explicit --type wins over the output's extension. After this block type holds a value,
  // which RunCreate relies on when it dereferences it.
  if (!options.type) {
    std::string extension = std::filesystem::path(options.output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".ico")
      options.type = OutputType::Icon;
    else if (extension == ".cur")
      options.type = OutputType::Cursor;
    else if (extension == ".ani")
      options.type = OutputType::Animated;
    else
      return Usage("say what to make: an output ending .ico, .cur or .ani, or --type");
  }
  if (options.exact && !options.sizes.empty()) return Usage("--exact and --sizes: one of them");
  // Refused only when PNG is asked for outright. With automatic storage a depth is allowed and
  // applies to the entries that end up as bitmaps.
  if (options.store == Store::Png && options.depth && *options.depth != 32) {
    return Usage("--depth is for bitmap entries; PNG entries are 32 bpp");
  }
  if (!options.keep.empty() && !options.drop.empty())
    return Usage("--keep and --drop: one of them");
  if (options.rate && !options.rates.empty()) return Usage("--rate and --rates: one of them");
  const bool animated = options.type == OutputType::Animated;
  // Past this check, any of these options being set implies an animated output.
  if (!animated && (options.frames || options.rate || !options.rates.empty() ||
                    !options.sequence.empty() || options.title || options.artist)) {
    return Usage(
        "--frames, --rate, --rates, --sequence, --title and --artist are for animated cursors");
  }
  if (options.hot_spot && options.type == OutputType::Icon)
    return Usage("--hotspot is for cursors");
  return std::nullopt;
}

// Judges by content, not by extension. A file that cannot be opened or has fewer than eight bytes
// is simply not a PNG, and Load then reports on it through InputFile.
bool IsPng(const std::string& name) {
  constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::ifstream in(name, std::ios::binary);
  std::array<char, 8> head{};
  return in.read(head.data(), 8) &&
         std::equal(head.begin(), head.end(), std::begin(kSignature),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// A PNG file as an icon of one PNG-stored image, which the library's reader decodes as it
// decodes any PNG entry, whatever the PNG's size and colour type. Empty when the file cannot be
// read or is larger than a written file may be.
std::vector<std::uint8_t> ReadAsIconFile(const std::string& name) {
  constexpr std::size_t kHeader = 22;  // the directory and its one entry
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  // The size is checked before the buffer is made, so an oversized file costs no memory.
  if (error || size > static_cast<std::uintmax_t>(fmt::kMaxWrittenFileBytes)) return {};
  std::vector<std::uint8_t> file = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
  // Appends the data's size and its offset, low byte first: a size of 300 becomes 0x2C, 0x01, 0,
  // 0. With the fourteen bytes above, these eight fill the 22 of kHeader, where the PNG data
  // starts.
  for (const auto value : {static_cast<std::uint32_t>(size), std::uint32_t{kHeader}}) {
    for (int shift = 0; shift < 32; shift += 8)
      file.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  file.resize(kHeader + size);
  std::ifstream in(name, std::ios::binary);
  // A file that shrank since its size was taken fails the read and counts as unreadable, so the
  // caller never gets a partly filled buffer.
  if (!in.read(reinterpret_cast<char*>(file.data() + kHeader), static_cast<std::streamsize>(size)))
    return {};
  return file;
}

// The inputs' images, kept alive with their documents.
class Inputs {
 public:
  // Loads one input, with each image's stored data when keep_stored (a PNG input has none);
  // false with a line on standard error when it does not load.
  bool Load(const std::string& name, bool keep_stored) {
    auto document = std::make_unique<IconDocument>(messages_);
    if (name != "-" && IsPng(name)) {
      const std::vector<std::uint8_t> file = ReadAsIconFile(name);
      if (file.empty() || !document->LoadIconData(file)) {
        return Fail(name, "the PNG does not decode, or is too large");
      }
      // A PNG counts as one frame with one image, without a hot spot and without stored bytes. The
      // missing stored bytes make ImageMaker draw the whole frame anew instead of re-packing it.
      // ItemAt counts from 1.
      files_.push_back(
          {name, nullptr, {Frame{{Source{document->Images()->ItemAt(1), name, false, {}}}}}});
      documents_.push_back(std::move(document));
      return true;
    }
    InputFile file(name);
    std::string why;
    if (!file.Load(*document, why)) return Fail(name, why);
    const cImages& images = *document->Images();
    const bool cursor = document->ResourceType() == 2;
    // The file's bytes, read once, up to the end of the last entry's data: entries are measured
    // and kept in place, however many share their data.
    if (keep_stored) {
      // Standard input's bytes are all in memory already; a file's end is its size.
      std::error_code unknown;
      // Standard input has no size to ask for, so its bound is the largest file that may be
      // written.
      const auto size = name == "-" ? std::uintmax_t{fmt::kMaxWrittenFileBytes}
                                    : std::filesystem::file_size(name, unknown);
      // Becomes the furthest end of any entry, clipped to the file's size so that an entry
      // claiming more than the file holds does not enlarge the read. If the size could not be
      // found, it stays 0 and no entry can be kept.
      std::int64_t end = 0;
      for (std::int32_t i = 1; i <= images.Count(); ++i) {
        end = std::max(end, std::min<std::int64_t>(images.ItemAt(i)->Storage().end,
                                                   unknown ? 0 : std::int64_t(size)));
      }
      if (end > fmt::kMaxWrittenFileBytes) {
        return Fail(
            name,
            "its images cannot be kept as stored: the file is larger than a written one may be");
      }
      bytes_.push_back(std::make_unique<std::vector<std::uint8_t>>(file.Head(end)));
    }
    std::vector<Source> sources;
    for (std::int32_t i = 1; i <= images.Count(); ++i) {
      Source source{images.ItemAt(i), name, cursor, {}};
      if (keep_stored) {
        const ImageStorage* at = &source.image->Storage();
        // The buffer pushed just above, so it belongs to this input.
        const std::span<const std::uint8_t> whole = *bytes_.back();
        // Keeps the subspan valid: a negative offset, or one at or past the end of the entry or of
        // the bytes read, leaves stored empty and the input is refused below.
        if (at->offset >= 0 &&
            at->offset < std::min<std::int64_t>(at->end, std::int64_t(whole.size()))) {
          // Runs from the entry's offset to its end or the end of the bytes, whichever is first:
          // offset 22 and end 1150 in 1000 bytes give 978. StoredEntrySize then measures how much
          // of that the entry really uses.
          const std::span<const std::uint8_t> rest = whole.subspan(
              static_cast<std::size_t>(at->offset),
              static_cast<std::size_t>(std::min<std::int64_t>(at->end, std::int64_t(whole.size())) -
                                       at->offset));
          source.stored = rest.first(static_cast<std::size_t>(fmt::StoredEntrySize(rest)));
        }
      }
      // Fails outright instead of quietly drawing the image anew, because re-packing promises the
      // stored data.
      if (keep_stored && source.stored.empty()) {
        return Fail(name, "image " + source.image->ID() + " cannot be kept as it is stored");
      }
      sources.push_back(std::move(source));
    }
    Loaded loaded{name, document->Animation(), {}};
    if (loaded.animation) {
      // The frames' images, by the frame their IDs name.
      std::map<std::string, std::size_t> by_id;
      // Lets a frame find its sources by ID. The lookup below uses at(), so it relies on each ID
      // in the animation naming an image of this document.
      for (std::size_t i = 0; i < sources.size(); ++i) by_id[sources[i].image->ID()] = i;
      for (const IconAnimation::Frame& frame : loaded.animation->frames) {
        Frame out;
        for (const std::string& id : frame.image_ids) {
          Source source = sources[by_id.at(id)];
          // Each frame states its own resource type, which replaces the type taken from the
          // document as a whole.
          source.cursor = frame.resource_type == 2;
          out.sources.push_back(std::move(source));
        }
        loaded.frames.push_back(std::move(out));
      }
    } else {
      // An input that does not animate is treated as a single frame holding all its images.
      loaded.frames.push_back({std::move(sources)});
    }
    files_.push_back(std::move(loaded));
    documents_.push_back(std::move(document));
    return true;
  }

  // One input after loading. animation is null unless the input is an animated cursor, and
  // RunCreate uses that to tell whether it can be re-packed.
  struct Loaded {
    std::string name;
    std::shared_ptr<const IconAnimation> animation;
    std::vector<Frame> frames;
  };
  std::vector<Loaded>& files() { return files_; }

 private:
  bool Fail(const std::string& name, const std::string& why) {
    std::cerr << "morvane create: " << name << ": " << why << '\n';
    return false;
  }

  std::shared_ptr<headless::RecordingMessageBoxes> messages_ =
      std::make_shared<headless::RecordingMessageBoxes>();
  std::vector<std::unique_ptr<IconDocument>> documents_;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> bytes_;  // of inputs re-packed
  std::vector<Loaded> files_;
};

// A picture as a 32-bpp image record, for drawing it scaled.
std::shared_ptr<cImage> ImageOf(const RgbaPicture& picture) {
  auto dib = std::make_shared<cDIB>();
  if (!dib->Create(picture.width, picture.height, 32)) return nullptr;
  const platform::PixelView view = dib->View();
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* src = picture.pixels.data() + std::size_t(y) * picture.width * 4;
    std::uint8_t* dest = view.Row(y);
    for (std::int32_t x = 0; x < picture.width; ++x, src += 4, dest += 4) {
      // Pictures hold red, green, blue, alpha while the bitmap wants blue first, so the outer two
      // colour bytes trade places.
      dest[0] = src[2], dest[1] = src[1], dest[2] = src[0], dest[3] = src[3];
    }
  }
  auto image = std::make_shared<cImage>();
  image->setWidth(picture.width);
  image->setHeight(picture.height);
  image->setBPP(32);
  image->setColorDIB(std::move(dib));
  return image;
}

// The picture enlarged k times, each pixel repeated.
RgbaPicture Enlarged(const RgbaPicture& picture, std::int32_t k) {
  RgbaPicture out{picture.width * k, picture.height * k, {}};
  out.pixels.resize(std::size_t(out.width) * out.height * 4);
  for (std::int32_t y = 0; y < out.height; ++y) {
    for (std::int32_t x = 0; x < out.width; ++x) {
      std::copy_n(&picture.pixels[(std::size_t(y / k) * picture.width + x / k) * 4], 4,
                  &out.pixels[(std::size_t(y) * out.width + x) * 4]);
    }
  }
  return out;
}

// What the command makes of one frame's sources: pictures with their storage and hot spots.
class ImageMaker {
 public:
  explicit ImageMaker(const Options& options) : options_(options) {}

  // The images of a frame, or an error line.
  std::string Make(const Frame& frame, bool cursor_output, std::vector<fmt::IconImage>& images) {
    if (frame.sources.empty()) return "no images are left to write";
    // Largest by area, in 64 bits so the product cannot overflow. A hot spot given with --hotspot
    // is measured in this image's pixels.
    const Source& largest = *std::max_element(
        frame.sources.begin(), frame.sources.end(), [](const Source& a, const Source& b) {
          return std::int64_t{a.image->Width()} * a.image->Height() <
                 std::int64_t{b.image->Width()} * b.image->Height();
        });
    // Re-packing needs stored bytes for every source of the frame. One PNG among the inputs is
    // enough to have all of the frame's images drawn anew. The option tests match keep_stored in
    // RunCreate, which decides whether those bytes were loaded at all, so change both together.
    const bool repack = !options_.exact && options_.sizes.empty() && !options_.store &&
                        !options_.depth &&
                        std::all_of(frame.sources.begin(), frame.sources.end(),
                                    [](const Source& s) { return !s.stored.empty(); });
    // Without --sizes a cursor keeps the sizes of its sources, while an icon gets the default set.
    // A single 512x512 PNG therefore makes one 512x512 cursor image but seven icon images, 16 to
    // 256.
    const bool as_they_are = repack || options_.exact || (cursor_output && options_.sizes.empty());
    std::vector<std::pair<const Source*, std::pair<std::int32_t, std::int32_t>>> plan;
    if (as_they_are) {
      for (const Source& source : frame.sources)
        plan.push_back({&source, {source.image->Width(), source.image->Height()}});
    } else {
      std::vector<std::pair<std::int32_t, std::int32_t>> sizes = options_.sizes;
      if (sizes.empty()) {
        for (const std::int32_t side : kDefaultIconSizes) sizes.push_back({side, side});
      }
      for (const auto& size : sizes) plan.push_back({&Choose(frame, size), size});
    }
    for (const auto& [source, size] : plan) {
      fmt::IconImage image;
      const auto [width, height] = size;
      // The hot spot: the source's own, else the one asked for in the largest input's pixels;
      // scaled to the image's size and rounded.
      const auto [hx, hy, from_width, from_height] =
          source->cursor && !options_.hot_spot
              ? std::array{source->image->HotSpotX(), source->image->HotSpotY(),
                           source->image->Width(), source->image->Height()}
              : std::array{options_.hot_spot ? options_.hot_spot->first : 0,
                           options_.hot_spot ? options_.hot_spot->second : 0,
                           largest.image->Width(), largest.image->Height()};
      image.hot_spot_x = static_cast<std::int32_t>(std::lround(double(hx) * width / from_width));
      image.hot_spot_y = static_cast<std::int32_t>(std::lround(double(hy) * height / from_height));
      // The stored bytes go out unchanged, so no job is queued; only the hot spot is set beside
      // them.
      if (repack) {
        image.stored = source->stored;
        images.push_back(image);
        continue;
      }
      const Store store = options_.store.value_or(Store::Auto);
      // Either side is enough: 256x128 is stored as PNG, 128x128 as a bitmap.
      const bool png =
          store == Store::Png || (store == Store::Auto && (width >= 256 || height >= 256));
      image.storage = png ? fmt::IconStorage::Png : fmt::IconStorage::Bitmap;
      image.depth = png ? 32 : options_.depth.value_or(32);
      image.dither = options_.dither;
      const std::string error = Plan(*source, width, height, png);
      if (!error.empty()) return error;
      images.push_back(image);
    }
    RunJobs();
    // Each image's pixels, or its PNG data made beside the others.
    for (std::size_t i = 0, job = 0; i < images.size(); ++i) {
      if (!images[i].stored.empty()) continue;
      const Job& done = jobs_[first_job_ + job++];
      // Empty pixels are the sign that Work failed; threads report errors in no other way.
      if (done.picture.pixels.empty()) return done.name + " cannot be converted";
      images[i].rgba = {done.picture.pixels.data(), done.width, done.height,
                        std::ptrdiff_t{done.width} * 4, 32};
      if (done.png) {
        if (done.png_data.empty()) return done.name + ": the PNG encoder failed";
        images[i].stored = done.png_data;
      }
    }
    // Marks the jobs so far as done, so the next frame runs only its own. They stay in the deque
    // because the returned images still point into them.
    first_job_ = jobs_.size();
    return {};
  }

 private:
  // One image to make: its picture drawn from its source's record, and for a PNG entry its PNG
  // data. Jobs are independent of one another: threads take them in turn, all drawing from the
  // inputs' records, which any number of threads may draw at once.
  struct Job {
    std::string name;  // FILE: image ID, for errors
    const cImage* source;
    std::int32_t width, height;
    std::int32_t enlarge;  // a whole factor, each pixel repeated, before any scaling; 1 for none
    bool png;
    RgbaPicture picture;
    std::vector<std::uint8_t> png_data;
  };

  // The smallest source at least as large as size, else the largest.
  static const Source& Choose(const Frame& frame, std::pair<std::int32_t, std::int32_t> size) {
    const auto area = [](const Source& s) {
      return std::int64_t{s.image->Width()} * s.image->Height();
    };
    const Source* best = nullptr;
    for (const Source& source : frame.sources) {
      if (source.image->Width() >= size.first && source.image->Height() >= size.second &&
          (best == nullptr || area(source) < area(*best))) {
        best = &source;
      }
    }
    if (best != nullptr) return *best;
    return *std::max_element(frame.sources.begin(), frame.sources.end(),
                             [&](const Source& a, const Source& b) { return area(a) < area(b); });
  }

  // Queues the source's picture at width x height; an error line when the source cannot be used.
  std::string Plan(const Source& source, std::int32_t width, std::int32_t height, bool png) {
    const cImage& image = *source.image;
    const std::string name = source.file + ": image " + image.ID();
    // Checked here, on the calling thread, so a PNG that does not decode gives an error line
    // before any drawing starts.
    if (!image.DecodePixels()) return name + " holds PNG data that does not decode";
    std::int32_t k = 1;
    if (image.Width() < width || image.Height() < height) {
      // Enlarged by a whole factor, each pixel repeated; then scaled down to the size if the
      // factor overshoots it.
      k = std::max((width + image.Width() - 1) / image.Width(),
                   (height + image.Height() - 1) / image.Height());
      const bool exact = image.Width() * k == width && image.Height() * k == height;
      std::cerr << "morvane create: " << width << "x" << height << " made from " << image.Width()
                << "x" << image.Height() << " (" << source.file << ") enlarged " << k
                << " times by repeating pixels" << (exact ? "" : ", then scaled down") << '\n';
    }
    jobs_.push_back({name, &image, width, height, k, png, {}, {}});
    return {};
  }

  // Runs on several threads at once without a lock, since it only reads the options and the source
  // and writes to its own job. On failure it leaves the picture empty for Make to find.
  void Work(Job& job) const {
    const cImage& source = *job.source;
    if (job.enlarge > 1) {
      RgbaPicture enlarged = Enlarged(PictureOf(source), job.enlarge);
      // An exact fit is used directly and skips the scaler, which keeps the repeated pixels sharp.
      if (enlarged.width == job.width && enlarged.height == job.height) {
        job.picture = std::move(enlarged);
      } else if (const std::shared_ptr<cImage> record = ImageOf(enlarged); record != nullptr) {
        job.picture = ScaledPictureOf(*record, job.width, job.height, options_.filter);
      }
    } else if (source.Width() == job.width && source.Height() == job.height) {
      job.picture = PictureOf(source);
    } else {
      job.picture = ScaledPictureOf(source, job.width, job.height, options_.filter);
    }
    // Without a picture there is nothing to encode; Make reports the missing picture first.
    if (job.png && !job.picture.pixels.empty()) {
      job.png_data = fmt::EncodePng(
          {job.picture.pixels.data(), job.width, job.height, std::ptrdiff_t{job.width} * 4, 32});
    }
  }

  // Runs the queued jobs on up to kMaxThreads threads, PNG entries (the most work) first.
  void RunJobs() {
    constexpr std::size_t kMaxThreads = 4;
    // Zero when the frame is re-packed. No helper is started then, and the calling thread's own
    // pass finds nothing to do.
    const std::size_t count = jobs_.size() - first_job_;
    // The calling thread is one of these, so helpers number one less: eight jobs on two processors
    // use one helper. hardware_concurrency may return 0 when it cannot tell, hence the lower bound
    // of 1.
    const std::size_t threads = std::min<std::size_t>(
        {count, kMaxThreads, std::max(1u, std::thread::hardware_concurrency())});
    // Only this list of pointers is reordered. jobs_ keeps its order, because Make matches jobs to
    // images by position. Long jobs started first are less likely to leave one thread working
    // alone at the end.
    std::vector<Job*> order;
    for (std::size_t i = first_job_; i < jobs_.size(); ++i) order.push_back(&jobs_[i]);
    std::stable_partition(order.begin(), order.end(), [](const Job* job) { return job->png; });
    // Each fetch hands out an index once, so no two threads take the same job, and a thread that
    // finishes early just takes the next.
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
      for (std::size_t i; (i = next++) < order.size();) Work(*order[i]);
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    // Joining is required before returning: the helpers use locals of this function, and Make
    // reads the finished pictures right after.
    for (std::thread& helper : helpers) helper.join();
  }

  const Options& options_;
  // Every image's job, kept while the images point at their pixels.
  std::deque<Job> jobs_;
  std::size_t first_job_ = 0;  // the first of the frame being made
};

// Describes the entries as the writer reports them, not as they were requested. Entries with equal
// size and depth are told apart by a running count, 1 for the first and 2 for the second, that
// goes into the ID.
std::string EntriesJson(const std::vector<fmt::WrittenEntry>& entries, bool cursor) {
  std::string out = "[";
  std::map<std::string, std::int32_t> occurrences;
  for (const fmt::WrittenEntry& entry : entries) {
    const std::string id = IconDocument::MakeUniqueImageID(
        IconDocument::MakeImageID(entry.width, entry.height, entry.depth),
        ++occurrences[IconDocument::MakeImageID(entry.width, entry.height, entry.depth)]);
    // The opening bracket is one character, so a longer text means an entry came before.
    if (out.size() > 1) out += ",";
    out += "{\"ID\":" + JsonString(id) + ",\"Width\":" + std::to_string(entry.width) +
           ",\"Height\":" + std::to_string(entry.height) +
           ",\"BPP\":" + std::to_string(entry.depth) +
           ",\"Storage\":" + (entry.storage == fmt::IconStorage::Png ? "\"png\"" : "\"bitmap\"") +
           ",\"Bytes\":" + std::to_string(entry.bytes);
    if (cursor) {
      out += ",\"HotSpotX\":" + std::to_string(entry.hot_spot_x) +
             ",\"HotSpotY\":" + std::to_string(entry.hot_spot_y);
    }
    out += "}";
  }
  return out + "]";
}

// False also when a path does not exist, so a new output file passes. The error code keeps the
// call from throwing.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

// Loads all inputs, sorts their images into frames, filters them by ID, makes the pixels and
// builds the whole file in memory. The output is written only at the end, so an earlier failure
// leaves an existing file as it was.
int RunCreate(const std::vector<std::string>& args) {
  Options options;
  if (const std::optional<int> bad = Parse(args, options)) return *bad;
  for (const std::string& input : options.inputs) {
    // Checked before loading, so writing can never replace a file that serves as input. Standard
    // input has no path to compare.
    if (input != "-" && SameFile(input, options.output)) {
      std::cerr << "morvane create: " << options.output << " is an input; name another output\n";
      return kExitFailed;
    }
  }
  const OutputType type = *options.type;
  const bool animated = type == OutputType::Animated;
  // Entries are kept as stored when nothing asks for new pixels.
  const bool keep_stored =
      !options.exact && options.sizes.empty() && !options.store && !options.depth;
  Inputs inputs;
  for (const std::string& input : options.inputs) {
    if (!inputs.Load(input, keep_stored)) return kExitFailed;
  }

  // The frames to write: each input's images, or an animated cursor's frames.
  std::vector<Frame> frames;
  std::shared_ptr<const IconAnimation> animation;
  if (animated && !options.frames) {
    // Without --frames the frames and their timing must both come from one animated cursor. A PNG
    // or a file that does not animate has a null animation and is refused.
    if (inputs.files().size() != 1 || inputs.files()[0].animation == nullptr) {
      return Usage(
          "an animated cursor is made from --frames inputs, or re-packed from one animated cursor");
    }
    animation = inputs.files()[0].animation;
    frames = inputs.files()[0].frames;
  } else {
    for (Inputs::Loaded& file : inputs.files()) {
      // With --frames each input becomes one frame, and the frames of an animated input are merged
      // into it. For an icon or a cursor the images of all inputs go into frames[0].
      if (animated) {
        Frame frame;
        for (Frame& part : file.frames) {
          frame.sources.insert(frame.sources.end(), part.sources.begin(), part.sources.end());
        }
        frames.push_back(std::move(frame));
      } else {
        if (frames.empty()) frames.emplace_back();
        for (Frame& part : file.frames) {
          frames[0].sources.insert(frames[0].sources.end(), part.sources.begin(),
                                   part.sources.end());
        }
      }
    }
  }

  // --keep and --drop choose images by ID.
  if (!options.keep.empty() || !options.drop.empty()) {
    // Starts as all the IDs asked for and loses those that are found. What remains is misspelt or
    // absent and stops the command, so a typing error does not pass unnoticed.
    std::set<std::string> unseen = options.keep.empty() ? options.drop : options.keep;
    for (Frame& frame : frames) {
      std::erase_if(frame.sources, [&](const Source& source) {
        unseen.erase(source.image->ID());
        const bool listed =
            (options.keep.empty() ? options.drop : options.keep).contains(source.image->ID());
        // True removes the image. With --drop the left side is true, so listed images go; with
        // --keep it is false, so unlisted ones go. A frame emptied this way makes ImageMaker::Make
        // report that no images are left.
        return options.keep.empty() == listed;
      });
    }
    if (!unseen.empty()) {
      std::cerr << "morvane create: no input has an image with the ID " << *unseen.begin() << '\n';
      return kExitFailed;
    }
  }

  // Declared here, outside the loop, because the images of all frames point into it until the
  // writer has run.
  ImageMaker maker(options);
  const bool cursor_images = type == OutputType::Cursor || animated;
  std::vector<std::vector<fmt::IconImage>> images(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string error = maker.Make(frames[i], cursor_images, images[i]);
    if (!error.empty()) {
      std::cerr << "morvane create: " << (animated ? "frame " + std::to_string(i + 1) + ": " : "")
                << error << '\n';
      return kExitFailed;
    }
  }

  std::vector<std::uint8_t> bytes;
  std::string json = "{\"Filename\":" + JsonString(options.output) + ",\"Type\":";
  if (animated) {
    fmt::AnimationContent content;
    content.frame_type = fmt::IconFileType::Cursor;
    content.frames = std::move(images);
    // Taken from content, since images has just been moved away.
    const std::size_t frame_count = content.frames.size();
    // The steps: the sequence asked for, else the animation's own, else each frame once.
    std::vector<fmt::AnimationStep> steps;
    if (!options.sequence.empty()) {
      // Users count frames from 1 and steps from 0: "1,2,3,2" becomes 0, 1, 2, 1. A new sequence
      // drops the animation's own durations and starts from the default.
      for (const std::int32_t frame : options.sequence)
        steps.push_back({frame - 1, kDefaultJiffies});
    } else if (animation) {
      for (const IconAnimation::Step& step : animation->steps)
        steps.push_back({step.frame, step.jiffies});
    } else {
      for (std::size_t i = 0; i < frame_count; ++i)
        steps.push_back({std::int32_t(i), kDefaultJiffies});
    }
    // Can be checked only now that the steps are known. Durations belong to steps, not frames, so
    // "--sequence 1,2,1" needs three rates even with two frames.
    if (!options.rates.empty() && options.rates.size() != steps.size()) {
      return Usage("--rates gives " + std::to_string(options.rates.size()) + " durations for " +
                   CountOf(steps.size(), "step"));
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (!options.rates.empty())
        steps[i].jiffies = options.rates[i];
      else if (options.rate)
        steps[i].jiffies = *options.rate;
    }
    content.steps = std::move(steps);
    // A title or artist given on the command line replaces the animation's, even when it is empty;
    // only an option left out keeps the old text.
    content.title = options.title.value_or(animation ? animation->title : "");
    content.artist = options.artist.value_or(animation ? animation->artist : "");
    const fmt::WrittenAnimation written = fmt::WriteAnimatedCursor(content);
    if (!written.ok()) {
      std::cerr << "morvane create: " << options.output << ": " << written.error << '\n';
      return kExitFailed;
    }
    bytes = written.bytes;
    json += "\"animated\",\"Frames\":[";
    for (std::size_t i = 0; i < written.frames.size(); ++i)
      json += (i ? "," : "") + EntriesJson(written.frames[i], true);
    json += "],\"Steps\":[";
    for (std::size_t i = 0; i < content.steps.size(); ++i) {
      // Frame numbers here count from 0, unlike those of --sequence.
      json += std::string(i ? "," : "") + "{\"Frame\":" + std::to_string(content.steps[i].frame) +
              ",\"Jiffies\":" + std::to_string(content.steps[i].jiffies) + "}";
    }
    json +=
        "],\"Title\":" + JsonString(content.title) + ",\"Artist\":" + JsonString(content.artist);
  } else {
    const bool cursor = type == OutputType::Cursor;
    // frames[0] exists at this point: Parse insists on at least one input, and the first one
    // loaded creates it.
    const fmt::WrittenFile written =
        fmt::WriteIconFile(cursor ? fmt::IconFileType::Cursor : fmt::IconFileType::Icon, images[0]);
    if (!written.ok()) {
      std::cerr << "morvane create: " << options.output << ": " << written.error << '\n';
      return kExitFailed;
    }
    bytes = written.bytes;
    json += std::string(cursor ? "\"cursor\"" : "\"icon\"") +
            ",\"Images\":" + EntriesJson(written.entries, cursor);
  }
  json += ",\"Bytes\":" + std::to_string(bytes.size()) + "}";
  // The JSON is printed only after this succeeds, so a script that reads it can count on the file
  // having been written.
  if (const std::string error = host::WriteOutputFile(options.output, bytes); !error.empty()) {
    std::cerr << "morvane create: " << error << '\n';
    return kExitFailed;
  }
  if (options.json) std::cout << json << '\n';
  return kExitOk;
}

}  // namespace morvane::cli
