// The HTML report in a real browser: headless Chromium draws the page, and its screenshot
// must be the PNG report (same size, colours within a small tolerance).
#include <gtest/gtest.h>

#include "report_support.h"

namespace {

TEST(HtmlReport, ChromiumDrawsThePageAsThePngReport) {
    const CommandResult found = run_command("command -v chromium");
    if (found.exit_code != 0) GTEST_SKIP() << "chromium is not installed";
    // Both reports share these arguments; the fixed clock keeps the time on the screens from
    // differing between the two runs.
    const std::vector<std::string> run = {"--machine", "netware_486_workstation", "--clock=1993-06-10 09:00:00",
                                          "--report-screens", "main,ems"};
    TemporaryDirectory directory;
    const std::string page = directory.path() + "/report.html", shot = directory.path() + "/shot.png";
    std::vector<std::string> html = run;
    html.insert(html.end(), {"--report", "html", "-o", page});
    ASSERT_EQ(run_command(vantril_command(html)).exit_code, 0);
    std::vector<std::string> png = run;
    png.insert(png.end(), {"--report", "png"});
    // Without -o the PNG arrives on standard output and is decoded from there.
    const auto expected = decode_png(run_command(vantril_command(png)).out);
    ASSERT_TRUE(expected);

    // The window takes the PNG's size at a scale factor of 1, so page pixels and report pixels can
    // be compared one to one. Hidden scrollbars keep the full width for the page, and the timeout
    // stops a browser that hangs.
    const CommandResult browser = run_command(
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=1"
        " --user-data-dir='" + directory.path() + "/profile' --window-size=" + std::to_string(expected->width) + "," +
        std::to_string(expected->height) + " --screenshot='" + shot + "' 'file://" + page + "' > /dev/null 2>&1");
    ASSERT_EQ(browser.exit_code, 0);
    const auto drawn = decode_png(read_file(shot));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->width, expected->width);
    EXPECT_EQ(drawn->height, expected->height);
    // Fewer than one pixel in a thousand may differ by more than the tolerance.
    EXPECT_LT(differing_pixel_share(*drawn, *expected, 12), 0.001);
}

}  // namespace
