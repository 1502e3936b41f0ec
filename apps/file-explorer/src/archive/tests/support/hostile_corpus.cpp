/*
 * Builds the hostile corpus: a list of small archives, each made with ZipBuilder or TarBuilder (or
 * given as raw bytes), paired with what listing and extraction must report for it. Each
 * HostileCase is filled in field order: file name, bytes, the listing error or listed paths, then
 * the extraction error or extracted items, where "{}" stands for no error or an empty list.
 * Several archives are changed after building, by truncating them with cut() or by giving headers
 * sizes their data does not match.
 */
#include "hostile_corpus.h"

#include "archive_builder.h"

namespace fe::testing {
namespace {

// Used only for declared sizes; no case allocates this much.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A stored entry that declares `size` bytes and carries none: only its header is ever looked at.
ZipMember declared_only(const std::string& name, std::uint64_t size) {
  // Method, CRC and payload keep their defaults (stored, 0, empty), so only the size in the header
  // says anything.
  ZipMember m;
  m.name = name;
  m.declared_size = size;
  return m;
}

// Truncates a copy; every call here keeps fewer bytes than the archive has.
std::string cut(std::string bytes, std::size_t keep) {
  bytes.resize(keep);
  return bytes;
}

}  // namespace

std::vector<HostileCase> hostile_corpus() {
  using E = FileErrc;
  // An absolute name under kEscapeFolder, shared by the absolute-path and link-target cases.
  const std::string escape = std::string(kEscapeFolder) + "/evil.txt";
  // 64 KiB of one letter deflates to a small payload but inflates far past the 100 bytes the
  // "longer" entry declares.
  const std::string big(64 * 1024, 'z');
  std::string noise;  // does not compress, so a cut gzip stream ends inside it
  // A fixed seed and fixed xorshift steps give the same 20,000 bytes on every run, so the
  // truncation offsets below always land in the same place.
  std::uint32_t state = 2463534242u;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    noise += static_cast<char>(state & 0xff);
  }
  std::vector<HostileCase> cases;

  // A bad entry anywhere refuses the whole archive, even when a good entry comes first.
  cases.push_back({"dotdot.zip",
                   ZipBuilder().file("ok.txt", "fine").file("../evil.txt", "x").bytes(),
                   E::EntryEscapes,
                   {},
                   E::EntryEscapes,
                   {}});
  cases.push_back({"dotdot-inside.tar",
                   TarBuilder().file("a/../../evil.txt", "x").bytes(),
                   E::EntryEscapes,
                   {},
                   E::EntryEscapes,
                   {}});
  cases.push_back({"absolute.zip", ZipBuilder().file(escape, "x").bytes(), E::EntryEscapes, {}, E::EntryEscapes, {}});
  cases.push_back({"absolute.tar",
                   TarBuilder().file("ok.txt", "fine").file(escape, "x").bytes(),
                   E::EntryEscapes,
                   {},
                   E::EntryEscapes,
                   {}});
  // Link entries are left out of both the listing and the extraction, so only the file is
  // expected.
  cases.push_back({"symlink.zip",
                   ZipBuilder().symlink("link", escape).file("file.txt", "data").bytes(),
                   {},
                   {"file.txt"},
                   {},
                   {"file.txt"}});
  cases.push_back({"symlink.tar",
                   TarBuilder().symlink("link", escape).file("file.txt", "data").bytes(),
                   {},
                   {"file.txt"},
                   {},
                   {"file.txt"}});
  // A link to a folder outside, then a file "through" it: the file must land in a real folder inside.
  cases.push_back({"link-then-file.zip",
                   ZipBuilder().symlink("evil", kOutsideLink).file("evil/payload.txt", "payload").bytes(),
                   {},
                   {"evil/payload.txt"},
                   {},
                   {"evil/", "evil/payload.txt"}});
  // The same as the ZIP case: the link is dropped, and "evil/" is created as an ordinary folder
  // for the file.
  cases.push_back({"link-then-file.tar",
                   TarBuilder().symlink("evil", kOutsideLink).file("evil/payload.txt", "payload").bytes(),
                   {},
                   {"evil/payload.txt"},
                   {},
                   {"evil/", "evil/payload.txt"}});
  // A hard link to an absolute outside path is dropped in the same way as a symbolic link.
  cases.push_back({"hardlink.tar",
                   TarBuilder().file("real.txt", "data").hardlink("hard", escape).bytes(),
                   {},
                   {"real.txt"},
                   {},
                   {"real.txt"}});
  // Listing shows both entries, and extraction fails with a system error when the second entry
  // meets the first.
  cases.push_back({"duplicate.zip",
                   ZipBuilder().file("a.txt", "one").file("a.txt", "two").bytes(),
                   {},
                   {"a.txt", "a.txt"},
                   E::System,
                   {}});
  cases.push_back({"duplicate.tar",
                   TarBuilder().file("a.txt", "one").file("a.txt", "two").bytes(),
                   {},
                   {"a.txt", "a.txt"},
                   E::System,
                   {}});
  // The second entry needs "a" to be a folder, but it is already a file, so extraction fails.
  cases.push_back({"file-then-folder.tar",
                   TarBuilder().file("a", "file").file("a/b.txt", "below a file").bytes(),
                   {},
                   {"a", "a/b.txt"},
                   E::System,
                   {}});

  // 4 × (4 GiB − 1) + 5 = 16 GiB + 1 declared in total, with every single entry under 4 GiB.
  ZipBuilder over;
  for (int i = 0; i < 4; ++i) over.member(declared_only("part" + std::to_string(i), 4 * kGiB - 1));
  over.member(declared_only("last", 5));  // 16 GiB + 1
  cases.push_back({"declared-over-16g.zip", over.bytes(), E::ArchiveTooLarge, {}, E::ArchiveTooLarge, {}});
  ZipBuilder exact;
  for (int i = 0; i < 4; ++i) exact.member(declared_only("part" + std::to_string(i), 4 * kGiB - 1));
  // 4 × (4 GiB − 1) + 4 = 16 GiB: listing succeeds, and extraction stops at the first entry whose
  // data is missing.
  exact.member(declared_only("last", 4));  // exactly 16 GiB: allowed, but the data is not there
  cases.push_back(
      {"declared-16g.zip", exact.bytes(), {}, {"part0", "part1", "part2", "part3", "last"}, E::TruncatedZipEntry, {}});
  // Declared size 16 GiB + 1 with no data; past 8 GiB the builder writes the size in base-256.
  cases.push_back({"declared-over-16g.tar",
                   TarBuilder().member({"bomb", '0', "", 16 * kGiB + 1, "", 0644}).bytes(),
                   E::ArchiveTooLarge,
                   {},
                   E::ArchiveTooLarge,
                   {}});
  // 1 + (2^64 − 1) wraps to 0 in 64 bits, so the total must be checked for overflow rather than
  // only against the limit.
  cases.push_back({"size-overflow.zip",
                   ZipBuilder().file("one.txt", "1").member(declared_only("huge", ~std::uint64_t{0})).bytes(),
                   E::ArchiveSizeOverflow,
                   {},
                   E::ArchiveSizeOverflow,
                   {}});

  // The header claims 1000 bytes but only 300 follow.
  ZipMember short_zip = declared_only("short.txt", 1000);
  short_zip.payload = std::string(300, 's');
  cases.push_back(
      {"truncated-entry.zip", ZipBuilder().member(short_zip).bytes(), {}, {"short.txt"}, E::TruncatedZipEntry, {}});
  // 512 × 3 covers the first header, the first file's one padded data block and the header of
  // big.bin, so the cut leaves 3000 of the 20,000 noise bytes.
  const std::string tar_with_big = TarBuilder().file("first.txt", "1").file("big.bin", noise).bytes();
  cases.push_back(
      {"truncated-entry.tar", cut(tar_with_big, 512 * 3 + 3000), E::ArchiveLibrary, {}, E::TruncatedTarEntry, {}});
  // gzip decompresses ahead in large buffers, so a stream this short fails already at the header.
  const std::string gz = gzip(tar_with_big);
  // The gzip stream is cut to two thirds of its length.
  cases.push_back({"gzip-ends-early.tar.gz", cut(gz, gz.size() * 2 / 3), E::ArchiveLibrary, {}, E::ArchiveLibrary, {}});

  // The CRC matches the real content, so extraction can only fail on the size: 65,536 bytes
  // inflate where 100 are declared.
  ZipMember longer;
  longer.name = "longer.txt";
  longer.method = 8;
  longer.payload = deflate_raw(big);
  longer.crc = crc32_of(big);
  longer.declared_size = 100;
  cases.push_back(
      {"longer-than-declared.zip", ZipBuilder().member(longer).bytes(), {}, {"longer.txt"}, E::EntryOversized, {}});

  cases.push_back(
      {"not-an-archive.zip", "just some text, not a ZIP file\n", E::ArchiveLibrary, {}, E::ArchiveLibrary, {}});
  cases.push_back({"not-an-archive.tar", std::string(2048, 'x'), E::ArchiveLibrary, {}, E::ArchiveLibrary, {}});
  // Starts with the two gzip signature bytes, then no valid gzip header.
  cases.push_back({"not-an-archive.tgz", "\x1f\x8b not really gzip", E::ArchiveLibrary, {}, E::ArchiveLibrary, {}});

  // Names that are not UTF-8: kept as bytes on disk, shown with U+FFFD.
  cases.push_back({"invalid-utf8.zip",
                   ZipBuilder().file("caf\xe9.txt", "bytes").bytes(),
                   {},
                   {"caf\xe9.txt"},
                   {},
                   {"caf\xe9.txt"}});
  cases.push_back({"invalid-utf8.tar",
                   TarBuilder().file("caf\xe9/x\xff.txt", "bytes").bytes(),
                   {},
                   {"caf\xe9/x\xff.txt"},
                   {},
                   {"caf\xe9/", "caf\xe9/x\xff.txt"}});
  // Listing keeps the raw bytes; extraction fails in the library on the false UTF-8 flag.
  ZipMember flagged;
  flagged.name = "bad\xff.txt";
  flagged.flags = 0x800;  // claims UTF-8, is not
  cases.push_back(
      {"invalid-utf8-flagged.zip", ZipBuilder().member(flagged).bytes(), {}, {"bad\xff.txt"}, E::ArchiveLibrary, {}});
  // Valid UTF-8 with the flag set; extraction creates the parent folder "Café/" as well.
  ZipMember accented;
  accented.name =
      "Caf\xc3\xa9/\xc3\x9c"
      "ber.txt";
  accented.flags = 0x800;
  accented.payload = "ok";
  accented.crc = crc32_of("ok");
  accented.declared_size = 2;
  cases.push_back({"utf8-flagged.zip",
                   ZipBuilder().member(accented).bytes(),
                   {},
                   {"Caf\xc3\xa9/\xc3\x9c"
                    "ber.txt"},
                   {},
                   {"Caf\xc3\xa9/",
                    "Caf\xc3\xa9/\xc3\x9c"
                    "ber.txt"}});

  // The "./" folder is dropped, the "./" prefix is stripped from names, and the folder's trailing
  // "/" is trimmed in the listing.
  cases.push_back({"dot-root.tar",
                   TarBuilder().folder("./").file("./a.txt", "a").folder("./sub/").bytes(),
                   {},
                   {"a.txt", "sub"},
                   {},
                   {"a.txt", "sub/"}});
  // A name of "." cleans to nothing, which is refused.
  cases.push_back(
      {"empty-name.zip", ZipBuilder().file(".", "a file named nothing").bytes(), E::EntryEmpty, {}, E::EntryEmpty, {}});
  // A character device is listed but never created on extraction.
  cases.push_back({"device.tar",
                   TarBuilder().member({"tty", '3', "", std::nullopt, "", 0600}).file("a", "a").bytes(),
                   {},
                   {"tty", "a"},
                   {},
                   {"a"}});
  return cases;
}

}  // namespace fe::testing
