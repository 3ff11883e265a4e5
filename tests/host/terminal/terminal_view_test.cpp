#include "host/terminal/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::TerminalLayout;
using Kind = TerminalLayout::Kind;

struct LayoutCase {
    const char* name;
    int lines, columns;
    TerminalLayout expected;
};

TEST(TerminalLayout, EachTerminalSizeGetsTheWholeScreenPartOfItOrTheNotice) {
    const LayoutCase cases[] = {
        {"exact fit: no hint line", 25, 80, {Kind::whole, 0, 0, 25, -1}},
        {"one line more: the hint right under", 26, 80, {Kind::whole, 0, 0, 25, 25}},
        {"large: centred, hint under", 40, 120, {Kind::whole, 7, 20, 25, 32}},
        {"80x24: 23 rows and a status line", 24, 80, {Kind::part, 0, 0, 23, 23}},
        {"80x20: the smallest view", 20, 80, {Kind::part, 0, 0, 19, 19}},
        {"wide but short: centred part", 22, 100, {Kind::part, 0, 10, 21, 21}},
        {"80x19: notice", 19, 80, {}},
        {"79 columns: notice", 50, 79, {}},
        {"40x10: notice", 10, 40, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::layout_for(c.lines, c.columns, 25, 80), c.expected);
    }
}

// While the explain view is open the screen stays where it was whenever its panel fits beside
// or below it there, and moves only as far as gives the panel a place of its own.
TEST(TerminalLayout, TheExplainViewMovesTheScreenOnlyToMakeRoomForItsPanel) {
    struct ExplainCase {
        const char* name;
        int lines, columns;
        TerminalLayout screen;
        host::PanelPlace panel;
    };
    const ExplainCase cases[] = {
        {"132x43: stays centred, panel below", 43, 132, {Kind::whole, 8, 26, 25, 33}, {33, 0, 10, 132}},
        {"200x60: stays centred, panel beside on every line", 60, 200, {Kind::whole, 17, 60, 25, 42},
         {0, 141, 60, 59}},
        {"132x30: to the left edge on the same lines, panel beside", 30, 132, {Kind::whole, 2, 0, 25, 27},
         {0, 81, 30, 51}},
        {"130x25: to the left edge, panel beside", 25, 130, {Kind::whole, 0, 0, 25, -1}, {0, 81, 25, 49}},
        {"80x38: to the top in the same columns, panel below", 38, 80, {Kind::whole, 0, 0, 25, 25},
         {25, 0, 13, 80}},
        {"100x30: no move gives it room, panel over the screen", 30, 100, {Kind::whole, 2, 10, 25, 27},
         {15, 0, 12, 100}},
        {"80x25: panel over the screen", 25, 80, {Kind::whole, 0, 0, 25, -1}, {13, 0, 12, 80}},
        {"132x22: a partial view to the left edge, panel beside", 22, 132, {Kind::part, 0, 0, 21, 21},
         {0, 81, 22, 51}},
        {"notice stays the notice", 10, 40, {}, {}},
    };
    for (const ExplainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalLayout layout =
            host::explain_layout_for(host::layout_for(c.lines, c.columns, 25, 80), c.lines, c.columns, 25, 80);
        EXPECT_EQ(layout, c.screen);
        if (layout.kind == Kind::notice) continue;
        // The highlight on the screen's first line: a panel over the screen takes the lower half.
        const host::PanelPlace panel = host::explain_panel_place(layout, c.lines, c.columns, 25, 80, layout.top);
        EXPECT_EQ(panel, c.panel) << panel.top << "," << panel.left << " " << panel.rows << "x" << panel.columns;
    }
}

TEST(TerminalLayout, TheNoticeFitsEveryTerminalAndNamesTheQuitKey) {
    for (const auto& [lines, columns] : std::vector<std::pair<int, int>>{{10, 40}, {24, 79}, {6, 20}, {19, 80}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(lines));
        const std::vector<std::string> notice = host::size_notice_lines(lines, columns, 25, 80);
        ASSERT_FALSE(notice.empty());
        EXPECT_LE(notice.size(), static_cast<std::size_t>(lines));
        std::string all;
        for (const std::string& line : notice) {
            EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << line;
            all += line + " ";
        }
        if (lines >= 10) {
            EXPECT_NE(all.find("80 x 20"), std::string::npos) << all;
            EXPECT_NE(all.find("F12 or Ctrl-\\ quits."), std::string::npos) << all;
        }
    }
    // Too few lines for all of it: the quit keys keep the last lines, the rest is cut.
    for (const auto& [lines, columns] : std::vector<std::pair<int, int>>{{5, 20}, {3, 20}, {4, 12}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(lines));
        const std::vector<std::string> notice = host::size_notice_lines(lines, columns, 25, 80);
        ASSERT_EQ(notice.size(), static_cast<std::size_t>(lines));
        std::string all;
        for (const std::string& line : notice) all += line + " ";
        EXPECT_TRUE(all.ends_with("F12 or Ctrl-\\ quits. ")) << all;
        EXPECT_TRUE(all.starts_with("VANTRIL ")) << all;
    }
    // A terminal too small even for the quit keys still gets its first lines, cut to fit.
    const auto tiny = host::size_notice_lines(2, 5, 25, 80);
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_EQ(tiny[0], "VANTR");
}

TEST(TerminalLayout, StatusAndHintLinesFitTheScreenWidthAndNameTheHostKeys) {
    EXPECT_EQ(host::view_status_text(2, 23, 25, 80).size(), 80u);
    EXPECT_NE(host::view_status_text(2, 23, 25, 80).find("Rows 3-25 of 25: ^2 v0"), std::string::npos);
    EXPECT_NE(host::view_status_text(0, 19, 25, 80).find("^0 v6"), std::string::npos);
    // The longest: the 50-row screen with rows hidden both ways; nothing may be cut.
    const std::string longest = host::view_status_text(13, 24, 50, 80);
    for (const char* part : {"Rows 14-37 of 50: ^13 v13", "Alt+Up/Dn/PgUp/PgDn", "Alt-E explain", "F12 quits"}) {
        EXPECT_NE(longest.find(part), std::string::npos) << part << " in " << longest;
    }
    // With the explain view open, its own keys, which differ: nothing may be cut either.
    const std::string explaining = host::view_status_text(13, 24, 50, 80, true);
    for (const char* part : {"Rows 14-37 of 50: ^13 v13", "Up/Dn row", "PgUp/Dn panel", "Esc leaves", "F12 quits"}) {
        EXPECT_NE(explaining.find(part), std::string::npos) << part << " in " << explaining;
    }
    EXPECT_EQ(explaining.find("Alt-E explain"), std::string::npos) << explaining;
    EXPECT_EQ(host::key_hint_text(80), "F12 or Ctrl-\\ quits | Alt-1..Alt-0 = F1..F10 | F11 or Alt-E explains");
    EXPECT_LE(host::key_hint_text(40).size(), 40u);
}

std::vector<bool> rows_changed(int first, int last, int screen_rows = 25) {
    std::vector<bool> changed(static_cast<std::size_t>(screen_rows), false);
    for (int row = first; row <= last; ++row) changed[static_cast<std::size_t>(row)] = true;
    return changed;
}

struct FirstViewCase {
    const char* name;
    int screen_rows, view_rows;
};

// The first frame changes every row; its view starts at the top, whatever the sizes, and so
// does the first frame after the program changes the number of rows (/E).
TEST(ViewFollower, TheFirstViewOfATallerScreenStartsAtItsTop) {
    const FirstViewCase cases[] = {{"80x24", 25, 23}, {"80x20", 25, 19}, {"/E at 80x25", 50, 24}, {"43 rows", 43, 19}};
    for (const FirstViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        host::ViewFollower view;
        view.set_sizes(c.screen_rows, c.view_rows);
        view.follow(rows_changed(0, c.screen_rows - 1, c.screen_rows), -1, true);
        EXPECT_EQ(view.top(), 0);
        EXPECT_EQ(view.rows_below(), c.screen_rows - c.view_rows);
    }
    host::ViewFollower view;
    view.set_sizes(25, 24);
    view.follow(rows_changed(0, 24), -1, true);
    view.follow(rows_changed(3, 24), -1, true);  // an answer at the bottom
    ASSERT_EQ(view.top(), 1);
    view.set_sizes(50, 24);
    view.follow(rows_changed(0, 49, 50), -1, true);
    EXPECT_EQ(view.top(), 0) << "the 50-row screen is new";
}

TEST(ViewFollower, AWindowThatFitsIsBroughtIntoViewWhole) {
    host::ViewFollower view;
    view.set_sizes(25, 23);
    view.follow(rows_changed(0, 24), -1, true);
    ASSERT_EQ(view.top(), 0);
    view.follow(rows_changed(8, 24), -1, true);  // a window, and the prompt row cleared
    EXPECT_EQ(view.top(), 2);
    view.scroll_by(-5);
    view.follow(rows_changed(3, 12), -1, true);  // moved up by a key typed while scrolled away
    EXPECT_EQ(view.top(), 0);
}

TEST(ViewFollower, ATallAnswerShowsTheViewWithTheMostOfIt) {
    host::ViewFollower view;
    view.set_sizes(50, 23);
    view.follow(rows_changed(0, 49, 50), -1, true);
    std::vector<bool> changed = rows_changed(4, 23, 50);  // a window, and far below it
    changed[49] = true;                                   // the prompt row cleared
    view.follow(changed, -1, true);
    EXPECT_EQ(view.top(), 4) << "the window is in view";
}

TEST(ViewFollower, ATerminalThatShrinksShowsTheLastAnswer) {
    host::ViewFollower view;
    view.set_sizes(25, 25);  // the whole screen first
    view.follow(rows_changed(0, 24), -1, true);
    view.set_sizes(25, 23);
    EXPECT_EQ(view.top(), 2) << "the prompt row stays in view";

    host::ViewFollower window;
    window.set_sizes(25, 25);
    window.follow(rows_changed(0, 24), -1, true);
    window.follow(rows_changed(3, 12), -1, true);
    window.set_sizes(25, 20);
    EXPECT_EQ(window.top(), 0) << "the window is already in view";
}

TEST(ViewFollower, ClockTicksAtRestNeverMoveTheView) {
    host::ViewFollower view;
    view.set_sizes(25, 19);
    view.follow(rows_changed(0, 24), -1, true);
    view.follow(rows_changed(6, 24), -1, true);
    const int top = view.top();
    view.follow(rows_changed(2, 2), -1, false);
    EXPECT_EQ(view.top(), top);
}

TEST(ViewFollower, TheCursorStaysInViewWhenItMoves) {
    host::ViewFollower view;
    view.set_sizes(25, 19);
    view.follow(rows_changed(0, 24), -1, true);
    view.follow(rows_changed(0, 24), 3, true);
    EXPECT_LE(view.top(), 3) << "the cursor row wins over the end of a taller answer";
    view.follow(rows_changed(0, -1), 24, false);
    EXPECT_EQ(view.top(), 6);
}

TEST(ViewFollower, ScrollingStopsAtTheEnds) {
    host::ViewFollower view;
    view.set_sizes(25, 23);
    view.scroll_by(-100);
    EXPECT_EQ(view.top(), 0);
    view.scroll_by(100);
    EXPECT_EQ(view.top(), 2);
    EXPECT_EQ(view.rows_below(), 0);
}

}  // namespace
