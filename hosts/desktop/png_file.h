#pragma once
// Writes a surface as a PNG file whole, or not at all: a full disk, a
// missing folder or any failed write is an error, and never leaves a cut
// PNG under the name. The image is encoded in memory, written to a
// temporary file beside the name, synced, closed and renamed over it, every
// step checked. A name that is a device or a pipe (/dev/full, /dev/stdout)
// is written straight into, checked the same way: nothing is ever renamed
// over it.
#include <SDL.h>

#include <string>

namespace desktop {

// False with "cannot write PATH: REASON" in *error.
bool write_png_file(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace desktop
