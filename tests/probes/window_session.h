// Detail-window tests: the probes fill the record from a machine of the test's making, as
// start-up does; a window's hot-key handler then runs with keys played one at a time, each
// only when the window really waits in its key loop, and the screen is kept at every wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/machine.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "support/bios_keys.h"
#include "support/test_machine.h"

// The cells of the active page.
struct Screen {
    std::vector<std::uint8_t> cells;
    int rows = 0;
    int columns = 80;

    std::uint8_t ch(int row, int col) const;
    std::uint8_t attr(int row, int col) const;
    std::string text(int row, int col, int length) const;
    // The interior rows of a framed window whose outer top-left corner is (row, col), with
    // trailing blanks removed.
    std::vector<std::string> interior(int row, int col, int height, int width) const;
    bool operator==(const Screen&) const = default;
};

// Every colour role different, so that each cell shows which role painted it.
constexpr WindowColours role_colours{.text_fg = 11,
                                     .highlight_fg = 15,
                                     .text_bg = 1,
                                     .title_fg = 15,
                                     .title_bg = 4,
                                     .heading_fg = 14,
                                     .border_fg = 13,
                                     .border_bg = 2};

constexpr std::uint8_t attribute_of(int fg, int bg)
{
    return static_cast<std::uint8_t>(fg | bg << 4);
}
constexpr std::uint8_t text_attr = attribute_of(11, 1);
constexpr std::uint8_t highlight_attr = attribute_of(15, 1);
constexpr std::uint8_t heading_attr = attribute_of(14, 1);
constexpr std::uint8_t frame_attr = attribute_of(13, 2);
constexpr std::uint8_t title_attr = attribute_of(15, 4);

// A host that counts clock reads: the key loop reads the clock between two polls of an
// empty keyboard, while a flush of the keyboard polls once and reads no clock.
class ClockCountingHost : public TestHost {
public:
    pc::DateTime now() override
    {
        ++clock_reads;
        return TestHost::now();
    }
    int clock_reads = 0;
};

class DetailWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the machine of `config`, runs the probes in start-up order, switches to
    // `last_row` + 1 lines and covers the screen with a recognisable pattern.
    void start(int last_row = 24);

    // Runs `handler` as get_key runs a hot key, playing `keys`; returns the screen at each
    // wait for a key. The result of the handler is kept in `result`.
    std::vector<Screen> run(HotKeyHandler handler, const std::vector<TestKey>& keys);

    Screen screen() const;

    pc::MachineConfig config = test_machine_config();
    ClockCountingHost host;
    std::unique_ptr<pc::Machine> machine;
    Screen before;  // what lies under the windows
    int result = 0;
    int unplanned_keys = 0;  // escapes the session had to add to close what stayed open
};
