#pragma once
#include "sound/tumsa/tools/SndRenderer.h"
#include "sound/tumsa/tools/SndTool.h"

#include <cmath>
#include <functional>
#include <vector>

// Test sources for the tool chain: a tool that writes frames made by a
// function of the frame number and channel (constant, ramp, sine) and
// answers a scripted list of read results and frame counts, then C_OK
// with every frame asked for.
class TTestSource : public TTool
{
public:
	struct FStep
	{
		INT Code;
		INT Frames; // -1: every frame asked for
	};

	std::function<SWORD(INT Frame, INT Channel)> Sample;
	std::vector<FStep> Script;
	size_t Next = 0;
	INT Position = 0;              // frames written so far
	std::vector<INT> Asked;        // the frame count of every request
	std::vector<SndFixed> Volumes; // every SetVolume

	TTestSource(const SndFormat& Format, std::function<SWORD(INT, INT)> S) : Sample(std::move(S)) { SetOutputFormat(Format); }

	INT AttachInput(TTool*) override { return -1; }
	INT ReplaceInput(TTool*, INT) override { return 0; }
	INT DetachInput(INT) override { return 0; }
	INT IsInputFormatSupported(const SndFormat&) override { return 0; }
	void SetVolume(SndFixed Db) override { Volumes.push_back(Db); }

	INT GetData(SndRequest& Request, INT* OutFrames, TTool*) override
	{
		Asked.push_back(Request.Count);
		FStep Step = Next < Script.size() ? Script[Next++] : FStep{C_OK, -1};
		const INT Frames = Step.Frames < 0 || Step.Frames > Request.Count ? Request.Count : Step.Frames;
		const bool Silent = Step.Code == C_SILENT || Step.Code == C_SILENT_END_OF_STREAM || Step.Code == C_SILENT_STREAM_SWITCHED;
		if (!Silent && Step.Code != C_FAILED)
		{
			SWORD* Out = (SWORD*)Request.Data;
			for (INT i = 0; i < Frames; i++)
				for (INT c = 0; c < OutputFormat.Channels; c++)
					Out[i * OutputFormat.Channels + c] = Sample(Position + i, c);
			Position += Frames;
		}
		*OutFrames = Frames;
		return Step.Code;
	}
};

inline std::function<SWORD(INT, INT)> SndConstant(SWORD Value)
{
	return [Value](INT, INT) { return Value; };
}

// Frame f gives Start + f x Step on the left, its negation on the right.
inline std::function<SWORD(INT, INT)> SndRamp(INT Start, INT Step)
{
	return [Start, Step](INT F, INT C) { return (SWORD)(C == 0 ? Start + F * Step : -(Start + F * Step)); };
}

inline std::function<SWORD(INT, INT)> SndSine(double Frequency, double Rate, double Amplitude)
{
	return [=](INT F, INT) { return (SWORD)std::lround(Amplitude * std::sin(2.0 * M_PI * Frequency * F / Rate)); };
}

// A renderer that only answers its output latency.
class TStubRenderer : public TRenderer
{
public:
	SndFixed Latency = 0;

	INT AttachInput(TTool*) override { return -1; }
	INT ReplaceInput(TTool*, INT) override { return 0; }
	INT DetachInput(INT) override { return 0; }
	INT IsInputFormatSupported(const SndFormat&) override { return 0; }
	INT GetMixingMode() override { return 1; }
	void GetVoicePools(const INT** OutLimits, INT* OutCount) override
	{
		*OutLimits = nullptr;
		*OutCount = 0;
	}
	SndFixed GetOutputLatency() override { return Latency; }
	INT GetVoiceCount() override { return 0; }
	void Update() override {}
	void SetOutputParams(const SndOutputParams&) override {}
	void AddMicrophone(const SndMicrophone*) override {}
	void UpdateMicrophone(const SndMicrophone*) override {}
	void RemoveMicrophone() override {}
	INT IsReady() override { return 1; }
	void Stop() override {}
	void SetEffect(DWORD) override {}
	INT IsEffectSupported(DWORD) override { return 0; }
	INT LoadSample(const SndSampleRecord*, SndResource*) override { return 0; }
	INT PrepareSample(const SndSampleRecord*, SndResource*, void*, DWORD) override { return 0; }
	void DescribeSample(const SndSampleRecord*, SndResource*, void*) override {}
	void ReleaseSample(SndResource*, INT) override {}
	INT PrepareHardwareSample(const SndSampleRecord*, SndResource*, void*, DWORD) override { return -1; }
	INT GetTransferState(INT) override { return 3; }
};

constexpr SndFormat SND_TEST_MONO = {SND_KIND_PCM, 16, 1, 44100};
constexpr SndFormat SND_TEST_STEREO = {SND_KIND_PCM, 16, 2, 44100};
