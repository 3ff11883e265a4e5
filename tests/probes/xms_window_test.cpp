/*
 * Opens the XMS detail window through its hot-key handler and checks the kept screens: text,
 * colours, position and the restored background. A test shapes the configuration, calls start() so
 * that the probes fill the record, then plays keys with run(). The expected figures are therefore
 * checked all the way from driver reply to screen cell. Positions are computed from the outer
 * corner below, with the interior starting one cell further in.
 */
#include <functional>

#include "record/system_info.h"
#include "probes/xms.h"
#include "screen/popup.h"
#include "window_session.h"

namespace {

using pc::HmaState;
using pc::UmbState;

// F2 on 25 lines: interior 8 x 54 at outer (8, 12).
constexpr int top = 8;
// The frame adds one cell on each side, so the window covers rows 8 to 17 and columns 12 to 67.
constexpr int left = 12;
constexpr int height = 8;
constexpr int width = 54;

class XmsWindow : public DetailWindowTest {};

TEST_F(XmsWindow, ShowsTheDriverFiguresInLabelAndValueColours)
{
    config.xms.version = 0x0200;
    config.xms.revision = 0x0206;
    config.xms.free_kb = 6080;
    // 7168 KB is shown as 7168 * 1024 = 7,340,032 bytes, and the 6080 KB free as 6,225,920.
    config.memory.extended_kb = 7168;
    config.xms.hma = HmaState::in_use;
    config.xms.umb = UmbState::available;
    // 0x0A00 is 2560 paragraphs; at 16 bytes each this makes the 40,960 bytes, or 40 KB, of the
    // window's last figure.
    config.xms.umb_largest_paragraphs = 0x0A00;
    start();

    const std::vector<Screen> screens = run(show_xms_details, {key_esc});

    // One key means one wait. The ASSERT also guards the index below, which would be out of range
    // if the window had not opened.
    ASSERT_EQ(screens.size(), 1u);
    const Screen& s = screens[0];
    EXPECT_EQ(s.interior(top, left, height, width),
              (std::vector<std::string>{
                  "",
                  "  XMS Driver Version    : 2.00",
                  "  Revision Number      :  2.06",
                  "  HMA                   : In Use by a Program",
                  "  Total EXTended Memory:   7,340,032 Bytes   7168 KB",
                  "  Free EXTended Memory :   6,225,920 Bytes   6080 KB",
                  "  Upper Memory Blocks  :      40,960 Bytes     40 KB",
                  "",
              }));
    // The 25 characters are centred in the outer width of 56: (56 - 25) / 2 = 15. The prompt on
    // the bottom border has the same length and so the same column.
    EXPECT_EQ(s.text(top, left + 15, 25), " EXTended Memory Details ");
    EXPECT_EQ(s.attr(top, left + 15), title_attr);
    EXPECT_EQ(s.text(top + height + 1, left + 15, 25), " Press Any Key to Return ");
    EXPECT_EQ(s.attr(top + height + 1, left + 15), highlight_attr);
    // 0xDA is the upper left corner of a single-line frame in the PC character set.
    EXPECT_EQ(s.ch(top, left), 0xDA);
    EXPECT_EQ(s.attr(top, left), frame_attr);
    EXPECT_EQ(s.attr(top + 2, left + 1 + 2), text_attr);        // label
    EXPECT_EQ(s.attr(top + 2, left + 1 + 26), highlight_attr);  // value
    EXPECT_EQ(result, 0);
    // The comparison covers attributes as well as characters, so a shadow left behind would also
    // fail it.
    EXPECT_EQ(screen(), before);
}

struct StateCase {
    const char* label;
    std::function<void(pc::XmsConfig&)> shape;
    const char* hma_text;
    const char* umb_text;
};

class XmsWindowStates : public DetailWindowTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(XmsWindowStates, NameTheHmaAndUmbStates)
{
    GetParam().shape(config.xms);
    start();
    const std::vector<Screen> screens = run(show_xms_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const std::vector<std::string> lines = screens[0].interior(top, left, height, width);
    // Values start at interior column 26, after the label, its colon and a blank. substr throws if
    // the line is shorter than that, which happens when the value is missing altogether.
    EXPECT_EQ(lines[3].substr(26), GetParam().hma_text);
    // This label's colon stands one column earlier, at 23 or 24 depending on the line, so the size
    // texts keep the blanks that pad the number, while the state texts begin right at column 26.
    EXPECT_EQ(lines[6].substr(26), GetParam().umb_text);
}

std::string state_label(const ::testing::TestParamInfo<StateCase>& info)
{
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(
    HmaAndUmb, XmsWindowStates,
    ::testing::Values(
        StateCase{"hma_free", [](pc::XmsConfig& x) { x.hma = HmaState::free; }, "Available",
                  "    40,960 Bytes     40 KB"},
        StateCase{"hma_absent", [](pc::XmsConfig& x) { x.hma = HmaState::absent; }, "None",
                  "    40,960 Bytes     40 KB"},
        StateCase{"hma_unimplemented_umb_64k",
                  [](pc::XmsConfig& x) {
                      // Changes both settings at once: the HMA falls back to "None", and 4096
                      // paragraphs of 16 bytes give 65,536 bytes.
                      x.hma = HmaState::not_implemented;
                      x.umb_largest_paragraphs = 0x1000;
                  },
                  "None", "    65,536 Bytes     64 KB"},
        StateCase{"umb_none_free", [](pc::XmsConfig& x) { x.umb = UmbState::none_free; },
                  "In Use by a Program", "None Available"},
        StateCase{"umb_unsupported", [](pc::XmsConfig& x) { x.umb = UmbState::unsupported; },
                  "In Use by a Program", "Function Unavailable"},
        StateCase{"free_query_failed", [](pc::XmsConfig& x) { x.free_query_error = 0xA0; },
                  "In Use by a Program", "    40,960 Bytes     40 KB"}),
    state_label);

TEST_F(XmsWindow, AFailedFreeQueryShowsZero)
{
    config.xms.free_query_error = 0xA0;
    start();
    const std::vector<Screen> screens = run(show_xms_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    // Index 5 is the sixth interior row, counting the blank one at the top. The zero keeps the
    // width of the other figures, so the columns stay aligned.
    EXPECT_EQ(screens[0].interior(top, left, height, width)[5],
              "  Free EXTended Memory :           0 Bytes      0 KB");
}

TEST_F(XmsWindow, OpensNothingWithoutADriver)
{
    config.xms.present = false;
    start();
    // The script is empty because no wait is expected. If a window did open, run() would have to
    // add an escape, and TearDown() would report it.
    run(show_xms_details, {});
    EXPECT_EQ(result, -1);
    EXPECT_EQ(screen(), before);
}

TEST_F(XmsWindow, MovesWithTheCursorKeysAndReopensWhereItWasLeft)
{
    start();
    const std::vector<Screen> first =
        run(show_xms_details, {press_right, press_right, press_down, key_esc});
    ASSERT_EQ(first.size(), 4u);
    // A screen is kept before its key is sent, so screens[3] shows the effect of the first three
    // keys: two columns right and one row down.
    EXPECT_EQ(first[3].ch(top + 1, left + 2), 0xDA);  // frame corner moved by (1, 2)
    EXPECT_EQ(screen(), before);

    // The second call sends no cursor keys, so the moved corner can come only from a position
    // remembered when the window closed.
    const std::vector<Screen> again = run(show_xms_details, {key_esc});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].ch(top + 1, left + 2), 0xDA);
    EXPECT_EQ(again[0].text(top + 3, left + 3 + 2, 18), "XMS Driver Version");
}

}  // namespace
