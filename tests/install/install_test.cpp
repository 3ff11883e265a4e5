// A real install: `cmake --install` into a staging folder, the staged tree moved elsewhere, the
// Debian package that cpack makes, installed by dpkg into a temporary root, and the release
// tarball unpacked into a prefix. Each must list and run the shipped machines with nothing of
// the source tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "install/clean_debian.h"
#include "install/shell_command.h"

namespace {

namespace fs = std::filesystem;

using install_test::Command;
using install_test::quoted;
using install_test::run;

std::set<std::string> source_profile_names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(VANTRIL_SOURCE_DIR) / "profiles")) {
        if (entry.path().extension() == ".toml") names.insert(entry.path().stem().string());
    }
    return names;
}

// The names of --list-machines, without the built-in machine.
std::set<std::string> listed_names(const std::string& listing) {
    std::set<std::string> names;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.starts_with(' ')) continue;
        const std::string name = line.substr(0, line.find(' '));
        if (name != "default") names.insert(name);
    }
    return names;
}

class Install : public testing::Test {
protected:
    ~Install() override { fs::remove_all(root_); }

    // Runs every shipped machine to its first report screen.
    static void runs_every_shipped_machine(const fs::path& vantril) {
        for (const std::string& name : source_profile_names()) {
            const Command shown = run(quoted(vantril) + " --headless --clock '1993-06-10 09:00:00' --machine " + name);
            EXPECT_EQ(shown.status, 124) << name << ": " << shown.output;
            EXPECT_TRUE(shown.output.starts_with("@screen 1 rows=")) << name << ": " << shown.output;
        }
    }

    // The package cpack's `generator` makes of the build, in a folder under root_, found by
    // the end of its name.
    fs::path package(const std::string& generator, const std::string& ending) {
        const Command packed = run(std::string(VANTRIL_CPACK) + " -G " + generator + " --config " +
                                   quoted(fs::path(VANTRIL_BUILD_DIR) / "CPackConfig.cmake") + " -B " +
                                   quoted(root_ / "package"));
        EXPECT_EQ(packed.status, 0) << packed.output;
        std::error_code absent;
        for (const auto& entry : fs::directory_iterator(root_ / "package", absent)) {
            if (entry.path().filename().string().ends_with(ending)) return entry.path();
        }
        return {};
    }
    fs::path debian_package() { return package("DEB", ".deb"); }
    fs::path release_tarball() { return package("TGZ", ".tar.gz"); }

    const fs::path root_ = fs::temp_directory_path() / ("vantril-install-" + std::to_string(::getpid()));
};

TEST_F(Install, StagedTreeMovedElsewhereFindsItsOwnProfilesManualAndCompletions) {
    const fs::path stage = root_ / "stage";
    const Command installed = run("DESTDIR=" + quoted(stage) + " " VANTRIL_CMAKE " --install " +
                                  quoted(VANTRIL_BUILD_DIR) + " --prefix /usr");
    ASSERT_EQ(installed.status, 0) << installed.output;

    // Moved away from where it was installed to, it finds everything relative to itself.
    const fs::path prefix = root_ / "elsewhere" / "usr";
    fs::create_directories(prefix.parent_path());
    fs::rename(stage / "usr", prefix);
    for (const char* file : {"bin/vantril", "share/man/man1/vantril.1.gz", "share/bash-completion/completions/vantril",
                             "share/zsh/vendor-completions/_vantril", "share/fish/vendor_completions.d/vantril.fish",
                             "share/vantril/capture/VCAPTURE.COM", "share/doc/vantril/README.md",
                             "share/doc/vantril/LICENSE", "share/doc/vantril/copyright", "share/doc/vantril/changelog.gz",
                             "share/doc/vantril/docs/command-line.md", "share/doc/vantril/docs/images/default-main.png"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    const fs::path vantril = prefix / "bin" / "vantril";
    const Command listing = run(quoted(vantril) + " --list-machines");
    ASSERT_EQ(listing.status, 0) << listing.output;
    EXPECT_EQ(listed_names(listing.output), source_profile_names()) << listing.output;
    runs_every_shipped_machine(vantril);

    // man finds and reads the installed, compressed manual page.
    const Command manual = run("MANPATH=" + quoted(prefix / "share" / "man") + " MANWIDTH=80 man -P cat vantril");
    EXPECT_EQ(manual.status, 0) << manual.output;
    EXPECT_NE(manual.output.find("--list-machines"), std::string::npos) << manual.output;

    // The page --help sends a user to is where it says, in the installed tree.
    const std::string help = run(quoted(vantril) + " --help").output;
    std::smatch more;
    ASSERT_TRUE(std::regex_search(help, more, std::regex(R"(More: man vantril, or (\S+) \(installed in (\S+)\)\.\n$)")))
        << help;
    EXPECT_TRUE(fs::is_regular_file(prefix / more[2].str() / more[1].str())) << more[0];

    // The installed completions are tried in real shells in completion_test.cpp.

    // The installed profiles are the only ones it reads: one taken away is gone, one added is
    // there, whatever the source tree holds.
    const fs::path profiles = prefix / "share" / "vantril" / "machines";
    fs::remove(profiles / "ibm_at_5170.toml");
    std::ofstream(profiles / "staged_only.toml") << "description = \"only in the staged tree\"\n";
    const std::set<std::string> now = listed_names(run(quoted(vantril) + " --list-machines").output);
    EXPECT_FALSE(now.contains("ibm_at_5170"));
    EXPECT_TRUE(now.contains("staged_only"));
    EXPECT_EQ(run(quoted(vantril) + " --headless --machine STAGED_ONLY.toml").status, 124);
}

TEST_F(Install, DebianPackageInstallsIntoATemporaryRootRunsAndRemovesCleanly) {
    if (run("command -v dpkg-deb && command -v dpkg").status != 0) GTEST_SKIP() << "no dpkg";
    const fs::path deb = debian_package();
    ASSERT_FALSE(deb.empty());

    const Command contents = run("dpkg-deb --contents " + quoted(deb));
    for (const char* file : {"./usr/bin/vantril", "./usr/share/vantril/machines/ibm_at_5170.toml",
                             "./usr/share/vantril/capture/VCAPTURE.COM", "./usr/share/vantril/capture/vcapture_360k.img",
                             "./usr/share/vantril/capture/vcapture_720k.img", "./usr/share/vantril/capture/vcapture_1200k.img",
                             "./usr/share/vantril/capture/vcapture_1440k.img", "./usr/share/vantril/capture/DOSBOX.TXT",
                             "./usr/share/man/man1/vantril.1.gz",
                             "./usr/share/bash-completion/completions/vantril",
                             "./usr/share/zsh/vendor-completions/_vantril",
                             "./usr/share/fish/vendor_completions.d/vantril.fish", "./usr/share/doc/vantril/copyright",
                             "./usr/share/doc/vantril/docs/images/default-main.png"}) {
        EXPECT_NE(contents.output.find(file), std::string::npos) << file << " missing in:\n" << contents.output;
    }
    EXPECT_EQ(run("dpkg-deb --field " + quoted(deb) + " Package").output, "vantril\n");

    // Every dependency the package declares is met on this Debian 12 system, each by an
    // installed package of the version asked for.
    const Command depends = run("dpkg-deb --field " + quoted(deb) + " Depends");
    ASSERT_EQ(depends.status, 0);
    EXPECT_FALSE(depends.output.empty()) << "shared libraries become dependencies";
    std::istringstream each(depends.output);
    for (std::string dependency; std::getline(each, dependency, ',');) {
        char name[128] = {}, relation[8] = {}, version[128] = {};
        const int parts = std::sscanf(dependency.c_str(), " %127[^ (] (%7[<>=] %127[^)])", name, relation, version);
        ASSERT_GE(parts, 1) << dependency;
        const Command installed = run(std::string("dpkg-query -W -f='${Version}' ") + name);
        ASSERT_EQ(installed.status, 0) << name << " is not installed";
        if (parts == 3) {
            EXPECT_EQ(run("dpkg --compare-versions '" + installed.output + "' '" + std::string(relation) + "' '" +
                          version + "'").status, 0)
                << name << " " << installed.output << " does not meet " << relation << " " << version;
        }
    }

    // dpkg itself installs it into a root of its own, with a package database of its own (the
    // dependencies, met above, are not in that database).
    const fs::path target = root_ / "target";
    const fs::path database = target / "var" / "lib" / "dpkg";
    for (const char* folder : {"info", "updates", "triggers"}) fs::create_directories(database / folder);
    std::ofstream(database / "status").close();
    const std::string dpkg = "dpkg --force-not-root --force-depends --instdir=" + quoted(target) +
                             " --admindir=" + quoted(database) + " ";
    const Command installed = run(dpkg + "--install " + quoted(deb));
    ASSERT_EQ(installed.status, 0) << installed.output;
    EXPECT_EQ(run(dpkg + "--status vantril | grep '^Status:'").output, "Status: install ok installed\n");

    const fs::path vantril = target / "usr" / "bin" / "vantril";
    EXPECT_EQ(listed_names(run(quoted(vantril) + " --list-machines").output), source_profile_names());
    runs_every_shipped_machine(vantril);

    // Removing it takes every file it brought.
    const Command removed = run(dpkg + "--purge vantril");
    ASSERT_EQ(removed.status, 0) << removed.output;
    std::error_code absent;
    for (const auto& entry : fs::recursive_directory_iterator(target / "usr", absent)) {
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " stayed after removal";
    }
}

// The release for other systems: a tarball named for the version and the system, laid out as a
// prefix, whose program loads nothing but the C library and finds everything it ships.
TEST_F(Install, ReleaseTarballUnpacksIntoAPrefixAndNeedsOnlyTheCLibrary) {
    if (!VANTRIL_PORTABLE_BUILD) GTEST_SKIP() << "only a portable build makes the release tarball";
    const fs::path tarball = release_tarball();
    ASSERT_FALSE(tarball.empty());
    EXPECT_EQ(tarball.filename(), "vantril-" VANTRIL_PROJECT_VERSION "-linux-x86_64.tar.gz");

    const fs::path prefix = root_ / "prefix";
    fs::create_directories(prefix);
    const Command unpacked = run("tar -xzf " + quoted(tarball) + " -C " + quoted(prefix));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    for (const char* file : {"bin/vantril", "share/vantril/machines/ibm_at_5170.toml", "share/vantril/capture/VCAPTURE.COM",
                             "share/man/man1/vantril.1.gz", "share/bash-completion/completions/vantril",
                             "share/zsh/site-functions/_vantril", "share/fish/vendor_completions.d/vantril.fish",
                             "share/doc/vantril/README.md", "share/doc/vantril/copyright",
                             "share/doc/vantril/docs/command-line.md"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }

    // Every library ldd names is the C library's own (libc, libm, the loader, the vDSO).
    const fs::path vantril = prefix / "bin" / "vantril";
    const Command libraries = run("ldd " + quoted(vantril));
    ASSERT_EQ(libraries.status, 0) << libraries.output;
    std::istringstream lines(libraries.output);
    int loaded = 0;
    for (std::string line; std::getline(lines, line);) {
        std::string name;
        std::istringstream(line) >> name;
        EXPECT_TRUE(name.starts_with("linux-vdso.so.") || name.starts_with("libc.so.") || name.starts_with("libm.so.") ||
                    name.find("ld-linux") != std::string::npos)
            << "needs " << line;
        ++loaded;
    }
    EXPECT_GE(loaded, 2) << libraries.output;

    EXPECT_EQ(listed_names(run(quoted(vantril) + " --list-machines").output), source_profile_names());
    runs_every_shipped_machine(vantril);
}

// The clean Debian 12 (clean_debian.h): dpkg installs the package there, which it refuses when
// a dependency is missing, and the program runs every shipped machine inside it; the release
// tarball's program runs there from a prefix of its own.
TEST_F(Install, DebianPackageAndReleaseTarballRunOnACleanDebian12) {
    if (VANTRIL_SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer build's package needs the sanitizer runtimes";
    if (const std::string why = install_test::clean_debian_unavailable(); !why.empty()) GTEST_SKIP() << why;
    const fs::path deb = debian_package();
    ASSERT_FALSE(deb.empty());
    const fs::path system = root_ / "debian12";
    const Command made = install_test::make_clean_debian(system);
    ASSERT_EQ(made.status, 0) << made.output;
    fs::copy_file(deb, system / "tmp" / "vantril.deb");
    const auto in_system = [&](const std::string& command) { return install_test::run_in(system, command); };

    const Command installed = in_system("dpkg --install /tmp/vantril.deb");
    ASSERT_EQ(installed.status, 0) << installed.output;
    // The fresh system has no /proc: the program finds its profiles all the same.
    const Command listing = in_system("vantril --list-machines");
    ASSERT_EQ(listing.status, 0) << listing.output;
    EXPECT_EQ(listed_names(listing.output), source_profile_names()) << listing.output;
    for (const std::string& name : source_profile_names()) {
        const Command shown = in_system("vantril --headless --clock '1993-06-10 09:00:00' --machine " + name);
        EXPECT_EQ(shown.status, 124) << name << ": " << shown.output;
        EXPECT_TRUE(shown.output.starts_with("@screen 1 rows=")) << name << ": " << shown.output;
    }
    EXPECT_EQ(in_system("dpkg --purge vantril").status, 0);
    EXPECT_FALSE(fs::exists(system / "usr" / "bin" / "vantril"));

    if (!VANTRIL_PORTABLE_BUILD) return;
    const fs::path tarball = release_tarball();
    ASSERT_FALSE(tarball.empty());
    fs::create_directories(system / "opt" / "vantril");
    ASSERT_EQ(run("tar -xzf " + quoted(tarball) + " -C " + quoted(system / "opt" / "vantril")).status, 0);
    const Command unpacked = in_system("/opt/vantril/bin/vantril --list-machines");
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    EXPECT_EQ(listed_names(unpacked.output), source_profile_names()) << unpacked.output;
    EXPECT_EQ(in_system("/opt/vantril/bin/vantril --headless --machine ibm_at_5170").status, 124);
}

}  // namespace
