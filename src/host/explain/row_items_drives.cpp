/*
 * Builds the items for the drive and disk rows by decoding the registers recorded after the INT
 * 21h calls. Each builder adds its calls first and then fills in the figure, the decoded answer
 * and the rule. If the call it depends on is absent from the trace, the item goes back with its
 * label and whatever calls were found, and the other fields stay empty. disk_row serves eight rows
 * from a single AH=36h answer, with its which argument choosing the figure.
 */
#include "host/explain/row_items.h"

#include "host/explain/figure_calls.h"
#include "host/explain/hex_text.h"

namespace host::explain {

using pc::ServiceRecord;

// ---------------------------------------------------------------- drives and disks

RowItem logical_drives(const Calls& calls) {
    RowItem item{"LOGICAL DRIVES", {}, {}, {}, {}};
    const auto count_call = logical_count_call(calls);
    add(item, count_call);
    if (!count_call) return item;
    const int count = calls[*count_call].after.al();
    // The last letter is counted from A:, so a count of 5 gives "5  A: - E:".
    item.figures = {format("%d  %c: - %c:", count, 'A', static_cast<char>('A' + count - 1))};
    item.decoded = "INT 21h AH=0Eh DL=" + hex_byte(calls[*count_call].before.dl()) + " -> AL=" +
                   hex_byte(static_cast<std::uint8_t>(count)) + ": " + std::to_string(count) + " drive letters";
    item.rule = "Selecting a drive answers the number of drive letters DOS has (LASTDRIVE); the "
                "program selects a drive that cannot exist only to learn that number.";
    return item;
}

RowItem attached_drives(const Calls& calls) {
    RowItem item{"ATTACHED DRIVES", {}, {}, {}, {}};
    add(item, letter_census(calls));
    std::string letters;
    // Holds the letter last asked for, until the read that follows shows whether DOS accepted it.
    // Selecting DL=2 and reading back AL=2 adds C; selecting DL=3 and still reading AL=2 adds
    // nothing. The final selection, which restores the starting drive, has no read after it and so
    // adds no letter.
    std::optional<std::uint8_t> selected;
    // After the count and the current drive, each letter is selected and then read back.
    for (std::size_t n = 2; n < item.calls.size(); ++n) {
        const ServiceRecord& r = calls[item.calls[n]];
        if (r.before.ah() == 0x0E) selected = r.before.dl();
        else if (selected && r.after.al() == *selected) letters += static_cast<char>('A' + *selected);
    }
    // The figure is cut to 11 letters, while the decoded line below keeps them all.
    item.figures = {letters.substr(0, 11)};
    item.decoded = "drives that stay selected after INT 21h AH=0Eh: " + letters;
    item.rule = "A letter is attached when selecting it (AH=0Eh) makes it the current drive "
                "(AH=19h); the drive that was current is selected again at the end.";
    return item;
}

RowItem drive_selected(const Calls& calls) {
    RowItem item{"DRIVE SELECTED", {}, {}, {}, {}};
    const auto current = current_drive_call(calls);
    add(item, current);
    if (!current) return item;
    const std::uint8_t drive = calls[*current].after.al();
    item.figures = {format("%c:", static_cast<char>('A' + drive))};
    item.decoded = "INT 21h AH=19h -> AL=" + hex_byte(drive) + ": " + item.figures[0];
    item.rule = "The report shows the disk of the drive that was current when the program started "
                "(0 is A:).";
    return item;
}

// The largest disk DOS's free-space call can describe, which a larger host folder is capped to.
constexpr std::uint64_t dos_largest_clusters = 65535;
// With 512-byte sectors this makes a cluster of 32,768 bytes, and 65,535 of those come to
// 2,147,450,880 bytes.
constexpr std::uint64_t dos_largest_cluster_sectors = 64;

// The calls are added before the answer is looked at, so a row keeps them even when the drive gave
// no figures. The value of which has to lie between 0 and 7, because it also indexes the rules.
RowItem disk_row(const Calls& calls, const char* label, int which) {
    RowItem item{label, {}, {}, {}, {}};
    add(item, free_space_calls(calls));
    const auto space = free_space_call(calls);
    if (!space) return item;
    const pc::Registers& out = calls[*space].after;
    // Has to come before the arithmetic, as FFFFh here is an error mark and not a number of
    // sectors. The DISK ERROR row gets its decoded text and rule from this branch.
    if (out.ax() == 0xFFFF) {
        item.decoded = "INT 21h AH=36h -> AX=FFFFh: the drive gave no figures";
        item.rule = "DOS answers AX=FFFFh for a drive it cannot read; the report names the error instead.";
        return item;
    }
    // Widened to 64 bits before multiplying, since a disk's size in bytes does not fit the 16-bit
    // registers the factors come from, and the products may pass 32 bits.
    const std::uint64_t clusters = out.dx(), free = out.bx(), per_cluster = out.ax(), sector = out.cx();
    const std::uint64_t cluster_bytes = per_cluster * sector;
    // Held at 0 if DOS reports more free clusters than there are in all; an unsigned subtraction
    // would wrap to a huge number.
    const std::uint64_t used = clusters > free ? clusters - free : 0;
    switch (which) {
        case 0: item.figures = {disk_field(clusters)}; break;
        case 1: item.figures = {disk_field(free)}; break;
        case 2: item.figures = {disk_field(per_cluster)}; break;
        case 3: item.figures = {disk_field(sector)}; break;
        case 4: item.figures = {disk_field(clusters * cluster_bytes)}; break;
        case 5: item.figures = {disk_field(used * cluster_bytes)}; break;
        case 6: item.figures = {disk_field(free * cluster_bytes)}; break;
        // Percent free, with a drive of no clusters shown as 0.0% to avoid dividing by zero. 250
        // free of 1000 gives 25.0%.
        default: item.figures = {format("%.1f%%", clusters == 0 ? 0.0 : free * 100.0 / clusters)}; break;
    }
    // Reads figures[0], which every branch of the switch above has set.
    item.decoded = "INT 21h AH=36h -> AX=" + hex_word(out.ax()) + " (sectors/cluster) BX=" + hex_word(out.bx()) +
                   " (free clusters) CX=" + hex_word(out.cx()) + " (bytes/sector) DX=" + hex_word(out.dx()) +
                   " (clusters): " + item.figures[0];
    // In the same order as the cases of the switch; a change to one needs the same change to the
    // other.
    constexpr const char* rules[] = {
        "The total number of clusters on the drive, as DOS's free-space call answers it in DX.",
        "The clusters still free, from BX.",
        "How many sectors make one cluster, from AX.",
        "The size of one sector, from CX.",
        "All clusters times sectors per cluster times bytes per sector.",
        "Clusters in use (total less free) times the bytes of a cluster.",
        "Free clusters times the bytes of a cluster.",
        "Free clusters as a share of all clusters, to one decimal.",
    };
    item.rule = rules[which];
    const std::uint64_t byte_figures[] = {clusters * cluster_bytes, used * cluster_bytes, free * cluster_bytes};
    // Only rows 4 to 6 hold byte counts, and taking 4 off gives their place in byte_figures, so 5
    // (used) reads entry 1. The limit of 11 matches the width in disk_field: 999,999,999 needs no
    // note, 1,000,000,000 does.
    if (which >= 4 && which <= 6 && thousands(byte_figures[which - 4]).size() > 11) {
        item.rule += " With separators this figure would take more than the field's 11 columns, so it is "
                     "shown without them (in K or M when even that is too long).";
    }
    // A host folder (the built-in machine's C:) larger than DOS can describe.
    if (clusters == dos_largest_clusters && per_cluster == dos_largest_cluster_sectors) {
        item.rule += " These are the most DOS can describe, 65,535 clusters of 32 KB (just under 2 GB): a drive "
                     "mapped to a host folder on a larger file system is reported so, as later DOS versions "
                     "report large disks to old programs.";
        // Equal counts make the used clusters 0 and the share 100.0%, which would puzzle a reader
        // without this sentence.
        if (free == clusters) {
            item.rule += " Its free space is capped alike, so BYTES USED shows 0 and PERCENT FREE 100.0% while more "
                         "than 2 GB are free.";
        }
    }
    return item;
}

}  // namespace host::explain
