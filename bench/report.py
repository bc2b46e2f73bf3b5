#!/usr/bin/env python3
"""Writes docs/benchmarks.md from one run of yuv565_bench (JSON) and the scalar instruction counts.

Usage: report.py RESULTS.json ICOUNTS.txt BUILD_DIR OUT.md
ICOUNTS.txt holds lines "case export pixels instructions instructions-without-auto-vectorisation"
(may be empty).
"""
import glob
import json
import os
import re
import sys
import time

# What each case does, and which peer call is the fairest equivalent and why.
CASES = {
    "I420toRGB565": ("gColorConv_YUVtoRGB, YUV420_PLANAR to RGB565_OUT",
                     "libyuv_I420ToRGB565Dither: one pass, ordered dither like ours (4x4 against "
                     "our 2x2); swscale_point: swscale's unscaled converter, which also dithers "
                     "565 output."),
    "I420toRGB24": ("gColorConv_YUVtoRGB, YUV420_PLANAR to RGB24_OUT",
                    "libyuv_I420ToRAW: libyuv's RAW is R, G, B in memory, our RGB24 byte order "
                    "(libyuv's RGB24 is B, G, R); swscale RGB24 is R, G, B too."),
    "I422toRGB565": ("gColorConv_YUVtoRGB, YUV422_PLANAR to RGB565_OUT",
                     "libyuv_I422ToRGB565 (no dithered 4:2:2 variant) and swscale YUV422P to "
                     "RGB565LE."),
    "YUYVtoRGB565": ("gColorConv_YUVtoRGB, YUYV_PACKED to RGB565_OUT",
                     "libyuv has no direct YUY2 to RGB565: YUY2ToARGB then ARGBToRGB565Dither, two "
                     "passes through an ARGB frame; swscale YUYV422 to RGB565LE."),
    "UYVYtoRGB565": ("gColorConv_YUVtoRGB, UYVY_PACKED to RGB565_OUT",
                     "As for YUYV: libyuv UYVYToARGB then ARGBToRGB565Dither; swscale UYVY422."),
    "I422toRGB24": ("gColorConv_YUVtoRGB, YUV422_PLANAR to RGB24_OUT",
                    "libyuv_I422ToRAW (R, G, B in memory) and swscale YUV422P to RGB24."),
    "YUYVtoRGB24": ("gColorConv_YUVtoRGB, YUYV_PACKED to RGB24_OUT",
                    "libyuv YUY2ToARGB then ARGBToRAW (two passes); swscale YUYV422 to RGB24."),
    "I420toRGB565Rotate90": ("gYUV420toRGB16Rotate, whole frame, ROTATE_90",
                             "No peer converts and turns in one pass: libyuv I420Rotate then "
                             "I420ToRGB565 (or I420ToRGB565 then RotatePlane_16)."),
    "I420toRGB565Rotate180": ("gYUV420toRGB16Rotate, whole frame, ROTATE_180", "As for 90."),
    "I420toRGB565Rotate270": ("gYUV420toRGB16Rotate, whole frame, ROTATE_270", "As for 90."),
    "RotateRGB565By90": ("gRotateRGB16, whole image, ROTATE_90",
                         "libyuv_RotatePlane_16: turns a plane of 16-bit words, exactly our job."),
    "RotateRGB565By180": ("gRotateRGB16, whole image, ROTATE_180", "libyuv_RotatePlane_16."),
    "RotateRGB565By270": ("gRotateRGB16, whole image, ROTATE_270", "libyuv_RotatePlane_16."),
    "ScaleI420": ("gScaleFrame to 1280x720",
                  "libyuv_I420Scale with kFilterBilinear, and swscale YUV420P to YUV420P "
                  "(SWS_FAST_BILINEAR is the nearest to our eighth-sample bilinear)."),
    "ScaleI420Cropped": ("gScaleCroppedFrame, middle 3/4 crop, to 1280x720",
                         "The same peers on offset plane pointers, which is how they crop."),
    "ScaleRGB565": ("gScaleRGB565Frame to 1280x720",
                    "libyuv scales RGB565 only through ARGB (RGB565ToARGB, ARGBScale bilinear, "
                    "ARGBToRGB565: three passes); swscale RGB565LE to RGB565LE."),
    "ScaleRGB565Cropped": ("gScaleRGB565CroppedFrame, middle 3/4 crop, to 1280x720",
                           "The same peers on an offset source pointer."),
    "RGB565toI420": ("gRGB565toYUV420",
                     "libyuv_RGB565ToI420 (one pass, 2x2 chroma average where ours takes the "
                     "top-left pixel); swscale RGB565LE to YUV420P."),
}
SIZES = ["1920x1080", "640x480", "176x144"]


def load_results(path):
    """Best items_per_second of every benchmark over its repetitions (least disturbed run)."""
    with open(path) as f:
        data = json.load(f)
    best = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or "items_per_second" not in b:
            continue
        name = b.get("run_name", b["name"])
        best[name] = max(best.get(name, 0.0), b["items_per_second"])
    return data.get("context", {}), best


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


def mp(x):
    return f"{x / 1e6:.0f}" if x >= 1e7 else f"{x / 1e6:.1f}"


def main():
    results, icounts, build_dir, out = sys.argv[1:5]
    context, best = load_results(results)
    lines = []
    add = lines.append
    add("# Benchmarks")
    add("")
    add("Written by `scripts/bench.sh` from one run of `yuv565_bench`; the numbers are from this "
        "machine and this run only. Read the ratios, not the absolute speeds: on a shared machine "
        "the ratio of one case moves by up to a third between runs, most at 176x144, where a call "
        "takes microseconds.")
    add("")
    add(f"- Machine: {cpu_model()}, {context.get('num_cpus', '?')} logical CPUs "
        f"(single thread used)")
    add(f"- Date: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")
    add(f"- Compiler: {compiler(build_dir)}, Release (-O3)")
    add(f"- Tree: {os.environ.get('YUV565_BENCH_REVISION', 'unknown')}")
    peers = os.environ.get("YUV565_BENCH_PEERS", "libyuv, libswscale")
    add(f"- Peers: Debian's {peers}, called in the same binary")
    add("- Speed is Mpixel/s of the output (for the scalers: of the 1280x720 destination), the "
        "best of three interleaved repetitions. `ours/peer` is our speed over the fastest peer's "
        "(above 1 means faster); `ours/memcpy` is our speed over a memcpy that moves as many bytes "
        "in total as our call reads and writes ((read + written) / 2 bytes copied).")
    add("")
    add("## Exports against the fastest peer")
    add("")
    add("| case | size | yuv565 | fastest peer | peer | ours/peer | memcpy | ours/memcpy |")
    add("|---|---|---:|---|---:|---:|---:|---:|")
    details = []
    for case in CASES:
        for size in SIZES:
            impls = {}
            prefix = f"{case}/"
            suffix = f"/{size}"
            for name, speed in best.items():
                if name.startswith(prefix) and name.endswith(suffix):
                    impls[name[len(prefix):-len(suffix)]] = speed
            if not impls:
                continue
            ours = impls.get("yuv565")
            mem = impls.get("memcpy")
            peers = {k: v for k, v in impls.items() if k not in ("yuv565", "memcpy")}
            top = max(peers.items(), key=lambda kv: kv[1]) if peers else None
            cells = [case, size, mp(ours) if ours else "not built",
                     top[0] if top else "-", mp(top[1]) if top else "-",
                     f"{ours / top[1]:.2f}" if ours and top else "-",
                     mp(mem) if mem else "-",
                     f"{ours / mem:.3f}" if ours and mem else "-"]
            add("| " + " | ".join(cells) + " |")
            details.append((case, size, impls))
    add("")
    add("## Which peer call is the fairest equivalent")
    add("")
    for case, (what, why) in CASES.items():
        add(f"- **{case}** ({what}): {why}")
    add("- Colour matrices differ (the peers' defaults are studio-range BT.601, ours full-range); "
        "that changes constants, not the work.")
    add("")
    add("## Every implementation (Mpixel/s)")
    add("")
    add("| case | size | implementation | Mpixel/s |")
    add("|---|---|---|---:|")
    for case, size, impls in details:
        for name, speed in sorted(impls.items(), key=lambda kv: -kv[1]):
            add(f"| {case} | {size} | {name} | {mp(speed)} |")
    add("")
    rows = {}
    for name, speed in best.items():
        m = re.match(r"row/([^/]+)/([^/]+)/([^/]+)/(\d+)$", name)
        if m:
            rows.setdefault((m.group(1), m.group(2), m.group(4)), {})[m.group(3)] = speed
    if rows:
        levels = [lv for lv in ("scalar", "sse2", "avx2", "neon")
                  if any(lv in r for r in rows.values())]
        add("## Row functions per CPU level (Mpixel/s, 1920-pixel rows)")
        add("")
        add("A level without SIMD rows for a function runs the scalar row; the same speed then "
            "only shows noise.")
        add("")
        add("| module | row | " + " | ".join(levels) + " |")
        add("|---|---|" + "---:|" * len(levels))
        for (module, row, _), per in sorted(rows.items()):
            speeds = [mp(per[lv]) if lv in per else "-" for lv in levels]
            add(f"| {module} | {row} | " + " | ".join(speeds) + " |")
        add("")
    counts = []
    if os.path.exists(icounts):
        with open(icounts) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 5 and all(p.isdigit() for p in parts[2:]):
                    counts.append((parts[0], parts[1], int(parts[2]), int(parts[3]),
                                   int(parts[4])))
    add("## Instructions per pixel of the scalar path")
    add("")
    if counts:
        add("Scalar build (`-DYUV565_SIMD=OFF`, Release), one call at 640x480, counted by "
            "`valgrind --tool=callgrind` (Ir) inside the export only. These are x86-64 "
            "instructions, and at -O3 the compiler vectorises some plain loops by itself; the "
            "last column is the same build with `-fno-tree-vectorize`, closer to what a "
            "processor without SIMD runs. Pixels as above (scalers: 1280x720 destination).")
        add("")
        add("| case | export | pixels | instructions | per pixel "
            "| per pixel, no auto-vectorising |")
        add("|---|---|---:|---:|---:|---:|")
        for case, symbol, pixels, ir, novec in counts:
            add(f"| {case} | {symbol} | {pixels} | {ir} | {ir / pixels:.2f} | "
                f"{novec / pixels:.2f} |")
    else:
        add("Not counted in this run.")
    add("")
    with open(out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
