/*
 * Runs a window's hot-key handler against an emulated machine and keeps a copy of the screen at
 * each real wait for a key. start() builds the machine, makes it the current one, fills
 * system_info through the probes and paints a pattern that is stored in `before`. run() then feeds
 * the script through the host's key-wait callback, so start() must come first. Tests compare the
 * returned Screen copies with expected text and colours, and screen() with `before` to see that a
 * closed window restored what it covered. TearDown() reports leftovers and resets the globals that
 * tests share.
 */
#include "window_session.h"

#include "driver/display.h"
#include "record/system_info.h"
#include "screen/clock_line.h"
#include "probes/drives.h"
#include "probes/ems.h"
#include "probes/equipment.h"
#include "probes/memory.h"
#include "probes/probe_fixture.h"
#include "probes/processor.h"
#include "probes/roms.h"
#include "probes/xms.h"
#include "screen/help.h"
#include "screen/popup.h"
#include "screen/primitives.h"
#include "screen/shadow.h"
#include "screen/window.h"

std::uint8_t Screen::ch(int row, int col) const
{
    // A cell is two bytes, character then attribute, stored row by row. With 80 columns, cell (1,
    // 2) has its character at (80 + 2) * 2 = 164 and its attribute at 165. at() throws when the
    // index lies outside the page.
    return cells.at(static_cast<std::size_t>((row * columns + col) * 2));
}

std::uint8_t Screen::attr(int row, int col) const
{
    return cells.at(static_cast<std::size_t>((row * columns + col) * 2 + 1));
}

std::string Screen::text(int row, int col, int length) const
{
    std::string result;
    for (int c = col; c < col + length; ++c) result += static_cast<char>(ch(row, c));
    return result;
}

std::vector<std::string> Screen::interior(int row, int col, int height, int width) const
{
    std::vector<std::string> lines;
    for (int r = row + 1; r <= row + height; ++r) {
        std::string line = text(r, col + 1, width);
        // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased and an empty string is kept.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

void DetailWindowTest::SetUp()
{
    reset_probe_state();
    help_popup = Popup{};
}

void DetailWindowTest::TearDown()
{
    // These are EXPECTs, not ASSERTs, so that a failure still lets the cleanup below run and the
    // next test starts without this one's windows.
    EXPECT_EQ(top_window, nullptr) << "a window stayed open";
    EXPECT_EQ(popup_depth, 0);
    EXPECT_EQ(unplanned_keys, 0) << "the key script left windows open";
    while (top_window != nullptr) window_close(top_window);
    popup_depth = 0;
    for (int key = 1; key <= 5; ++key) set_hot_key_handler(key, nullptr);
    screen_last_row = 24;
    // Another machine may have become current meanwhile; only this fixture's own pointer is
    // withdrawn, before the unique_ptr destroys the machine.
    if (pc::Machine::current() == machine.get()) pc::Machine::set_current(nullptr);
}

void DetailWindowTest::start(int last_row)
{
    if (config.fixed_time) host.clock = *config.fixed_time;
    machine = std::make_unique<pc::Machine>(config, host);
    pc::Machine::set_current(machine.get());
    reset_probe_state();

    screen_last_row = 24;
    system_info.last_row = 24;
    // Only 42 and 49 switch the mode; the default 24 keeps the 25 lines set just above.
    if (last_row == 42) set_43_line_mode();
    if (last_row == 49) set_50_line_mode();
    system_info.last_row = static_cast<std::int16_t>(last_row);
    popup_colours = role_colours;
    system_info.colours = role_colours;
    shadow_configure(1, 7, 0, 219);
    set_hot_key_handler(1, show_help);
    set_hot_key_handler(2, show_xms_details);
    set_hot_key_handler(3, show_ems_details);
    set_hot_key_handler(4, show_physical_drives);
    set_hot_key_handler(5, show_rom_details);

    read_equipment_word();
    const std::int16_t packed = identify_processors();
    // identify_processors packs two numbers in one word: a result of 0x83 would give processor
    // type 8 and coprocessor type 3.
    system_info.processor_type = static_cast<std::int16_t>(packed >> 4);
    system_info.coprocessor_type = static_cast<std::int16_t>(packed & 0x0F);
    scan_roms();
    take_memory_census();
    probe_xms();
    probe_ems();
    take_drive_census();

    pc::Memory& memory = machine->memory();
    for (int row = 0; row <= last_row; ++row) {
        for (int col = 0; col < 80; ++col) {
            const std::uint32_t at =
                pc::Memory::linear(0xB800, static_cast<std::uint16_t>((row * 80 + col) * 2));
            // The letter depends on row + column, so cell (1, 2) holds 'd' and neighbours differ.
            // Text restored one row or column off therefore shows up in a comparison with
            // `before`.
            memory.set_byte(at, static_cast<std::uint8_t>('a' + (row + col) % 26));
            memory.set_byte(at + 1, 0x07);
        }
    }
    redraw_clock_line();  // the clock line, as it stands while the program waits
    before = screen();
}

std::vector<Screen> DetailWindowTest::run(HotKeyHandler handler, const std::vector<TestKey>& keys)
{
    std::vector<Screen> screens;
    std::size_t next = 0;
    // Starting from the present count makes a wait that precedes any new clock read count as a
    // flush too.
    int reads_at_last_key = host.clock_reads;
    host.on_key_wait = [&](pc::Machine& m) {
        if (host.clock_reads == reads_at_last_key) return;  // a flush, not the key loop
        reads_at_last_key = host.clock_reads;
        screens.push_back(screen());
        if (next < keys.size()) {
            m.push_key(keys[next].character, keys[next].scan);
            ++next;
        } else if (unplanned_keys < 8) {
            // At most eight escapes are added over the fixture's life, so a window that ignores
            // them is not fed for ever.
            m.push_key(key_esc.character, key_esc.scan);
            ++unplanned_keys;
        }
    };
    std::int16_t key = -60;
    result = handler(&key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(next, keys.size()) << "keys left over";
    // The callback holds references to locals of this function, so it must be gone before they
    // are.
    host.on_key_wait = nullptr;
    return screens;
}

Screen DetailWindowTest::screen() const
{
    const pc::ScreenView view = machine->screen();
    return Screen{std::vector<std::uint8_t>(view.cells.begin(), view.cells.end()), view.rows,
                  view.columns};
}
