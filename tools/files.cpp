// SPDX-License-Identifier: BSD-3-Clause
#include "files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace yuv565::tool {
namespace {

// Gives the tool buffered input and output files, turning failed system calls into ToolErrors that
// carry the file's name. InputFile's reading methods share one buffer, and offset_ counts the
// bytes handed out; Defer sets a block aside that ReadDeferred fetches later by position.
// OutputFile writes descriptors, pipes, devices and sockets directly, but builds a regular file
// under a temporary or no name until Commit puts it in place. An output that is destroyed without
// Commit drops its temporary file. The global path and flag tell the signal handler which named
// temporary to remove, so they change only with the ending signals blocked.
constexpr size_t kInputBuffer = size_t{64} << 10;
constexpr size_t kOutputBuffer = size_t{256} << 10;

// The signals whose default action ends the process and that a handler can catch.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// The named temporary file a signal handler removes: one at a time, the tool commits its
// outputs in turn. Set while the name exists, with the signals blocked around each change.
char gTempPath[4096];
// The handler reads this before touching the path, so it is 1 only while gTempPath holds a
// complete name. The type is one that a handler may read while the program writes it.
volatile sig_atomic_t gTempActive = 0;
// When set, the OutputFile constructor passes over unnamed files and goes straight to a named
// temporary.
bool gNamedTemporaryFiles = false;

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

// A signal that arrives while blocked stays pending and is delivered after the destructor. That
// puts back the saved mask instead of unblocking everything, so these objects can be nested.
SignalsBlocked::SignalsBlocked() {
  const sigset_t set = EndingSignals();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

SignalsBlocked::~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

namespace {

void Watch(const std::string& path) {
  // A name that does not fit with its final zero is not watched. OutputFile's destructor still
  // removes that file, but the signal handler does not.
  if (path.size() >= sizeof gTempPath) return;
  // The name is copied before the flag is raised, so the flag never vouches for half a path.
  std::memcpy(gTempPath, path.c_str(), path.size() + 1);
  gTempActive = 1;
}

void Unwatch() { gTempActive = 0; }

extern "C" void RemoveTempAndEnd(int sig) {
  // A handler may call only async-signal-safe functions; unlink and raise are among them, while
  // strings and streams are not.
  if (gTempActive) unlink(gTempPath);
  raise(sig);  // the handler was reset on entry (SA_RESETHAND): this ends the process
}

// ".yuv565-" and six characters that differ from call to call: a temporary name of fixed
// length, so an output name of any allowed length still leaves room for it.
std::string TempName() {
  static uint64_t counter = 0;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The counter changes the mix even for two calls within one clock tick. A clash with a name on
  // disk is still possible, so callers create the name exclusively and try again on EEXIST.
  uint64_t v = (static_cast<uint64_t>(getpid()) << 40) ^ static_cast<uint64_t>(now.tv_nsec) ^
               (++counter * 0x9E3779B97F4A7C15u);
  v ^= v >> 29;
  v *= 0xBF58476D1CE4E5B9u;
  v ^= v >> 32;
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".yuv565-";
  for (int i = 0; i < 6; ++i, v /= 36) name += kChars[v % 36];
  return name;
}

// The path a chain of symbolic links ends at (the path itself when it is no link); the end
// need not exist.
std::string FollowLinks(const std::string& path) {
  std::string p = path;
  // The limit ends a chain that loops back on itself; the path reached by then is returned.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> target(4096);
    const ssize_t n = readlink(p.c_str(), target.data(), target.size());
    // readlink cuts a long target silently and adds no final zero. A result that fills the buffer
    // may be cut, so the link is then left unresolved.
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return p;
    const std::string t(target.data(), static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    // A relative target counts from the link's own folder: out/a.png pointing to b.png becomes
    // out/b.png. An absolute target replaces the whole path.
    p = t[0] == '/' || slash == std::string::npos ? t : p.substr(0, slash + 1) + t;
  }
  return p;
}

// An unnamed file gets its name through its entry in this folder, so without the folder it could
// be written but not linked into place.
bool ProcFdWorks() { return access("/proc/self/fd", X_OK) == 0; }

void WriteAll(int fd, const char* data, size_t bytes, const std::string& name) {
  while (bytes != 0) {
    // write may take only part of the data, so the loop goes on from where it stopped. An
    // interrupted call is simply repeated.
    const ssize_t n = write(fd, data, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 does not set errno, so a value is supplied to keep the message from quoting
      // some older error.
      if (n == 0) errno = EIO;
      throw ToolError(name, "write error: " + SystemError());
    }
    data += n;
    bytes -= static_cast<size_t>(n);
  }
}

}  // namespace

std::string SystemError() { return std::strerror(errno); }

std::string Printable(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = s[i];
    if (c >= 0x20 && c < 0x7f) {
      // Backslashes are doubled so that an escape made here cannot be mistaken for the same
      // characters in the text itself.
      if (c == '\\') out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A UTF-8 sequence is kept whole when it is well formed and not a C1 control (U+0080 to
    // U+009F, which terminals take as escapes).
    size_t len = 0;
    // The bounds for the second byte keep out what is not valid UTF-8: overlong forms after e0 and
    // f0, surrogates after ed, and values above U+10FFFF after f4.
    unsigned lo = 0x80, hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
      len = 2;
      if (c == 0xc2) lo = 0xa0;
    } else if (c >= 0xe0 && c <= 0xef) {
      len = 3;
      if (c == 0xe0) lo = 0xa0;
      if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      len = 4;
      if (c == 0xf0) lo = 0x90;
      if (c == 0xf4) hi = 0x8f;
    }
    // The length is tested before the next byte is read, so a sequence cut off at the end stays
    // within the text. On failure only one byte is escaped and the scan resumes at the next, so ff
    // becomes \xff and valid text after it survives.
    bool ok = len != 0 && i + len <= n && s[i + 1] >= lo && s[i + 1] <= hi;
    for (size_t k = 2; ok && k < len; ++k) ok = s[i + k] >= 0x80 && s[i + k] <= 0xbf;
    if (ok) {
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    ++i;
  }
  return out;
}

// Returns the descriptor a name stands for, or -1 for a name to be opened as a path. The standard
// argument is what a lone dash means: 0 for inputs and 1 for outputs.
int DescriptorName(const std::string& path, int standard) {
  if (path == "-") return standard;
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t len = std::strlen(prefix);
    // At most six digits are accepted, so the number stays at or below 999999 and cannot overflow
    // an int. A longer or missing number leaves the name to be treated as a path.
    if (path.compare(0, len, prefix) != 0 || path.size() == len || path.size() > len + 6) continue;
    int fd = 0;
    for (size_t i = len; i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9') return -1;
      fd = fd * 10 + (path[i] - '0');
    }
    return fd;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Inputs

InputFile::InputFile(const std::string& path)
    : path_(path), name_(path == "-" ? "standard input" : path), buffer_(kInputBuffer) {
  if (path.empty()) throw UsageError("yuv565", "an input name is empty");
  // A descriptor found here belongs to the caller: owned_ is not set, so it is not closed at the
  // end.
  fd_ = DescriptorName(path, 0);
  if (fd_ < 0) {
    do {
      fd_ = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw ToolError(name_, "cannot open: " + SystemError());
    owned_ = true;
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    // The reason is read before close, which may change errno. The close is done by hand because a
    // constructor that throws does not run the destructor.
    const std::string reason = SystemError();
    if (owned_) close(fd_);
    throw ToolError(name_, "cannot read: " + reason);
  }
  if (S_ISDIR(st.st_mode)) {
    if (owned_) close(fd_);
    throw ToolError(name_, "is a folder, not a file");
  }
  // OutputFile compares this pair with its target, which recognises the input even under another
  // name.
  device_ = st.st_dev;
  inode_ = st.st_ino;
  regular_ = S_ISREG(st.st_mode);
  if (regular_) {
    // A descriptor may already have been read from; count from where it stands.
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    size_ = static_cast<uint64_t>(st.st_size);
    offset_ = at > 0 ? static_cast<uint64_t>(at) : 0;
  }
}

InputFile::~InputFile() {
  if (owned_) close(fd_);
}

bool InputFile::Fill() {
  if (ended_) return false;
  // Unread bytes move to the front to make room behind them. The buffer must not be full on entry,
  // as a read of zero bytes would pass for the end of the input; callers ask only with an empty
  // buffer or, in Peek, with fewer than 64 bytes held.
  if (begin_ == end_) {
    begin_ = end_ = 0;
  } else if (begin_ != 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  for (;;) {
    const ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ToolError(name_, "read error: " + SystemError());
    if (n == 0) {
      ended_ = true;
      return false;
    }
    end_ += static_cast<size_t>(n);
    return true;
  }
}

std::string_view InputFile::Peek(size_t bytes) {
  // The view points into the buffer, so it is good only until the next call that refills it. It is
  // shorter than asked for when the input ends early, and nothing is consumed.
  bytes = std::min<size_t>(bytes, 64);
  while (end_ - begin_ < bytes && Fill()) {
  }
  return std::string_view(buffer_.data() + begin_, std::min(bytes, end_ - begin_));
}

size_t InputFile::ReadSome(void* data, size_t bytes) {
  char* out = static_cast<char*>(data);
  size_t done = 0;
  while (done < bytes) {
    if (begin_ == end_) {
      if (ended_) break;
      // With the buffer empty, a request at least as large as it is read straight into the
      // caller's memory, which saves a copy. Smaller ones go through Fill.
      if (bytes - done >= buffer_.size()) {
        const ssize_t n = read(fd_, out + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ToolError(name_, "read error: " + SystemError());
        if (n == 0) {
          ended_ = true;
          break;
        }
        done += static_cast<size_t>(n);
        continue;
      }
      if (!Fill()) break;
    }
    const size_t take = std::min(bytes - done, end_ - begin_);
    std::memcpy(out + done, buffer_.data() + begin_, take);
    begin_ += take;
    done += take;
  }
  // Counted once for both ways of reading. A result below the requested size means that the input
  // has ended.
  offset_ += done;
  return done;
}

void InputFile::Read(void* data, size_t bytes, const std::string& what) {
  const size_t got = ReadSome(data, bytes);
  if (got != bytes) {
    throw ToolError(name_, what + " is truncated: " + std::to_string(got) + " of " +
                               std::to_string(bytes) + " bytes");
  }
}

void InputFile::Skip(uint64_t bytes, const std::string& what) {
  const uint64_t total = bytes;
  while (bytes != 0) {
    // Bytes are read and dropped rather than seeked over, so this works on pipes as well.
    if (begin_ == end_ && !Fill()) {
      throw ToolError(name_, what + " is truncated: " + std::to_string(total - bytes) + " of " +
                                 std::to_string(total) + " bytes");
    }
    const size_t take = static_cast<size_t>(std::min<uint64_t>(bytes, end_ - begin_));
    begin_ += take;
    offset_ += take;
    bytes -= take;
  }
}

void InputFile::Defer(size_t bytes, const std::string& what, PendingRead* pending) {
  uint64_t available = Remaining();
  struct stat st {};
  // The file may have grown since it was opened, so its size is asked for again before the block
  // is called truncated.
  if (available < bytes && fstat(fd_, &st) == 0 && static_cast<uint64_t>(st.st_size) > size_) {
    available = static_cast<uint64_t>(st.st_size) -
                std::min<uint64_t>(offset_, static_cast<uint64_t>(st.st_size));
  }
  if (available < bytes) {
    throw ToolError(name_, what + " is truncated: " + std::to_string(available) + " of " +
                               std::to_string(bytes) + " bytes");
  }
  const size_t head = std::min(bytes, end_ - begin_);
  // Bytes already in the buffer have left the descriptor behind, so they are kept in the
  // PendingRead; only the rest is fetched later.
  pending->head.assign(buffer_.data() + begin_, head);
  begin_ += head;
  pending->bytes = bytes;
  pending->what = what;
  pending->offset = 0;
  if (bytes > head) {
    // The buffer is empty: the descriptor stands where the rest begins.
    const off_t at = lseek(fd_, static_cast<off_t>(bytes - head), SEEK_CUR);
    if (at < 0) throw ToolError(name_, "read error: " + SystemError());
    // lseek returns the position after the jump, so the start of the rest is that minus the
    // distance. For a block of 100000 bytes with 40000 buffered, the jump is 60000 and the rest
    // starts 60000 before where it lands.
    pending->offset = static_cast<uint64_t>(at) - (bytes - head);
  }
  offset_ += bytes;
}

void InputFile::ReadDeferred(const PendingRead& pending, void* data) const {
  char* out = static_cast<char*>(data);
  std::memcpy(out, pending.head.data(), pending.head.size());
  size_t done = pending.head.size();
  while (done < pending.bytes) {
    // pread takes its own position and leaves the descriptor's alone, so a deferred block can be
    // fetched while later parts of the file are being read. The target must have room for all
    // pending.bytes.
    const ssize_t n = pread(fd_, out + done, pending.bytes - done,
                            static_cast<off_t>(pending.offset + (done - pending.head.size())));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ToolError(name_, "read error: " + SystemError());
    if (n == 0) {
      throw ToolError(name_, pending.what + " is truncated: " + std::to_string(done) + " of " +
                                 std::to_string(pending.bytes) + " bytes");
    }
    done += static_cast<size_t>(n);
  }
}

// May have to read to find out, and so can wait on a pipe. Bytes found that way stay buffered for
// the next call.
bool InputFile::AtEnd() { return begin_ == end_ && !Fill(); }

bool InputFile::ReadLine(std::string* line, size_t limit, const std::string& what) {
  line->clear();
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      // False means a clean end with no bytes left. A last line without its newline is an error
      // instead.
      if (line->empty()) return false;
      throw ToolError(name_, what + " is truncated (no end of line)");
    }
    const char c = buffer_[begin_++];
    ++offset_;
    if (c == '\n') return true;
    // The limit leaves out the newline, so a line of exactly limit bytes passes. A carriage return
    // counts and is kept.
    if (line->size() >= limit) {
      throw ToolError(name_, what + " is longer than " + std::to_string(limit) + " bytes");
    }
    line->push_back(c);
  }
}

// ---------------------------------------------------------------------------------------------
// Outputs

OutputFile::OutputFile(const std::string& path, bool noClobber, const InputFile* input)
    : path_(path), name_(path == "-" ? "standard output" : path), noClobber_(noClobber) {
  if (path.empty()) throw UsageError("yuv565", "an output name is empty");
  const int descriptor = DescriptorName(path, 1);
  if (descriptor >= 0) {
    fd_ = descriptor;
    // Asks for the flags only to learn whether the descriptor is open, so a closed one is reported
    // before any work is done.
    if (fcntl(fd_, F_GETFL) < 0) throw ToolError(name_, "cannot write: " + SystemError());
    buffer_.reserve(kOutputBuffer);
    return;
  }
  struct stat st {};
  // stat follows symbolic links, so the checks below concern the file at the end of them. ENOENT
  // alone means that nothing is there yet.
  const bool there = stat(path.c_str(), &st) == 0;
  if (!there && errno != ENOENT) throw ToolError(name_, "cannot write: " + SystemError());
  if (there && noClobber) throw ToolError(name_, "exists; not overwritten (-n)");
  if (there && S_ISDIR(st.st_mode)) throw ToolError(name_, "is a folder, not a file");
  if (there && input != nullptr && st.st_dev == input->device() && st.st_ino == input->inode()) {
    throw ToolError(name_, "is the input file too; write the output to another name");
  }
  buffer_.reserve(kOutputBuffer);
  // A pipe, device or socket has to receive the bytes itself; renaming a finished file over it
  // would replace it instead.
  if (there && !S_ISREG(st.st_mode)) {
    owned_ = true;
    if (S_ISSOCK(st.st_mode)) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.size() >= sizeof address.sun_path) {
        throw ToolError(name_, "cannot connect: the socket's name is too long");
      }
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd_ < 0 || connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const std::string reason = SystemError();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        throw ToolError(name_, "cannot connect: " + reason);
      }
      return;
    }
    do {
      fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw ToolError(name_, "cannot write: " + SystemError());
    return;
  }

  // A regular file, or none yet: written aside and linked into place by Commit().
  target_ = FollowLinks(path);
  const size_t slash = target_.rfind('/');
  // The temporary goes into the target's own folder because link and rename work only within one
  // file system. The slash is kept so a name can be appended, and an empty string means the
  // current folder.
  folder_ = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  if (there) {
    exists_ = true;
    // With several hard links, a rename would leave the other names on the old contents, so Link
    // copies into the file instead.
    inPlace_ = st.st_nlink > 1;
    // A file nobody may write is kept even from root, who may write anything.
    if ((st.st_mode & 0222) == 0) throw ToolError(name_, "is read-only; not replaced");
    // Renaming over a file needs rights on the folder only, so the file's own write permission is
    // asked for here.
    if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      throw ToolError(name_, "cannot replace: " + SystemError());
    }
  }
  owned_ = true;
  if (!gNamedTemporaryFiles && ProcFdWorks()) {
    // An unnamed file disappears with its last descriptor, so even a killed process leaves nothing
    // behind. The three errors let through below mean that it is not supported here, and a named
    // temporary is used instead.
    fd_ = open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      mode_ = Mode::kUnnamed;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      throw ToolError(name_, "cannot write: " + SystemError());
    }
  }
  if (fd_ < 0) {
    for (int attempt = 0; fd_ < 0; ++attempt) {
      const std::string temp = folder_ + TempName();
      {
        // Creating the file and registering it happen as one step as far as signals go; otherwise
        // one in between would end the process with the file left behind.
        SignalsBlocked blocked;
        fd_ = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) Watch(temp);
      }
      if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
        throw ToolError(name_, "cannot write: " + SystemError());
      }
      temp_ = temp;
    }
    mode_ = Mode::kNamed;
  }
  if (exists_ && !inPlace_) {
    // Keep the replaced file's owner (where allowed) and mode; chown first, as it clears
    // the set-user-ID bits.
    if (st.st_uid != geteuid() || st.st_gid != getegid()) {
      (void)!fchown(fd_, st.st_uid, st.st_gid);
    }
    // Unlike the 0666 given to open, this mode is not reduced by the umask.
    fchmod(fd_, st.st_mode & 07777);
  }
}

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) close(fd_);
  // After a successful Commit there is nothing left to remove. An unnamed file needs no step of
  // its own, as closing it discards it.
  if (mode_ == Mode::kNamed && !committed_) {
    SignalsBlocked blocked;
    unlink(temp_.c_str());
    Unwatch();
  }
}

void OutputFile::Flush() {
  if (!buffer_.empty()) WriteAll(fd_, buffer_.data(), buffer_.size(), name_);
  buffer_.clear();
}

void OutputFile::Write(const void* data, size_t bytes) {
  const char* p = static_cast<const char*>(data);
  // What is buffered goes out first, which keeps the bytes in order. With 200 KiB held, a block of
  // 100 KiB causes a flush and is then buffered, while one of 256 KiB or more is written directly.
  if (buffer_.size() + bytes > kOutputBuffer) {
    Flush();
    if (bytes >= kOutputBuffer) {
      WriteAll(fd_, p, bytes, name_);
      return;
    }
  }
  buffer_.insert(buffer_.end(), p, p + bytes);
}

void OutputFile::Link() {
  if (inPlace_) {
    // Other names share the file: copy the finished bytes into it, so they all see them.
    int to;
    do {
      // The shared file is emptied only now, when the complete contents are already in the
      // temporary and synced by Commit.
      to = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (to < 0 && errno == EINTR);
    if (to < 0) throw ToolError(name_, "cannot write: " + SystemError());
    std::vector<char> chunk(kOutputBuffer);
    off_t at = 0;
    try {
      for (;;) {
        // Reads by position from 0, since the descriptor itself stands at the end of what was
        // written.
        const ssize_t n = pread(fd_, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ToolError(name_, "cannot read back the temporary copy: " + SystemError());
        if (n == 0) break;
        WriteAll(to, chunk.data(), static_cast<size_t>(n), name_);
        at += n;
      }
      if (fsync(to) != 0 && errno != EINVAL) throw ToolError(name_, "write error: " + SystemError());
    } catch (...) {
      close(to);
      throw;
    }
    if (close(to) != 0) throw ToolError(name_, "write error: " + SystemError());
    if (mode_ == Mode::kNamed) {
      SignalsBlocked blocked;
      unlink(temp_.c_str());
      Unwatch();
    }
    return;
  }
  if (mode_ == Mode::kNamed) {
    SignalsBlocked blocked;
    // link fails when the name exists, which catches a file that appeared after the constructor's
    // check; rename would replace it.
    const bool linked = noClobber_ ? link(temp_.c_str(), target_.c_str()) == 0
                                   : rename(temp_.c_str(), target_.c_str()) == 0;
    const int error = errno;
    // After link the file has both names, so the temporary one goes even on success. A successful
    // rename has already used it up.
    if (noClobber_ || !linked) unlink(temp_.c_str());
    Unwatch();
    if (!linked) {
      errno = error;
      if (noClobber_ && error == EEXIST) throw ToolError(name_, "exists; not overwritten (-n)");
      throw ToolError(name_, "cannot write: " + SystemError());
    }
    return;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (!exists_) {
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    // EEXIST means that the target has appeared since the constructor looked. Unless it must be
    // kept, the loop below replaces it.
    if (errno != EEXIST) throw ToolError(name_, "cannot write: " + SystemError());
    if (noClobber_) throw ToolError(name_, "exists; not overwritten (-n)");
  }
  // An existing file is replaced in one step: the finished file gets a name of its own for
  // as long as the rename takes.
  for (int attempt = 0;; ++attempt) {
    SignalsBlocked blocked;
    const std::string temp = folder_ + TempName();
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST && attempt < 100) continue;
      throw ToolError(name_, "cannot write: " + SystemError());
    }
    Watch(temp);
    // linkat cannot overwrite, so it gives the temporary name and rename does the replacing.
    // Signals stay blocked through both, and the saved errno outlives the clean-up calls.
    const bool renamed = rename(temp.c_str(), target_.c_str()) == 0;
    const int error = errno;
    if (!renamed) unlink(temp.c_str());
    Unwatch();
    if (!renamed) {
      errno = error;
      throw ToolError(name_, "cannot write: " + SystemError());
    }
    return;
  }
}

void OutputFile::Commit() {
  Flush();
  if (mode_ != Mode::kStream) {
    // The data is synced before it gets its name, so a crash should not leave the final name on
    // contents that never reached the disk. EINVAL means that this kind of file cannot be synced.
    if (fsync(fd_) != 0 && errno != EINVAL) throw ToolError(name_, "write error: " + SystemError());
    Link();
    // The new name on disk too (best effort: a folder that cannot be synced still holds it).
    const int folder = open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY |
                                                                        O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      close(folder);
    }
  }
  // Set only once Link has succeeded; until then the destructor removes a named temporary.
  committed_ = true;
  if (owned_) {
    const int fd = fd_;
    // Cleared before close so that the destructor does not close the number again, even when the
    // next line throws. Only streams report a failed close, as files have been synced by then.
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR && mode_ == Mode::kStream) {
      throw ToolError(name_, "write error: " + SystemError());
    }
  }
}

void RemoveTemporaryFileOnSignals() {
  for (int sig : kEndingSignals) {
    struct sigaction old {};
    // A signal the parent set to be ignored, as nohup does with SIGHUP, stays ignored.
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTempAndEnd;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action, so the raise in the handler ends the process with
    // the same signal. SA_NODEFER lets that signal arrive at once instead of waiting for the
    // handler to return.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigaction(sig, &action, nullptr);
  }
}

void ReserveStandardDescriptors() {
  // open hands out the lowest free number, so with descriptor 1 closed the next opened file would
  // become standard output and receive its text. Going upwards makes each open land on the gap
  // just found.
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Read-only on 1 and 2 and write-only on 0: the descriptor is taken, and using it fails.
    const int got = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (got >= 0 && got != fd) close(got);
  }
}

// Read when an OutputFile is constructed, so it affects only outputs opened afterwards.
void UseNamedTemporaryFiles(bool on) { gNamedTemporaryFiles = on; }

uint64_t MaxBufferBytes() {
  // The smaller of 4 GiB and a quarter of the address range. With a 32-bit size_t that is
  // 1073741823 bytes, which leaves room for sums of a few sizes.
  return std::min<uint64_t>(uint64_t{1} << 32, std::numeric_limits<size_t>::max() / 4);
}

size_t CheckedCount(const std::string& file, uint64_t count, uint64_t itemBytes) {
  // Dividing the limit avoids a product that could overflow. With items of 3 bytes, up to
  // 1431655765 of them pass. The result is the count, not the size in bytes, and an item size of 0
  // skips the check.
  if (itemBytes != 0 && count > MaxBufferBytes() / itemBytes) {
    throw ToolError(file, "a buffer of " + std::to_string(count) + " x " +
                              std::to_string(itemBytes) + " bytes is over the tool's limit of " +
                              std::to_string(MaxBufferBytes()) + " bytes");
  }
  return static_cast<size_t>(count);
}

}  // namespace yuv565::tool
