// Reading the mount table that decides where a mount's trash folders live.

#include <gtest/gtest.h>

#include "xdg_trash/mounts.h"

namespace xdg_trash {
namespace {

// Each line uses the mountinfo layout: id, parent id, major:minor, root, mount point, options,
// optional fields ending at "-", then the type and the source. Octal escapes in the mount point
// are decoded (\040 becomes a space, \134 a backslash). Lines that are garbage, have a relative
// mount point, lack "-", have a non-numeric device or lack a type are dropped, leaving four
// entries in input order.
TEST(Mountinfo, ReadsIdDeviceMountPointAndType) {
  const std::string text =
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "61 28 0:45 / /media/My\\040Disk rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw\n"
      "62 28 0:46 /sub /mnt/back\\134slash rw - tmpfs tmpfs rw\n"
      "garbage line\n"
      "63 28 0:47 / relative rw - tmpfs tmpfs rw\n"
      "64 28 0:48 / /no/separator rw tmpfs tmpfs rw\n"
      "65 28 x:48 / /bad/device rw - tmpfs tmpfs rw\n"
      "66 28 0:49 / /no/type rw -\n"
      "\n";
  const auto mounts = parse_mountinfo(text);
  struct Want {
    std::uint64_t id;
    unsigned major, minor;
    const char* mount_point;
    const char* fs_type;
  };
  const Want wants[] = {
      {22, 0, 21, "/proc", "proc"},
      {28, 254, 0, "/", "ext4"},
      {61, 0, 45, "/media/My Disk", "vfat"},
      {62, 0, 46, "/mnt/back\\slash", "tmpfs"},
  };
  // The size is asserted first so the index loop cannot read past wants.
  ASSERT_EQ(mounts.size(), std::size(wants));
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    SCOPED_TRACE(wants[i].mount_point);
    EXPECT_EQ(mounts[i].id, wants[i].id);
    EXPECT_EQ(mounts[i].major, wants[i].major);
    EXPECT_EQ(mounts[i].minor, wants[i].minor);
    EXPECT_EQ(mounts[i].mount_point, wants[i].mount_point);
    EXPECT_EQ(mounts[i].fs_type, wants[i].fs_type);
  }
}

// This reads the live table of the running process, which is expected to include a "/" entry.
TEST(Mountinfo, ThisProcessHasARootMount) {
  const auto mounts = read_mounts();
  ASSERT_TRUE(mounts.has_value()) << mounts.error();
  EXPECT_TRUE(std::any_of(mounts->begin(), mounts->end(), [](const MountEntry& m) { return m.mount_point == "/"; }));
}

// Kernel pseudo types are excluded from the trash search, while disk, memory, FUSE and network
// types are searched.
TEST(Mountinfo, PseudoFileSystemsAreNotSearchedForTrash) {
  for (const char* type : {"proc", "sysfs", "cgroup2", "devpts", "autofs"}) EXPECT_TRUE(is_pseudo_file_system(type));
  for (const char* type : {"ext4", "tmpfs", "vfat", "btrfs", "fuse.sshfs", "nfs"}) {
    EXPECT_FALSE(is_pseudo_file_system(type)) << type;
  }
}

}  // namespace
}  // namespace xdg_trash
