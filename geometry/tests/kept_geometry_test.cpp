#include "geometry/deck_check.h"
#include "geometry/deck_reader.h"
#include "geometry/point_query.h"

#include "work_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <random>

using namespace geometry;
using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

// The one file of the directory whose name begins with `prefix`.
std::string keptFile(const std::string& directory, const std::string& prefix) {
  std::string found;
  DIR* listing = opendir(directory.c_str());
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) == 0) {
      EXPECT_TRUE(found.empty()) << "two kept files: " << found << ", " << name;
      found = name;
    }
  }
  closedir(listing);
  return directory + "/" + found;
}

// Points over the body and the air around it.
std::vector<Vec3> bodyPoints() {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> x(-25, 25), y(-15, 15), z(-85, 100);
  std::vector<Vec3> points(4000);
  for (Vec3& p : points)
    p = {x(random), y(random), z(random)};
  return points;
}

// The checksum that closes a kept file, over everything before it.
void resum(std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
    h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  std::memcpy(&bytes[bytes.size() - 8], &h, 8);
}

// Where the engine's version text and the payload begin in a kept file:
// the mark, the kind and the version (each text after its length), the key
// and the payload's length come first.
std::size_t versionAt(const std::string& bytes) {
  std::uint32_t kind = 0;
  std::memcpy(&kind, &bytes[8], 4);
  return 8 + 4 + kind + 4;
}
std::size_t payloadAt(const std::string& bytes) {
  std::uint32_t version = 0;
  std::memcpy(&version, &bytes[versionAt(bytes) - 4], 4);
  return versionAt(bytes) + version + 8 + 8;
}

// A locator kept in the directory answers as one built in the process; a
// damaged, cut or foreign file is never trusted: the locator is built
// again and the file made whole.
TEST(KeptLocator, IsReadBackAndNeverTrustedWhenDamaged) {
  WorkDir dir;
  const Model reference = readDeck(DEFAULT_DECK);
  const std::vector<Vec3> points = bodyPoints();
  const std::vector<std::vector<int>> expected = cellsAt(reference, points);

  Model first = reference;
  first.cacheDirectory = ".";
  EXPECT_EQ(cellsAt(first, points), expected);
  keepLocator(first);
  const std::string name = keptFile(".", ".quorvelin-locator-");
  const std::string whole = readFile(name);
  ASSERT_GT(whole.size(), 1000u);

  // Another geometry's kept file.
  ASSERT_EQ(system("mkdir other"), 0);
  Model other = parseDeck("other\n1 0 -1 imp:p=1\n2 0 1 imp:p=0\n\n1 so 5\n\n", "o.i");
  other.cacheDirectory = "other";
  cellsAt(other, Vec3{0, 0, 0});
  keepLocator(other);

  std::string flipped = whole, inconsistent = whole, version = whole;
  flipped[whole.size() / 2] ^= 0x10;
  // The root's first child past the end of the tree, under a checksum that
  // holds: the box (six numbers) and the node count come before it.
  const std::int32_t past = 1 << 30;
  std::memcpy(&inconsistent[payloadAt(whole) + 6 * 8 + 8], &past, 4);
  resum(inconsistent);
  version[versionAt(whole)] ^= 0x01;
  resum(version);
  struct Damage {
    const char* what;
    std::string bytes;
  };
  const Damage damages[] = {
      {"cut short", whole.substr(0, whole.size() / 3)},
      {"a byte changed", flipped},
      {"empty", ""},
      {"another geometry's", readFile(keptFile("other", ".quorvelin-locator-"))},
      {"an inconsistent tree", inconsistent},
      {"another engine version's", version},
  };
  // A whole file is read, not written again.
  struct stat before {};
  ASSERT_EQ(stat(name.c_str(), &before), 0);
  Model kept = reference;
  kept.cacheDirectory = ".";
  EXPECT_EQ(cellsAt(kept, points), expected);
  EXPECT_TRUE(kept.locator.kept());
  keepLocator(kept);
  struct stat after {};
  ASSERT_EQ(stat(name.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);

  for (const Damage& d : damages) {
    writeFile(name, d.bytes);
    Model again = reference;
    again.cacheDirectory = ".";
    EXPECT_EQ(cellsAt(again, points), expected) << d.what;
    EXPECT_FALSE(again.locator.kept()) << d.what;
    keepLocator(again);
    EXPECT_EQ(readFile(name), whole) << d.what << ": the file is made whole again";
  }

  // A file far larger than any locator of this geometry (1 GiB, planted
  // sparse: no block of it is on the disk) is not read at all, but rebuilt.
  writeFile(name, whole);
  ASSERT_EQ(truncate(name.c_str(), off_t{1} << 30), 0);
  Model planted = reference;
  planted.cacheDirectory = ".";
  EXPECT_EQ(cellsAt(planted, points), expected);
  EXPECT_FALSE(planted.locator.kept());
  keepLocator(planted);
  EXPECT_EQ(readFile(name), whole) << "the planted file is replaced";
}

// The survey of a run's geometry is kept too: a later program reports the
// same from it, and rebuilds it when its file is damaged.
TEST(KeptSurvey, GivesTheSameReportAndIsRebuiltWhenDamaged) {
  WorkDir dir;
  // A hole between the spheres of radius 2 and 3.
  const std::string deck = "shells\n1 0 -1 imp:p=1\n2 0 1 -2 imp:p=1\n3 0 3 -4 imp:p=1\n"
                           "4 0 4 imp:p=0\n\n1 so 1\n2 so 2\n3 so 3\n4 so 10\n\n"
                           "sdef cel 1 pos 0 0 0\n";
  CheckOptions options;
  options.sourceCell = 1;
  options.sourceSphereCells = {1, 2};
  options.volumeRelativeError = 0.01;
  options.finestBox = 0.1;
  const CheckReport reference = checkDeck(parseDeck(deck, "s.i"), options);
  ASSERT_TRUE(reference.hasErrors());      // the hole
  ASSERT_EQ(reference.volumes.size(), 3u); // measured without a vol card
  EXPECT_FALSE(reference.volumes[0].card);
  options.cacheDirectory = ".";
  // The search's example points depend on its threads: the same findings
  // are the same kinds of the same cells.
  auto same = [&](const CheckReport& report, const char* what) {
    ASSERT_EQ(report.findings.size(), reference.findings.size()) << what;
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
      EXPECT_EQ(report.findings[i].kind, reference.findings[i].kind) << what;
      EXPECT_EQ(report.findings[i].cells, reference.findings[i].cells) << what;
    }
    EXPECT_EQ(report.volumes.size(), reference.volumes.size()) << what;
  };
  const CheckReport kept = checkDeck(parseDeck(deck, "s.i"), options);
  same(kept, "kept first");
  const std::string name = keptFile(".", ".quorvelin-survey-");
  const std::string whole = readFile(name);
  const CheckReport readBack = checkDeck(parseDeck(deck, "s.i"), options);
  ASSERT_EQ(readBack.findings.size(), kept.findings.size());
  for (std::size_t i = 0; i < kept.findings.size(); ++i)
    EXPECT_EQ(readBack.findings[i].message, kept.findings[i].message) << "read back";
  ASSERT_EQ(readBack.volumes.size(), kept.volumes.size());
  for (std::size_t i = 0; i < kept.volumes.size(); ++i)
    EXPECT_EQ(readBack.volumes[i].volume, kept.volumes[i].volume) << "read back";
  // A check without volumes takes the gaps of the survey kept with them
  // (no second survey is kept).
  CheckOptions noVolumes = options;
  noVolumes.measureVolumes = false;
  const CheckReport gapsOnly = checkDeck(parseDeck(deck, "s.i"), noVolumes);
  EXPECT_TRUE(gapsOnly.volumes.empty());
  ASSERT_EQ(gapsOnly.findings.size(), kept.findings.size());
  EXPECT_EQ(gapsOnly.findings[0].message, kept.findings[0].message);
  EXPECT_EQ(keptFile(".", ".quorvelin-survey-"), name);

  std::string flipped = whole;
  flipped[whole.size() - 12] ^= 0x40;
  for (const std::string& damaged : {whole.substr(0, 20), flipped}) {
    writeFile(name, damaged);
    same(checkDeck(parseDeck(deck, "s.i"), options), "damaged");
    EXPECT_NE(readFile(name), damaged);
  }
  // A planted 1 GiB file (sparse) is far past what a survey of three cells
  // holds: surveyed again, never read.
  ASSERT_EQ(truncate(name.c_str(), off_t{1} << 30), 0);
  same(checkDeck(parseDeck(deck, "s.i"), options), "planted 1 GiB");
  EXPECT_EQ(readFile(name).size(), whole.size());
}

} // namespace
