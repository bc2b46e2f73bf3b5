// Files for the tool: inputs read with size checks, outputs written to a temporary file in the
// same folder and renamed into place only when complete, and the one error type the tool throws.
#ifndef YUV565_TOOLS_FILES_H_
#define YUV565_TOOLS_FILES_H_

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace yuv565::tool {

// A failure reported to the user as one line. `what()` is "<file>: <problem>" when a file is
// named, otherwise the problem alone.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& problem) : std::runtime_error(problem) {}
  ToolError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem) {}
};

// A command line mistake: reported like ToolError, with exit status 2.
class UsageError : public ToolError {
 public:
  using ToolError::ToolError;
};

// An input file opened for reading; every read either fills its buffer or throws.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }
  uint64_t size() const { return size_; }      // bytes in the file when opened
  uint64_t offset() const { return offset_; }  // bytes read so far
  uint64_t Remaining() const { return size_ > offset_ ? size_ - offset_ : 0; }

  // Reads exactly `bytes`; throws naming `what` when the file ends first.
  void Read(void* data, size_t bytes, const std::string& what);
  // Reads a line up to `limit` bytes and its newline, which is not returned. Returns false at
  // the end of the file when nothing was read; throws on a line without a newline or too long.
  bool ReadLine(std::string* line, size_t limit, const std::string& what);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  uint64_t offset_ = 0;
};

// An output written to "<folder>/.<name>.XXXXXX" and renamed to its path by Commit(). Until
// then, and if Commit() is never reached, nothing appears under the final name; the destructor
// removes an uncommitted temporary file.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& path() const { return path_; }
  std::FILE* stream() { return file_; }
  void Write(const void* data, size_t bytes);
  void Commit();

 private:
  std::string path_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file of the OutputFile being written
// before the process ends as the signal would end it. For the program's main(), not for tests.
void RemoveTemporaryFileOnSignals();

// The most bytes one picture buffer may take: 4 GiB, and a quarter of the address space on a
// 32-bit machine, so that sizes computed in size_t from checked counts cannot wrap.
uint64_t MaxBufferBytes();

// `count` as a size_t, after checking that `count` items of `itemBytes` fit MaxBufferBytes();
// otherwise throws naming `path`. Call it before allocating.
size_t CheckedCount(const std::string& path, uint64_t count, uint64_t itemBytes);

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_FILES_H_
