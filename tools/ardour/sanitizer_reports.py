#!/usr/bin/python3
"""Counts the sanitizer reports in a folder of log files (log_path output of ASan, UBSan or TSan).

  sanitizer_reports.py FOLDER MODULE_FILE [--all]

Prints how many reports there are, how many point into MODULE_FILE (the plug-in's own module, given by its
path): an access stack (the faulting access, a racing access, or ASan's free) holds one of its frames.
Frames that only show where a thread was made, a mutex or block allocated, or a thread slept do not count.
Each such report is printed with the module's frames named through addr2line (the runtimes' own
symbolizer does not read a module whose path holds spaces). --all prints the others too.
Those are split into reports with a frame of the product's own code (namespace klv2850, or a source file
outside /usr) and reports whose module frames are all the framework's or the system's (JUCE's modules, among
them its VST3 client, which the host calls; the standard library).
Exit status 1 when a report points into the product's own code.
"""

import os
import re
import subprocess
import sys

# Stacks of an access: ASan's faulting access (right under its headline) and free, TSan's two accesses,
# UBSan's error (right under its headline).
ACCESS = re.compile(r"^\s*((READ|WRITE) of size|freed by thread|(Previous )?(atomic )?(read|write|Read|Write) of size"
                    r"|Atomic (read|write))")
OTHER = re.compile(r"^\s*(As if synchronized|Thread T|Mutex |Location is|previously allocated|SUMMARY|Address 0x"
                   r"|[0-9a-f]+ is located|allocated by thread)")
HEADLINE = re.compile(r"^(==\d+==ERROR: \w+Sanitizer|WARNING: ThreadSanitizer|.*: runtime error: )")
FRAME = re.compile(r"^\s+#\d+ ")
KEPT = ("Previous", "Write", "Read", "Location", "Atomic", "Mutex", "Thread", "SUMMARY", "freed", "previously",
        "allocated", "READ", "WRITE", "0x")


def reports_in(text):
    """Each report as a list of lines: from a headline to the next headline or the end."""
    current, found = None, []
    for line in text.splitlines():
        if HEADLINE.match(line):
            current = [line]
            found.append(current)
        elif current is not None:
            current.append(line)
    return found


def module_frames(report, in_module):
    """The module offsets of the frames in the report's access stacks (none: it does not point into the module)."""
    in_access = True  # the stack right under the headline is the access (ASan, UBSan)
    found = []
    for line in report[1:]:
        if ACCESS.match(line):
            in_access = True
        elif OTHER.match(line):
            in_access = False
        elif in_access and FRAME.match(line):
            m = in_module.search(line)
            if m:
                found.append(m.group(1))
    return found


def is_framework(name):
    """Whether a symbolized frame is the framework's or the system's (JUCE's modules under /usr/share/juce, among
    them its plug-in client; the standard library's headers) and not the product's."""
    function, where = name
    return "klv2850" not in function and where.startswith("/usr/")


def symbolize(module_path, offsets):
    """Function and source file of each offset in the module: (function, path)."""
    if not offsets:
        return {}
    result = subprocess.run(["addr2line", "-f", "-C", "-e", module_path] + offsets,
                            capture_output=True, text=True, check=False)
    lines = result.stdout.splitlines()
    names = {}
    for i, offset in enumerate(offsets):
        function = lines[2 * i] if 2 * i < len(lines) else "?"
        where = lines[2 * i + 1] if 2 * i + 1 < len(lines) else "?"
        names[offset] = (function, where.split(" (discriminator")[0])
    return names


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    folder, module_path = argv[1], argv[2]
    module = os.path.basename(module_path)
    show_all = len(argv) == 4 and argv[3] == "--all"
    in_module = re.compile(r"\(" + re.escape(module) + r"\+(0x[0-9a-f]+)\)")

    everything, ours, frames = [], [], {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, name), errors="replace") as f:
            for report in reports_in(f.read()):
                everything.append(report)
                found = module_frames(report, in_module)
                if found:
                    ours.append(report)
                    frames[id(report)] = found

    offsets = sorted({m.group(1) for report in (everything if show_all else ours) for line in report
                      for m in [in_module.search(line)] if m})
    names = symbolize(module_path, offsets) if os.path.exists(module_path) else {}
    product = [r for r in ours if not all(is_framework(names.get(o, ("?", "?"))) for o in frames[id(r)])]

    print(f"sanitizer reports: {len(everything)}, naming {module}: {len(ours)}"
          f" (with a frame of the product's own code: {len(product)},"
          f" with only the framework's: {len(ours) - len(product)})")
    for report in everything if show_all else ours:
        print(f"  {report[0].strip()}")
        for line in report[1:]:
            stripped = line.strip()
            if FRAME.match(line):
                m = in_module.search(line)
                if m and m.group(1) in names:
                    function, where = names[m.group(1)]
                    text = f"{stripped.split(' ', 1)[0]} {function[:150]} {os.path.basename(where)}"
                else:
                    text = stripped
                print(f"      {text[:200]}")
            elif stripped.startswith(KEPT):
                print(f"    {stripped[:200]}")
    return 1 if product else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
