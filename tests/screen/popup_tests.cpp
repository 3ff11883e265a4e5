// The pop-up cycle: the last row hidden while any pop-up is open, nested pop-ups through
// the hot keys, raising instead of a second copy, window keys through the hook, the bounded
// nesting of key loops, and a full take-back when a window cannot be opened.
#include <cstdio>

#include "window_test_screen.h"

namespace {

using namespace window_test;

// A small pop-up of the tests' own on F2, paged with PgDn through its key hook.
Popup probe_popup{};
int probe_page = 0;

void draw_probe_page()
{
    window_goto(1, 1);
    window_printf(probe_popup.window, "page %d", probe_page);
}

std::int16_t probe_keys(Popup&, std::int16_t key)
{
    if (key != key_pgdn) return 0;
    ++probe_page;
    draw_probe_page();
    return 1;
}

int show_probe(std::int16_t* key)
{
    *key = 0;
    if (probe_popup.height == 0) {
        probe_popup.height = 5;
        probe_popup.width = 30;
        probe_popup.row = 8;
        probe_popup.col = 30;
    }
    const std::int16_t begun =
        popup_begin(probe_popup, 1, " Probe ", " Press Any Key to Return ");
    if (begun < 0) return -1;
    if (begun == popup_opened) probe_page = 1;
    draw_probe_page();
    return popup_key_loop(probe_popup, probe_keys);
}

int windows_open()
{
    int count = 0;
    for (Window* w = top_window; w != nullptr; w = w->below) ++count;
    return count;
}

class PopupTest : public WindowLayerTest {
protected:
    void SetUp() override
    {
        WindowLayerTest::SetUp();
        probe_popup = Popup{};
        set_hot_key_handler(1, show_help);
        set_hot_key_handler(2, show_probe);
        last_row = screen_last_row;
    }

    // The last row as the report drew it, and what the pop-ups make of it: blanks in the
    // same colours.
    Screen last_row_cells(const Screen& s) const
    {
        return Screen(s.begin() + last_row * columns, s.begin() + (last_row + 1) * columns);
    }
    static Screen blanked(Screen row)
    {
        for (auto& c : row) c = static_cast<std::uint16_t>((c & 0xFF00) | ' ');
        return row;
    }

    int last_row = 24;
};

TEST_F(PopupTest, TheLastRowComesBackOnlyWhenTheLastPopupCloses)
{
    const Screen before = screen();
    const Screen hidden_row = blanked(last_row_cells(before));
    type_keys({
        {key_f(2)},
        {key_f(1),
         [&] {
             EXPECT_EQ(popup_depth, 1);
             EXPECT_EQ(last_row_cells(screen()), hidden_row);
         }},
        {key_esc,
         [&] {
             EXPECT_EQ(popup_depth, 2);
             EXPECT_EQ(top_window, help_popup.window);
             EXPECT_EQ(last_row_cells(screen()), hidden_row);
         }},
        {key_esc,
         [&] {
             EXPECT_EQ(popup_depth, 1);
             EXPECT_EQ(help_popup.open, 0);
             EXPECT_EQ(top_window, probe_popup.window);
             EXPECT_EQ(last_row_cells(screen()), hidden_row);
         }},
    });
    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(popup_depth, 0);
    EXPECT_EQ(probe_popup.open, 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, HelpInsideAPopupInsideHelpClosesCleanly)
{
    const Screen before = screen();
    type_keys({
        {key_f(1)},
        {key_f(2)},
        {key_f(1), [&] { EXPECT_EQ(windows_open(), 2); }},
        {key_esc,
         [&] {
             // Raised over the probe, not opened a second time.
             EXPECT_EQ(windows_open(), 2);
             EXPECT_EQ(top_window, help_popup.window);
             EXPECT_EQ(top_window->below, probe_popup.window);
         }},
        {key_esc,
         [&] {
             EXPECT_EQ(windows_open(), 1);
             EXPECT_EQ(top_window, probe_popup.window);
             EXPECT_EQ(popup_depth, 1);
         }},
    });
    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(top_window, nullptr);
    EXPECT_EQ(help_popup.open, 0);
    EXPECT_EQ(probe_popup.open, 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, F1WhileHelpIsOpenRaisesItWithoutASecondCopy)
{
    const Screen before = screen();
    type_keys({
        {key_f(1)},
        {key_f(1)},
        {press_up, [&] { EXPECT_EQ(windows_open(), 1); }},
        {key_esc,
         [&] {
             EXPECT_EQ(windows_open(), 1);
             EXPECT_EQ(help_popup.row, 3);
         }},
    });
    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, WindowKeysGoToTheHookAndCursorKeysMoveTheWindow)
{
    const Screen before = screen();
    type_keys({
        {press_pgdn},
        {press_pgdn},
        {press_left, [&] { EXPECT_EQ(text_at(10, 32, 6), "page 3"); }},
        {key_letter_x,
         [&] {
             EXPECT_EQ(probe_popup.col, 29);
             EXPECT_EQ(text_at(10, 31, 6), "page 3");
         }},
    });
    std::int16_t key = key_f2;
    EXPECT_EQ(show_probe(&key), 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, NestedKeyLoopsStopAtTheLimit)
{
    // F1 and F2 in turn: each raise of the other pop-up nests one more key loop, until the
    // limit; from there on the hot keys are ignored and the probe stays on top.
    const Screen before = screen();
    std::vector<Typed> script;
    for (int i = 0; i < 31; ++i) script.push_back({key_f(i % 2 == 0 ? 1 : 2)});
    script.push_back({key_esc,
                      [&] {
                          EXPECT_EQ(windows_open(), 2);
                          EXPECT_EQ(top_window, probe_popup.window);
                      }});
    script.push_back({key_esc, [&] { EXPECT_EQ(top_window, help_popup.window); }});
    type_keys(std::move(script));
    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(popup_depth, 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, RepeatedF1InsideHelpDoesNotUseUpTheNesting)
{
    // The help loop is the innermost one, so each further F1 only raises the window; F2
    // still opens after many of them.
    const Screen before = screen();
    std::vector<Typed> script{{key_f(1)}};
    for (int i = 0; i < 2 * popup_loop_limit; ++i) script.push_back({key_f(1)});
    script.push_back({key_f(2)});
    script.push_back({key_esc, [&] { EXPECT_EQ(top_window, probe_popup.window); }});
    script.push_back({key_esc, [&] { EXPECT_EQ(top_window, help_popup.window); }});
    type_keys(std::move(script));
    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, AWindowThatCannotBeOpenedTakesEverythingBack)
{
    tm.config.memory.free_heap_bytes = 0;
    tm.rebuild();
    paint_report();
    cursor_set(6, 7);
    const Screen before = screen();
    std::int16_t key = key_f1;
    EXPECT_EQ(show_help(&key), -1);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(help_popup.open, 0);
    EXPECT_EQ(popup_depth, 0);
    EXPECT_EQ(screen(), before);
    std::int16_t row = 0, col = 0;
    cursor_get(row, col);
    EXPECT_EQ(row, 6);
    EXPECT_EQ(col, 7);

    // From the key loop, F1 then comes back as a used-up key.
    push_keys({key_f(1)});
    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(PopupTest, AFailedOpenInsideAnotherPopupKeepsTheLastRowHidden)
{
    const Screen before = screen();
    const Screen hidden_row = blanked(last_row_cells(before));
    std::vector<void*> hog;
    type_keys({
        {key_f(1),
         [&] {
             // Nothing left for a second window.
             while (void* block = pc::heap_alloc(64)) hog.push_back(block);
         }},
        {key_esc,
         [&] {
             EXPECT_EQ(popup_depth, 1);
             EXPECT_EQ(help_popup.open, 0);
             EXPECT_EQ(last_row_cells(screen()), hidden_row);
             for (void* block : hog) pc::heap_free(block);
         }},
    });
    std::int16_t key = key_f2;
    EXPECT_EQ(show_probe(&key), 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(screen(), before);
}

}  // namespace
