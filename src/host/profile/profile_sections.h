// The tables of a machine profile, one reader each. Each reads the fields of its table into
// the configuration, leaving what the profile does not name as it was.
#pragma once

#include <cstdint>
#include <filesystem>

#include "host/profile/profile_reader.h"
#include "platform/config.h"

namespace host::profile {

void read_processor(TableReader& table, pc::ProcessorConfig& processor);
// [processor.observed] and [bios.data_area]: what a captured machine answered.
void read_observed(TableReader& table, pc::ObservedTraits& observed);
void read_data_area(TableReader& table, std::vector<std::pair<std::uint8_t, std::uint8_t>>& data_area);
void read_video(TableReader& table, pc::VideoConfig& video);
void read_bios(TableReader& table, const std::filesystem::path& folder, pc::BiosConfig& bios,
               pc::SystemBiosConfig& system_bios);
void read_memory(TableReader& table, pc::MemoryConfig& memory);

void read_xms(TableReader& table, pc::XmsConfig& xms);
void read_ems(TableReader& table, ProblemLog& log, pc::EmsConfig& ems);
void read_mouse(TableReader& table, pc::MouseConfig& mouse);

// [dos] and [drives.X]: the drive table replaces the built-in drives when present.
struct DosLetters {
    bool current_drive_given = false;
    bool lastdrive_given = false;
    bool drives_given = false;
};
DosLetters read_dos(TableReader& table, pc::DosConfig& dos);
void read_drives(TableReader& drives_table, ProblemLog& log, pc::DosConfig& dos);
void read_disks(const toml::array& disks, ProblemLog& log, std::vector<pc::BiosDisk>& bios_disks);
// An option ROM's header counts its size in 512-byte blocks up to 254; a system BIOS image
// holds the BIOS at its end, of which 64 KB are mapped.
inline constexpr std::uint16_t max_rom_kb = 127;
inline constexpr std::uint16_t max_bios_image_kb = 256;

void read_roms(const toml::array& roms, const std::filesystem::path& folder, ProblemLog& log,
               std::vector<pc::RomConfig>& rom_configs);

}  // namespace host::profile
