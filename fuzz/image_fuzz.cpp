// The picture decoder (PNG, JPEG, HDR and whatever stb takes) on arbitrary bytes: it ends,
// and a decoded picture holds exactly its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/assets/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<eng::Image> img = eng::Image::load_from_memory(data, size);
  if (!img) return 0;
  if (img->empty() ||
      img->byte_size() != static_cast<size_t>(img->width()) * img->height() * img->pixel_size())
    std::abort();
  img->get_pixel(img->width() - 1, img->height() - 1);
  return 0;
}
