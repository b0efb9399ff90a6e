/*
 * Changes the current directory of the whole process, so relative names given to the file helpers
 * land in the temporary directory while a WorkDir lives. Nested objects must end in reverse order,
 * since each returns to the directory it started from.
 */
#pragma once

// Test fixture support: a fresh temporary working directory, entered for the
// lifetime of the object, and small file helpers.

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <cstdlib>
#include <unistd.h>

namespace testing_support {

class WorkDir {
public:
  WorkDir() {
    char pattern[] = "/tmp/quorvelin-test-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern holds the real name only after this call.
    if (mkdtemp(pattern) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr || chdir(path_.c_str()) != 0) {
      throw std::runtime_error("cannot enter " + path_);
    }
    previous_ = here;
  }
  ~WorkDir() {
    // Leaves the directory before deleting it; if that fails, nothing is deleted.
    if (chdir(previous_.c_str()) == 0) {
      std::system(("rm -rf '" + path_ + "'").c_str());
    }
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }

private:
  std::string path_;
  std::string previous_;
};

inline void writeFile(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

inline std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// access() follows links, so a dangling link counts as absent.
inline bool exists(const std::string& name) {
  return access(name.c_str(), F_OK) == 0;
}

} // namespace testing_support
