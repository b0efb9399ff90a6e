#pragma once

// A small file system of its own (tmpfs) for tests of a full disk; mounting
// needs the right to, so a test asks mounted() and skips without it.

#include <gtest/gtest.h>

#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "work_dir.h"

namespace testing_support {

// Mounts a tmpfs of `size` on "disk" in the current directory and enters it.
class SmallDisk {
public:
  explicit SmallDisk(const std::string& size) {
    mkdir("disk", 0755);
    mounted_ = mount("tmpfs", "disk", "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (mounted_ && chdir("disk") != 0) {
      mounted_ = false;
    }
  }
  ~SmallDisk() {
    if (mounted_ && chdir("..") == 0) {
      umount2("disk", MNT_DETACH); // lazily, should a process still be inside
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  void grow(const std::string& size) {
    ASSERT_EQ(mount("tmpfs", ".", "tmpfs", MS_REMOUNT, ("size=" + size).c_str()), 0);
  }

private:
  bool mounted_ = false;
};

// Fills the file system of the current directory until only `blocks` free
// blocks are left.
inline void leaveFreeBlocks(unsigned long blocks) {
  struct statvfs disk {};
  ASSERT_EQ(statvfs(".", &disk), 0);
  ASSERT_GT(disk.f_bavail, blocks);
  const std::string filler((disk.f_bavail - blocks) * disk.f_bsize, 'f');
  writeFile("filler", filler);
  ASSERT_EQ(statvfs(".", &disk), 0);
  ASSERT_EQ(disk.f_bavail, blocks);
}

} // namespace testing_support
