#include "driver/environment.h"

#include <cstring>

#include "record/system_info.h"
#include "screen/keyboard.h"
#include "screen/primitives.h"

namespace {

constexpr std::int16_t row_width = 80;
constexpr std::int16_t listing_fg = 14;
constexpr std::int16_t prompt_fg = 31;  // white, blinking

// Byte-wise unsigned comparison in which a prefix sorts first.
bool text_greater(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return *x > *y;
}

void wait_for_answer()
{
    flush_keys();
    while (get_key(0) == 0) {
    }
}

void show_prompt(const char* text)
{
    cursor_set(system_info.last_row, 0);
    print_centred(text, prompt_fg, 0);
}

// A string takes a row per 80 characters (at least one), and never more than a whole page:
// a taller one is cut, so that nothing is ever written on the prompt row or below it.
std::int16_t rows_needed(std::size_t length, std::int16_t page_height)
{
    const std::size_t rows = length <= static_cast<std::size_t>(row_width)
                                 ? 1
                                 : (length + row_width - 1) / row_width;
    return rows > static_cast<std::size_t>(page_height) ? page_height
                                                        : static_cast<std::int16_t>(rows);
}

// Each row is placed on its own, so the text lands where the BIOS's row-major addressing
// would put it without the cursor column ever growing past what the BIOS can hold.
void print_string_rows(const char* text, std::size_t length, std::int16_t first_row,
                       std::int16_t rows)
{
    for (std::int16_t r = 0; r < rows; ++r) {
        cursor_set(static_cast<std::int16_t>(first_row + r), 0);
        const std::size_t start = static_cast<std::size_t>(r) * row_width;
        for (std::size_t i = start; i < length && i < start + row_width; ++i)
            put_cell_advance(static_cast<std::uint8_t>(text[i]), listing_fg, 0);
    }
}

}  // namespace

void sort_strings(char** array, std::int16_t n)
{
    if (n < 2)
        return;
    for (std::int16_t limit = static_cast<std::int16_t>(n - 1); limit > 0; --limit) {
        bool swapped = false;
        for (std::int16_t i = 0; i < limit; ++i) {
            if (text_greater(array[i], array[i + 1])) {
                char* held = array[i];
                array[i] = array[i + 1];
                array[i + 1] = held;
                swapped = true;
            }
        }
        if (!swapped)
            return;
    }
}

void list_environment(char** envp)
{
    const std::int16_t height =
        static_cast<std::int16_t>(system_info.last_row - system_info.env_top_row);
    std::int16_t used = 0;
    for (char** entry = envp; entry != nullptr && *entry != nullptr; ++entry) {
        const std::size_t length = std::strlen(*entry);
        const std::int16_t rows = rows_needed(length, height);
        if (used + rows > height) {
            show_prompt("PRESS ANY KEY TO SEE MORE ENVIRONMENT STRINGS");
            wait_for_answer();
            scroll_rect(0, listing_fg, 0, system_info.env_top_row, 0, system_info.last_row, 79,
                        1);
            used = 0;
        }
        print_string_rows(*entry, length, static_cast<std::int16_t>(system_info.env_top_row + used),
                          rows);
        used = static_cast<std::int16_t>(used + rows);
    }
    show_prompt("PRESS ANY KEY TO END REPORT");
    wait_for_answer();
}
