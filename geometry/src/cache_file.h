#pragma once

// The files in which the engine keeps what it built for a geometry between
// programs (the point locator, the survey of the checks), in a directory
// (the working directory): ".quorvelin-KIND-KEY" for a key that hashes the
// geometry and the engine's version. A file holds a header (a mark, the
// kind, the engine's version, the key, the length), the payload and a
// checksum of all of it; it is written atomically and read only when every
// part of it checks, so that a damaged, cut or foreign file is built again
// and replaced, never trusted.

#include "geometry/model.h"
#include "hash.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace geometry {

// What identifies the model's geometry for the point locator: its cells'
// regions and its surfaces as evaluated, with the engine's version.
std::uint64_t locatorKey(const Model& model);

// The engine's version, as the kept files name it.
const std::string& engineVersion();

// The payload kept for (kind, key) in the directory, into `payload`; false
// when there is none that checks. A file whose payload would pass
// `payloadLimit` bytes (the most a payload of this geometry can hold) is not
// read at all, and so built again.
bool readCacheFile(const std::string& directory, std::string_view kind, std::uint64_t key,
                   std::uint64_t payloadLimit, std::string& payload);

// Keeps the payload, replacing what was kept; a directory that cannot be
// written keeps nothing (the next program builds again), nor does a payload
// beyond `payloadLimit`.
void keepCacheFile(const std::string& directory, std::string_view kind, std::uint64_t key,
                   std::uint64_t payloadLimit, std::string_view payload);

// Bytes of plain values, in the machine's layout (the key names the engine
// that wrote them).
class ByteWriter {
public:
  void reserve(std::size_t size) { bytes_.reserve(size); }
  void putBytes(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
  }
  template <class T> void put(const T& value) { putBytes(&value, sizeof value); }
  std::string take() { return std::move(bytes_); }

private:
  std::string bytes_;
};

class ByteReader {
public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  bool getBytes(void* data, std::size_t size) {
    if (size > bytes_.size())
      return false;
    if (size > 0)
      std::memcpy(data, bytes_.data(), size);
    bytes_.remove_prefix(size);
    return true;
  }
  template <class T> bool get(T& value) { return getBytes(&value, sizeof value); }
  std::size_t remaining() const { return bytes_.size(); }

private:
  std::string_view bytes_;
};

} // namespace geometry
