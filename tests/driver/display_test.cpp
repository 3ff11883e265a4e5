/*
 * Checks display detection, the 43- and 50-line text modes, the cursor shape and screen clearing
 * against a simulated machine. A test that needs particular video hardware edits a configuration
 * and hands it to rebuild_with(), which rebuilds the machine and resets the globals, so the driver
 * has to be called after that. Results are read from two sides, the driver's globals and the
 * machine's own screen, so a mode change has to reach both.
 */
#include "driver/display.h"

#include "driver_fixture.h"

namespace {

using pc::Adapter;

struct DisplayCase {
    const char* name;
    Adapter adapter;
    std::uint8_t mode;
    std::optional<std::uint8_t> display_code;
    // False on a VGA changes the expected adapter_type from 4 to 2, the value the EGA rows have.
    std::optional<bool> combination_supported;
    std::int16_t adapter_type;
    std::int16_t color_mode;
    std::int16_t video_kb;
};

class DetectDisplay : public DriverTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DetectDisplay, FindsAdapterColourModeAndVideoMemory)
{
    const DisplayCase& c = GetParam();
    pc::MachineConfig config = test_machine_config();
    config.video.adapter = c.adapter;
    config.video.start_mode = c.mode;
    // Empty optionals are assigned as well, so they replace whatever the base configuration held.
    config.video.display_combination_code = c.display_code;
    config.video.display_combination_supported = c.combination_supported;
    rebuild_with(config);

    detect_display();

    EXPECT_EQ(system_info.adapter_type, c.adapter_type);
    EXPECT_EQ(system_info.color_mode, c.color_mode);
    EXPECT_EQ(system_info.video_kb, c.video_kb);
    EXPECT_EQ(system_info.start_video_mode, c.mode);
    // Only mode 3 expects the colour palette; modes 2 and 7 in the table share the other one, 15
    // on text and 7 behind titles.
    const std::int16_t expected_text_fg = c.mode == 3 ? 11 : 15;
    EXPECT_EQ(system_info.colours.text_fg, expected_text_fg);
    EXPECT_EQ(system_info.colours.title_bg, c.mode == 3 ? 4 : 7);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, DetectDisplay,
    ::testing::Values(
        DisplayCase{"VgaColour", Adapter::vga, 3, {}, {}, 4, 1, 256},
        DisplayCase{"VgaMono", Adapter::vga, 7, {}, {}, 4, 0, 256},
        DisplayCase{"CgaBw", Adapter::cga, 2, {}, {}, 1, 0, 0},
        DisplayCase{"Mda", Adapter::mda, 7, {}, {}, 0, 0, 0},
        DisplayCase{"EgaWithoutCombination", Adapter::ega, 3, {}, {}, 2, 1, 256},
        DisplayCase{"UnknownCodeFF", Adapter::vga, 3, 0xFF, {}, 6, 1, 256},
        DisplayCase{"Mcga", Adapter::mcga, 3, {}, {}, 5, 1, 0},
        DisplayCase{"Pga", Adapter::pga, 3, {}, {}, 3, 1, 256},
        DisplayCase{"VgaWithoutCombinationIsEga", Adapter::vga, 3, {}, false, 2, 1, 256}),
    [](const auto& info) { return std::string(info.param.name); });

// Every display combination code on a VGA BIOS that also answers the EGA information call.
TEST_F(DriverTest, DisplayCombinationCodeTable)
{
    const std::pair<int, std::int16_t> table[] = {
        {0, 6}, {1, 0}, {2, 1}, {3, 6}, {4, 2}, {5, 2}, {6, 3}, {7, 4}, {8, 4}, {9, 6},
        {10, 5}, {11, 5}, {12, 5}, {13, 6}, {0x7F, 6}, {0xFF, 6},
    };
    // The machine is rebuilt for each code, so no result carries over from the code before.
    for (const auto& [code, adapter] : table) {
        pc::MachineConfig config = test_machine_config();
        config.video.display_combination_code = static_cast<std::uint8_t>(code);
        rebuild_with(config);
        detect_display();
        // Codes 1 and 2 give adapters 0 and 1 and so 0 KB; code 0 gives adapter 6 and still
        // expects 256.
        EXPECT_EQ(system_info.adapter_type, adapter) << "code " << code;
        // MDA and CGA answers skip the EGA information call.
        EXPECT_EQ(system_info.video_kb, adapter < 2 ? 0 : 256) << "code " << code;
    }
}

TEST_F(DriverTest, GraphicsModeAbortsWithCodeOne)
{
    pc::MachineConfig config = test_machine_config();
    config.video.start_mode = 0x12;
    rebuild_with(config);
    // The call runs in a child process, because it ends the program. The text is a regular
    // expression matched against stderr, hence the escaped dots.
    EXPECT_EXIT(detect_display(), ::testing::ExitedWithCode(1),
                "\n\nError 001: Must be in 80x25 text mode to run\\.\\.\\.\\.Program abort\n");
}

TEST_F(DriverTest, FiftyLineModeAndBack)
{
    detect_display();
    set_50_line_mode();
    EXPECT_EQ(screen_last_row, 49);
    EXPECT_EQ(tm.machine->screen().rows, 50);
    // Segment 40h is the BIOS data area. Bit 0 of its byte 87h must be set in 50-line mode and
    // clear again after the restore.
    EXPECT_EQ(peek_byte(0x87, 0x40) & 1, 1);
    restore_video_mode(3);
    EXPECT_EQ(screen_last_row, 24);
    EXPECT_EQ(tm.machine->screen().rows, 25);
    EXPECT_EQ(peek_byte(0x87, 0x40) & 1, 0);
}

TEST_F(DriverTest, FortyThreeLineModeOnEga)
{
    pc::MachineConfig config = test_machine_config();
    config.video.adapter = pc::Adapter::ega;
    rebuild_with(config);
    detect_display();
    set_43_line_mode();
    EXPECT_EQ(screen_last_row, 42);
    EXPECT_EQ(tm.machine->screen().rows, 43);
}

TEST_F(DriverTest, CursorShapeOutsideRangeIsRefused)
{
    EXPECT_EQ(set_cursor_shape(0, 6, 14), -1);
    EXPECT_EQ(set_cursor_shape(0, -1, 7), -1);
    // An assertion, since the shape read back below means nothing if this call was refused.
    ASSERT_EQ(set_cursor_shape(0, 6, 7), 0);
    std::int16_t start = 0, end = 0;
    read_cursor_shape(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);
    hide_cursor();
    EXPECT_FALSE(tm.machine->screen().cursor_visible);
}

TEST_F(DriverTest, ClearAndPaintLeaveBlankWhiteOnBlack)
{
    // Coloured text is put on row 5 first, so that the blank row checked below proves something
    // was erased.
    cursor_set(5, 5);
    print_at_cursor("leftover", 14, 1);
    clear_screen();
    ASSERT_EQ(paint_screen(15, 0, 0), 0);
    EXPECT_EQ(row_text(5), std::string(80, ' '));
    for (int row : {0, 12, 24})
        for (int col : {0, 40, 79})
            EXPECT_EQ(attribute(row, col), 0x0F);
    EXPECT_EQ(tm.machine->border_colour(), 0);
}

}  // namespace
