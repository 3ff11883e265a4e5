#!/usr/bin/env python3
"""Makes VANTRIL's static web site: the gallery, the machine page, the module, every shipped
machine with the firmware images its profile reads, the VGA BIOS whose font the canvas draws,
the licences of what the site carries, the gallery's pictures drawn by the native program, and
the capture program with its floppy images, built beside the native program, for download, and
the sample capture, which a machine page runs as `vantril --machine CAPTURE` does.

The site is made afresh in a folder beside the target and moved into place, so that a failed
run never leaves half a site."""
import argparse
import html
import json
import pathlib
import shutil
import subprocess
import sys
import tomllib
import urllib.parse

# The VGA BIOS the canvas takes its 8x16 font from, read the way the PNG report reads it.
FONT_IMAGE = pathlib.Path("/usr/share/vgabios/vgabios.bin")
# The Debian packages whose files the site carries, for their copyright notices.
FIRMWARE_PACKAGES = {"/usr/share/vgabios/": "vgabios", "/usr/share/seabios/": "seabios"}
# A fixed clock for the gallery's pictures of machines whose profile sets none.
GALLERY_CLOCK = "1993-06-10 09:00:00"
PAGE_FILES = ["machine.html", "empty.html", "page.js", "style.css"]
# The capture program and its floppy images (built with the native program), and what each is.
DOWNLOADS = [("VCAPTURE.COM", "VCAPTURE.COM"), ("vcapture_360k.img", "360 KB 5.25\""),
             ("vcapture_1200k.img", "1.2 MB 5.25\""), ("vcapture_720k.img", "720 KB 3.5\""),
             ("vcapture_1440k.img", "1.44 MB 3.5\"")]


def firmware_images(profile):
    """Every firmware image file a profile names (`image = "/path"` in any table)."""
    found = []
    def visit(table):
        for key, value in table.items():
            if isinstance(value, dict):
                visit(value)
            elif isinstance(value, list):
                for item in value:
                    if isinstance(item, dict):
                        visit(item)
            elif key == "image" and isinstance(value, str) and value.startswith("/"):
                found.append(value)
    visit(profile)
    return found


def package_of(path):
    for folder, package in FIRMWARE_PACKAGES.items():
        if path.startswith(folder):
            return package
    sys.exit(f"make_site.py: {path}: not a file of a known firmware package")


def gallery_picture(native, profile_path, clock, target):
    command = [native, "--machine", str(profile_path), "--report", "png", "--report-screens", "main",
               "-o", str(target)]
    if clock is None:
        command += ["--clock", GALLERY_CLOCK]
    subprocess.run(command, check=True)


def imported_profile(native, capture):
    """The profile `vantril --import` makes of a capture, read: what the gallery says of it."""
    made = subprocess.run([native, "--import", str(capture)], check=True, capture_output=True)
    return tomllib.loads(made.stdout.decode("utf-8"))


def card(name, description, picture, kind="machine"):
    return (f'<a class="{kind}" href="machine.html?machine={urllib.parse.quote(name, safe="")}">'
            f'<img src="{picture}" alt="The report on {html.escape(name)}" loading="lazy" width="640" height="400">'
            f'<span class="name">{html.escape(name)}</span><span class="line">{html.escape(description)}</span></a>')


def copy_downloads(native, site):
    (site / "downloads").mkdir()
    for name, _ in DOWNLOADS:
        shutil.copy(pathlib.Path(native).parent / name, site / "downloads" / name)


def write_gallery(site, machines, captures):
    cards = [card(m["name"], m["description"], f"gallery/{m['name']}.png") for m in machines]
    cards += [card(c["name"], c["description"], f"gallery/{c['name']}.png", "capture") for c in captures]
    downloads = ", ".join(f'<a href="downloads/{name}" download>{html.escape(label)}</a>' for name, label in DOWNLOADS)
    samples = "".join(f' <a href="machines/{urllib.parse.quote(c["name"], safe="")}" download>{html.escape(c["name"])}</a> '
                      f'is a sample capture; its card runs it as <code>vantril --machine {html.escape(c["name"])}</code> does.'
                      for c in captures)
    builtin = ('<a class="builtin" href="machine.html"><span class="name">The built-in machine</span>'
               '<span class="line">80486 with VGA, 8 MB, XMS, EMS and mouse under DOS 6.22 (1993); its C: is the '
               'page\'s fixed 500 MB drive.</span></a>')
    (site / "index.html").write_text(f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<link rel="icon" href="data:,">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>VANTRIL: the machines</title>
<link rel="stylesheet" href="style.css">
</head>
<body>
<header><a class="home" href="index.html">VANTRIL</a><span>PC system reports, live in the page</span>
<nav><a class="button" href="machine.html">Open a capture</a></nav></header>
<p class="intro">Each machine runs live: the report opens at once, and F1..F5 show its windows.
A capture that VCAPTURE wrote on a real PC can be dropped on any machine page.{samples}</p>
<p class="intro">Capture your own PC: {downloads} (floppy images holding VCAPTURE and its
READ.ME, to write to a diskette or load in a floppy emulator).</p>
<div class="gallery">
{builtin}
{chr(10).join(cards)}
</div>
<footer>Static files only; nothing leaves this page. <a href="licences.html">Licences</a></footer>
</body>
</html>
""", encoding="utf-8")


def write_licences(site, source, packages):
    sections = [("VANTRIL", (source / "LICENSE").read_text(encoding="utf-8"))]
    for package in sorted(packages):
        notice = pathlib.Path(f"/usr/share/doc/{package}/copyright").read_text(encoding="utf-8")
        sections.append((f"The firmware images of Debian's {package} package", notice))
    body = "\n".join(f"<h2>{html.escape(title)}</h2>\n<pre>{html.escape(text)}</pre>" for title, text in sections)
    (site / "licences.html").write_text(f"""<!doctype html>
<html lang="en">
<head><meta charset="utf-8">
<link rel="icon" href="data:,"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>VANTRIL: licences</title><link rel="stylesheet" href="style.css"></head>
<body><header><a class="home" href="index.html">VANTRIL</a><span>Licences</span></header>
<div class="licences">
<p>The canvas draws the report with the 8x16 font of the VGA BIOS image below, and two machines
read the real firmware images it names; they are shipped here unchanged under their licences.</p>
{body}
</div></body></html>
""", encoding="utf-8")


def add_firmware(site, profile, packages):
    """Copies the firmware images a profile reads into the site; which site file is each."""
    files = {}
    for image in firmware_images(profile):
        packages.add(package_of(image))
        site_name = f"firmware/{package_of(image)}-{pathlib.Path(image).name}"
        shutil.copy(image, site / site_name)
        files[image] = site_name
    return files


def make_site(source, native, module, site, capture_files):
    firmware = site / "firmware"
    (site / "machines").mkdir(parents=True)
    (site / "gallery").mkdir()
    firmware.mkdir()
    for name in PAGE_FILES:
        shutil.copy(source / "web" / name, site / name)
    for name in ["vantril.js", "vantril.wasm", "empty.js", "empty.wasm"]:
        shutil.copy(module / name, site / name)

    packages = {package_of(str(FONT_IMAGE))}
    shutil.copy(FONT_IMAGE, firmware / FONT_IMAGE.name)
    machines = []
    for profile_path in sorted((source / "profiles").glob("*.toml")):
        profile = tomllib.loads(profile_path.read_text(encoding="utf-8"))
        name = profile_path.stem
        files = add_firmware(site, profile, packages)
        shutil.copy(profile_path, site / "machines" / profile_path.name)
        gallery_picture(native, profile_path, profile.get("clock"), site / "gallery" / f"{name}.png")
        machines.append({"name": name, "description": profile.get("description", ""), "files": files})

    # A capture is listed by its file name, which the page's address gives as it is given to
    # `vantril --machine`; it lies beside the profiles, as the native install puts it.
    captures = []
    for capture in capture_files:
        name = capture.name
        if any(name.lower() in (m["name"].lower(), m["name"].lower() + ".toml") for m in machines):
            sys.exit(f"make_site.py: {capture}: a shipped machine has this name")
        profile = imported_profile(native, capture)
        files = add_firmware(site, profile, packages)
        shutil.copy(capture, site / "machines" / name)
        gallery_picture(native, capture, profile.get("clock"), site / "gallery" / f"{name}.png")
        captures.append({"name": name, "description": profile.get("description", ""), "files": files})

    index = {"machines": machines, "captures": captures}
    (site / "machines" / "index.json").write_text(json.dumps(index, indent=1) + "\n", encoding="utf-8")
    copy_downloads(native, site)
    write_gallery(site, machines, captures)
    write_licences(site, source, packages)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", type=pathlib.Path, required=True)
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--module", type=pathlib.Path, required=True)
    parser.add_argument("--capture", type=pathlib.Path, action="append", default=[],
                        help="a capture the site carries and runs by its file name")
    arguments = parser.parse_args()
    fresh = arguments.site.with_name(arguments.site.name + ".new")
    shutil.rmtree(fresh, ignore_errors=True)
    make_site(arguments.source, arguments.native, arguments.module, fresh, arguments.capture)
    shutil.rmtree(arguments.site, ignore_errors=True)
    fresh.rename(arguments.site)


if __name__ == "__main__":
    main()
