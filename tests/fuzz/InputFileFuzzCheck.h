#pragma once
// The checks the recorded-input fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is the hand-over setting
// (QOR_INPUT_RESUME) up to the first line feed, then a recorded-input file.
// The file is parsed: a refused one gives no frames and says why; an
// accepted one has frames numbered from 0 whose lines format and parse back
// the same. Then a run starts from the settings with that file (written to
// ScratchPath) and the hand-over text, and takes a few frames: each answers
// the next frame number and a delta above 0 and at most the limit.
#include "platform/InputRecording.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Null when every rule holds, else what broke.
inline const char* RunInputFileFuzzInput(const uint8_t* Bytes, size_t Size, const std::string& ScratchPath)
{
	const uint8_t* Feed = Size ? (const uint8_t*)memchr(Bytes, '\n', Size) : nullptr;
	const std::string Resume = Feed ? std::string((const char*)Bytes, (size_t)(Feed - Bytes)) : std::string();
	const char* Text = Feed ? (const char*)Feed + 1 : (const char*)Bytes;
	const size_t Length = Feed ? Size - (size_t)(Feed - Bytes) - 1 : Size;

	std::vector<FInputFrame> Frames;
	std::string Why;
	if (!ParseInputText(Text, Length, Frames, Why))
	{
		if (!Frames.empty())
			return "a refused file kept frames";
		if (Why.empty())
			return "a refused file without a reason";
	}
	for (size_t i = 0; i < Frames.size(); i++)
	{
		const FInputFrame& F = Frames[i];
		if (F.Frame != i)
			return "frames not numbered from 0 without gaps";
		if (!(F.DeltaSeconds > 0.f && F.DeltaSeconds <= INPUT_MAX_DELTA))
			return "a delta out of range";
		if (F.HoldSwitch > 1)
			return "a hold switch neither 0 nor 1";
		const std::string Line = FormatInputLine(F);
		FInputFrame Back;
		std::string LineWhy;
		if (!ParseInputLine(Line.data(), Line.size(), F.Frame, Back, LineWhy) || !(Back == F))
			return "a frame's line does not read back as the frame";
	}

	{
		std::ofstream Out(ScratchPath, std::ios::binary | std::ios::trunc);
		Out.write(Text, (std::streamsize)Length);
	}
	PlatformInputStartFrom(ScratchPath.c_str(), nullptr, Resume.c_str());
	uint32_t Previous = 0;
	for (int i = 0; i < 4; i++)
	{
		const FInputFrame Got = PlatformInputNextFrame(0.015625f);
		if (i > 0 && Got.Frame != Previous + 1)
			return "frame numbers do not count up";
		Previous = Got.Frame;
		if (!(Got.DeltaSeconds > 0.f && Got.DeltaSeconds <= INPUT_MAX_DELTA))
			return "a frame's delta out of range";
	}
	PlatformInputStop();
	return nullptr;
}
