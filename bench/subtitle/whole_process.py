#!/usr/bin/env python3
"""Whole-process figures of the subtitle commands, as a user runs them.

Generates subtitle files of every format (100 000 lines by default, Windows-1250), then runs
`vantrel-cli convert`, `shift` and `detect` on them several times each as separate processes and prints
the median wall time and the largest peak resident memory of each command. When the Python subtitle
library aeidon is installed (Debian: python3-aeidon) the same TMPlayer -> MicroDVD conversion is timed
with it for comparison. When the benchmark program is built (-DVANTREL_BENCH=ON) it also prints the
resident growth of an open document, measured in a fresh process per format.

Usage: bench/subtitle/whole_process.py [--build DIR] [--lines N] [--runs R] [--no-huge]
"""

import argparse
import csv
import os
import statistics
import subprocess
import sys
import tempfile
import time

FORMATS = ["TMPlayer", "MicroDVD", "DKS", "PowerDivX", "MediaPlayer 2"]
# Where each format is converted to: a pair that writes every row.
CONVERT_TO = {
    "TMPlayer": "MicroDVD",
    "MicroDVD": "TMPlayer",
    "DKS": "MicroDVD",
    "PowerDivX": "MicroDVD",
    "MediaPlayer 2": "MicroDVD",
}
AEIDON_CONVERT = """
import sys, aeidon
project = aeidon.Project(framerate=aeidon.framerates.FPS_25_000)
project.open_main(sys.argv[1], "windows-1250")
project.save_main(aeidon.files.new(aeidon.formats.MICRODVD, sys.argv[2], "windows-1250"))
"""


def line_for(fmt, i):
    """One line of about 45 bytes; times grow by 3 s a line and wrap below 18 hours."""
    s = i * 3 % 65000
    h, m, sec = s // 3600, s // 60 % 60, s % 60
    text = "Linia %d z tekstem|i drugim żółć" % i
    if fmt == "TMPlayer":
        return "%02d:%02d:%02d:%s" % (h, m, sec, text)
    if fmt == "MicroDVD":
        return "{%d}{%d}%s" % (s * 25, s * 25 + 50, text)
    if fmt == "DKS":
        return "[%02d:%02d:%02d]%s" % (h, m, sec, text)
    if fmt == "PowerDivX":
        e = s + 2
        return "{%d:%02d:%02d}{%d:%02d:%02d}%s" % (h, m, sec, e // 3600, e // 60 % 60, e % 60, text)
    return "[%d][%d]%s" % (s * 25, s * 25 + 50, text)


def write_file(path, fmt, lines):
    with open(path, "wb") as f:
        for i in range(lines):
            f.write((line_for(fmt, i) + "\r\n").encode("cp1250"))


def run_once(argv):
    """Wall seconds and peak resident MB of one process; its output is thrown away."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(argv), proc.returncode, err.strip()))
    return wall, usage.ru_maxrss / 1024.0


def measure(argv, runs):
    run_once(argv)  # warm-up: file cache, dynamic loader
    results = [run_once(argv) for _ in range(runs)]
    return statistics.median(w for w, _ in results), max(m for _, m in results)


def aeidon_python():
    for python in (sys.executable, "/usr/bin/python3"):
        if os.path.exists(python) and subprocess.call(
                [python, "-c", "import aeidon"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) == 0:
            return python
    return None


def row(name, wall, rss, note=""):
    print("%-46s %9.3f s %9.1f MB  %s" % (name, wall, rss, note))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--lines", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-huge", action="store_true", help="skip detect on 200 MB of line ends")
    args = parser.parse_args()
    cli = os.path.join(args.build, "bin", "vantrel-cli")
    if not os.access(cli, os.X_OK):
        sys.exit("no %s: build vantrel-cli first" % cli)

    with tempfile.TemporaryDirectory() as work:
        files = {}
        for fmt in FORMATS:
            files[fmt] = os.path.join(work, fmt.replace(" ", "") + ".txt")
            write_file(files[fmt], fmt, args.lines)
        out = os.path.join(work, "out.txt")
        print("%d lines a file (TMPlayer %.1f MB); median wall time of %d runs, largest peak resident memory"
              % (args.lines, os.path.getsize(files["TMPlayer"]) / 1e6, args.runs))

        start_wall, start_rss = measure([cli, "--version"], args.runs)
        row("vantrel-cli --version (start-up)", start_wall, start_rss)
        for fmt in FORMATS:
            wall, rss = measure([cli, "detect", files[fmt]], args.runs)
            row("detect " + fmt, wall, rss, "+%.1f MB over start-up" % (rss - start_rss))
        if not args.no_huge:
            huge = os.path.join(work, "newlines.txt")
            with open(huge, "wb") as f:
                for _ in range(200):
                    f.write(b"\n" * (1 << 20))
            wall, rss = measure([cli, "detect", huge], args.runs)
            row("detect 200 MB of line ends", wall, rss, "+%.1f MB over start-up" % (rss - start_rss))
            os.remove(huge)
        ours = None
        for fmt in FORMATS:
            target = CONVERT_TO[fmt]
            wall, rss = measure([cli, "convert", "--to", target, files[fmt], "-o", out], args.runs)
            row("convert %s -> %s" % (fmt, target), wall, rss)
            if fmt == "TMPlayer":
                ours = wall
        for fmt in FORMATS:
            wall, rss = measure([cli, "shift", "--seconds", "1", files[fmt], "-o", out], args.runs)
            row("shift %s by 1 s" % fmt, wall, rss)

        python = aeidon_python()
        if python:
            script = os.path.join(work, "aeidon_convert.py")
            with open(script, "w") as f:
                f.write(AEIDON_CONVERT)
            wall, rss = measure([python, script, files["TMPlayer"], out], max(1, args.runs // 2))
            row("aeidon TMPlayer -> MicroDVD", wall, rss, "vantrel-cli is %.1fx faster" % (wall / ours))
        else:
            print("aeidon is not installed: no comparison (apt-get install python3-aeidon)")

        bench = os.path.join(args.build, "bench", "bench_subtitle")
        if os.access(bench, os.X_OK):
            print("resident growth of an open document (fresh process per format):")
            for index, fmt in enumerate(FORMATS, start=1):
                result = subprocess.run(
                    [bench, "--benchmark_filter=BM_DocumentResidentGrowth/%d/" % index,
                     "--benchmark_format=csv"], capture_output=True, text=True, check=True)
                # The CSV starts after the context lines; user counters are quoted column names.
                lines = result.stdout.splitlines()
                start = next((i for i, l in enumerate(lines) if l.startswith("name,")), None)
                rows = list(csv.DictReader(lines[start:])) if start is not None else []
                if rows:
                    print("  %-14s %6.1f MB" % (fmt, float(rows[0].get("document_mb") or "nan")))


if __name__ == "__main__":
    main()
