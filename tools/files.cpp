#include "files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace yuv565::tool {
namespace {

std::string SystemError() { return std::strerror(errno); }

// The temporary file a signal handler removes: one at a time, the tool writes its outputs in
// turn. Set as soon as the file exists, cleared before it is renamed or removed.
char gTempPath[4096];
volatile sig_atomic_t gTempActive = 0;

void Watch(const std::string& path) {
  if (path.size() >= sizeof gTempPath || gTempActive) return;
  std::memcpy(gTempPath, path.c_str(), path.size() + 1);
  gTempActive = 1;
}

void Unwatch(const std::string& path) {
  if (gTempActive && path == gTempPath) gTempActive = 0;
}

extern "C" void RemoveTempAndExit(int sig) {
  if (gTempActive) unlink(gTempPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void RemoveTemporaryFileOnSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, RemoveTempAndExit);
}

InputFile::InputFile(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) throw ToolError(path, "cannot open: " + SystemError());
  struct stat st {};
  if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    throw ToolError(path, "not a regular file");
  }
  size_ = static_cast<uint64_t>(st.st_size);
}

InputFile::~InputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void InputFile::Read(void* data, size_t bytes, const std::string& what) {
  const size_t got = std::fread(data, 1, bytes, file_);
  offset_ += got;
  if (got != bytes) {
    if (std::ferror(file_)) throw ToolError(path_, "read error: " + SystemError());
    throw ToolError(path_, what + " is truncated: " + std::to_string(got) + " of " +
                               std::to_string(bytes) + " bytes");
  }
}

bool InputFile::ReadLine(std::string* line, size_t limit, const std::string& what) {
  line->clear();
  for (;;) {
    const int c = std::fgetc(file_);
    if (c == EOF) {
      if (std::ferror(file_)) throw ToolError(path_, "read error: " + SystemError());
      if (line->empty()) return false;
      throw ToolError(path_, what + " is truncated (no end of line)");
    }
    ++offset_;
    if (c == '\n') return true;
    if (line->size() >= limit) {
      throw ToolError(path_, what + " is longer than " + std::to_string(limit) + " bytes");
    }
    line->push_back(static_cast<char>(c));
  }
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) throw ToolError(path, "output names a folder, not a file");
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw ToolError(path, "output is a folder");
  }
  tempPath_ = folder + "." + name + ".XXXXXX";
  std::vector<char> pattern(tempPath_.begin(), tempPath_.end());
  pattern.push_back('\0');
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw ToolError(path, "cannot write: " + SystemError());
  tempPath_ = pattern.data();
  Watch(tempPath_);
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    close(fd);
    Unwatch(tempPath_);
    unlink(tempPath_.c_str());
    throw ToolError(path, "cannot write: " + SystemError());
  }
}

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_) {
    Unwatch(tempPath_);
    unlink(tempPath_.c_str());
  }
}

void OutputFile::Write(const void* data, size_t bytes) {
  if (bytes != 0 && std::fwrite(data, 1, bytes, file_) != bytes) {
    throw ToolError(path_, "write error: " + SystemError());
  }
}

void OutputFile::Commit() {
  std::FILE* f = file_;
  file_ = nullptr;
  const bool flushed = std::fflush(f) == 0 && std::ferror(f) == 0;
  const int savedErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!flushed || !closed) {
    errno = flushed ? errno : savedErrno;
    throw ToolError(path_, "write error: " + SystemError());
  }
  // mkstemp makes the file private (0600); give it the permissions of any new file.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(tempPath_.c_str(), 0666 & ~mask);
  Unwatch(tempPath_);
  if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    throw ToolError(path_, "cannot write: " + SystemError());
  }
  committed_ = true;
}

uint64_t MaxBufferBytes() {
  return std::min<uint64_t>(uint64_t{1} << 32, std::numeric_limits<size_t>::max() / 4);
}

size_t CheckedCount(const std::string& path, uint64_t count, uint64_t itemBytes) {
  if (itemBytes != 0 && count > MaxBufferBytes() / itemBytes) {
    throw ToolError(path, "a picture buffer of " + std::to_string(count) + " x " +
                              std::to_string(itemBytes) + " bytes is over the tool's limit of " +
                              std::to_string(MaxBufferBytes()) + " bytes");
  }
  return static_cast<size_t>(count);
}

}  // namespace yuv565::tool
