// make_disc_images DIR [NAME...]: writes the grabber's test images (see
// disc_images.h for their layout) into DIR; without names, the small test
// set (tones, mixed, eleven). The benchmark asks for "bench".
#include "disc_images.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_disc_images DIR [tones|mixed|eleven|stop|bench|long|single|drive667 ...]\n");
    return 2;
  }
  std::vector<std::string> names(argv + 2, argv + argc);
  if (names.empty()) names = {"tones", "mixed", "eleven"};
  try {
    for (const std::string& name : names) {
      if (name == "tones") fixtures::writeImage(fixtures::tonesImage(), argv[1]);
      else if (name == "mixed") fixtures::writeImage(fixtures::mixedImage(), argv[1]);
      else if (name == "eleven") fixtures::writeImage(fixtures::elevenImage(), argv[1]);
      else if (name == "stop") fixtures::writeImage(fixtures::stopImage(), argv[1]);
      else if (name == "bench") fixtures::writeImage(fixtures::benchImage(), argv[1]);
      else if (name == "long") fixtures::writeImage(fixtures::longImage(), argv[1]);
      else if (name == "single") fixtures::writeImage(fixtures::singleImage(), argv[1]);
      else if (name == "drive667") fixtures::writeImage(fixtures::drive667Image(), argv[1]);
      else {
        std::fprintf(stderr, "make_disc_images: unknown image %s\n", name.c_str());
        return 2;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_disc_images: %s\n", e.what());
    return 1;
  }
  return 0;
}
