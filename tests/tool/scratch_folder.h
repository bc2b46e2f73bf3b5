// SPDX-License-Identifier: BSD-3-Clause
// A private folder under /tmp for each test of the tool, removed with all it holds afterwards,
// and whole-file reads and writes.
#ifndef YUV565_TESTS_TOOL_SCRATCH_FOLDER_H_
#define YUV565_TESTS_TOOL_SCRATCH_FOLDER_H_

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace yuv565::testing_tool {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Removes a file, or a folder and everything in it; symbolic links are not followed.
inline void RemoveTree(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(path.c_str());
    return;
  }
  if (DIR* d = opendir(path.c_str())) {
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
    for (const std::string& n : names) {
      if (n != "." && n != "..") RemoveTree(path + "/" + n);
    }
  }
  rmdir(path.c_str());
}

class ScratchFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/yuv565-tool-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { RemoveTree(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Every name in the folder (or its subfolder `sub`), hidden ones too, sorted.
  std::vector<std::string> Files(const std::string& sub = "") const {
    std::vector<std::string> names;
    if (DIR* d = opendir((sub.empty() ? dir_ : Path(sub)).c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

}  // namespace yuv565::testing_tool

#endif  // YUV565_TESTS_TOOL_SCRATCH_FOLDER_H_
