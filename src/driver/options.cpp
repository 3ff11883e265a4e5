/*
 * Turns the command line into settings in system_info and into immediate actions, taking the
 * arguments from left to right. The adapter type and env_count must already be in the record,
 * since /E chooses its line mode by the one and /S sorts by the other. An argument that matches no
 * form is passed over, and a later drive letter replaces an earlier one.
 */
#include "driver/options.h"

#include <cstring>

#include "driver/display.h"
#include "driver/environment.h"
#include "record/errors.h"
#include "record/system_info.h"
#include "platform/pc.h"

namespace {

constexpr const char* usage_text =
    "VANTRIL -- Version 4.  Computer Info Program\n"
    "Written by the VANTRIL developers\n"
    "\n"
    "Usage: VANTRIL [?|/?|-?] [/S|-S] [/E|-E] [drive[:]]\n"
    "       / or -? = This Help Screen\n"
    "       / or -S = Sort Environment Strings\n"
    "       / or -E = Use 43 Line EGA or 50 Line VGA Text Modes\n"
    "       drive   = Drive to Report On\n";

// Writes into the caller's text and changes only a to z; other bytes stay as they are.
void upper_case_ascii(char* text)
{
    for (; *text != '\0'; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
}

bool is_one_of(const char* text, const char* a, const char* b, const char* c = nullptr)
{
    return std::strcmp(text, a) == 0 || std::strcmp(text, b) == 0 ||
           (c != nullptr && std::strcmp(text, c) == 0);
}

// A BIOS that does not switch leaves the run as it would be without /E: the screen has 25
// rows, and no layout may count on more.
void enter_enhanced_mode()
{
    std::int16_t last_row = -1;
    switch (system_info.adapter_type) {
    case 3: case 4: case 5:  // PGA, VGA, MCGA
        last_row = set_50_line_mode();
        break;
    case 2:  // EGA
        last_row = set_43_line_mode();
        break;
    default:
        fatal_abort(4, "Must Have an EGA, PGA, VGA or MCGA adapter for Enhanced Display.");
    }
    if (last_row < 0)
        return;
    // Both fields change together: the report's layout reads enhanced_mode, and its paging reads
    // last_row.
    system_info.last_row = last_row;
    system_info.enhanced_mode = 1;
}

}  // namespace

void parse_options(int argc, char** argv, char** envp)
{
    system_info.enhanced_mode = 0;
    // Rows count from 0, so 24 is the last of 25.
    system_info.last_row = 24;
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        upper_case_ascii(argument);
        if (is_one_of(argument, "/E", "-E")) {
            enter_enhanced_mode();
        } else if (is_one_of(argument, "/S", "-S")) {
            // Reorders the caller's own pointer array, so the later listing follows the sorted
            // order.
            sort_strings(envp, system_info.env_count);
        } else if (is_one_of(argument, "/?", "-?", "?")) {
            pc::write_stdout(usage_text, std::strlen(usage_text));
            pc::terminate(0);
        } else if (argument[0] >= 'A' && argument[0] <= 'Z') {
            // Only the first letter counts, from A = 0: both "c" and "C:" give 2.
            system_info.report_drive = static_cast<std::int16_t>(argument[0] - 'A');
        }
    }
}
