#pragma once
// Test support for frames compared, pixel for pixel, with pictures kept
// under tests/: a differing frame fails and leaves a picture of the
// differences; QOR_GOLDEN_UPDATE=1 writes the kept picture afresh.
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB PNG as PlatformWritePng writes it, of the given size;
// false for anything else.
bool ReadGoldenPng(const std::string& Path, int Width, int Height, std::vector<uint8_t>* Rgb);

// Compares Rgb (Width x Height, 3 bytes a pixel) with KeptDir/Name.png
// (a test failure when it differs or is missing; the differences go to
// OutDir/Name.diff.png), or writes it there under QOR_GOLDEN_UPDATE=1.
void CompareWithGoldenPicture(const std::string& KeptDir, const std::string& OutDir, const char* Name, const std::vector<uint8_t>& Rgb, int Width, int Height);

// The 480 x 272 frame of 16-bit 5650 pixels at console address Frame (512
// pixels a row) against Dir/Name.png, as above.
void CompareFrameWithGolden(uint32_t Frame, const char* Dir, const char* OutDir, const char* Name);
