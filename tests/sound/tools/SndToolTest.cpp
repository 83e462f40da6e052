/*
 * Exercises the base classes for tools, voices and renderers: which formats they accept, how
 * pause, resume and reset change a tool's state, and where the output latency is read from. Most
 * objects are stubs whose overrides do nothing or give a fixed answer, so the results come from
 * the inherited code. One case adds its own format check, and one finishes a tool by hand to see
 * how its voice follows.
 */
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/tools/SndVoice.h"
#include "tests/sound/tools/SndTestTools.h"

#include <gtest/gtest.h>

namespace
{
	// A tool that accepts only mono output through its own check.
	class TMonoOnlyTool : public TTestSource
	{
	public:
		TMonoOnlyTool() : TTestSource(SND_TEST_MONO, SndConstant(0)) {}
		INT IsOutputFormatSupported(const SndFormat& F) override { return F.Channels == 1 && TTool::IsOutputFormatSupported(F); }
	};

	class TPlainVoice : public CSoundVoice
	{
	public:
		TTool* Output = nullptr;
		void Pause() override {}
		void Resume() override {}
		void SetPos(SndFixed) override {}
		void StartFade(SndFixed, INT, SndFixed, SndFadeStopFunction, void*) override {}
		void SetFadeVolume(SndFixed) override {}
		SndFixed GetPos() override { return SND_NO_TIME; }
		void GetGains(SndFixed*, SndFixed*) override {}
		// The base IsFinished gets the voice's output through this; it is null until a test sets
		// Output.
		TTool* GetOutput() override { return Output; }
		void SetParams(const Snd3DParams&) override {}
		void GetFadeState(SndFadeState*) override {}
		void SetFadeState(const SndFadeState&) override {}
	};
}

TEST(SndTool, FormatChecksOfToolsVoicesAndRenderers)
{
	struct FCase
	{
		SndFormat Format;
		INT Tool, Voice;
	};
	// Coded bytes (kind 2) are a tool's output but never a voice's.
	for (const FCase& C : std::vector<FCase>{{{1, 16, 1, 22050}, 1, 1}, {{1, 16, 2, 44100}, 1, 1}, {{2, 16, 2, 44100}, 1, 0},
			 {{0, 16, 2, 44100}, 0, 0}, {{1, 8, 1, 44100}, 0, 0}, {{1, 16, 3, 44100}, 0, 0}, {{1, 16, 0, 44100}, 0, 0}})
	{
		TTestSource Tool(SND_TEST_MONO, SndConstant(0));
		EXPECT_EQ(Tool.IsOutputFormatSupported(C.Format), C.Tool) << C.Format.Kind << " " << C.Format.Channels;
		EXPECT_EQ(Tool.SetOutputFormat(C.Format), C.Tool);
		SndFormat Now;
		Tool.GetOutputFormat(&Now);
		EXPECT_EQ(Now.Rate, C.Tool ? C.Format.Rate : 44100);
		TPlainVoice Voice;
		EXPECT_EQ(Voice.IsFormatSupported(C.Format), C.Voice);
		EXPECT_EQ(Voice.SetFormat(C.Format), C.Voice);
		TStubRenderer Renderer;
		EXPECT_EQ(Renderer.Initialize(C.Format), C.Tool);
	}
	// SetOutputFormat asks the most derived check.
	TMonoOnlyTool Mono;
	EXPECT_EQ(Mono.SetOutputFormat(SND_TEST_STEREO), 0);
	// Mono at another rate still passes, so the override narrows the base check by channel count
	// without replacing it.
	EXPECT_EQ(Mono.SetOutputFormat({1, 16, 1, 32000}), 1);
}

TEST(SndTool, PauseResumeAndTheBaseAnswers)
{
	TTestSource Tool(SND_TEST_MONO, SndConstant(0));
	SWORD Frames[4];
	SndRequest Request = {4, Frames};
	INT Got = 0;
	// Qualified with TTool::, the call skips the override in TTestSource and runs the base body.
	EXPECT_EQ(Tool.TTool::GetData(Request, &Got, nullptr), C_FAILED);
	EXPECT_EQ(Tool.TTool::GetDataByte(Request, &Got), C_FAILED);
	EXPECT_EQ(Tool.GetPos(), SND_NO_TIME);
	EXPECT_EQ(Tool.GetPosByte(), SND_NO_TIME);
	Tool.Pause();
	EXPECT_EQ(Tool.GetState(), SND_TOOL_PAUSED);
	Tool.Resume();
	EXPECT_EQ(Tool.GetState(), SND_TOOL_RUNNING);
	// A finished tool stays finished.
	Tool.Reset();
	struct TFinish : TTestSource
	{
		using TTestSource::TTestSource;
		// Writes State directly, because the scripted GetData returns end codes without changing
		// it.
		void Finish() { State = SND_TOOL_FINISHED; }
	} Done(SND_TEST_MONO, SndConstant(0));
	Done.Finish();
	Done.Pause();
	EXPECT_EQ(Done.GetState(), SND_TOOL_FINISHED);
	Done.Resume();
	EXPECT_EQ(Done.IsFinished(), 1);
	Done.Reset();
	EXPECT_EQ(Done.IsFinished(), 0);

	// A voice is finished when its output is; without one it is not.
	TPlainVoice Voice;
	EXPECT_EQ(Voice.IsFinished(), 0);
	// Done was reset above, so the voice follows it from running to finished without being told.
	Voice.Output = &Done;
	EXPECT_EQ(Voice.IsFinished(), 0);
	Done.Finish();
	EXPECT_EQ(Voice.IsFinished(), 1);
}

TEST(SndTool, OutputLatencyComesFromTheRenderer)
{
	// Needs g_pSndRenderer to be null on entry; the answer is then 0.
	EXPECT_EQ(CSndManager::GetOutputLatency(), 0);
	TStubRenderer Renderer;
	Renderer.Latency = 3014;
	g_pSndRenderer = &Renderer;
	EXPECT_EQ(CSndManager::GetOutputLatency(), 3014);
	EXPECT_EQ(Renderer.GetLatency(), 0);
	// Cleared before Renderer leaves scope, or the global would point at a dead object.
	g_pSndRenderer = nullptr;
}
