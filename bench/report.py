#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Writes docs/benchmarks.md and its chart from the benchmark runs.

  report.py host RESULTS.json BANDS.json ROWS.json BUILD_DIR OUT.md CHART.png
      the timed matrix (yuv565_bench), the bands (yuv565_bands) and the rows (yuv565_rows,
      Google Benchmark JSON; may be missing). Keeps OUT.md's instruction-count section.
  report.py arm COUNTS_DIR OUT.md
      replaces OUT.md's instruction-count section with the counts in COUNTS_DIR (written by
      scripts/bench-arm.sh: NAME.cells and NAME.marks per counted run).
"""
import glob
import json
import math
import os
import re
import sys
import time

SIZES = ["176x144", "640x480", "1920x1080", "3840x2160"]
ARM_BEGIN = "<!-- scripts/bench-arm.sh writes from here -->"
ARM_END = "<!-- to here -->"
TABLES = [
    ("gColorConv_YUVtoRGB", "Colour converter: gColorConv_YUVtoRGB, every layout and output"),
    ("rotate", "Turns: gYUV420toRGB16Rotate and gRotateRGB16"),
    ("gScaleFrame", "4:2:0 scaler: gScaleFrame (and gScaleCroppedFrame), by ratio"),
    ("gScaleRGB565Frame", "RGB565 scaler: gScaleRGB565Frame (and gScaleRGB565CroppedFrame), "
     "by ratio"),
    ("gRGB565toYUV420", "RGB565 to 4:2:0: gRGB565toYUV420"),
]


def label(cell):
    """A cell's row name within its table."""
    if cell["table"] == "rotate":
        return f"{cell['case']} {cell['variant']}"
    if cell["table"] in ("gScaleFrame", "gScaleRGB565Frame"):
        v = cell["variant"]
        return v if cell["case"] == cell["table"] else f"{cell['case']}, {v}"
    return cell["case"]


def ratios(cell):
    """(ours / fastest peer, fastest peer's name, ours / memcpy) by median time per call;
    above 1 means ours is faster."""
    impls = cell["impls"]
    ours = impls[0]["median_ns"]
    peers = [i for i in impls[1:] if i["name"] != "memcpy"]
    mem = [i for i in impls if i["name"] == "memcpy"][0]["median_ns"]
    if not peers:
        return None, "-", mem / ours
    top = min(peers, key=lambda i: i["median_ns"])
    return top["median_ns"] / ours, top["name"], mem / ours


def grid(cells):
    """{table: {row label: {size: cell}}} in matrix order."""
    out = {}
    for c in cells:
        out.setdefault(c["table"], {}).setdefault(label(c), {})[c["src"]] = c
    return out


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name") or line.startswith("Model"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def compiler(build_dir):
    for path in glob.glob(os.path.join(build_dir, "CMakeFiles", "*", "CMakeCXXCompiler.cmake")):
        with open(path) as f:
            text = f.read()
        cid = re.search(r'set\(CMAKE_CXX_COMPILER_ID "([^"]*)"\)', text)
        ver = re.search(r'set\(CMAKE_CXX_COMPILER_VERSION "([^"]*)"\)', text)
        if cid and ver:
            return f"{cid.group(1)} {ver.group(1)}"
    return "unknown"


def fmt(x, digits=2):
    return "-" if x is None else f"{x:.{digits}f}"


def us(ns):
    return f"{ns / 1e3:.1f}" if ns < 1e7 else f"{ns / 1e3:.0f}"


def chart(cells, path):
    """Two heat maps, one row per table row and one column per size: ours over the fastest
    peer, and ours over memcpy, both on log scales."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.colors import LogNorm

    g = grid(cells)
    rows = []
    for table, _ in TABLES:
        for name, per in g.get(table, {}).items():
            if table in ("gScaleFrame", "gScaleRGB565Frame") and not name.startswith("gScale"):
                name = f"{table} {name}"
            rows.append((table if table == "gRGB565toYUV420" else name, per))
    peer = [[None] * len(SIZES) for _ in rows]
    mem = [[None] * len(SIZES) for _ in rows]
    for r, (_, per) in enumerate(rows):
        for k, size in enumerate(SIZES):
            if size in per:
                p, _, m = ratios(per[size])
                peer[r][k], mem[r][k] = p, m
    fig, axes = plt.subplots(1, 2, figsize=(13, 0.26 * len(rows) + 1.6))
    # Log colour scales; the peer panel's middle (yellow) is the goal, 2.
    panels = [(axes[0], peer, "ours / fastest peer (above 1: ours faster; goal 2, yellow)",
               "RdYlGn", 0.25, 16, 0),
              (axes[1], mem, "ours / memcpy of the output bytes (1: copying speed)", "viridis",
               0.01, 2, 0.08)]
    for ax, data, title, cmap, lo, hi, dark in panels:
        masked = [[math.nan if v is None else min(max(v, lo), hi) for v in row] for row in data]
        im = ax.imshow(masked, aspect="auto", cmap=cmap, norm=LogNorm(vmin=lo, vmax=hi))
        for r, row in enumerate(data):
            for k, v in enumerate(row):
                text = "-" if v is None else (
                    f"{v:.3f}" if v < 0.1 else f"{v:.2f}" if v < 10 else f"{v:.0f}")
                ax.text(k, r, text, ha="center", va="center", fontsize=6.5,
                        color="white" if v is not None and v < dark else "black")
        ax.set_xticks(range(len(SIZES)), SIZES, fontsize=8)
        ax.xaxis.tick_top()
        ax.set_yticks(range(len(rows)), [n for n, _ in rows], fontsize=7)
        ax.set_title(title, fontsize=9, pad=18)
        fig.colorbar(im, ax=ax, fraction=0.04, pad=0.02)
    axes[1].set_yticks([])
    fig.tight_layout()
    fig.savefig(path, dpi=110)


def host_report(results, bands, rows_json, build_dir, out, chart_path):
    with open(results) as f:
        run = json.load(f)
    cells = run["cells"]
    old = ""
    if os.path.exists(out):
        with open(out) as f:
            old = f.read()
    arm = ""
    if ARM_BEGIN in old and ARM_END in old:
        arm = old[old.index(ARM_BEGIN):old.index(ARM_END) + len(ARM_END)]
    else:
        arm = (ARM_BEGIN + "\n## Instructions per pixel on ARM\n\nNot counted yet: run "
               "`scripts/bench-arm.sh`.\n" + ARM_END)
    chart(cells, chart_path)

    lines = []
    add = lines.append
    add("# Benchmarks")
    add("")
    add("Written by `scripts/bench.sh` (timings on this machine) and `scripts/bench-arm.sh` "
        "(instruction counts of the ARM builds under qemu-user). The timings are from one run on "
        "one machine: read the ratios, not the absolute speeds. Never part of the test command.")
    add("")
    add(f"- Machine: {cpu_model()}, {os.cpu_count()} logical CPUs; one thread except in the "
        "bands section")
    add(f"- Date: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")
    add(f"- Compiler: {compiler(build_dir)}, Release (-O3), the SIMD rows in")
    add(f"- Tree: {os.environ.get('YUV565_BENCH_REVISION', 'unknown')}")
    add(f"- Peers: Debian's {os.environ.get('YUV565_BENCH_PEERS', 'libyuv, libswscale')}, "
        "called in the same binary")
    add(f"- Method: for each cell (one export's job at one size, ratio or turn) every contender "
        f"(ours, each peer call, memcpy) takes turns of about a millisecond in a shuffled order, "
        f"each turn starting with one untimed call, until each has {run['min_time']} s of timed "
        "calls and at least three samples; a sample is a batch of calls lasting at least 20 us. "
        "Reported: the **median** time per call, not the best (a best-of figure hides the slow "
        "calls made after other work has run; the full table below gives both). Calls over 2 ms "
        "skip the untimed call.")
    add("- `ours/peer`: the fastest peer's median time over ours (above 1: ours is faster; the "
        "goal is 2). `ours/memcpy`: the median time of a memcpy of as many bytes as our call "
        "writes, over ours (1 would be as fast as copying the output). For downscales the "
        "source read dominates, so ours/memcpy there is small by nature.")
    add("- Scaled outputs above 7680x4320 (8x of 1080p and 4K, 3x of 4K) are left out.")
    add("")
    add(f"![ours over the fastest peer and over memcpy, every cell]"
        f"({os.path.basename(chart_path)})")
    add("")
    under = []
    total = 0
    for c in cells:
        p, name, _ = ratios(c)
        if p is None:
            continue
        total += 1
        if p < 2:
            under.append((p, c, name))
    add(f"**{total - len(under)} of {total} cells** with a peer are at least 2x the fastest "
        f"peer. Under 2x:")
    add("")
    for p, c, name in sorted(under, key=lambda t: t[0]):
        add(f"- {c['export']} {label(c)} at {c['src']}: {p:.2f} ({name})")
    add("")

    g = grid(cells)
    for table, title in TABLES:
        if table not in g:
            continue
        add(f"## {title}")
        add("")
        add("| | " + " | ".join(f"{s} peer | {s} memcpy" for s in SIZES) + " |")
        add("|---|" + "---:|" * (2 * len(SIZES)))
        for name, per in g[table].items():
            vals = []
            for s in SIZES:
                if s in per:
                    p, _, m = ratios(per[s])
                    vals += [fmt(p), fmt(m, 3 if m < 0.1 else 2)]
                else:
                    vals += ["", ""]
            add(f"| {name} | " + " | ".join(vals) + " |")
        add("")

    add("## How close to memcpy at 3840x2160")
    add("")
    add("Our median time per call against a memcpy of the same output bytes at 3840x2160 "
        "(1 would be copying speed). Conversions and turns read about as much as they write; "
        "the scalers' rows are in their tables above (a downscale reads many times what it "
        "writes).")
    add("")
    add("| export | case | ours (ms) | memcpy (ms) | ours/memcpy |")
    add("|---|---|---:|---:|---:|")
    per_export = {}
    for c in cells:
        if c["src"] != "3840x2160":
            continue
        _, _, m = ratios(c)
        per_export.setdefault(c["export"], []).append(m)
        if c["table"] in ("gScaleFrame", "gScaleRGB565Frame") and c["variant"] not in (
                "1/2", "2", "3/4 crop to 1/2"):
            continue
        mem = [i for i in c["impls"] if i["name"] == "memcpy"][0]["median_ns"]
        what = c["case"] if c["table"] == "gColorConv_YUVtoRGB" else c["variant"]
        add(f"| {c['export']} | {what} | {c['impls'][0]['median_ns'] / 1e6:.2f} | "
            f"{mem / 1e6:.2f} | {m:.2f} |")
    add("")
    for export, ms in per_export.items():
        span = f"{min(ms):.2f}" if len(ms) == 1 else f"{min(ms):.2f} to {max(ms):.2f}"
        add(f"- {export}: {span} of memcpy at 3840x2160 ({len(ms)} "
            f"cell{'s' if len(ms) > 1 else ''})")
    add("")

    if bands and os.path.exists(bands):
        with open(bands) as f:
            b = json.load(f)
        add("## One frame on several threads (bands)")
        add("")
        add(f"`yuv565_bands` splits each frame into one band of rows per thread and converts "
            f"the bands at once with the exports as they are (see "
            f"[docs/bands.md](bands.md) for how); the output is checked byte for byte "
            f"against one whole-frame call. Median time per frame; {b['cores']} logical CPUs, "
            f"shared with other work while this ran. A 1080p frame takes a fraction of a "
            f"millisecond on one core, so waking the other threads and moving the frame between "
            f"the cores' caches cost about as much as the work they take over; at 4K the bands "
            f"pay off until the threads together reach the memory bus.")
        add("")
        add("| job | size | threads | ms a frame | frames/s | speed-up |")
        add("|---|---|---:|---:|---:|---:|")
        one = {}
        for r in b["results"]:
            key = (r["job"], r["size"])
            if r["threads"] == 1:
                one[key] = r["median_ms"]
            base = one.get(key)
            speedup = "-" if base is None else f"{base / r['median_ms']:.2f}"
            add(f"| {r['job']} | {r['size']} | {r['threads']} | {r['median_ms']:.2f} | "
                f"{1e3 / r['median_ms']:.0f} | {speedup} |")
        add("")

    # The tool's frames per second on 1, 2 and all cores, measured by hand on a 1080p clip.
    tool = os.path.join(os.path.dirname(out), "tool-threads.md")
    if os.path.exists(tool):
        with open(tool) as f:
            body = f.read().split("\n")
        start = next((i for i, l in enumerate(body) if l.startswith("|")), len(body))
        table = []
        for l in body[start:]:
            if not l.startswith("|"):
                break
            table.append(l)
        if table:
            add("## The tool on 1, 2 and all cores")
            add("")
            add("Frames per second of whole-clip commands with `--threads`, from "
                "[docs/tool-threads.md](tool-threads.md) (how the tool splits the work, and how "
                "this was measured):")
            add("")
            lines.extend(table)
            add("")

    if rows_json and os.path.exists(rows_json):
        with open(rows_json) as f:
            data = json.load(f)
        rows = {}
        for bm in data["benchmarks"]:
            if bm.get("run_type") == "aggregate" or "items_per_second" not in bm:
                continue
            m = re.match(r"row/([^/]+)/([^/]+)/([^/]+)/(\d+)$", bm.get("run_name", bm["name"]))
            if m:
                rows.setdefault((m.group(1), m.group(2)), {})[m.group(3)] = bm["items_per_second"]
        if rows:
            levels = [lv for lv in ("scalar", "sse2", "avx2", "neon")
                      if any(lv in r for r in rows.values())]
            add("## Row functions per CPU level (Mpixel/s, 1920-pixel rows)")
            add("")
            add("`yuv565_rows` (Google Benchmark, mean of its run). A level without SIMD rows "
                "for a function runs the scalar row; equal speeds then only show noise.")
            add("")
            add("| module | row | " + " | ".join(levels) + " |")
            add("|---|---|" + "---:|" * len(levels))
            for (module, row), per in sorted(rows.items()):
                add(f"| {module} | {row} | " +
                    " | ".join(f"{per[lv] / 1e6:.0f}" if lv in per else "-" for lv in levels) +
                    " |")
            add("")

    add("## Every contender (median and best time per call, us)")
    add("")
    add("| cell | size | contender | median | best | median/best |")
    add("|---|---|---|---:|---:|---:|")
    for c in cells:
        name = f"{c['export']} {label(c)}" if c["table"] != "gColorConv_YUVtoRGB" else \
            f"{c['export']} {c['case']}"
        for i in sorted(c["impls"], key=lambda i: i["median_ns"]):
            add(f"| {name} | {c['src']} to {c['dst']} | {i['name']} | {us(i['median_ns'])} | "
                f"{us(i['best_ns'])} | {i['median_ns'] / i['best_ns']:.2f} |")
    add("")
    add(arm)
    add("")
    with open(out, "w") as f:
        f.write("\n".join(lines))


# ---- instruction counts ----

# The counted runs: name, column heading.
ARM_RUNS = [("armv4t", "ARMv4T"), ("plain-armv4t", "plain ARMv4T"),
            ("armv7-scalar", "ARMv7 scalar"), ("armv7-neon", "ARMv7 NEON"),
            ("aarch64", "AArch64 NEON"), ("libyuv-aarch64", "libyuv AArch64")]


def load_counts(directory, name):
    """{(table, case, variant, size): [(contender, insns per pixel, simd share)]}"""
    cells_path = os.path.join(directory, name + ".cells")
    marks_path = os.path.join(directory, name + ".marks")
    if not (os.path.exists(cells_path) and os.path.exists(marks_path)):
        return {}
    marks = {}
    with open(marks_path) as f:
        for line in f:
            p = line.split()
            if p and p[0] == "mark":
                marks[int(p[1])] = (int(p[2]), int(p[3]))
    out = {}
    with open(cells_path) as f:
        for line in f:
            tag, table, case, variant, size, who, pixels = line.rstrip("\n").split("\t")
            t = int(tag)
            if t + 2 not in marks:
                continue
            a, b, c = marks[t], marks[t + 1], marks[t + 2]
            insns = (c[0] - b[0]) - (b[0] - a[0])
            simd = (c[1] - b[1]) - (b[1] - a[1])
            out.setdefault((table, case, variant, size), []).append(
                (who, insns / int(pixels), simd / insns if insns else 0))
    return out


def arm_report(directory, out):
    runs = {name: load_counts(directory, name) for name, _ in ARM_RUNS}
    meta = {}
    meta_path = os.path.join(directory, "meta.txt")
    if os.path.exists(meta_path):
        with open(meta_path) as f:
            for line in f:
                k, _, v = line.rstrip("\n").partition("=")
                meta[k] = v
    keys = []
    for name, _ in ARM_RUNS:
        for k in runs[name]:
            if k not in keys:
                keys.append(k)
    lines = [ARM_BEGIN, "## Instructions per pixel on ARM", ""]
    add = lines.append
    add("Written by `scripts/bench-arm.sh`: executed instructions per output pixel of one call "
        "(the scalers: per destination pixel), counted under qemu-user by the plugin in "
        "`bench/qemu/`, between marker system calls around the call alone (start-up, set-up and "
        "loop overhead cancel). **Instruction counts are not cycles**: a NEON instruction does "
        "many lanes of work, and cache misses, stalls and slow multiplies do not show; they say "
        "how much work the code asks for, exactly and repeatably.")
    add("")
    add(f"- Tree: {meta.get('revision', 'unknown')}; compilers: {meta.get('compilers', '?')}; "
        f"{meta.get('qemu', 'qemu-user')}")
    add("- ARMv4T: `cmake/toolchains/armv4t-linux-gnueabi.cmake` (scalar rows, ARM code, soft "
        "float), run on an emulated ARM926. ARMv7: the armv7 toolchain file, scalar with "
        "`-DYUV565_ARM_NEON=OFF`, NEON with it on, run on a Cortex-A15. AArch64: the aarch64 "
        "toolchain file, run on a Cortex-A72, beside Debian's arm64 libyuv "
        f"({meta.get('libyuv', '?')}), unpacked, not installed, counted the same way.")
    add("- plain: `bench/plain/`, a literal per-pixel implementation of every export (each "
        "pixel's chroma, position and weights computed for that pixel, channels clamped by "
        "comparisons), compiled with the library's flags for ARMv4T. It writes the same bytes "
        "as the exports (`yuv565_icount --check`). The ARMv4T goal is 1/3 of its count.")
    add("- libyuv: its closest call, first of those listed per cell (the dithered one where it "
        "has one); where it has no single call the chain through ARGB or a turned frame is "
        "counted, marked `+`. `-`: no libyuv equivalent.")
    add("- Another literal implementation counts differently where the compiler hoists part of "
        "the per-pixel work out of its loops (the turned copies' index arithmetic here comes "
        "down to 4 or 5 instructions a pixel); the ratios below are against this one.")
    add("")
    goal_v4, goal_a64 = [], []
    for k in keys:
        a = runs["armv4t"].get(k)
        p = runs["plain-armv4t"].get(k)
        if a and p:
            goal_v4.append(a[0][1] <= p[0][1] / 3)
        n = runs["aarch64"].get(k)
        y = runs["libyuv-aarch64"].get(k)
        if n and y:
            goal_a64.append(n[0][1] <= 0.6 * y[0][1])
    add(f"**ARMv4T at most 1/3 of plain: {sum(goal_v4)} of {len(goal_v4)} cells. AArch64 NEON "
        f"at most 0.6 of libyuv: {sum(goal_a64)} of {len(goal_a64)} cells** (both sizes).")
    add("")
    heads = [h for _, h in ARM_RUNS]
    for size in ("640x480", "176x144"):
        add(f"### {size}")
        add("")
        add("| export | case | " + " | ".join(heads) +
            " | ARMv4T / plain | AArch64 / libyuv | libyuv call |")
        add("|---|---|" + "---:|" * (len(heads) + 2) + "---|")
        for k in keys:
            table, case, variant, sz = k
            if sz != size:
                continue
            vals, got = [], {}
            for name, _ in ARM_RUNS:
                entries = runs[name].get(k)
                if entries:
                    got[name] = entries[0]
                vals.append(f"{entries[0][1]:.2f}" if entries else "-")
            def rel(a, b):
                return f"{got[a][1] / got[b][1]:.2f}" if a in got and b in got else "-"
            export = case if table in ("rotate", "gScaleFrame", "gScaleRGB565Frame") else table
            what = variant if table in ("rotate", "gScaleFrame", "gScaleRGB565Frame") else (
                "" if case == table else case)
            call = got["libyuv-aarch64"][0] if "libyuv-aarch64" in got else "-"
            add(f"| {export} | {what} | " + " | ".join(vals) +
                f" | {rel('armv4t', 'plain-armv4t')} | {rel('aarch64', 'libyuv-aarch64')} | "
                f"{call} |")
        add("")
    add(ARM_END)
    section = "\n".join(lines)
    text = ""
    if os.path.exists(out):
        with open(out) as f:
            text = f.read()
    if ARM_BEGIN in text and ARM_END in text:
        text = text[:text.index(ARM_BEGIN)] + section + text[text.index(ARM_END) + len(ARM_END):]
    else:
        text = (text.rstrip("\n") + "\n\n" if text else "# Benchmarks\n\n") + section + "\n"
    with open(out, "w") as f:
        f.write(text)


def main():
    if len(sys.argv) == 8 and sys.argv[1] == "host":
        host_report(*sys.argv[2:8])
    elif len(sys.argv) == 4 and sys.argv[1] == "arm":
        arm_report(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
