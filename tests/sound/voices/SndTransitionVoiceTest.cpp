#include "SndVoiceFixture.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/voices/SndTransitionVoice.h"

#include <string>

namespace
{
	std::vector<std::string> GCalls;

	void Advance(void* User)
	{
		GCalls.push_back(std::string("advance ") + (User ? (const char*)User : "-"));
	}

	void Started(void* User)
	{
		GCalls.push_back(std::string("started ") + (User ? (const char*)User : "-"));
	}

	void StopFunction(void* Argument)
	{
		// Both sources are gone by the time the stop function runs.
		CTransitionVoice* Voice = (CTransitionVoice*)Argument;
		GCalls.push_back(Voice->GetCurrentSource() || Voice->GetNextSource() ? "stop with sources" : "stop");
	}

	std::vector<SWORD> Tone(INT Frames, INT Seed)
	{
		std::vector<SWORD> V;
		for (INT i = 0; i < Frames; i++)
			V.push_back((SWORD)((i * (13 + Seed)) % 4000 - 2000));
		return V;
	}
}

// The engine's locks as its start creates them; the hooks recorded.
class FSndTransitionVoice : public FSndVoiceTest
{
protected:
	void SetUp() override
	{
		FSndVoiceTest::SetUp();
		g_hMutexSnd.Create();
		g_hMutexTool.Create();
		GCalls.clear();
		CSndManager::SetAdvanceCallback(&Advance);
		CSndManager::SetPartStartedCallback(&Started);
	}

	void TearDown() override
	{
		CSndManager::RunCallbacks();
		CSndManager::SetAdvanceCallback(nullptr);
		CSndManager::SetPartStartedCallback(nullptr);
		g_hMutexTool.Delete();
		g_hMutexSnd.Delete();
		FSndVoiceTest::TearDown();
	}
};

TEST_F(FSndTransitionVoice, PartsOfThreeTypesPlayAsOne)
{
	// PCM, a blank of 0.25 s, block ADPCM: their concatenation, the blank
	// as silence; each part's hooks once.
	const std::vector<SWORD> First = Tone(3000, 0);
	const FSndCoded Coded = SndWriteBlockAdpcm(Tone(5000, 5), 1, 512, 3);
	SndResource A = Sample(0x60001, SndWritePcm16(First), 44100, 1);
	SndResource B = Blank(0x60002, SND_FIXED_ONE / 4);
	SndResource C = Sample(0x60003, Coded.Bytes, 44100, 1, SND_DECODER_ADPCM);
	CTransitionVoice* Voice = nullptr;
	ASSERT_EQ(CTransitionVoice::Create(&Voice, OUTPUT, &A, &B, Params2D(0, 64)), 0);
	static char Theme[] = "theme";
	CTransitionVoice::SetUserData(Voice, Theme);
	std::vector<SWORD> Out;
	for (INT Pull_ = 0; Pull_ < 200 && !Voice->IsFinished(); Pull_++)
	{
		const std::vector<SWORD> Block = Pull(Voice->GetOutput(), 512, 512);
		Out.insert(Out.end(), Block.begin(), Block.end());
		// The sequencer answers its advance hook with the next part.
		const size_t Before = GCalls.size();
		CSndManager::RunCallbacks();
		for (size_t i = Before; i < GCalls.size(); i++)
			if (GCalls[i] == "advance theme" && Voice->GetCurrentPart() == &B)
				CTransitionVoice::AddPart(Voice, &C);
		if (Block.empty())
			break;
	}
	const INT BlankFrames = SND_fn_xMul(SND_FIXED_ONE / 4, 44100);
	std::vector<SWORD> Want(First);
	Want.insert(Want.end(), (size_t)BlankFrames, 0);
	Want.insert(Want.end(), Coded.Reconstruction.begin(), Coded.Reconstruction.end());
	ASSERT_GE(Out.size() / 2, Want.size() - 2);
	ASSERT_LE(Out.size() / 2, Want.size() + 64);
	// The blank runs a few frames over its 16.16 length.
	const size_t Third = Out.size() / 2 - Coded.Reconstruction.size();
	for (size_t f = 0; f < First.size(); f++)
		ASSERT_EQ(Out[2 * f], First[f]) << f;
	for (size_t f = First.size(); f < Third; f++)
		ASSERT_EQ(Out[2 * f], 0) << f;
	for (size_t f = 0; f < Coded.Reconstruction.size(); f++)
	{
		ASSERT_EQ(Out[2 * (Third + f)], Coded.Reconstruction[f]) << f;
		ASSERT_EQ(Out[2 * (Third + f) + 1], Coded.Reconstruction[f]) << f;
	}
	EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "advance theme"), 3);
	EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "started theme"), 3);
	EXPECT_EQ(GCalls.size(), 6u);
	EXPECT_EQ(Voice->GetCurrentSource(), nullptr);
	CTransitionVoice::Destroy(&Voice);
}

TEST_F(FSndTransitionVoice, PartsAddedBeforeAndAfterTheNearEnd)
{
	const std::vector<BYTE> Bytes = SndWritePcm16(Tone(3000, 1));
	SndResource A = Sample(0x61001, Bytes, 44100, 1);
	SndResource B = Sample(0x61002, Bytes, 44100, 1);
	SndResource C = Blank(0x61003, SND_FIXED_ONE / 8);
	SndResource D = Sample(0x61004, Bytes, 44100, 1);
	CTransitionVoice* Voice = nullptr;
	ASSERT_EQ(CTransitionVoice::Create(&Voice, OUTPUT, &A, nullptr, Params2D(0, 64)), 0);
	// Before the near end a part becomes the next, replacing another.
	EXPECT_EQ(CTransitionVoice::AddPart(Voice, &D), 1);
	EXPECT_EQ(CTransitionVoice::AddPart(Voice, &B), 1);
	EXPECT_EQ(Voice->GetNextPart(), &B);
	EXPECT_EQ(Voice->GetPartAfterNext(), nullptr);
	// Up to the near end of the first part: B (same type) is prepared in
	// the current source.
	for (INT i = 0; i < 100 && !Voice->IsAdvanceQueued(); i++)
		ASSERT_FALSE(Pull(Voice->GetOutput(), 256, 256).empty());
	ASSERT_TRUE(Voice->IsAdvanceQueued());
	EXPECT_EQ(Voice->GetNextSource(), nullptr);
	// After the near end: the next exists, so C becomes the one after it.
	EXPECT_EQ(CTransitionVoice::AddPart(Voice, &C), 1);
	EXPECT_EQ(Voice->GetPartAfterNext(), &C);
	// At the end of A, B plays and C is next; at B's near end C (another
	// type) gets a second source.
	for (INT i = 0; i < 100 && Voice->GetCurrentPart() != &B; i++)
		ASSERT_FALSE(Pull(Voice->GetOutput(), 256, 256).empty());
	ASSERT_EQ(Voice->GetCurrentPart(), &B);
	EXPECT_EQ(Voice->GetNextPart(), &C);
	for (INT i = 0; i < 100 && !Voice->IsAdvanceQueued(); i++)
		ASSERT_FALSE(Pull(Voice->GetOutput(), 256, 256).empty());
	ASSERT_TRUE(Voice->IsAdvanceQueued());
	EXPECT_NE(Voice->GetNextSource(), nullptr);
	EXPECT_EQ(Voice->GetCurrentSource()->Resource, &B);
	EXPECT_EQ(Voice->GetNextSource()->Resource, &C);
	// A part added after a near end with no next is prepared at once.
	for (INT i = 0; i < 100 && Voice->GetCurrentPart() != &C; i++)
		ASSERT_FALSE(Pull(Voice->GetOutput(), 256, 256).empty());
	ASSERT_EQ(Voice->GetCurrentPart(), &C);
	for (INT i = 0; i < 100 && !Voice->IsAdvanceQueued(); i++)
		ASSERT_FALSE(Pull(Voice->GetOutput(), 256, 256).empty());
	ASSERT_TRUE(Voice->IsAdvanceQueued());
	EXPECT_EQ(Voice->GetNextPart(), nullptr);
	EXPECT_EQ(CTransitionVoice::AddPart(Voice, &D), 1);
	EXPECT_EQ(Voice->GetNextPart(), &D);
	EXPECT_NE(Voice->GetNextSource(), nullptr);
	EXPECT_EQ(Voice->GetNextSource()->Resource, &D);
	CTransitionVoice::Destroy(&Voice);

	// A single part: at its end no source is left and the player finishes.
	ASSERT_EQ(CTransitionVoice::Create(&Voice, OUTPUT, &A, nullptr, Params2D(0, 64)), 0);
	for (INT i = 0; i < 40 && Voice->GetCurrentSource(); i++)
		Pull(Voice->GetOutput(), 256, 256);
	EXPECT_EQ(Voice->GetCurrentSource(), nullptr);
	EXPECT_EQ(Voice->GetCurrentPart(), nullptr);
	CTransitionVoice::Destroy(&Voice);
	EXPECT_EQ(CTransitionVoice::Create(&Voice, OUTPUT, nullptr, nullptr, Params2D(0, 64)), -1);
}

TEST_F(FSndTransitionVoice, AFadeStopsOnceAfterItsSourcesAreGone)
{
	const std::vector<BYTE> Bytes = SndWritePcm16(Tone(44100, 2));
	SndResource A = Sample(0x62001, Bytes, 44100, 1);
	SndResource B = Blank(0x62002, SND_FIXED_ONE);
	CTransitionVoice* Voice = nullptr;
	ASSERT_EQ(CTransitionVoice::Create(&Voice, OUTPUT, &A, &B, Params2D(0, 64)), 0);
	Pull(Voice->GetOutput(), 1024, 1024);
	Voice->StartFade(SND_FIXED_ONE / 10, 0, SND_DB_FLOOR, &StopFunction, Voice);
	for (INT i = 0; i < 20; i++)
		Pull(Voice->GetOutput(), 1024, 1024);
	EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "stop"), 1);
	EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "stop with sources"), 0);
	EXPECT_EQ(Voice->GetCurrentSource(), nullptr);
	EXPECT_EQ(Voice->GetNextSource(), nullptr);
	// The purge drops a voice's queued hooks unrun.
	static char Gone[] = "gone";
	CSndManager::QueueCallback(&Advance, Gone);
	CSndManager::QueueCallback(&Started, Gone);
	CSndManager::PurgeCallbacks(Gone);
	const size_t Before = GCalls.size();
	CSndManager::RunCallbacks();
	EXPECT_EQ(CSndManager::QueuedCallbackCount(), 0);
	for (size_t i = Before; i < GCalls.size(); i++)
		EXPECT_EQ(GCalls[i].find("gone"), std::string::npos);
	CTransitionVoice::Destroy(&Voice);
}
