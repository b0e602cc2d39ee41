// zv_make_video OUT [CONTAINER PICTURE-CODEC SOUND-CODEC SOUND-RATE PICTURES-PER-COLOUR]: writes a test
// video (see Test_Video.h); "-" as the sound codec leaves the sound out.
#include "Test_Video.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s OUT [CONTAINER PICTURE-CODEC SOUND-CODEC SOUND-RATE PICTURES-PER-COLOUR]\n",
                     argv[0]);
        return 2;
    }
    zvtest::VideoPlan plan;
    if (argc > 2) plan.container = argv[2];
    if (argc > 3) plan.pictureCodec = argv[3];
    if (argc > 4) plan.soundCodec = std::string(argv[4]) == "-" ? "" : argv[4];
    if (argc > 5) plan.soundRate = std::atoi(argv[5]);
    if (argc > 6) plan.picturesPerColour = std::atoi(argv[6]);
    std::string error;
    if (!zvtest::MakeVideo(argv[1], plan, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
