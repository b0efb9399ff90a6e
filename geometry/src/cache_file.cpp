/*
 * Stores and fetches one payload per kind and key as a single file, and computes the key that
 * stands for a model's geometry. keepCacheFile lays out mark, kind, engine version, key, payload
 * length and payload, then appends a checksum of all that. readCacheFile tests the checksum first
 * and then walks the same fields in the same order, so the two must change together, and
 * framingBytes with them, because it sets the read limit. A missing or unreadable file only gives
 * false, and a failed write is dropped.
 */
#include "cache_file.h"
#include "engine_version.h"

#include "workdir/atomic_file.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cstdio>

namespace geometry {
namespace {

// Raised whenever what is kept, or how it is built, changes.
constexpr int kCacheFormat = 1;
constexpr char kMark[8] = {'Q', 'V', 'C', 'A', 'C', 'H', 'E', '1'};

// The key becomes 16 zero-padded hex digits, which with the terminator fill the 17 chars exactly.
// An empty directory means the current one.
std::string cachePath(const std::string& directory, std::string_view kind, std::uint64_t key) {
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
  return (directory.empty() ? std::string(".") : directory) + "/.quorvelin-" + std::string(kind) +
         "-" + name;
}

std::uint64_t checksum(std::string_view bytes) {
  Hash h;
  h.add(bytes.data(), bytes.size());
  return h.value();
}

void putText(ByteWriter& out, std::string_view text) {
  out.put(static_cast<std::uint32_t>(text.size()));
  out.putBytes(text.data(), text.size());
}

// The stored length is compared before the string is made, so a wrong length never causes a large
// allocation.
bool textIs(ByteReader& in, std::string_view expected) {
  std::uint32_t size = 0;
  if (!in.get(size) || size != expected.size())
    return false;
  std::string text(size, '\0');
  return in.getBytes(text.data(), size) && text == expected;
}

} // namespace

// The format number is part of the version, so raising kCacheFormat changes both the locator key
// and the header test, and older files stop matching.
const std::string& engineVersion() {
  static const std::string version =
      std::string(QUORVELIN_ENGINE_VERSION) + "/" + std::to_string(kCacheFormat);
  return version;
}

// Each list's length is hashed ahead of its items, so that child lists {1, 2}, {3} and {1}, {2, 3}
// give different input to the hash.
std::uint64_t locatorKey(const Model& model) {
  Hash h;
  h.add(engineVersion());
  h.add(model.cells.size());
  for (const Cell& cell : model.cells) {
    h.add(cell.region.root);
    h.add(cell.region.nodes.size());
    for (const RegionNode& node : cell.region.nodes) {
      h.add(static_cast<int>(node.kind));
      h.add(node.surface);
      h.add(node.negative);
      h.add(node.cell);
      h.add(node.children.size());
      for (int child : node.children)
        h.add(child);
    }
  }
  h.add(model.surfaces.size());
  for (const Surface& s : model.surfaces) {
    h.add(static_cast<int>(s.shape));
    if (s.shape == Surface::Shape::torus) {
      // For a torus only its own parameters enter the key; its quadric and sheet are passed over.
      h.add(s.torus);
      continue;
    }
    h.add(s.quadric);
    h.add(s.sheet.has_value());
    if (s.sheet)
      h.add(*s.sheet);
  }
  return h.value();
}

namespace {

// The bytes around a payload of the kind: mark, kind, version, key, length
// and checksum.
std::uint64_t framingBytes(std::string_view kind) {
  // Two 32-bit lengths stand before the two texts; the three 64-bit values are key, payload length
  // and checksum.
  return sizeof kMark + sizeof(std::uint32_t) + kind.size() + sizeof(std::uint32_t) +
         engineVersion().size() + 3 * sizeof(std::uint64_t);
}

} // namespace

bool readCacheFile(const std::string& directory, std::string_view kind, std::uint64_t key,
                   std::uint64_t payloadLimit, std::string& payload) {
  std::string bytes;
  try {
    if (!workdir::readInputFileIfPresent(cachePath(directory, kind, key),
                                         payloadLimit + framingBytes(kind), bytes))
      return false;
  } catch (const workdir::FileError&) {
    return false; // not a regular file, unreadable: built again
  }
  if (bytes.size() < sizeof(std::uint64_t))
    return false;
  const std::string_view body(bytes.data(), bytes.size() - sizeof(std::uint64_t));
  std::uint64_t sum = 0;
  ByteReader tail(std::string_view(bytes).substr(body.size()));
  tail.get(sum);
  if (sum != checksum(body))
    return false;
  ByteReader in(body);
  char mark[sizeof kMark];
  std::uint64_t keptKey = 0, size = 0;
  // The length must equal what is left of the body, so trailing bytes are refused as well as
  // missing ones.
  if (!in.getBytes(mark, sizeof mark) || std::memcmp(mark, kMark, sizeof mark) != 0 ||
      !textIs(in, kind) || !textIs(in, engineVersion()) || !in.get(keptKey) || keptKey != key ||
      !in.get(size) || size != in.remaining())
    return false;
  // The payload moved to the front of the bytes read, not copied.
  const std::size_t start = body.size() - size;
  bytes.erase(0, start);
  bytes.resize(size);
  payload = std::move(bytes);
  return true;
}

void keepCacheFile(const std::string& directory, std::string_view kind, std::uint64_t key,
                   std::uint64_t payloadLimit, std::string_view payload) {
  if (payload.size() > payloadLimit)
    return; // it would not be read back
  ByteWriter out;
  out.reserve(payload.size() + framingBytes(kind));
  out.putBytes(kMark, sizeof kMark);
  putText(out, kind);
  putText(out, engineVersion());
  out.put(key);
  out.put(static_cast<std::uint64_t>(payload.size()));
  out.putBytes(payload.data(), payload.size());
  std::string bytes = out.take();
  // Taken before the sum is appended, since the reader computes it over everything except the last
  // eight bytes.
  const std::uint64_t sum = checksum(bytes);
  bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  try {
    workdir::writeFileAtomically(cachePath(directory, kind, key), bytes);
  } catch (const std::exception&) {
    // Kept or not, the result is the same; only the next program's time
    // differs.
  }
}

} // namespace geometry
