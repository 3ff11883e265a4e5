/*
 * Fills the processor, video, BIOS and memory parts of a machine configuration from the matching
 * tables of a profile. Each function gets a TableReader already placed on its table and writes
 * straight into the struct it is handed, so a key that is left out keeps the value already there.
 * Single values are checked by the converter passed to read; rules that span fields, such as heap
 * against PSP, follow once those fields are read. Problems are logged and reading goes on, so one
 * pass can report several.
 */
#include "host/profile/profile_sections.h"

#include <algorithm>
#include <cctype>

namespace host::profile {
namespace {

// Profile spellings paired with configuration values. A processor cannot be named in a profile
// until it has a row here.
constexpr std::array processors{
    Choice<pc::Processor>{"8088", pc::Processor::i8088},     Choice<pc::Processor>{"8086", pc::Processor::i8086},
    Choice<pc::Processor>{"V20", pc::Processor::v20},         Choice<pc::Processor>{"V30", pc::Processor::v30},
    Choice<pc::Processor>{"80188", pc::Processor::i80188},   Choice<pc::Processor>{"80186", pc::Processor::i80186},
    Choice<pc::Processor>{"80286", pc::Processor::i80286},   Choice<pc::Processor>{"80386", pc::Processor::i80386},
    Choice<pc::Processor>{"80386SX", pc::Processor::i80386sx}, Choice<pc::Processor>{"80486", pc::Processor::i80486},
};

// "none" is a choice of its own, so a profile can state outright that the machine has no
// coprocessor.
constexpr std::array coprocessors{
    Choice<pc::Coprocessor>{"none", pc::Coprocessor::none},   Choice<pc::Coprocessor>{"8087", pc::Coprocessor::i8087},
    Choice<pc::Coprocessor>{"80287", pc::Coprocessor::i80287}, Choice<pc::Coprocessor>{"80387", pc::Coprocessor::i80387},
};

constexpr std::array adapters{
    Choice<pc::Adapter>{"MDA", pc::Adapter::mda},   Choice<pc::Adapter>{"CGA", pc::Adapter::cga},
    Choice<pc::Adapter>{"EGA", pc::Adapter::ega},   Choice<pc::Adapter>{"PGA", pc::Adapter::pga},
    Choice<pc::Adapter>{"VGA", pc::Adapter::vga},   Choice<pc::Adapter>{"MCGA", pc::Adapter::mcga},
    Choice<pc::Adapter>{"unknown", pc::Adapter::unknown},
};

// The longest identifier text a profile may place in a ROM.
constexpr std::size_t max_ident_length = 1024;
// 64 KB, the upper limit for BIOS bytes written out in the profile itself under the data key.
constexpr std::size_t system_bios_bytes = 0x10000;

// BIOS data area bytes that the simulated machine keeps itself: the equipment word has its own
// field, and the keyboard buffer and the tick counter change while the program runs.
struct OwnedRange {
    // Both ends belong to the range, so 0x10 to 0x11 covers two bytes.
    std::uint8_t first, last;
    std::string_view what;
};
// The message in read_data_area spells these ranges out again, so both must change together. The
// keyboard range takes in the head and tail pointers at 1Ah and 1Ch as well as the 32 buffer bytes
// from 1Eh.
constexpr std::array<OwnedRange, 3> owned_data_area{{
    {0x10, 0x11, "the equipment word (use bios.equipment_word)"},
    {0x1A, 0x3D, "the keyboard buffer"},
    {0x6C, 0x70, "the tick counter"},
}};

}  // namespace

void read_processor(TableReader& table, pc::ProcessorConfig& processor) {
    table.read("type", processor.processor, choice(processors));
    table.read("coprocessor", processor.coprocessor, choice(coprocessors));
    table.read("weitek", processor.weitek, boolean);
    table.read("prefetch_queue_bytes", processor.prefetch_queue_bytes, integer<std::uint16_t>(0, 64));
}

void read_observed(TableReader& table, pc::ObservedTraits& observed) {
    table.read("rep_lodsb_completes", observed.rep_lodsb_completes, boolean);
    table.read("shift_count_unmasked", observed.shift_count_unmasked, boolean);
    table.read("push_sp_pushes_decremented", observed.push_sp_pushes_decremented, boolean);
    table.read("flags_high_nibble_fixed", observed.flags_high_nibble_fixed, boolean);
    table.read("eflags_ac_toggles", observed.eflags_ac_toggles, boolean);
    table.read("cr0_et_toggles", observed.cr0_et_toggles, boolean);
}

// Here the keys are themselves data: each one is an offset, and its value is the byte to place
// there. The keys are therefore walked from the table instead of being asked for by name.
void read_data_area(TableReader& table, std::vector<std::pair<std::uint8_t, std::uint8_t>>& data_area) {
    constexpr std::string_view accepted = "(accepted: keys that are offsets 00 to FF in hexadecimal, such as 0087)";
    // A data_area table replaces the list already in the configuration; the two are not merged.
    data_area.clear();
    for (const auto& [key, node] : table.raw()) {
        const std::string name(key.str());
        // The lookup is made for its side effect: find marks the key as known, so finish does not
        // report it a second time as an unknown field.
        table.find(name);
        unsigned offset = 0;
        // At most four digits keeps stoul within range, since FFFF is the largest value it can
        // meet. "0087" gives 87h, while "0x87" fails because x is no hexadecimal digit.
        const bool hex = !name.empty() && name.size() <= 4 &&
                         std::all_of(name.begin(), name.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        if (hex) offset = static_cast<unsigned>(std::stoul(name, nullptr, 16));
        // Four digits can still reach past the area: "0100" is valid hexadecimal but gives 100h
        // and is refused.
        if (!hex || offset > 0xFF) {
            table.report(name, "is not an offset in the BIOS data area " + std::string(accepted));
            continue;
        }
        const auto owned = std::find_if(owned_data_area.begin(), owned_data_area.end(), [&](const OwnedRange& r) {
            return offset >= r.first && offset <= r.last;
        });
        if (owned != owned_data_area.end()) {
            table.report(name, "lies in " + std::string(owned->what) +
                                   ", which the machine keeps itself (accepted: offsets outside 10h-11h, 1Ah-3Dh "
                                   "and 6Ch-70h)");
            continue;
        }
        std::uint8_t value = 0;
        // The pair is stored only when the value converts to a byte, so a refused value leaves no
        // entry behind.
        if (table.read(name, value, integer<std::uint8_t>())) {
            data_area.emplace_back(static_cast<std::uint8_t>(offset), value);
        }
    }
}

void read_video(TableReader& table, pc::VideoConfig& video) {
    table.read("adapter", video.adapter, choice(adapters));
    table.read("mode", video.start_mode, integer<std::uint8_t>(0, 0x13));
    table.read("memory_kb", video.memory_kb, integer<std::uint16_t>(4, 1024));
    table.read("active", video.ega_active, boolean);
    table.read("display_combination", video.display_combination_supported, boolean);
    table.read("ega_information", video.ega_info_supported, boolean);
    table.read("display_combination_code", video.display_combination_code, integer<std::uint8_t>());
}

void read_bios(TableReader& table, const std::filesystem::path& folder, pc::BiosConfig& bios,
               pc::SystemBiosConfig& system_bios) {
    table.read("date", bios.date, text(8, 8));
    table.read("ident", system_bios.ident, text(max_ident_length));
    table.read("image", system_bios.image_path, existing_file(folder));
    // The data key is read first, so its own errors are reported even when image is present as
    // well. The conflict is logged at data, and only when its bytes were good.
    if (table.read("data", system_bios.image_bytes, hex_bytes(system_bios_bytes)) && table.has("image")) {
        table.report("data", "cannot be combined with image (accepted: one of the two)");
    }
    table.read("equipment_word", bios.equipment_word, integer<std::uint16_t>());
    table.read("parallel_ports", bios.parallel_ports, integer<std::uint8_t>(0, 3));
    table.read("serial_ports", bios.serial_ports, integer<std::uint8_t>(0, 7));
    table.read("floppy_drives", bios.floppy_drives, integer<std::uint8_t>(0, 4));
}

// Reads the four sizes, then checks them against each other. The check uses the values in memory
// after reading, so a default that clashes with a given value is found too.
void read_memory(TableReader& table, pc::MemoryConfig& memory) {
    table.read("conventional_kb", memory.conventional_kb, integer<std::uint16_t>(16, 640));
    table.read("extended_kb", memory.extended_kb, integer<std::uint16_t>());
    // The two results are kept because the checks below must know whether the profile named the
    // field or a default is in force.
    const bool psp_given = table.read("psp_segment", memory.psp_segment, integer<std::uint16_t>(0x0060, 0x9FF0));
    const bool heap_given =
        table.read("free_heap_bytes", memory.free_heap_bytes, integer<std::uint32_t>(0, 640 * 1024));

    // The PSP and the program's 64 KB image lie inside conventional memory, the heap above them.
    const std::uint32_t top = std::uint32_t{memory.conventional_kb} * 1024;
    // A segment counts 16-byte paragraphs. PSP segment 1000h starts at 10000h, and with 64 KB
    // added the program ends at 20000h, which is exactly the top of a 128 KB machine and still
    // fits.
    const std::uint32_t program_end = std::uint32_t{memory.psp_segment} * 16 + 0x10000;
    if (program_end > top) {
        // The blame goes to the field the profile set: a given PSP segment, otherwise the memory
        // size that is too small for the default segment. With 640 KB the highest accepted segment
        // is (A0000h - 10000h) / 16 = 9000h. Below 64 KB the subtraction would wrap, so 0 is shown
        // instead.
        table.report(psp_given ? "psp_segment" : "conventional_kb",
                     "leaves no room for the program's 64 KB from PSP segment " + hex_text(memory.psp_segment) +
                         " up (accepted: a PSP segment up to " +
                         hex_text(top >= 0x10000 ? (top - 0x10000) / 16 : 0) +
                         " with this much conventional memory)");
    } else if (memory.free_heap_bytes > top - program_end) {
        // A heap size the profile did not name shrinks to what a smaller memory leaves.
        if (!heap_given) {
            // With 256 KB and PSP segment 1000h, 262144 - 131072 leaves a heap of 131072 bytes.
            // The first branch has already ruled out program_end above top, so the difference
            // cannot wrap.
            memory.free_heap_bytes = top - program_end;
        } else {
            table.report("free_heap_bytes", "does not fit between the program and the top of conventional memory "
                                            "(accepted: at most " + std::to_string(top - program_end) + ")");
        }
    }
}

}  // namespace host::profile
