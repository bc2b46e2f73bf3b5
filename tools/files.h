// SPDX-License-Identifier: BSD-3-Clause
// Files for the tool: the one error type it throws, names made safe to print, inputs read
// through one buffer from files, pipes and standard input, outputs that replace regular files
// atomically and write everything else straight through, and the checked allocation of
// picture buffers.
//
// What an output path does (OutputFile):
//   "-", /dev/stdout, /dev/stderr, /dev/fd/N   written to that descriptor, never replaced
//   a character or block device, a FIFO        opened and written straight through
//   a socket                                   connected to and written straight through
//   a symbolic link                            followed: its target is replaced, the link stays
//   a regular file, or no file yet             written to an unnamed file in the same folder
//                                              (O_TMPFILE; a hidden ".yuv565-XXXXXX" file where
//                                              the file system has none), flushed to disk and
//                                              linked into place when complete; a replaced
//                                              file's mode and owner are kept, a file without
//                                              write permission is refused (one with no write
//                                              bit at all even for root), and a file with
//                                              other hard links is rewritten in place from
//                                              the finished copy
//   a folder                                   refused
// With no-clobber (-n) an existing output is refused, whatever it is, but standard output.
#ifndef YUV565_TOOLS_FILES_H_
#define YUV565_TOOLS_FILES_H_

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace yuv565::tool {

// A failure reported to the user as one line, exit status 1. `what()` is "<file>: <problem>"
// when a file is named, otherwise the problem alone; it is escaped (Printable) when printed.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& problem) : std::runtime_error(problem) {}
  ToolError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem) {}
};

// A command line the tool does not accept: reported like ToolError, with exit status 2.
class UsageError : public ToolError {
 public:
  using ToolError::ToolError;
};

// `text` safe to print on one line of a terminal: control bytes, DEL, the C1 controls and bytes
// that are not UTF-8 become \n, \t, \r or \xHH, a backslash becomes \\; the rest is kept.
std::string Printable(std::string_view text);

// The system's reason for the last failed call (strerror(errno)).
std::string SystemError();

// The descriptor a name such as "-", /dev/stdout or /dev/fd/3 stands for, or -1 for any other
// name. `standard` is the descriptor of "-" (0 for an input, 1 for an output).
int DescriptorName(const std::string& path, int standard);

// The bytes of a regular file taken in their turn but read later, on any thread: what the
// input's buffer held already, and where the rest lies (InputFile::Defer, ReadDeferred).
struct PendingRead {
  std::string head;
  uint64_t offset = 0;  // of the rest in the file
  size_t bytes = 0;     // in all; 0 when nothing is pending
  std::string what;     // for messages, e.g. "frame 3"
};

// An input opened for reading: a regular file, or a stream (standard input as "-", a FIFO, a
// device) read as it comes. Every read either fills its buffer or throws naming the input.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }
  // The name for messages: the path, or "standard input".
  const std::string& name() const { return name_; }
  bool regular() const { return regular_; }     // a regular file: its size is known
  uint64_t size() const { return size_; }       // bytes in a regular file when opened
  uint64_t offset() const { return offset_; }   // bytes read so far
  uint64_t Remaining() const { return size_ > offset_ ? size_ - offset_ : 0; }
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

  // Up to `bytes` of what comes next (fewer only at the end), not consumed; at most 64 bytes.
  std::string_view Peek(size_t bytes);
  // Reads up to `bytes`; fewer only at the end of the input.
  size_t ReadSome(void* data, size_t bytes);
  // Reads exactly `bytes`; throws naming `what` when the input ends first.
  void Read(void* data, size_t bytes, const std::string& what);
  // Reads and drops exactly `bytes`.
  void Skip(uint64_t bytes, const std::string& what);
  // A regular file only: takes the next `bytes` as Read would, but leaves reading them to
  // ReadDeferred; throws as Read does when the file holds fewer.
  void Defer(size_t bytes, const std::string& what, PendingRead* pending);
  // Reads what Defer left into `data` (pending.bytes); safe on any thread while this input
  // is open, alongside its other calls. Throws naming the input when the file has shrunk.
  void ReadDeferred(const PendingRead& pending, void* data) const;
  // Whether the input has ended (nothing more to read).
  bool AtEnd();
  // Reads a line up to `limit` bytes and its newline, which is not returned. Returns false at
  // the end of the input when nothing was read; throws on a line without a newline or too long.
  bool ReadLine(std::string* line, size_t limit, const std::string& what);

  // Reads `count` items into `items`. A regular file was checked to hold them; from a stream
  // the buffer grows as data arrives, so a stated size the stream never fills costs no more
  // than twice what came. Returns false when the input ends before the first byte.
  template <class T>
  bool ReadItems(std::vector<T>& items, size_t count, const std::string& what);

 private:
  bool Fill();  // reads more into the buffer; false at the end

  std::string path_, name_;
  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  uint64_t size_ = 0;
  uint64_t offset_ = 0;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;
  bool ended_ = false;
};

// An output, written as the table at the top of this file says. Until Commit() nothing
// appears under a file's name; the destructor drops an uncommitted file. Streams get their
// bytes as they are written.
class OutputFile {
 public:
  // `input`, when given, must not be the same file as the output.
  OutputFile(const std::string& path, bool noClobber, const InputFile* input = nullptr);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& path() const { return path_; }
  // The name for messages: the path, or "standard output".
  const std::string& name() const { return name_; }
  bool streamed() const { return mode_ == Mode::kStream; }
  void Write(const void* data, size_t bytes);
  void Commit();

 private:
  enum class Mode { kStream, kUnnamed, kNamed };
  void Flush();
  void Link();

  std::string path_, name_;
  std::string target_;  // the file replaced: the path with its symbolic links followed
  std::string folder_;  // the target's folder, ending in '/' (empty for the working folder)
  std::string temp_;    // a named temporary file's path
  Mode mode_ = Mode::kStream;
  int fd_ = -1;
  bool owned_ = false;
  bool exists_ = false;    // the target exists and is replaced
  bool inPlace_ = false;   // the target has other hard links: rewritten in place at the end
  bool noClobber_ = false;
  bool committed_ = false;
  std::vector<char> buffer_;
};

// Blocks the signals that end the tool for its lifetime (a signal that comes meanwhile acts
// at the end), so that what is done in it is done whole.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

// For the program's main(): makes every signal that ends a process remove a named temporary
// output file first, installing a handler only where the signal is not ignored (a parent's
// SIG_IGN, as under nohup, is kept).
void RemoveTemporaryFileOnSignals();
// For the program's main(): opens /dev/null read-only on any of descriptors 0, 1 and 2 that is
// closed, so no file the tool opens takes their place and a write there fails as it should.
void ReserveStandardDescriptors();
// Makes outputs use named temporary files, as on a file system without O_TMPFILE; for tests.
void UseNamedTemporaryFiles(bool on);

// The most bytes one buffer may take: 4 GiB, and a quarter of the address space on a 32-bit
// machine, so that sizes computed in size_t from checked counts cannot wrap.
uint64_t MaxBufferBytes();

// `count` as a size_t, after checking that `count` items of `itemBytes` fit MaxBufferBytes();
// otherwise throws naming `file`. Call it before allocating.
size_t CheckedCount(const std::string& file, uint64_t count, uint64_t itemBytes);

// Resizes `items` to `count` items (new ones `fill`) after CheckedCount; a failed allocation
// throws naming `file`.
template <class T>
void Allocate(std::vector<T>& items, uint64_t count, const std::string& file, T fill = T()) {
  const size_t n = CheckedCount(file, count, sizeof(T));
  try {
    items.resize(n, fill);
  } catch (const std::bad_alloc&) {
    throw ToolError(file, "not enough memory for a buffer of " +
                              std::to_string(uint64_t{n} * sizeof(T)) + " bytes");
  }
}

template <class T>
bool InputFile::ReadItems(std::vector<T>& items, size_t count, const std::string& what) {
  const uint64_t bytes = uint64_t{count} * sizeof(T);
  if (regular_) {
    if (AtEnd()) return false;
    Allocate(items, count, name_);
    Read(items.data(), items.size() * sizeof(T), what);
    return true;
  }
  size_t got = 0;  // bytes
  for (;;) {
    const uint64_t want = std::min<uint64_t>(bytes, std::max<uint64_t>(uint64_t{1} << 20, 2 * got));
    if (items.size() * sizeof(T) < want) Allocate(items, want / sizeof(T), name_);
    const size_t n = ReadSome(reinterpret_cast<char*>(items.data()) + got, want - got);
    got += n;
    if (got == bytes) return true;
    if (n == 0) break;
  }
  if (got == 0) return false;
  throw ToolError(name_, what + " is truncated: " + std::to_string(got) + " of " +
                             std::to_string(bytes) + " bytes");
}

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_FILES_H_
