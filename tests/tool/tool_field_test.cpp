// SPDX-License-Identifier: BSD-3-Clause
// The tool as users run it: the program itself, started with files, pipes, FIFOs, sockets,
// device nodes, signals and limits around it. Set YUV565_TOOL_BINARY to run these cases
// against another build of the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "png_io.h"
#include "scratch_folder.h"
#include "tool.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The feature test has
// an #if of its own because a preprocessor without __has_feature could not parse the call.
#define YUV565_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YUV565_UNDER_ASAN 1
#endif
#endif

namespace {

using yuv565::testing_tool::ReadAll;
using yuv565::testing_tool::RemoveTree;
using yuv565::testing_tool::ScratchFolder;
using yuv565::testing_tool::WriteAll;

// A variable that is set but empty counts as unset, and the path built into the tests is used
// instead. The child calls this after it has changed to the case's folder, so a relative path
// would be looked up from there.
std::string ToolBinary() {
  const char* e = std::getenv("YUV565_TOOL_BINARY");
  return e != nullptr && *e != '\0' ? e : YUV565_TOOL_BINARY;
}

// A Y4M stream of `frames` 4:2:0 frames of a pattern.
std::string Y4m(uint32_t w, uint32_t h, int frames) {
  // The header states 4:2:0 chroma, so the size of each frame below must follow that layout
  // exactly.
  std::string s = "YUV4MPEG2 W" + std::to_string(w) + " H" + std::to_string(h) + " F25:1 C420jpeg\n";
  // Chroma planes round odd sizes up: 8x6 gives 48 + 2 * 4 * 3 = 72 bytes, and 1x1 gives 1 + 2 =
  // 3. The cases count on the 72.
  const size_t bytes = size_t{w} * h + 2 * size_t{(w + 1) / 2} * ((h + 1) / 2);
  for (int f = 0; f < frames; ++f) {
    s += "FRAME\n";
    // The frame's term shifts every sample by 40 from one frame to the next, so swapped or
    // repeated frames give different bytes. With w = 8, byte 9 of frame 1 is 63 + 3 + 40 = 106.
    for (size_t i = 0; i < bytes; ++i) s += static_cast<char>((i * 7 + i / w * 3 + f * 40) & 255);
  }
  return s;
}

// How a case starts the program.
struct Launch {
  // Arguments without the program's name, which Process puts in front.
  std::vector<std::string> args;
  // When empty, the program stays in the folder the tests run in.
  std::string cwd;               // the program's working folder
  bool pipeIn = false;           // stdin a pipe the case feeds, else /dev/null
  std::string stdoutPath;        // stdout to this file, else captured
  bool closeStdout = false;      // stdout closed, as with >&-
  std::vector<int> ignored;      // signals set to SIG_IGN, as nohup and background jobs do
  // In bytes. A write past it raises SIGXFSZ, which ends a program by default; a case that wants
  // the write to fail with an error instead must also list SIGXFSZ in `ignored`.
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // In bytes of virtual memory, so a large allocation fails whatever memory the machine has free.
  rlim_t addressSpaceLimit = RLIM_INFINITY;
};

// The defaults, status -1 and signal 0, fit no real ending; they come back when there was no
// program left to wait for.
struct Ended {
  int status = -1;  // exit status, or -1 when a signal ended it
  int signal = 0;
  std::string out, err;
  // The peak resident size as wait4 reports it, in kilobytes on Linux.
  long maxRssKb = 0;
};

// The program running: its stdin pipe, captured stdout and stderr (memory files, so nothing
// appears in the folders a case looks at).
class Process {
 public:
  // Forks, arranges the child's descriptors, signals and limits, and executes the program; it
  // returns without waiting. A child that cannot enter its folder ends with 126, one that cannot
  // execute the program with 127, so both show up as exit statuses in Ended.
  explicit Process(const Launch& l) {
    signal(SIGPIPE, SIG_IGN);  // a case feeding a program that has ended gets EPIPE instead
    int in[2] = {-1, -1};
    // Close-on-exec keeps the write end out of the program. If the program held it, it would keep
    // its own input open and never see the end. The dup2 below gives the program a descriptor 0
    // without that flag.
    if (l.pipeIn && pipe2(in, O_CLOEXEC) != 0) std::abort();
    outFd_ = memfd_create("stdout", MFD_CLOEXEC);
    errFd_ = memfd_create("stderr", MFD_CLOEXEC);
    pid_ = fork();
    if (pid_ == 0) {
      // Ignored signals stay ignored across exec, and this process ignores SIGPIPE, so the program
      // would inherit that. The defaults are restored first and the case's own list applied after;
      // the calls for SIGKILL and SIGSTOP simply fail.
      for (int sig = 1; sig < 32; ++sig) signal(sig, SIG_DFL);
      for (int sig : l.ignored) signal(sig, SIG_IGN);
      // The mask of blocked signals survives exec too. A signal blocked in the test runner would
      // otherwise stay pending in the program and the signal cases would hang or fail.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      // Done before the output file is opened, so a relative stdoutPath is taken from the case's
      // folder.
      if (!l.cwd.empty() && chdir(l.cwd.c_str()) != 0) _exit(126);
      const int devNull = open("/dev/null", O_RDONLY);
      dup2(l.pipeIn ? in[0] : devNull, 0);
      if (!l.stdoutPath.empty()) {
        const int fd = open(l.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
      } else {
        dup2(outFd_, 1);
      }
      // After the redirection, so that closing wins over it; the captured output then stays empty.
      if (l.closeStdout) close(1);
      dup2(errFd_, 2);
      // Soft and hard limits are set alike, so an unprivileged program cannot raise them again.
      // Both limits carry over exec.
      const rlimit fsize{l.fileSizeLimit, l.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &fsize);
      const rlimit as{l.addressSpaceLimit, l.addressSpaceLimit};
      setrlimit(RLIMIT_AS, &as);
      std::vector<std::string> argv = {ToolBinary()};
      argv.insert(argv.end(), l.args.begin(), l.args.end());
      // execv wants a null-terminated array of mutable pointers. They point into the strings of
      // argv, which therefore must not change from here on.
      std::vector<char*> p;
      for (std::string& a : argv) p.push_back(a.data());
      p.push_back(nullptr);
      execv(p[0], p.data());
      // Reached when execv failed. _exit skips the exit handlers and the buffered output copied
      // from the test process, which would otherwise run and be printed twice.
      _exit(127);
    }
    // The parent gives up the read end. While it held one, feeding a program that has ended would
    // fill the pipe and block instead of failing with EPIPE.
    if (l.pipeIn) {
      close(in[0]);
      inFd_ = in[1];
    }
  }
  // A case that leaves early, by a failed assertion for instance, must not leave its program
  // running. After Wait the pid is 0, so a pid the system may have given to another process is not
  // killed.
  ~Process() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (inFd_ >= 0) close(inFd_);
    close(outFd_);
    close(errFd_);
  }
  // A copy would kill the same program and close the same descriptors a second time.
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Writes everything, through partial writes, and gives up silently on an error: a program that
  // ended early is judged by its exit status and messages. It blocks while the pipe is full and
  // the program is not reading.
  void Feed(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(inFd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  // May be called again; -1 marks the pipe as closed already.
  void CloseInput() {
    if (inFd_ >= 0) close(inFd_);
    inFd_ = -1;
  }
  // Valid before Wait only. Wait sets pid_ to 0, and kill with pid 0 would signal the whole
  // process group, the tests included.
  void Signal(int sig) { kill(pid_, sig); }

  // Ends the program's input, reaps the program and collects what it printed. The input is closed
  // first because a program reading stdin to its end would otherwise never finish. A second call
  // returns a default Ended.
  Ended Wait() {
    Ended e;
    if (pid_ <= 0) return e;
    CloseInput();
    int status = 0;
    rusage usage{};
    // A signal caught by the test process can interrupt the wait; the loop goes back to waiting,
    // so the child is still reaped and its status read.
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    if (WIFEXITED(status)) e.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    e.maxRssKb = usage.ru_maxrss;
    // Read after the program has ended, so the capture is complete.
    e.out = Captured(outFd_);
    e.err = Captured(errFd_);
    return e;
  }

 private:
  // The program's stdout shares one file offset with this descriptor, and that offset stands at
  // the end of what was written. pread with its own position starts at 0 regardless.
  static std::string Captured(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd, buf, sizeof buf, at)) > 0; at += n) s.append(buf, n);
    return s;
  }

  // Above 0 while the program is unreaped, 0 once Wait has reaped it, -1 if the fork failed.
  pid_t pid_ = -1;
  int inFd_ = -1, outFd_ = -1, errFd_ = -1;
};

// Runs a program that needs no feeding. With pipeIn set, its input would be an empty pipe.
Ended Start(const Launch& l) { return Process(l).Wait(); }

// Runs the program inside the scratch folder, so cases can name files without a path and compare
// whole messages, and Files() shows everything a run left there.
class Field : public ScratchFolder {
 protected:
  // Runs to completion with /dev/null as input, no limits and no ignored signals; cases that need
  // more fill in a Launch themselves.
  Ended Tool(std::vector<std::string> args) {
    Launch l;
    l.args = std::move(args);
    l.cwd = dir_;
    return Start(l);
  }

  // clip.y4m (8x6, three frames) and what `convert` makes of it as raw RGB565.
  std::string MakeClip() {
    WriteAll(Path("clip.y4m"), Y4m(8, 6, 3));
    std::ostringstream out, err;
    const std::string expected = Path(".expected");
    // The expected bytes come from the tool's code linked into the tests, called in this process,
    // not from the program under test. They are 3 * 8 * 6 * 2 = 288 bytes.
    EXPECT_EQ(yuv565::tool::RunTool({"convert", Path("clip.y4m"), expected, "--quiet"}, out, err,
                                    false),
              0)
        << err.str();
    std::string bytes = ReadAll(expected);
    // Removed at once, since Files() lists hidden names and many cases expect the clip alone.
    unlink(expected.c_str());
    return bytes;
  }

};

// ---------------------------------------------------------------------------------------------
// Outputs

TEST_F(Field, ReplacedFileKeepsItsModeAndNoTemporaryFileIsSeen) {
  const std::string expected = MakeClip();
  // None of these is the 0644 a new file gets under the usual umask of 022, so a mode that was not
  // carried over would show.
  for (mode_t mode : {0600, 0640, 0604}) {
    WriteAll(Path("out.rgb565"), "old contents");
    chmod(Path("out.rgb565").c_str(), mode);
    const Ended e = Tool({"convert", "clip.y4m", "out.rgb565"});
    ASSERT_EQ(e.status, 0) << e.err;
    struct stat st {};
    ASSERT_EQ(stat(Path("out.rgb565").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(ReadAll(Path("out.rgb565")), expected);
    // Hidden names are listed too, so a leftover temporary file fails this.
    EXPECT_EQ(Files(), (std::vector<std::string>{"clip.y4m", "out.rgb565"}));
  }
}

TEST_F(Field, SymbolicLinkIsFollowedAndKept) {
  const std::string expected = MakeClip();
  mkdir(Path("sub").c_str(), 0777);
  // The link's target is relative to the folder the link is in, and lies in another folder than
  // the link itself.
  WriteAll(Path("sub/target.rgb565"), "old");
  ASSERT_EQ(symlink("sub/target.rgb565", Path("link.rgb565").c_str()), 0);
  const Ended e = Tool({"convert", "clip.y4m", "link.rgb565"});
  ASSERT_EQ(e.status, 0) << e.err;
  struct stat st {};
  ASSERT_EQ(lstat(Path("link.rgb565").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadAll(Path("sub/target.rgb565")), expected);
  // Nothing may be left beside the target either, where a replacement would be prepared.
  EXPECT_EQ(Files("sub"), std::vector<std::string>{"target.rgb565"});
}

TEST_F(Field, HardLinkedFileIsRewrittenForEveryName) {
  const std::string expected = MakeClip();
  WriteAll(Path("out.rgb565"), "old");
  ASSERT_EQ(link(Path("out.rgb565").c_str(), Path("other.rgb565").c_str()), 0);
  const Ended e = Tool({"convert", "clip.y4m", "out.rgb565"});
  ASSERT_EQ(e.status, 0) << e.err;
  struct stat a {}, b {};
  stat(Path("out.rgb565").c_str(), &a);
  stat(Path("other.rgb565").c_str(), &b);
  // One inode under both names shows that the file was written in place. Renaming a new file over
  // out.rgb565 would have left other.rgb565 with the old contents.
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(ReadAll(Path("other.rgb565")), expected);
}

TEST_F(Field, ReadOnlyFileAndNoClobberAreRefused) {
  MakeClip();
  WriteAll(Path("ro.rgb565"), "keep");
  chmod(Path("ro.rgb565").c_str(), 0444);
  Ended e = Tool({"convert", "clip.y4m", "ro.rgb565"});
  EXPECT_EQ(e.status, 1);
  // This wording is the tool's own, not the system's "Permission denied", so the refusal does not
  // rest on a failed open.
  EXPECT_NE(e.err.find("ro.rgb565: is read-only"), std::string::npos) << e.err;
  EXPECT_EQ(ReadAll(Path("ro.rgb565")), "keep");
  WriteAll(Path("old.rgb565"), "keep");
  for (const char* flag : {"-n", "--no-clobber"}) {
    e = Tool({"convert", flag, "clip.y4m", "old.rgb565"});
    EXPECT_EQ(e.status, 1) << flag;
    EXPECT_NE(e.err.find("old.rgb565: exists"), std::string::npos) << e.err;
    EXPECT_EQ(ReadAll(Path("old.rgb565")), "keep");
  }
  // With a free name the option changes nothing.
  e = Tool({"convert", "-n", "clip.y4m", "new.rgb565"});
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip.y4m", "new.rgb565", "old.rgb565",
                                               "ro.rgb565"}));
}

TEST_F(Field, OutputNamesUpToTheLongestFileNameWork) {
  MakeClip();
  // Linux file systems commonly allow 255 bytes in a name. A temporary name made by adding to the
  // output's name would fail for the lengths close to that; ".rgb565" takes 7 of the bytes.
  for (size_t length : {249, 250, 252, 255}) {
    const std::string name = std::string(length - 7, 'n') + ".rgb565";
    const Ended e = Tool({"convert", "clip.y4m", name, "--quiet"});
    EXPECT_EQ(e.status, 0) << length << ": " << e.err;
    EXPECT_EQ(access(Path(name).c_str(), F_OK), 0) << length;
    unlink(Path(name).c_str());
  }
}

TEST_F(Field, OutputThatIsTheInputIsRefused) {
  MakeClip();
  ASSERT_EQ(Tool({"convert", "clip.y4m", "pic.rgb565", "--quiet"}).status, 0);
  // Opening the output for writing before noticing that it is the input would empty the file, so
  // its bytes are compared after the refusal.
  const std::string before = ReadAll(Path("pic.rgb565"));
  const Ended e = Tool({"rotate", "pic.rgb565", "pic.rgb565", "--size", "8x6", "--rotate", "90"});
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("is the input"), std::string::npos) << e.err;
  EXPECT_EQ(ReadAll(Path("pic.rgb565")), before);
}

// "-" and /dev/stdout are the descriptor itself: a file behind it is written, nothing is made
// in the working folder, and no file named "-" appears.
TEST_F(Field, StandardOutputNamesWriteTheDescriptor) {
  const std::string expected = MakeClip();
  // The capture lies outside the scratch folder, so Files() shows only what the program itself
  // made there.
  char other[] = "/tmp/yuv565-field-stdout-XXXXXX";
  ASSERT_NE(mkdtemp(other), nullptr);
  const std::string capture = std::string(other) + "/out";
  for (const char* name : {"-", "/dev/stdout", "/dev/fd/1"}) {
    Launch l;
    l.args = {"convert", "clip.y4m", name};
    l.cwd = dir_;
    // Opened with O_TRUNC for each name, so the bytes compared come from this round.
    l.stdoutPath = capture;
    const Ended e = Start(l);
    EXPECT_EQ(e.status, 0) << name << ": " << e.err;
    EXPECT_EQ(ReadAll(capture), expected) << name;
    struct stat st {};
    ASSERT_EQ(stat(capture.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(Files(), std::vector<std::string>{"clip.y4m"}) << name;
  }
  // Through a pipe as well (the captured stdout here is a memory file; a pipe reads the same).
  Launch l;
  l.args = {"convert", "clip.y4m", "-", "--quiet"};
  l.cwd = dir_;
  const Ended e = Start(l);
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out, expected);
  // With --quiet not even the status line is printed.
  EXPECT_EQ(e.err, "");
  // TearDown removes dir_ alone, so this folder is removed here.
  RemoveTree(other);
}

TEST_F(Field, FifoOutputIsWrittenForItsReader) {
  const std::string expected = MakeClip();
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  // The reader's end is open before the program starts, so no byte can go to a FIFO nobody
  // reads; a writer of our own keeps the reader from waiting on a program that never opens the
  // FIFO, and closed when the program has ended, it lets the reader see the end.
  const int readEnd = open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(readEnd, 0);
  // Opening a FIFO for writing waits for a reader; the one opened above lets this return at once.
  const int holder = open(Path("fifo").c_str(), O_WRONLY);
  ASSERT_GE(holder, 0);
  // The read end was opened without waiting; now its reads must wait, or the thread would take
  // "nothing there yet" for the end and stop.
  ASSERT_EQ(fcntl(readEnd, F_SETFL, 0), 0);
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(readEnd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  });
  const Ended e = Tool({"convert", "clip.y4m", "fifo"});
  // Before the join: while a writer is open, the reader's last read does not return 0 and the join
  // would wait forever.
  close(holder);
  reader.join();
  close(readEnd);
  // `got` belongs to the reader thread until the join above, so it is compared after it.
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(got, expected);
  struct stat st {};
  ASSERT_EQ(lstat(Path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Field, SocketOutputIsConnectedTo) {
  const std::string expected = MakeClip();
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = Path("sock");
  // A socket address holds a short path, 108 bytes on Linux. The strict comparison leaves room for
  // the terminating zero copied below.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // From here a connection is queued even if the server thread has not reached accept yet.
  ASSERT_EQ(listen(listener, 1), 0);
  std::string got;
  std::thread server([&] {
    const int c = accept(listener, nullptr, nullptr);
    if (c < 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = read(c, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(c);
  });
  const Ended e = Tool({"convert", "clip.y4m", "sock"});
  shutdown(listener, SHUT_RDWR);  // wakes the server if the program never connected
  server.join();
  close(listener);
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(got, expected);
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// Device nodes are written, never replaced. Made in a private mount namespace on a tmpfs of
// its own, so the machine's /dev is not touched; needs root (CAP_SYS_ADMIN and CAP_MKNOD).
TEST_F(Field, DeviceNodesAreWrittenNotReplaced) {
  MakeClip();
  // The mount namespace is changed in a child, so the test process keeps its own. A failed
  // expectation in the child would not reach this process's results, so the child reports by exit
  // status, with 77 for a system that does not permit the setup.
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0) _exit(77);
    // Makes every mount private before the new one is added; where mounts are shared, the tmpfs
    // would otherwise appear in the machine's namespace as well.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    const std::string dev = Path("dev");
    mkdir(dev.c_str(), 0755);
    if (mount("tmpfs", dev.c_str(), "tmpfs", 0, "size=1m") != 0) _exit(77);
    if (mknod((dev + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod((dev + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
      _exit(77);
    }
    Ended e = Tool({"convert", "clip.y4m", "dev/null"});
    if (e.status != 0) _exit(10);
    // A full device: the write fails with the system's reason, PNG output included.
    for (const char* container : {"raw", "png"}) {
      e = Tool({"convert", "clip.y4m", "dev/full", "--container", container});
      if (e.status != 1 || e.err.find("No space left on device") == std::string::npos) _exit(11);
    }
    for (const char* node : {"null", "full"}) {
      struct stat st {};
      if (lstat((dev + "/" + node).c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) _exit(12);
    }
    if (Files("dev") != std::vector<std::string>{"full", "null"}) _exit(13);
    // _exit also keeps the child from running the fixture's TearDown, which would remove the
    // folder the parent still uses. The tmpfs goes away with the namespace.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace (needs root)";
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: /dev/null refused; 11: /dev/full gave no reason; 12: a node was replaced; "
         "13: a file was left beside the nodes";
}

// ---------------------------------------------------------------------------------------------
// Inputs

TEST_F(Field, StandardInputAndFifosAreRead) {
  const std::string expected = MakeClip();
  const std::string y4m = ReadAll(Path("clip.y4m"));
  // The 6 is the length of "FRAME\n".
  const size_t frame0 = y4m.find('\n') + 1 + 6;  // after the header and a FRAME line
  // The first two frames without their FRAME lines: 72 bytes at frame0, then 72 more after the
  // next 6-byte line.
  const std::string raw = y4m.substr(frame0, 72) + y4m.substr(frame0 + 72 + 6, 72);
  struct Source {
    const char* name;
    std::string bytes;
    std::vector<std::string> extra;
    std::string expected;
  };
  // The raw case holds two frames, so its output is the first 2 * 8 * 6 * 2 = 192 bytes of the
  // clip's.
  const Source sources[] = {
      {"y4m", y4m, {}, expected},
      {"raw", raw, {"--size", "8x6"}, expected.substr(0, 2 * 8 * 6 * 2)},
  };
  for (const Source& s : sources) {
    Launch l;
    l.args = {"convert", "-", "out.rgb565"};
    l.args.insert(l.args.end(), s.extra.begin(), s.extra.end());
    l.cwd = dir_;
    l.pipeIn = true;
    Process p(l);
    p.Feed(s.bytes);
    Ended e = p.Wait();
    EXPECT_EQ(e.status, 0) << s.name << ": " << e.err;
    EXPECT_EQ(ReadAll(Path("out.rgb565")), s.expected) << s.name;

    ASSERT_EQ(mkfifo(Path("in.fifo").c_str(), 0644), 0);
    // Opening a FIFO for writing waits until the program opens it for reading, so the writer needs
    // a thread of its own.
    std::thread writer([&] { WriteAll(Path("in.fifo"), s.bytes); });
    std::vector<std::string> args = {"convert", "in.fifo", "fifo.rgb565"};
    args.insert(args.end(), s.extra.begin(), s.extra.end());
    e = Tool(args);
    writer.join();
    EXPECT_EQ(e.status, 0) << s.name << ": " << e.err;
    EXPECT_EQ(ReadAll(Path("fifo.rgb565")), s.expected) << s.name;
    // The next source makes the FIFO again, and mkfifo fails on a name that exists.
    unlink(Path("in.fifo").c_str());
  }
}

TEST_F(Field, PipeThatEndsInsideAFrameIsTruncated) {
  Launch l;
  l.args = {"convert", "-", "out.rgb565", "--size", "8x6"};
  l.cwd = dir_;
  l.pipeIn = true;
  Process p(l);
  // One whole 8x6 frame of 72 bytes and 30 bytes of the next, which the message calls frame 1
  // because it counts from 0.
  p.Feed(std::string(72 + 30, '\x20'));
  const Ended e = p.Wait();
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "yuv565: standard input: frame 1 is truncated: 30 of 72 bytes\n");
  // The first frame was complete, yet no output may remain of it.
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(Field, PngOnStandardInputIsKnownByItsSignature) {
  MakeClip();
  ASSERT_EQ(Tool({"convert", "clip.y4m", "p.png", "--quiet"}).status, 0);
  // The same picture read by name is the reference; through the pipe there is no name to tell its
  // kind from.
  ASSERT_EQ(Tool({"rotate", "p.png", "a.rgb565", "--rotate", "90", "--quiet"}).status, 0);
  Launch l;
  l.args = {"rotate", "-", "b.rgb565", "--rotate", "90"};
  l.cwd = dir_;
  l.pipeIn = true;
  Process p(l);
  p.Feed(ReadAll(Path("p.png")));
  const Ended e = p.Wait();
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(ReadAll(Path("b.rgb565")), ReadAll(Path("a.rgb565")));
}

// A PNG turned by 90 degrees into a PNG holds its RGB565 picture, the turned canvas and a few
// rows: no RGB24 copy of either.
TEST_F(Field, PngTurnHoldsTwoRgb565PicturesAndAFewRows) {
#ifdef YUV565_UNDER_ASAN
  GTEST_SKIP() << "resident memory is not the program's own under AddressSanitizer";
#endif
  constexpr uint32_t kW = 3000, kH = 2000;
  {
    // The picture is produced row by row, so this process does not hold it whole when it forks the
    // program whose peak is measured.
    yuv565::tool::OutputFile out(Path("big.png"), false);
    yuv565::tool::WritePng(out, kW, kH, [](uint32_t y, uint8_t* rgb) {
      for (uint32_t x = 0; x < kW; ++x) {
        rgb[3 * x] = static_cast<uint8_t>(x);
        rgb[3 * x + 1] = static_cast<uint8_t>(y);
        rgb[3 * x + 2] = static_cast<uint8_t>(x ^ y);
      }
    });
    out.Commit();
  }
  const Ended e = Tool({"rotate", "big.png", "turned.png", "--rotate", "90"});
  ASSERT_EQ(e.status, 0) << e.err;
  // 3000 * 2000 * 2 / 1024 = 11718 KB.
  const long pictureKb = long{kW} * kH * 2 / 1024;
  // The limit is 2 * 11718 + 12288 = 35724 KB. An RGB24 copy takes 17578 KB, more than the 12288
  // KB allowed beside the two pictures, so a single one would break it.
  EXPECT_LT(e.maxRssKb, 2 * pictureKb + 12 * 1024) << "a picture is " << pictureKb << " KB";
  std::printf("peak %ld KB for two pictures of %ld KB\n", e.maxRssKb, pictureKb);
}

// rotate-convert keeps only the rows of its window, whatever the frame's size.
TEST_F(Field, RotateConvertHoldsOnlyTheWindowRows) {
#ifdef YUV565_UNDER_ASAN
  GTEST_SKIP() << "resident memory is not the program's own under AddressSanitizer";
#endif
  constexpr uint32_t kW = 4000, kH = 3000;
  {
    // Freed before the program starts: a forked child's peak counts the pages it inherits.
    std::string y4m = "YUV4MPEG2 W4000 H3000 F25:1 C420jpeg\nFRAME\n";
    // Adds 4000 * 3000 * 3 / 2 = 18000000 bytes, one 4:2:0 frame.
    y4m.resize(y4m.size() + size_t{kW} * kH * 3 / 2, '\x60');
    WriteAll(Path("big.y4m"), y4m);
  }
  // The window starts on an odd row, so its two rows, 1001 and 1002, take their chroma from two
  // different chroma rows.
  const Ended e = Tool({"rotate-convert", "big.y4m", "o.rgb565", "--window", "0,1001,2,2"});
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(ReadAll(Path("o.rgb565")).size(), 8u);
  // The limit, 11718 KB, is the size of the luma plane alone, so even that cannot be held whole.
  EXPECT_LT(e.maxRssKb, long{kW} * kH / 1024) << "a frame is " << kW * kH * 3 / 2048 << " KB";
  std::printf("peak %ld KB for a frame of %u KB\n", e.maxRssKb, kW * kH * 3 / 2048);
}

// ---------------------------------------------------------------------------------------------
// Signals

class IgnoredSignal : public Field, public testing::WithParamInterface<int> {};

// A signal the parent ignores (nohup: SIGHUP; a script's background job: SIGINT and SIGQUIT)
// stays ignored: the run goes on and completes.
TEST_P(IgnoredSignal, DoesNotEndTheRun) {
  const std::string y4m = Y4m(8, 6, 2);
  Launch l;
  l.args = {"convert", "-", "out.rgb565"};
  l.cwd = dir_;
  l.pipeIn = true;
  l.ignored = {GetParam()};
  Process p(l);
  // The stream header and FRAME line take 37 bytes, so 63 of the first frame's 72 bytes arrive and
  // the program is left waiting in the middle of a frame.
  p.Feed(y4m.substr(0, 100));
  // Gives the program time to start and set up its signal handling; a signal sent earlier would
  // test less.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  p.Signal(GetParam());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  p.Feed(y4m.substr(100));
  const Ended e = p.Wait();
  EXPECT_EQ(e.signal, 0);
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(ReadAll(Path("out.rgb565")).size(), 2u * 8 * 6 * 2);
}

INSTANTIATE_TEST_SUITE_P(Parent, IgnoredSignal, testing::Values(SIGHUP, SIGINT, SIGQUIT),
                         [](const testing::TestParamInfo<int>& p) {
                           // Gives "HUP" for SIGHUP: test names may hold letters and digits, and
                           // this glibc function returns the name without its prefix.
                           return std::string(sigabbrev_np(p.param));
                         });

class EndingSignal : public Field, public testing::WithParamInterface<int> {};

// A signal in the middle of a write ends the run as the signal does, and leaves no file: not
// the output, not a hidden temporary one.
TEST_P(EndingSignal, LeavesNoFile) {
  Launch l;
  l.args = {"convert", "-", "out.rgb565"};
  l.cwd = dir_;
  l.pipeIn = true;
  Process p(l);
  // One whole frame, with the pipe left open: the program has output under way and waits for more
  // input when the signal comes.
  p.Feed(Y4m(8, 6, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  p.Signal(GetParam());
  const Ended e = p.Wait();
  // The program must be seen to die of the signal itself, not to exit with a status of its own, so
  // that a calling shell can tell.
  EXPECT_EQ(e.signal, GetParam()) << e.err;
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

// No handler can run for SIGKILL. That case holds because an output without a name vanishes with
// its process, so it needs a /tmp that supports O_TMPFILE.
INSTANTIATE_TEST_SUITE_P(Mid, EndingSignal,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM,
                                         SIGXFSZ, SIGKILL),
                         [](const testing::TestParamInfo<int>& p) {
                           return std::string(sigabbrev_np(p.param));
                         });

// show --loop plays until a signal ends it; the panel file then holds a whole frame of the
// clip, one that rotate-convert makes.
TEST_F(Field, ShowLoopsUntilInterruptedAndThePanelHoldsAFrame) {
  MakeClip();
  ASSERT_EQ(Tool({"rotate-convert", "clip.y4m", "frames.rgb565", "--quiet"}).status, 0);
  const std::string frames = ReadAll(Path("frames.rgb565"));
  Launch l;
  l.args = {"show", "clip.y4m", "panel", "--geometry", "8x6", "--fps", "200", "--loop"};
  l.cwd = dir_;
  Process p(l);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // about ten times round
  p.Signal(SIGINT);
  const Ended e = p.Wait();
  EXPECT_EQ(e.signal, SIGINT) << e.err;
  const std::string panel = ReadAll(Path("panel"));
  ASSERT_EQ(panel.size(), 96u);
  bool found = false;
  // Which of the three frames is on the panel depends on when the signal came, so any of them will
  // do; a mix of two matches none.
  for (size_t f = 0; f < 3; ++f) found = found || frames.compare(f * 96, 96, panel) == 0;
  EXPECT_TRUE(found);
}

// Where a file system has no O_TMPFILE the output is a named hidden file until complete; the
// signal handlers remove it.
TEST_F(Field, NamedTemporaryFileIsRemovedOnSignals) {
  for (int sig : {SIGTERM, SIGINT, SIGXFSZ}) {
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    // A fork without exec: named temporary files are switched on by a call, not an option, and
    // here the switch and the handlers stay in the child.
    const pid_t child = fork();
    if (child == 0) {
      dup2(in[0], 0);
      // Otherwise the child would hold its own input open.
      close(in[1]);
      yuv565::tool::UseNamedTemporaryFiles(true);
      yuv565::tool::RemoveTemporaryFileOnSignals();
      std::ostringstream out, err;
      _exit(yuv565::tool::RunTool({"convert", "-", Path("out.rgb565")}, out, err, false));
    }
    close(in[0]);
    const std::string y4m = Y4m(8, 6, 1);
    ASSERT_EQ(write(in[1], y4m.data(), y4m.size()), static_cast<ssize_t>(y4m.size()));
    bool seen = false;
    // Looks for the hidden file every 2 ms for up to about a second, so the signal is sent once
    // there is a file to remove.
    for (int i = 0; i < 500 && !seen; ++i) {
      for (const std::string& n : Files()) seen = seen || n.rfind(".yuv565-", 0) == 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An expectation, not an assertion, so that the child is still killed and reaped when no file
    // was seen.
    EXPECT_TRUE(seen) << "no named temporary file was made";
    kill(child, sig);
    int status = 0;
    waitpid(child, &status, 0);
    // Closed after the child has ended; closing it earlier would let the run finish normally and
    // race with the signal.
    close(in[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sigabbrev_np(sig);
    EXPECT_EQ(Files(), std::vector<std::string>{}) << sigabbrev_np(sig);
  }
}

TEST_F(Field, NamedTemporaryFilesCommitLikeUnnamedOnes) {
  const std::string expected = MakeClip();
  yuv565::tool::UseNamedTemporaryFiles(true);
  WriteAll(Path("out.rgb565"), "old");
  chmod(Path("out.rgb565").c_str(), 0600);
  std::ostringstream out, err;
  const int replaced =
      yuv565::tool::RunTool({"convert", Path("clip.y4m"), Path("out.rgb565")}, out, err, false);
  const int refused = yuv565::tool::RunTool(
      {"convert", "-n", Path("clip.y4m"), Path("out.rgb565")}, out, err, false);
  // The clip has three frames, so asking for frame 9 fails and x.png must not appear.
  const int failed = yuv565::tool::RunTool(
      {"convert", Path("clip.y4m"), Path("x.png"), "--frame", "9"}, out, err, false);
  // The switch holds for the whole process, so it is set back before any check, and no assertion
  // stands between that could leave it on for later tests.
  yuv565::tool::UseNamedTemporaryFiles(false);
  EXPECT_EQ(replaced, 0) << err.str();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ReadAll(Path("out.rgb565")), expected);
  struct stat st {};
  stat(Path("out.rgb565").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip.y4m", "out.rgb565"}));
}

// ---------------------------------------------------------------------------------------------
// Exit statuses and messages

struct StdoutCase {
  const char* name;
  std::vector<std::string> args;
  bool closed;  // stdout closed; else /dev/full
};

class FailedStdout : public Field, public testing::WithParamInterface<StdoutCase> {};

TEST_P(FailedStdout, IsAFault) {
  MakeClip();
  Launch l;
  l.args = GetParam().args;
  l.cwd = dir_;
  l.closeStdout = GetParam().closed;
  // Each write to /dev/full fails with "No space left on device".
  if (!GetParam().closed) l.stdoutPath = "/dev/full";
  const Ended e = Start(l);
  EXPECT_EQ(e.status, 1) << e.err;
  EXPECT_NE(e.err.find("yuv565: standard output: write error: "), std::string::npos) << e.err;
  // The reason must be the system's own: a closed descriptor gives another error than a full
  // device.
  EXPECT_NE(e.err.find(GetParam().closed ? "Bad file descriptor" : "No space left on device"),
            std::string::npos)
      << e.err;
}

// Reports, help, version and picture data are each covered, since a lost report must fail the run
// as lost data does.
INSTANTIATE_TEST_SUITE_P(
    Reports, FailedStdout,
    testing::Values(StdoutCase{"InfoFull", {"info", "clip.y4m"}, false},
                    StdoutCase{"InfoClosed", {"info", "clip.y4m"}, true},
                    StdoutCase{"HelpFull", {"--help"}, false},
                    StdoutCase{"CommandHelpClosed", {"convert", "-h"}, true},
                    StdoutCase{"VersionFull", {"--version"}, false},
                    StdoutCase{"DataFull", {"convert", "clip.y4m", "-"}, false},
                    StdoutCase{"DataClosed", {"convert", "clip.y4m", "-"}, true}),
    [](const testing::TestParamInfo<StdoutCase>& p) { return p.param.name; });

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  // 2 when the command line is at fault, 1 when a file is.
  int status;
  // A part of the expected message, enough to show which check refused.
  const char* says;
};

class Refused : public Field, public testing::WithParamInterface<Refusal> {};

// One line, the exit status that says whose fault it is, and no output left behind.
TEST_P(Refused, WithOneLineAndNoOutput) {
  MakeClip();
  WriteAll(Path("w1h1.y4m"), Y4m(1, 1, 1));
  WriteAll(Path("w2h1.y4m"), Y4m(2, 1, 1));
  // Ten bytes, a picture of one column and five rows at 2 bytes a pixel.
  WriteAll(Path("tall.rgb565"), std::string(2 * 5, '\x11'));
  WriteAll(Path("cam.raw"), std::string(72, '\x40'));
  ASSERT_EQ(Tool({"convert", "clip.y4m", "p.png", "--quiet"}).status, 0);
  // Taken after all inputs are made, so any difference later is something the refused run left or
  // removed.
  const std::vector<std::string> before = Files();
  const Ended e = Tool(GetParam().args);
  EXPECT_EQ(e.status, GetParam().status) << e.err;
  EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
  EXPECT_NE(e.err.find(GetParam().says), std::string::npos) << e.err;
  EXPECT_EQ(e.out, "");
  EXPECT_EQ(Files(), before);
}

// In the cases with a missing input, a message about the output shows that its name was checked
// first. The two canvas cases differ in the room left on 8 columns: none at column 8, a single one
// at column 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(
        // An output named as another kind, refused before the (missing) input is looked at.
        Refusal{"ConvertToY4m", {"convert", "missing.y4m", "out.y4m"}, 2, "out.y4m is named as a Y4M"},
        Refusal{"ConvertToYuv", {"convert", "missing.y4m", "out.yuv"}, 2, "named as raw YUV"},
        Refusal{"ConvertToJpeg", {"convert", "missing.y4m", "out.jpg"}, 2, "out.jpg is named as"},
        Refusal{"ConvertOntoItself", {"convert", "clip.y4m", "clip.y4m"}, 2, "named as a Y4M"},
        Refusal{"ScaleToPng", {"scale", "missing.y4m", "o.png", "--to", "4x4"}, 2, "o.png is named as a PNG"},
        Refusal{"ScaleToRgb565", {"scale", "missing.y4m", "o.rgb565", "--to", "4x4"}, 2, "named as raw RGB565"},
        Refusal{"RotateToRgb24", {"rotate", "missing.png", "o.rgb"}, 2, "named as raw RGB24"},
        Refusal{"RotateConvertToY4m", {"rotate-convert", "missing.y4m", "o.y4m"}, 2, "named as a Y4M"},
        Refusal{"EncodeToPng", {"encode", "missing.png", "o.png"}, 2, "named as a PNG"},
        Refusal{"ContainerDisagrees", {"convert", "missing.y4m", "o.png", "--container", "raw"}, 2, "disagrees"},
        Refusal{"InputNamedAsRgb", {"convert", "p.png", "o.rgb565"}, 2, "input p.png is named as a PNG"},
        // Inputs too small for the command: the file's fault, named.
        Refusal{"ScaleOnePixel", {"scale", "w1h1.y4m", "o.y4m", "--to", "8x8"}, 1, "yuv565: w1h1.y4m: the frame holds less than 2x2"},
        Refusal{"ScaleCropOff", {"scale", "clip.y4m", "o.y4m", "--to", "8x8", "--crop", "7,0,4,4"}, 1, "yuv565: clip.y4m: the crop 7,0,4,4"},
        Refusal{"ScaleRgb565OneColumn", {"scale-rgb565", "tall.rgb565", "o.rgb565", "--size", "1x5", "--to", "4x4"}, 1, "yuv565: tall.rgb565: the picture holds less"},
        Refusal{"RotateConvertOnePixel", {"rotate-convert", "w1h1.y4m", "o.rgb565"}, 1, "yuv565: w1h1.y4m: the frame holds no 2x2"},
        Refusal{"RotateWindowOutside", {"rotate", "p.png", "o.png", "--window", "8,0,2,2"}, 1, "yuv565: p.png: the window 8,0,2,2 lies outside"},
        Refusal{"InfoOneRow", {"info", "w2h1.y4m"}, 1, "yuv565: w2h1.y4m: 2x1 yuv420p has no whole"},
        // Options that would be ignored, or given twice.
        Refusal{"SwapWithPngs", {"rotate", "p.png", "o.png", "--swap-bytes"}, 2, "--swap-bytes is for raw RGB565"},
        Refusal{"SwapWithPngsScale", {"scale-rgb565", "p.png", "o.png", "--to", "4x4", "--swap-bytes"}, 2, "--swap-bytes"},
        Refusal{"SwapEncodePng", {"encode", "p.png", "o.y4m", "--swap-bytes"}, 2, "--swap-bytes"},
        Refusal{"RepeatedRotate", {"rotate", "p.png", "o.png", "--rotate", "90", "--rotate", "180"}, 2, "--rotate is given twice"},
        Refusal{"RepeatedInline", {"convert", "clip.y4m", "o.png", "--frame=1", "--frame", "2"}, 2, "--frame is given twice"},
        Refusal{"UnknownShort", {"convert", "-x", "clip.y4m", "o.png"}, 2, "unknown option -x"},
        // A window placed off the canvas.
        Refusal{"RotateOffCanvas", {"rotate", "p.png", "o.png", "--canvas", "8x8", "--at", "8,0"}, 2, "no room on the 8x8 canvas"},
        Refusal{"RotateConvertOneColumnLeft", {"rotate-convert", "clip.y4m", "o.png", "--canvas", "8x8", "--at", "7,0"}, 2, "no room"},
        // info reads raw files as the other commands do.
        Refusal{"InfoPngWithSize", {"info", "p.png", "--size", "8x6"}, 2, "--size is for raw input"},
        Refusal{"InfoPngWithLayout", {"info", "p.png", "--layout", "yuv422p"}, 2, "--layout is for raw YUV"}),
    [](const testing::TestParamInfo<Refusal>& p) { return p.param.name; });

TEST_F(Field, InfoReadsRawFilesAsConvertDoes) {
  // Two 4:2:0 frames of 8x6, 144 bytes. The same bytes are read as RGB565 below.
  WriteAll(Path("cam.raw"), std::string(72 * 2, '\x40'));
  Ended e = Tool({"info", "cam.raw", "--size", "8x6"});
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out, "cam.raw: raw yuv420p 8x6, 2 frames of 72 bytes\n");
  // An 8x6 RGB565 picture takes 96 bytes, and 144 is one and a half of them.
  e = Tool({"info", "cam.raw", "--size", "8x6", "--layout", "rgb565"});
  EXPECT_EQ(e.status, 1);  // 144 bytes are not whole 8x6 RGB565 pictures
  // At 6x4 a picture takes 48 bytes, so the file holds exactly three.
  e = Tool({"info", "cam.raw", "--size", "6x4", "--layout", "rgb565"});
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out, "cam.raw: raw RGB565 6x4, 3 pictures\n");
}

TEST_F(Field, StatusLinesGoToStderrAndNamesAreEscaped) {
  MakeClip();
  Ended e = Tool({"convert", "clip.y4m", "o.rgb565"});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.out, "");
  EXPECT_EQ(e.err,
            "wrote o.rgb565: 3 frames, 8x6 yuv420p to RGB565 (dithered, BT.601, full range)\n");
  // A newline, an escape character and a backslash in a name. Printed as they are, the first would
  // split the one-line message and the second could drive the terminal; the backslash is doubled
  // so that escapes stay unambiguous.
  e = Tool({"convert", "a\nb\x1b[31m\\.y4m", "o.rgb565"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "yuv565: a\\nb\\x1b[31m\\\\.y4m: cannot open: No such file or directory\n");
  e = Tool({"convert", "clip.y4m", "caf\xc3\xa9\x9b.rgb565", "--quiet"});
  EXPECT_EQ(e.status, 0);
  // The bytes c2 9b are valid UTF-8 for a control character, so they are escaped byte by byte,
  // while the accented letter before them is printed as it is.
  e = Tool({"convert", "clip.y4m", "caf\xc3\xa9\xc2\x9b.rgb565"});
  EXPECT_EQ(e.err.find("wrote caf\xc3\xa9\\xc2\\x9b.rgb565:"), 0u) << e.err;
}

// A write the system refuses (here the file-size limit, with SIGXFSZ ignored) gives the
// system's reason, PNG output included, and leaves nothing.
TEST_F(Field, RefusedWriteGivesTheSystemsReason) {
  // Noise, so the PNG too is larger than any buffer on the way to the file.
  std::string y4m = "YUV4MPEG2 W400 H320 F25:1 C420jpeg\nFRAME\n";
  // A fixed seed makes the same noise in each run. Bits 23 to 30 are used because the low bits of
  // such a generator repeat after short periods.
  uint32_t seed = 1;
  for (int i = 0; i < 400 * 320 * 3 / 2; ++i) {
    seed = seed * 1103515245 + 12345;
    y4m += static_cast<char>(seed >> 23);
  }
  WriteAll(Path("clip.y4m"), y4m);
  for (const char* out : {"o.png", "o.rgb565"}) {
    Launch l;
    l.args = {"convert", "clip.y4m", out};
    l.cwd = dir_;
    // The raw output would take 400 * 320 * 2 = 256000 bytes, well past this limit.
    l.fileSizeLimit = 100000;
    l.ignored = {SIGXFSZ};
    const Ended e = Start(l);
    EXPECT_EQ(e.status, 1) << out;
    EXPECT_EQ(e.err, std::string("yuv565: ") + out + ": write error: File too large\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"clip.y4m"});
  }
}

TEST_F(Field, OutOfMemoryNamesTheFile) {
#ifdef YUV565_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit set here";
#endif
  MakeClip();
  ASSERT_EQ(Tool({"convert", "clip.y4m", "p.png", "--quiet"}).status, 0);
  Launch l;
  // The canvas needs 20000 * 20000 * 2 = 800000000 bytes, the number the message must state.
  l.args = {"rotate", "p.png", "o.rgb565", "--canvas", "20000x20000"};
  l.cwd = dir_;
  // 256 MiB, room for the program but not for the canvas. Without the limit, a machine with enough
  // memory would simply make the picture.
  l.addressSpaceLimit = rlim_t{256} << 20;
  const Ended e = Start(l);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "yuv565: o.rgb565: not enough memory for a buffer of 800000000 bytes\n");
}

// ---------------------------------------------------------------------------------------------
// The demo

TEST_F(Field, DemoMakesItsParentsAndKeepsAForeignIndex) {
  WriteAll(Path("index.html"), "<p>mine</p>");
  Ended e = Tool({"demo", "."});
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("index.html: exists and is not a yuv565 demo's"), std::string::npos)
      << e.err;
  EXPECT_EQ(ReadAll(Path("index.html")), "<p>mine</p>");
  // The refusal comes before anything is written, so the foreign index is still alone.
  EXPECT_EQ(Files(), std::vector<std::string>{"index.html"});
  e = Tool({"demo", "a/b/c"});
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out, "");
  EXPECT_EQ(access(Path("a/b/c/index.html").c_str(), F_OK), 0);
  e = Tool({"demo", "a/b/c"});  // its own index is replaced
  EXPECT_EQ(e.status, 0) << e.err;
}

TEST_F(Field, DemoThatCannotFinishLeavesNothing) {
  Launch l;
  l.args = {"demo", "demo"};
  l.cwd = dir_;
  // Small enough that one of the demo's files runs into it, after the run has begun to write.
  l.fileSizeLimit = 40000;
  l.ignored = {SIGXFSZ};
  const Ended e = Start(l);
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("File too large"), std::string::npos) << e.err;
  // The demo folder itself must be gone too, not just the files in it.
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

}  // namespace
