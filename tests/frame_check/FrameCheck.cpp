// Checks frame pictures that a module wrote with QOR_FRAME_DIR against a
// loading image (16-bit 5650 pixels, 512 a row, as the disc holds it):
//
//   qor_frame_check LOADING_IMAGE FRAME.png...
//
// Exits 1 naming each frame that shows the loading image, 2 when a file
// cannot be read or no frame is given, else 0. Once a level runs, every
// frame shows what the frame draw made, never the picture the loading
// screen left in the frame buffers.
#include "platform/Display.h"
#include "platform/MemoryMap.h"
#include "tests/support/GoldenPicture.h"

#include <cstdio>
#include <fstream>
#include <vector>

int main(int ArgC, char** ArgV)
{
	if (ArgC < 3)
	{
		fprintf(stderr, "usage: %s LOADING_IMAGE FRAME.png...\n", ArgV[0]);
		return 2;
	}
	PlatformMapMemory();
	constexpr size_t ImageBytes = 512 * DISPLAY_HEIGHT * 2;
	std::ifstream Image(ArgV[1], std::ios::binary);
	if (!Image.read((char*)PlatformPtr(EDRAM_BASE), ImageBytes))
	{
		fprintf(stderr, "cannot read the loading image %s\n", ArgV[1]);
		return 2;
	}
	std::vector<uint8_t> Loading((size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
	PlatformDisplayFrameToRgb(FDisplayFrame{EDRAM_BASE, 512, DISPLAY_PSM_5650}, Loading.data());
	int Result = 0;
	for (int i = 2; i < ArgC; i++)
	{
		std::vector<uint8_t> Frame;
		if (!ReadGoldenPng(ArgV[i], DISPLAY_WIDTH, DISPLAY_HEIGHT, &Frame))
		{
			fprintf(stderr, "cannot read the frame %s\n", ArgV[i]);
			return 2;
		}
		if (Frame == Loading)
		{
			fprintf(stderr, "%s shows the loading image\n", ArgV[i]);
			Result = 1;
		}
	}
	return Result;
}
