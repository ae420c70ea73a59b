#!/usr/bin/env python3
"""Finishes the browser build's static site after the link (run by web/CMakeLists.txt):

  make_site.py --site SITE --pages web/site --icons ICON_DIR

- the icons: ICON_DIR's PNG files (the icon renderer's) go to SITE/icons/;
- the page and the manifest from web/site, the page told the build and the sizes of what it downloads
  (for its progress bar);
- the service worker, told the build and every file of the site with its SHA-256, so that it caches
  one build whole or not at all;
- pre-compressed copies beside each large file: NAME.gz always, NAME.br where the brotli program is
  installed (a stale .br from an earlier build is removed otherwise).

The build is the first 16 hex digits of a SHA-256 over every file the service worker caches.
Standard library only, besides the optional brotli program.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# Downloaded by the page while it shows its progress.
DOWNLOADS = ["pyxalo.wasm", "pyxalo.js", "pyxalo.data"]
# What the service worker keeps, besides the icons.
CACHED = ["index.html", "pyxalo.js", "pyxalo.wasm", "pyxalo.data", "manifest.webmanifest"]
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json")
MIN_COMPRESSED = 1024


def copy_icons(icon_dir, site):
    out = os.path.join(site, "icons")
    os.makedirs(out, exist_ok=True)
    names = []
    for name in sorted(os.listdir(icon_dir)):
        if name.endswith(".png"):
            shutil.copyfile(os.path.join(icon_dir, name), os.path.join(out, name))
            names.append("icons/" + name)
    if not names:
        sys.exit(f"make_site: no icons in {icon_dir}")
    return names


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def fill(template, marker, value):
    """Replaces the value between /*@MARKER*/ and /*MARKER@*/ (valid script either way)."""
    pattern = re.compile(r"/\*@" + marker + r"\*/.*?/\*" + marker + r"@\*/", re.S)
    if not pattern.search(template):
        sys.exit(f"make_site: no /*@{marker}*/ in a page template")
    return pattern.sub(lambda _: f"/*@{marker}*/{value}/*{marker}@*/", template, count=1)


def compress(site):
    brotli = shutil.which("brotli")
    for root, _, files in os.walk(site):
        for name in files:
            path = os.path.join(root, name)
            if not name.endswith(COMPRESSIBLE):
                continue
            for stale in (path + ".gz", path + ".br"):
                if os.path.exists(stale):
                    os.remove(stale)
            if os.path.getsize(path) < MIN_COMPRESSED:
                continue
            with open(path, "rb") as f, open(path + ".gz", "wb") as out:
                # No name and no time in the header: the same input gives the same bytes.
                out.write(gzip.compress(f.read(), compresslevel=9, mtime=0))
            if brotli:
                subprocess.run([brotli, "--best", "--force", "--output=" + path + ".br", "--", path], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True, help="the site folder (pyxalo.js, .wasm, .data are there)")
    parser.add_argument("--pages", required=True, help="web/site: index.html, sw.js, manifest.webmanifest")
    parser.add_argument("--icons", required=True, help="the rendered icons (PNG)")
    args = parser.parse_args()
    site = args.site

    icons = copy_icons(args.icons, site)
    shutil.copyfile(os.path.join(args.pages, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))

    with open(os.path.join(args.pages, "index.html"), encoding="utf-8") as f:
        page = f.read()
    sums = {name: sha256(os.path.join(site, name)) for name in CACHED + icons if name != "index.html"}
    # The page's own text and every other file name the build.
    build = hashlib.sha256((page + json.dumps(sums, sort_keys=True)).encode()).hexdigest()[:16]
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in DOWNLOADS}
    page = fill(page, "SITE", json.dumps({"build": build, "sizes": sizes}, sort_keys=True))
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    sums["index.html"] = sha256(os.path.join(site, "index.html"))

    with open(os.path.join(args.pages, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = fill(worker, "BUILD", json.dumps(build))
    worker = fill(worker, "FILES", json.dumps(dict(sorted(sums.items())), indent=2))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    compress(site)
    print(f"make_site: build {build}, {len(sums)} files for offline play")


if __name__ == "__main__":
    main()
