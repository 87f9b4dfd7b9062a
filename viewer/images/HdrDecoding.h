// Reading the radiance image an environment is made of: a Radiance .hdr file (RGBE, decoded here) or
// an OpenEXR file (through the OpenEXR library, where the viewer was built with it), equirectangular.
// Every claim of a file's header is checked against the limits of ImageLimits.h before memory is given
// to it.
#pragma once

#include "ImageLimits.h"
#include "RadianceImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The radiance of a Radiance .hdr file's bytes: its header ("#?" and a program's name, RADIANCE or
// RGBE mostly; FORMAT=32-bit_rle_rgbe; other variables passed over, EXPOSURE among them: the radiance
// is taken as stored), its resolution (-Y H +X W, or rows or columns the other way round) and its
// scanlines, flat or run-length encoded (the encoding of Radiance 2 and later; the older one is
// refused). Lines may end in CR LF. Throws TImageError, whose words follow the file's name.
TRadianceImage DecodeRadianceHdr(const std::uint8_t* bytes, std::size_t size);

// The radiance image of an environment's file, told apart by its first bytes: a Radiance .hdr or an
// OpenEXR file, equirectangular (width twice the height, to within a tenth), its values at most
// MaxRadiance. Where it cannot be read,
// nothing, and why says so in one line, "FILE: cause" (the file's name printable).
std::optional<TRadianceImage> ReadRadianceFile(const std::string& path, std::string& why);
