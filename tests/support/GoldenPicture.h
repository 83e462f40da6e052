#pragma once
// Frames compared pixel for pixel with PNG pictures kept in the source
// tree. A frame that differs fails the test and leaves NAME.diff.png (the
// changed pixels brightened) in OutDir; QOR_GOLDEN_UPDATE=1 writes the
// kept picture afresh instead.
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB PNG of Width x Height as PlatformWritePng writes it into
// Rgb; false for anything else.
bool ReadRgbPng(const std::string& Path, int Width, int Height, std::vector<uint8_t>* Rgb);

// The 480 x 272 frame of 16-bit 5650 pixels at console address Frame (512
// pixels a row) against Dir/Name.png.
void CompareFrameWithGolden(uint32_t Frame, const char* Dir, const char* OutDir, const char* Name);
