"""What the generators in scripts/ share: each builds the text of every file it owns, then either
writes them or, with --check, compares them with the files in the tree and fails when any differs,
so a checked-in file edited by hand (or a generator changed without running it) is caught by CI."""
import os
import sys

sys.dont_write_bytecode = True  # no cache files beside the scripts


def checking():
    """True when the generator was asked to compare rather than write (--check)."""
    args = sys.argv[1:]
    unknown = [a for a in args if a != "--check"]
    if unknown:
        raise SystemExit("usage: %s [--check]" % os.path.basename(sys.argv[0]))
    return "--check" in args


def finish(outputs, name, owned_dirs=(), check=None):
    """outputs maps a file path to its whole text. Writes the files whose text changed; with --check
    writes nothing, names each file that is missing or differs, and exits 1 if there is any. Files in
    `owned_dirs` that the generator no longer writes are removed (with --check: reported). `check`
    given overrides the command line."""
    if check is None:
        check = checking()
    stale = []
    for folder in owned_dirs:
        for entry in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            path = os.path.join(folder, entry)
            if path in outputs or not os.path.isfile(path):
                continue
            if check:
                stale.append(path)
            else:
                os.remove(path)
    for path, text in outputs.items():
        try:
            with open(path, encoding="utf-8", newline="") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current == text:
            continue
        if check:
            stale.append(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    if stale:
        for path in stale:
            print("%s: %s is not what the generator writes; run it again" % (name, os.path.relpath(path)),
                  file=sys.stderr)
        raise SystemExit(1)
