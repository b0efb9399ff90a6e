#pragma once

// Writes a picture to a file, in the format its name ends with: ".png",
// ".svg" or ".pdf". The file appears whole or not at all: it is written
// under a temporary name beside it and renamed when complete.

#include "render/picture.h"

#include "geometry/model.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace render {

enum class PictureFormat { png, svg, pdf };

// The format a file name asks for; nothing for an unknown ending.
std::optional<PictureFormat> pictureFormatOf(const std::string& fileName);

// A picture that could not be written; what() names the file.
class PictureError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

void writePicture(const std::string& fileName, PictureFormat format, const geometry::Model& model,
                  const PictureContent& content);

} // namespace render
