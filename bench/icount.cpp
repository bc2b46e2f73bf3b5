// SPDX-License-Identifier: BSD-3-Clause
// yuv565_icount: the instruction-count driver, built for every target. Under qemu-user with the
// counting plugin (bench/qemu/), each cell's call is bracketed by marker system calls.
//   yuv565_icount --check [--sizes=WxH,...]   ours against the plain implementation, byte for
//                                             byte; exit status 1 on any difference. For
//                                             even sizes whose scaled chroma planes are at
//                                             least 2x2: the plain one reads an odd frame's
//                                             last chroma literally and has no rule for
//                                             outputs one sample wide or high
//   yuv565_icount --count=IMPL --sizes=WxH    IMPL: yuv565, plain or libyuv (where built with
//                                             it); prints "TAG<TAB>table<TAB>case<TAB>variant
//                                             <TAB>WxH<TAB>contender<TAB>output pixels" per cell
//   --only=TEXT (with either)                 only the cells whose id ("name/variant/WxH")
//                                             contains TEXT, for counting single cells
// Markers per cell at tag T: T after one untimed call, T+1 after one more, T+2 after two more;
// one call costs (m[T+2] - m[T+1]) - (m[T+1] - m[T]), start-up and loop overhead cancelling.
#include <unistd.h>
#include <sys/syscall.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"

namespace yuv565::bench {
namespace {

// The counts leave out outputs above 1920x1440 (8x enlargements of 640x480): the same rows as
// smaller enlargements, and slow to emulate.
constexpr int64_t kMaxCountedPixels = int64_t{1920} * 1440;
constexpr long kMarker = 4000;

void Mark(long tag) { syscall(kMarker, tag); }

std::vector<Impl> Contenders(const std::string& which, const Cell& c) {
  if (which == "yuv565") return {OursImpl(c)};
  if (which == "plain") return {PlainImpl(c)};
#if defined(YUV565_BENCH_LIBYUV)
  if (which == "libyuv") return LibyuvImpls(c);
#endif
  (void)c;
  return {};
}

int Check(const std::vector<Size>& sizes, const std::string& only) {
  int bad = 0, cells = 0;
  for (const Size s : sizes) {
    Scene scene(s);
    for (const Cell& c : Cells(s, kMaxCountedPixels)) {
      if (c.Id().find(only) == std::string::npos) continue;
      Target t(scene, c);
      OursImpl(c).make(t)();
      const std::vector<uint8_t> ours(t.dst.data(), t.dst.data() + c.outBytes);
      // Every byte the plain call leaves unwritten then differs.
      for (size_t i = 0; i < c.outBytes; ++i) t.dst.data()[i] = static_cast<uint8_t>(~ours[i]);
      PlainImpl(c).make(t)();
      ++cells;
      if (std::memcmp(ours.data(), t.dst.data(), c.outBytes) != 0) {
        size_t at = 0;
        while (ours[at] == t.dst.data()[at]) ++at;
        std::printf("DIFFERS %s: first at byte %zu (ours %u, plain %u)\n", c.Id().c_str(), at,
                    ours[at], t.dst.data()[at]);
        ++bad;
      }
    }
  }
  std::printf("%d of %d cells: plain and yuv565 write the same bytes\n", cells - bad, cells);
  return bad ? 1 : 0;
}

int Count(const std::string& which, const std::vector<Size>& sizes, const std::string& only) {
  long tag = 1;
  for (const Size s : sizes) {
    Scene scene(s);
    for (const Cell& c : Cells(s, kMaxCountedPixels)) {
      if (c.Id().find(only) == std::string::npos) continue;
      for (Impl& impl : Contenders(which, c)) {
        Target t(scene, c);
        const Run run = impl.make(t);
        std::printf("%ld\t%s\t%s\t%s\t%dx%d\t%s\t%lld\n", tag, c.table.c_str(), c.name.c_str(),
                    c.variant.c_str(), s.w, s.h, impl.name.c_str(),
                    static_cast<long long>(c.dst.w) * c.dst.h);
        std::fflush(stdout);
        run();
        Mark(tag);
        run();
        Mark(tag + 1);
        run();
        run();
        Mark(tag + 2);
        tag += 3;
      }
    }
  }
  return 0;
}

int Main(int argc, char** argv) {
  std::vector<Size> sizes = {{176, 144}, {640, 480}};
  std::string count, only;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--check") == 0) {
      check = true;
    } else if (std::strncmp(a, "--count=", 8) == 0) {
      count = a + 8;
    } else if (std::strncmp(a, "--only=", 7) == 0) {
      only = a + 7;
    } else if (std::strncmp(a, "--sizes=", 8) == 0) {
      sizes = ParseSizes(a + 8);
      if (sizes.empty()) {
        std::fprintf(stderr, "yuv565_icount: bad --sizes (WxH,WxH,...)\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "yuv565_icount: unknown argument %s (see the source's first lines)\n",
                   a);
      return 2;
    }
  }
  if (check) return Check(sizes, only);
  if (!count.empty()) return Count(count, sizes, only);
  std::fprintf(stderr, "yuv565_icount: --check or --count=IMPL\n");
  return 2;
}

}  // namespace
}  // namespace yuv565::bench

int main(int argc, char** argv) { return yuv565::bench::Main(argc, argv); }
