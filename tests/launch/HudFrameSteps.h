#pragma once
// Steps of the HUD's frame checks on a booted mission whose frames go to a
// folder as pictures (HudHintFrames.h, HudFadeFrames.h): ticks of the
// engine at the frames' pace, and the last picture the pipeline settled.
#include "engine/game_engine/GameEngine.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

inline constexpr int HudStepFrameWidth = 480, HudStepFrameHeight = 272;
// The frames the graphics pipeline has in flight: a frame drawn shows at
// most this many frames later.
inline constexpr int HudStepPipelineFrames = 6;

inline void TickMissionFrames(UGameEngine* Engine, int Count)
{
	for (int i = 0; i < Count; i++)
		Engine->Tick(1.f / 60.f);
}

// The newest settled picture of FrameDir as RGB bytes (empty, with a
// failure, when there is none).
inline std::vector<uint8_t> LastMissionFrame(const char* FrameDir)
{
	std::vector<uint8_t> Rgb;
	const auto Frames = SettledFramePictures(FrameDir);
	EXPECT_FALSE(Frames.empty());
	if (!Frames.empty())
	{
		EXPECT_TRUE(ReadGoldenPng(Frames.back().string(), HudStepFrameWidth, HudStepFrameHeight, &Rgb));
	}
	return Rgb;
}
