#include "host/profile/profile_sections.h"

namespace host::profile {
namespace {

constexpr std::array processors{
    Choice<pc::Processor>{"8088", pc::Processor::i8088},     Choice<pc::Processor>{"8086", pc::Processor::i8086},
    Choice<pc::Processor>{"V20", pc::Processor::v20},         Choice<pc::Processor>{"V30", pc::Processor::v30},
    Choice<pc::Processor>{"80188", pc::Processor::i80188},   Choice<pc::Processor>{"80186", pc::Processor::i80186},
    Choice<pc::Processor>{"80286", pc::Processor::i80286},   Choice<pc::Processor>{"80386", pc::Processor::i80386},
    Choice<pc::Processor>{"80386SX", pc::Processor::i80386sx}, Choice<pc::Processor>{"80486", pc::Processor::i80486},
};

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

}  // namespace

void read_processor(TableReader& table, pc::ProcessorConfig& processor) {
    table.read("type", processor.processor, choice(processors));
    table.read("coprocessor", processor.coprocessor, choice(coprocessors));
    table.read("weitek", processor.weitek, boolean);
    table.read("prefetch_queue_bytes", processor.prefetch_queue_bytes, integer<std::uint16_t>(0, 64));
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
    table.read("parallel_ports", bios.parallel_ports, integer<std::uint8_t>(0, 3));
    table.read("serial_ports", bios.serial_ports, integer<std::uint8_t>(0, 7));
    table.read("floppy_drives", bios.floppy_drives, integer<std::uint8_t>(0, 4));
}

void read_memory(TableReader& table, pc::MemoryConfig& memory) {
    table.read("conventional_kb", memory.conventional_kb, integer<std::uint16_t>(16, 640));
    table.read("extended_kb", memory.extended_kb, integer<std::uint16_t>());
    const bool psp_given = table.read("psp_segment", memory.psp_segment, integer<std::uint16_t>(0x0060, 0x9FF0));
    const bool heap_given =
        table.read("free_heap_bytes", memory.free_heap_bytes, integer<std::uint32_t>(0, 640 * 1024));

    // The PSP and the program's 64 KB image lie inside conventional memory, the heap above them.
    const std::uint32_t top = std::uint32_t{memory.conventional_kb} * 1024;
    const std::uint32_t program_end = std::uint32_t{memory.psp_segment} * 16 + 0x10000;
    if (program_end > top) {
        table.report(psp_given ? "psp_segment" : "conventional_kb",
                     "leaves no room for the program's 64 KB from PSP segment " + hex_text(memory.psp_segment) +
                         " up (accepted: a PSP segment up to " +
                         hex_text(top >= 0x10000 ? (top - 0x10000) / 16 : 0) +
                         " with this much conventional memory)");
    } else if (memory.free_heap_bytes > top - program_end) {
        // A heap size the profile did not name shrinks to what a smaller memory leaves.
        if (!heap_given) {
            memory.free_heap_bytes = top - program_end;
        } else {
            table.report("free_heap_bytes", "does not fit between the program and the top of conventional memory "
                                            "(accepted: at most " + std::to_string(top - program_end) + ")");
        }
    }
}

}  // namespace host::profile
