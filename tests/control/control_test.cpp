// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/morvane.h"

#include <gtest/gtest.h>

#include <cstring>

#include "headless/headless_container.h"
#include "platform/gdiplus.h"
#include "platform/system.h"
#include "support/icon_file_builder.h"
#include "support/scratch_dir.h"

namespace morvane {
namespace {

using headless::HeadlessHost;
using test_support::IconFileBuilder;

// Files written into a scratch folder that lives as long as the fixture.
class ControlTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return files_.Write(name, bytes);
  }

  // Ten 32 x 32 images of distinct depths and sizes: IDs sort in file order.
  std::string TenImages() {
    // The pictures run from 20 x 20 to 29 x 29, all 4 bits deep. An ID spells width, height and
    // depth as in "03203208", so these run from "02002004" to "02902904", and sorting them as text
    // leaves the file order unchanged.
    IconFileBuilder file;
    for (int i = 0; i < 10; ++i) file.Image(20 + i, 20 + i, 4);
    return Write("ten.ico", file.Build());
  }

  test_support::ScratchDir files_;
};

// The pixel at picture (x, y) of the control's surface, as 0x00RRGGBB.
std::uint32_t PixelAt(Morvane& control, std::int32_t x, std::int32_t y) {
  // The surface holds blue, green, red and a fourth byte per pixel, and the fourth is dropped.
  // Bytes 33 22 11 FF in hexadecimal give 0x00112233, the same layout SystemColor returns, so the
  // two can be compared directly.
  const host::UserControl& surface = control.Surface();
  const std::uint8_t* p = surface.View().At(x, y);
  return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// A COLORREF has red in its low byte and blue in its third, the reverse of PixelAt's result, so
// the two are exchanged and green stays. 0x00332211 becomes 0x00112233.
std::uint32_t SystemColor(std::int32_t index) {
  const platform::COLORREF c = platform::GetSysColor(index);
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

TEST_F(ControlTest, CreationSetsTheDefaults) {
  HeadlessHost host(120, 300);
  Morvane& c = *host.control;
  EXPECT_NE(c.GdiplusToken(), 0u);
  EXPECT_EQ(c.BackColor(), 0x8000000Cu);
  EXPECT_EQ(c.Layout().m_ThumbSize, 60);
  EXPECT_EQ(c.Layout().m_ThumbSpace, 10);
  EXPECT_EQ(c.Layout().m_ThumbBorderStyle, mvoThinRaisedDark);
  EXPECT_EQ(c.Layout().m_LabelBorderStyle, mvoThinSunkenDark);
  EXPECT_EQ(c.InterpolationMode(), 5);
  // The height is the thumbnail size 60, one pixel between the boxes, a caption box of 16 and the
  // spacing 10, which makes 87.
  EXPECT_EQ(c.Metrics().m_ItemHeight, 87);  // a caption line of 13 pixels
  EXPECT_EQ(c.Filename(), "");
  EXPECT_EQ(c.ItemsCount(), 0);
  EXPECT_EQ(c.ResourceType(), 0);
  EXPECT_EQ(c.Images()->Count(), 0);
  EXPECT_EQ(c.GetItemIndex("03203232"), 0);
  EXPECT_EQ(c.hWnd(), host.site->WindowHandle());
  EXPECT_NE(c.hDC(), 0);
  EXPECT_TRUE(host.site->message_boxes().empty());
}

// The failure has to be armed before the host is built, because the start-up runs during the
// host's construction. Settings stay at zero instead of at the defaults, and the message box is
// recorded even though the host was given a null messages argument.
TEST_F(ControlTest, FailedStartUpKeepsZeroSettingsAndSaysSo) {
  const std::size_t tokens = platform::gdiplus::LiveStartupTokensForTesting();
  platform::gdiplus::FailNextStartupsForTesting(1, platform::gdiplus::GenericError);
  {
    HeadlessHost host(120, 300, nullptr);
    Morvane& c = *host.control;
    ASSERT_EQ(host.site->message_boxes().size(), 1u);
    EXPECT_EQ(host.site->message_boxes()[0].title, "Error");
    EXPECT_EQ(host.site->message_boxes()[0].text, "TWMorvane could not be initialized.");
    EXPECT_EQ(c.GdiplusToken(), 0u);
    EXPECT_EQ(c.Layout().m_ThumbSize, 0);
    EXPECT_EQ(c.Layout().m_ThumbSpace, 0);
    EXPECT_EQ(c.BackColor(), 0u);
    EXPECT_EQ(c.InterpolationMode(), 0);
  }
  // This count is read after the inner block has destroyed the host, so it also shows that tearing
  // down a control without a token takes none away from others. It compares with the earlier
  // count, not with zero, so tokens held elsewhere in the process do not matter.
  EXPECT_EQ(platform::gdiplus::LiveStartupTokensForTesting(), tokens);
}

TEST_F(ControlTest, EachInstanceHoldsItsOwnToken) {
  const std::size_t tokens = platform::gdiplus::LiveStartupTokensForTesting();
  auto a = std::make_unique<HeadlessHost>();
  auto b = std::make_unique<HeadlessHost>();
  EXPECT_NE(a->control->GdiplusToken(), b->control->GdiplusToken());
  EXPECT_EQ(platform::gdiplus::LiveStartupTokensForTesting(), tokens + 2);
  // The two hosts are on the heap so that one can be destroyed while the other lives. The count
  // falls by one at each reset, so a control gives back its own token only.
  a.reset();
  EXPECT_EQ(platform::gdiplus::LiveStartupTokensForTesting(), tokens + 1);
  b.reset();
  EXPECT_EQ(platform::gdiplus::LiveStartupTokensForTesting(), tokens);
}

TEST_F(ControlTest, DocumentStates) {
  HeadlessHost host;
  Morvane& c = *host.control;
  // The resource type is 0 on a new control and becomes mvtIcon with the first Clear, before any
  // file is loaded.
  c.Clear();
  EXPECT_EQ(c.ResourceType(), mvtIcon);

  const std::string missing = files_.Path("missing.ico");
  // The two kinds of failed load differ in the name they leave. A file that is not there keeps its
  // path as Filename, while a file that lists no images resets Filename to an empty string. Both
  // end with no items and the type mvtIcon.
  c.setFilename(missing);
  EXPECT_EQ(c.Filename(), missing);
  EXPECT_EQ(c.ItemsCount(), 0);
  EXPECT_EQ(c.ResourceType(), mvtIcon);

  const std::string empty = Write("empty.ico", IconFileBuilder().Count(0).Build());
  c.setFilename(empty);
  EXPECT_EQ(c.Filename(), "");
  EXPECT_EQ(c.ItemsCount(), 0);
  EXPECT_EQ(c.ResourceType(), mvtIcon);

  const std::string two =
      Write("two.ico", IconFileBuilder().Image(32, 32, 8).Image(16, 16, 8).Build());
  c.setFilename(two);
  EXPECT_EQ(c.Filename(), two);
  EXPECT_EQ(c.ItemsCount(), 2);
  // The file stores the 32 x 32 image first, but indexes follow the sorted IDs, so "01601608" is 1
  // and "03203208" is 2. The match needs the whole ID: without its leading zero, or with another
  // depth, the answer is 0.
  EXPECT_EQ(c.GetItemIndex("01601608"), 1);
  EXPECT_EQ(c.GetItemIndex("03203208"), 2);
  EXPECT_EQ(c.GetItemIndex("3203208"), 0);
  EXPECT_EQ(c.GetItemIndex("03203209"), 0);
  // One notification comes from each of the three assignments, the two failed ones included. The
  // Clear at the top adds none.
  EXPECT_EQ(host.site->property_changes(),
            (std::vector<std::string>{"Filename", "Filename", "Filename"}));

  // Images is the live collection until a Clear or a load replaces it; the old one keeps its
  // records, and a record a host holds stays usable.
  const std::shared_ptr<cImages> before = c.Images();
  EXPECT_EQ(c.Images(), before);
  // Images keeps the order of the file, not of the sorted IDs, so item 1 is the 32 x 32 image
  // although its index by ID is 2.
  const std::shared_ptr<cImage> kept = before->ItemAt(1);
  c.Clear();
  EXPECT_NE(c.Images(), before);
  EXPECT_EQ(before->Count(), 2);
  EXPECT_EQ(kept->ID(), "03203208");
  EXPECT_EQ(kept->ColorDIB()->Width(), 32);
  EXPECT_EQ(c.Thumbnails()->Count(), 0);
  EXPECT_FALSE(c.ScrollBar().Visible());

  const int refreshes = host.site->refreshes();
  // The control is already empty here, and assigning an empty name still asks the container for
  // exactly one refresh.
  c.setFilename("");
  EXPECT_EQ(host.site->refreshes(), refreshes + 1);
  EXPECT_EQ(c.ItemsCount(), 0);
}

TEST_F(ControlTest, PaintsTheRowsOfTheWorkedExample) {
  HeadlessHost host(120, 300);
  Morvane& c = *host.control;
  c.setFilename(TenImages());
  ASSERT_EQ(c.ItemsCount(), 10);
  // Rows start at 10 and repeat every 87 pixels: 10, 97, 184 and 271 lie within the 300 pixels,
  // and the next, 358, does not. Four rows are therefore visible, the last of them only in part.
  EXPECT_EQ(c.VisibleFirst(), 1);
  EXPECT_EQ(c.VisibleLast(), 4);
  EXPECT_EQ(c.VisibleItems(), 4);
  EXPECT_TRUE(c.ScrollBar().Visible());
  // Three whole rows fit, so the largest scroll value is 10 - 3 = 7. At that value items 7 to 10
  // are shown.
  EXPECT_EQ(c.ScrollBar().Max(), 7);

  const std::shared_ptr<cThumbnails> rows = c.Thumbnails();
  ASSERT_EQ(rows->Count(), 4);
  const cThumbnail& first = *rows->ItemAt(1);
  EXPECT_EQ(first.ID(), c.Document().IDs()[0]);
  EXPECT_EQ((std::vector<std::int32_t>{first.ThumbLeft(), first.ThumbTop(), first.ThumbRight(),
                                       first.ThumbBottom(), first.LabelTop(), first.LabelBottom()}),
            (std::vector<std::int32_t>{10, 10, 70, 70, 71, 87}));
  EXPECT_EQ(rows->ItemAt(2)->ThumbTop(), 97);
  EXPECT_GT(rows->ItemAt(4)->LabelBottom(), 300);  // the part row at the bottom

  // Setting the value paints at once, with no Redraw. At the end of the list the rows are moved up
  // by 58 pixels so that the last one is whole: the first top is 10 - 58 = -48, the fourth is -48
  // + 3 * 87 = 213, and its caption ends at 290, leaving the spacing of 10 below it.
  c.ScrollBar().setValue(7);
  const std::shared_ptr<cThumbnails> end = c.Thumbnails();
  ASSERT_EQ(end->Count(), 4);
  EXPECT_EQ((std::vector<std::int32_t>{end->ItemAt(1)->ThumbLeft(), end->ItemAt(1)->ThumbTop(),
                                       end->ItemAt(1)->ThumbRight(), end->ItemAt(1)->ThumbBottom(),
                                       end->ItemAt(1)->LabelTop(), end->ItemAt(1)->LabelBottom()}),
            (std::vector<std::int32_t>{10, -48, 70, 12, 13, 29}));
  EXPECT_EQ((std::vector<std::int32_t>{end->ItemAt(4)->ThumbTop(), end->ItemAt(4)->LabelBottom()}),
            (std::vector<std::int32_t>{213, 290}));
  EXPECT_NE(end, rows);  // each paint records into a new collection
  EXPECT_EQ(rows->Count(), 4);
}

TEST_F(ControlTest, FillsAndSelectionColours) {
  HeadlessHost host(120, 300);
  Morvane& c = *host.control;
  c.setFilename(TenImages());
  const std::uint32_t background = SystemColor(platform::COLOR_APPWORKSPACE);
  const std::uint32_t face = SystemColor(platform::COLOR_BTNFACE);
  const std::uint32_t window = SystemColor(platform::COLOR_WINDOW);
  const std::uint32_t highlight = SystemColor(platform::COLOR_HIGHLIGHT);
  // The boxes span x from 10 to 70, so 5 and 90 lie left and right of them. The first thumbnail
  // box ends at y 70 and the caption box begins at 71, so row 70 belongs to neither.
  EXPECT_EQ(PixelAt(c, 5, 5), background);
  EXPECT_EQ(PixelAt(c, 90, 40), background);
  EXPECT_EQ(PixelAt(c, 40, 70), background);  // the gap row between the boxes
  EXPECT_EQ(PixelAt(c, 12, 12), face);        // inside the thumbnail box, beside the image
  EXPECT_EQ(PixelAt(c, 11, 73), window);      // inside the caption box, beside the text

  // Selecting through the image record changes the record alone, and the surface keeps its old
  // pixels until something paints. Assigning the control's selected item, as the twins test does,
  // repaints without a Redraw.
  c.Images()->ItemByKey(c.Document().IDs()[0])->setSelected(true);
  EXPECT_EQ(PixelAt(c, 12, 12), face);  // not until the next paint
  c.Redraw();
  EXPECT_EQ(PixelAt(c, 12, 12), highlight);
  EXPECT_EQ(PixelAt(c, 11, 73), highlight);
  EXPECT_EQ(PixelAt(c, 12, 99), face);  // the second row stays as it was
}

TEST_F(ControlTest, ImagesOfOneSizeAndDepthEachHaveARowOfTheirOwn) {
  HeadlessHost host(120, 300, nullptr);
  Morvane& c = *host.control;
  // One all black, one all white.
  c.setFilename(Write("twins.ico", IconFileBuilder()
                                       .Image(32, 32, 8)
                                       .ColorTable(std::vector<std::uint8_t>(1024, 0))
                                       .Image(32, 32, 8)
                                       .ColorTable(std::vector<std::uint8_t>(1024, 255))
                                       .Build()));
  // Both images would have the ID "03203208". The second is given "03203208-2", which keeps the
  // two records apart in the collection and in the rows.
  ASSERT_EQ(c.ItemsCount(), 2);
  EXPECT_TRUE(host.site->message_boxes().empty());
  EXPECT_EQ(c.Images()->Count(), 2);
  ASSERT_EQ(c.Thumbnails()->Count(), 2);
  EXPECT_EQ(c.Thumbnails()->ItemAt(1)->ThumbTop(), 10);
  EXPECT_EQ(c.Thumbnails()->ItemAt(2)->ThumbTop(), 97);
  // Each row shows its own image: the 32 x 32 picture centred in each 60-pixel box.
  const auto picture = [&](std::int32_t top) {
    std::vector<std::uint32_t> pixels;
    // A 32-pixel picture in a 60-pixel box leaves 28 pixels, 14 on each side. It therefore covers
    // top + 14 up to top + 46, and x from 10 + 14 = 24 up to 56.
    for (std::int32_t y = top + 14; y < top + 46; ++y) {
      for (std::int32_t x = 24; x < 56; ++x) pixels.push_back(PixelAt(c, x, y));
    }
    return pixels;
  };
  EXPECT_NE(picture(10), picture(97));
  // Selecting one highlights that one only.
  c.letSelectedItem(host::Variant(std::int32_t{2}));
  EXPECT_EQ(c.SelectedItem()->ID(), "03203208-2");
  EXPECT_EQ(PixelAt(c, 12, 12), SystemColor(platform::COLOR_BTNFACE));
  EXPECT_EQ(PixelAt(c, 12, 99), SystemColor(platform::COLOR_HIGHLIGHT));
  c.Redraw();
  EXPECT_TRUE(host.site->message_boxes().empty());
}

TEST_F(ControlTest, DesignModeDrawsNothing) {
  HeadlessHost host(120, 300);
  // The mode is switched before the file is assigned, since a load at run time paints immediately.
  // The document is still read in full, so ItemsCount is 10 while no row is laid out.
  host.site->user_mode = false;
  Morvane& c = *host.control;
  c.setFilename(TenImages());
  EXPECT_EQ(c.ItemsCount(), 10);
  EXPECT_EQ(c.VisibleFirst(), 0);
  EXPECT_EQ(host.site->yields(), 0);
  EXPECT_EQ(c.Thumbnails()->Count(), 0);
}

TEST_F(ControlTest, AClientAreaWithoutPixelsKeepsItsSize) {
  HeadlessHost host(120, 300, nullptr);
  host.control->setFilename(TenImages());
  host.site->SetClientSize(120, 0);  // no height: no pixels, but still 120 wide
  EXPECT_EQ(host.control->Surface().ScaleWidth(), 120);
  EXPECT_EQ(host.control->Surface().Pixels(), nullptr);
  // The outer width is the client width plus a border of 2 pixels on each side, 120 + 4. It has to
  // survive a height of zero, when the surface has no pixels to measure.
  EXPECT_EQ(host.site->width(), 124);
  EXPECT_EQ(host.control->VisibleFirst(), 0);
  host.site->SetClientSize(120, 300);  // and back: painted again
  EXPECT_EQ(host.control->VisibleFirst(), 1);
  EXPECT_NE(host.control->Surface().Pixels(), nullptr);
}

TEST_F(ControlTest, ANarrowControlIsWidenedToItsScrollBar) {
  HeadlessHost host(120, 300);
  // A width of 10 is less than the scroll bar's 17, so the control widens itself to 17 plus 4 for
  // the border. Without a border the outer and client widths are both 17.
  host.site->SetSize(10, 300);
  EXPECT_EQ(host.site->width(), 17 + 4);
  EXPECT_EQ(host.control->Surface().ScaleWidth(), 17);
  host.control->setBorderStyle(mvsNone);
  host.site->SetSize(10, 300);
  EXPECT_EQ(host.site->width(), 17);
  EXPECT_EQ(host.control->Surface().ScaleWidth(), 17);
}

// The client area's pixels, row by row.
std::vector<std::uint8_t> SurfacePixels(Morvane& control) {
  const host::UserControl& surface = control.Surface();
  std::vector<std::uint8_t> bytes;
  const platform::ConstPixelView view = surface.View();
  // Rows are copied one at a time, 4 bytes for each pixel of the width, so a comparison covers
  // pixels only and does not depend on how the rows are spaced in memory.
  for (std::int32_t y = 0; y < view.height; ++y) {
    const std::uint8_t* row = view.Row(y);
    bytes.insert(bytes.end(), row, row + 4 * view.width);
  }
  return bytes;
}

HeadlessHost HostWithFont(const std::string& font_name, bool user_mode = true) {
  HeadlessHost::Options options;
  options.messages = nullptr;
  options.font_name = font_name;
  options.user_mode = user_mode;
  return HeadlessHost(options);
}

// The container's font changes under a started list: it becomes the list started with that font.
TEST_F(ControlTest, AnAmbientFontChangePaintsInTheNewFace) {
  const std::string file = TenImages();
  HeadlessHost serif = HostWithFont("DejaVu Serif");
  serif.control->setFilename(file);
  HeadlessHost host = HostWithFont("DejaVu Sans");
  host.control->setFilename(file);
  const std::vector<std::uint8_t> sans = SurfacePixels(*host.control);

  // The container's font is changed first because the control reads it back when it is told of the
  // change; the notice carries a name and no value.
  host.site->font_name = "DejaVu Serif";
  host.site->AmbientChanged(host::ambient::kFont);
  EXPECT_EQ(host.control->Surface().FontName(), "DejaVu Serif");
  // The two faces must give different pixels, or the equality with the serif list below would
  // prove nothing.
  EXPECT_NE(SurfacePixels(*host.control), sans);
  EXPECT_EQ(SurfacePixels(*host.control), SurfacePixels(*serif.control));
}

// Only the font is read; at design time it is taken, and the list stays unpainted.
TEST_F(ControlTest, WhatAnAmbientChangeDoes) {
  const std::string file = TenImages();
  const struct Case {
    const char* what;
    std::string_view name;
    bool user_mode;
    bool takes_font;
  } cases[] = {
      {"the font at run time", host::ambient::kFont, true, true},
      {"the font at design time", host::ambient::kFont, false, true},
      {"a name the control does not read", "ForeColor", true, false},
      {"the font's name in other letters", "FONT", true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HeadlessHost host = HostWithFont("DejaVu Sans", k.user_mode);
    host.control->setFilename(file);
    // At design time the surface has not been painted, so these bytes must stay the same even in
    // the case where the new font is taken.
    const std::vector<std::uint8_t> before = SurfacePixels(*host.control);
    const int yields = host.site->yields();
    const std::size_t notes = host.site->property_changes().size();
    host.site->font_name = "DejaVu Serif";
    host.control->AmbientChanged(k.name);
    EXPECT_EQ(host.control->Surface().FontName(), k.takes_font ? "DejaVu Serif" : "DejaVu Sans");
    const bool repaints = k.takes_font && k.user_mode;
    // A growing yield count is the sign that a paint ran. Together with the pixels it tells a
    // repaint from a change of font that is only stored.
    EXPECT_EQ(host.site->yields() > yields, repaints);
    EXPECT_EQ(SurfacePixels(*host.control) != before, repaints);
    EXPECT_EQ(host.site->property_changes().size(), notes);
  }
}

// A container that says its font changed before it starts the control tells it nothing: the
// start reads the font as it is then.
TEST_F(ControlTest, AnAmbientChangeBeforeTheStartIsHarmless) {
  const std::string file = TenImages();
  auto site = std::make_shared<headless::HeadlessContainer>(nullptr);
  // The container and the control are joined by hand because HeadlessHost starts its control while
  // it is being built, and this test needs the time before the start. An item height of 0 shows
  // that no metrics have been computed yet.
  Morvane control(site);
  site->Attach(&control);
  site->font_name = "DejaVu Serif";
  site->AmbientChanged(host::ambient::kFont);
  EXPECT_EQ(control.Surface().FontName(), "DejaVu Sans");
  EXPECT_EQ(control.Metrics().m_ItemHeight, 0);
  EXPECT_EQ(site->yields(), 0);

  site->Start();
  site->SetClientSize(120, 300);
  control.setFilename(file);
  HeadlessHost serif = HostWithFont("DejaVu Serif");
  serif.control->setFilename(file);
  EXPECT_EQ(SurfacePixels(control), SurfacePixels(*serif.control));
  // The control is declared after the container and so is destroyed first. Detaching it here keeps
  // the container from holding a pointer to a control that is gone.
  site->Attach(nullptr);
}

}  // namespace
}  // namespace morvane
