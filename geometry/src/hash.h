#pragma once

// FNV-1a (64 bits) over what identifies a geometry, for the keys under which
// what was built for it is kept.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace geometry {

class Hash {
public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
      value_ = (value_ ^ bytes[i]) * 1099511628211ull;
  }
  template <class T> void add(const T& v) { add(&v, sizeof v); }
  void add(std::string_view text) {
    add(text.size());
    add(text.data(), text.size());
  }
  void add(const std::string& text) { add(std::string_view(text)); }
  std::uint64_t value() const { return value_; }

private:
  std::uint64_t value_ = 14695981039346656037ull;
};

} // namespace geometry
