/*
 * Writes a text screen as lines of characters mixed with SGR sequences. Both entry points share
 * one routine, which first settles how many rows to write from the cursor, the cells at hand and
 * the trailing empty rows. It then walks the cells, turns each attribute into a look and writes a
 * sequence only where the look changes.
 */
#include "host/terminal/terminal_frame_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "text/cp437.h"

namespace host {
namespace {

// A blank on a coloured background still counts as content: a space with attribute 0x17 is a
// visible blue cell, while one with 0x07 shows nothing.
bool shows_nothing(std::uint8_t character, std::uint8_t attribute) {
    const bool blank = character == 0x00 || character == 0x20 || character == 0xFF;
    return blank && (attribute & 0x70) == 0;
}

// As a foreground, number 4 gives ;34, number 12 gives ;94 and number 208 gives ;38;5;208.
void append_colour(std::string& out, int number, int base, int bright_base, int extended) {
    char text[32];
    if (number < 8) {
        std::snprintf(text, sizeof text, ";%d", base + number);
    } else if (number < 16) {
        std::snprintf(text, sizeof text, ";%d", bright_base + number - 8);
    } else {
        std::snprintf(text, sizeof text, ";%d;5;%d", extended, number);
    }
    out += text;
}

void append_sgr(std::string& out, ColourScheme scheme, const CellLook& look) {
    // The leading 0 clears the earlier attributes, so a sequence never depends on the one before.
    // In the 8-colour scheme attribute 0x1F gives the parameters 0;1;37;44.
    out += "\x1b[0";
    if (look.bold) out += ";1";
    if (look.underline) out += ";4";
    if (look.blink) out += ";5";
    if (look.reverse) out += ";7";
    if (scheme != ColourScheme::monochrome) {
        // Pair 0 is only used for light grey on black (the 8-colour scheme).
        const ColourPair colours = look.pair == 0
            ? ColourPair{0, terminal_colour_number(scheme, 7), terminal_colour_number(scheme, 0)}
            : colour_pair(scheme, look.pair - 1);
        append_colour(out, colours.foreground, 30, 90, 38);
        append_colour(out, colours.background, 40, 100, 48);
    }
    out += 'm';
}

std::string frame_text_rows(const pc::ScreenView& screen, ColourScheme scheme, GlyphSet glyphs, bool blinking,
                            bool above_cursor) {
    if (!screen.text_mode || screen.columns <= 0) return {};
    const auto columns = static_cast<std::size_t>(screen.columns);
    // A cell takes two bytes, character then attribute, so a row of 80 columns takes 160. Taking
    // the smaller count keeps the reads below inside the buffer when it holds fewer rows than the
    // screen states.
    const int available_rows = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(std::max(screen.rows, 0)), screen.cells.size() / (2 * columns)));
    // A negative cursor row sets no limit, while a cursor on row 0 leaves no rows to write.
    const int cursor_row = above_cursor && screen.cursor_row >= 0 ? screen.cursor_row : available_rows;
    int rows = std::min(cursor_row, available_rows);

    const auto cell = [&](int row, std::size_t column) {
        return screen.cells.subspan((static_cast<std::size_t>(row) * columns + column) * 2, 2);
    };
    const auto row_shows_nothing = [&](int row) {
        for (std::size_t column = 0; column < columns; ++column) {
            const auto c = cell(row, column);
            if (!shows_nothing(c[0], c[1])) return false;
        }
        return true;
    };
    while (rows > 0 && row_shows_nothing(rows - 1)) --rows;

    const bool monochrome_mode = screen.mode == 2 || screen.mode == 7;
    std::string out;
    for (int row = 0; row < rows; ++row) {
        // Empty at the start of each row because the row before ended with a reset, so the first
        // cell must write its sequence again.
        std::optional<CellLook> current;
        for (std::size_t column = 0; column < columns; ++column) {
            const auto c = cell(row, column);
            CellLook look = cell_look(scheme, c[1], monochrome_mode);
            // Cleared before the comparison, so that neighbours differing only in blink share one
            // sequence.
            if (!blinking) look.blink = false;
            if (look != current) {
                append_sgr(out, scheme, look);
                current = look;
            }
            // A hidden character becomes a space, which keeps the columns after it in place.
            const std::uint8_t character = look.hidden ? 0x20 : c[0];
            if (glyphs == GlyphSet::unicode) {
                append_cp437_utf8(out, character);
            } else {
                out += cp437_to_ascii(character);
            }
        }
        out += "\x1b[0m\n";
    }
    return out;
}

}  // namespace

std::string frame_text_above_cursor(const pc::ScreenView& screen, ColourScheme scheme, GlyphSet glyphs, bool blinking) {
    return frame_text_rows(screen, scheme, glyphs, blinking, true);
}

std::string frame_text_whole(const pc::ScreenView& screen, ColourScheme scheme, GlyphSet glyphs, bool blinking) {
    return frame_text_rows(screen, scheme, glyphs, blinking, false);
}

}  // namespace host
