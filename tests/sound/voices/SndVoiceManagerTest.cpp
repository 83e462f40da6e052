#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/voices/SndMicrophone.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceManager.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace
{
	// One owner node per request: what the callbacks did to it.
	struct FNode
	{
		INT Looping = 0;
		INT Pool = 0;
		INT Starts = 0;
		INT Stops = 0;
		INT LastFinal = -1;
		INT Playing = 0;
	};

	INT GNextVoice = 100;

	INT Start(void* Node, SndResource*, const Snd3DParams&, INT, INT)
	{
		FNode* N = (FNode*)Node;
		N->Starts++;
		N->Playing = 1;
		return GNextVoice++;
	}
	void Stop(INT, void* Node, INT Final)
	{
		FNode* N = (FNode*)Node;
		N->Stops++;
		N->LastFinal = Final;
		N->Playing = 0;
	}
	INT SetParams(INT, void*, const Snd3DParams&) { return 1; }
	void Pause(INT, void*) {}
	void Resume(INT, void*) {}
	SndFixed Position(INT, void*) { return 0; }
	INT IsPlaying(INT, void* Node) { return ((FNode*)Node)->Playing; }
	INT Keep(void* Node, SndResource*) { return ((FNode*)Node)->Looping; }
	INT PoolOf(SndResource*, void* Node) { return ((FNode*)Node)->Pool; }

	const SndVoiceCallbacks GCallbacks = {&Start, &Stop, &SetParams, &Pause, &Resume, &Position, &IsPlaying, &Keep, &PoolOf};

	class FSndVoiceManager : public testing::Test
	{
	protected:
		SndVoiceManager Manager;
		SndResource Sample = {};

		void SetUp() override
		{
			SndMemInit();
			SND_fn_bInitMicrophones();
			Sample.Type = SND_RESOURCE_SAMPLE;
			Sample.Sample.Channels = 1;
		}

		void TearDown() override { SND_fn_vVoiceMgrShutdown(&Manager); }

		static Snd3DParams Flat()
		{
			return SndDefault2DParams();
		}
	};
}

TEST_F(FSndVoiceManager, TheNewestGetTheBudgetAndEvictedLoopsComeBack)
{
	ASSERT_EQ(SND_fn_bVoiceMgrInitSingle(&Manager, &GCallbacks, 32), 1);
	std::vector<FNode> Nodes(40);
	std::vector<SndVoiceRequest*> Requests;
	for (size_t i = 0; i < Nodes.size(); i++)
	{
		Nodes[i].Looping = i % 2;
		Requests.push_back(SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &Nodes[i], Flat(), 5, 0));
		ASSERT_NE(Requests.back(), nullptr);
	}
	// The 8 oldest lost their voices: looping ones kept, one-shots ended.
	for (size_t i = 0; i < 40; i++)
	{
		if (i >= 8)
		{
			EXPECT_EQ(Requests[i]->State, SND_REQUEST_PLAYING) << i;
			continue;
		}
		EXPECT_EQ(Nodes[i].Stops, 1) << i;
		EXPECT_EQ(Nodes[i].LastFinal, Nodes[i].Looping ? 0 : 1) << i;
		EXPECT_EQ(Requests[i]->State, Nodes[i].Looping ? SND_REQUEST_EVICTED : SND_REQUEST_ENDED) << i;
	}
	// Ended requests go at their next test; room brings the kept back.
	for (size_t i = 0; i < 8; i++)
		EXPECT_EQ(SND_fn_bVoiceMgrIsPlaying(&Manager, Requests[i]), Nodes[i].Looping) << i;
	for (size_t i = 36; i < 40; i++)
		SND_fn_vVoiceMgrRelease(&Manager, Requests[i]);
	SND_fn_vVoiceMgrAllocate(&Manager);
	for (size_t i = 1; i < 8; i += 2)
	{
		EXPECT_EQ(Requests[i]->State, SND_REQUEST_PLAYING) << i;
		EXPECT_EQ(Nodes[i].Starts, 2) << i;
	}

	// Pools can change only while no request exists.
	const INT Limits[] = {4, 4};
	EXPECT_EQ(SND_fn_bVoiceMgrSetPools(&Manager, 8, Limits, 2), 0);
	EXPECT_EQ(Manager.PoolCount, 1);
	EXPECT_EQ(Manager.Pools[0].Limit, 32);
}

TEST_F(FSndVoiceManager, QuietRequestsAndFullPools)
{
	const SndMicrophoneDescription Here = {{0, 0, 0}, {0, 0, 0}, {0, 0x10000, 0}, {0x10000, 0, 0}};
	SndMicrophone* Microphone = SND_fn_pCreateMicrophone(&Here);
	ASSERT_EQ(SND_fn_bVoiceMgrInitSingle(&Manager, &GCallbacks, 4), 1);
	FNode Node;
	Node.Looping = 1;
	Snd3DParams Near = Flat();
	Near.Flags = SND_PARAMS_NO_DOPPLER;
	Near.MicrophoneCount = 1;
	Near.Microphones[0] = {SndMicrophoneHandle(Microphone), 1};
	Near.Position = {0x10000, 0, 0};
	Snd3DParams Far = Near;
	Far.Position = {0x4000000, 0, 0}; // 1024: about -66 dB at the defaults
	SndVoiceRequest* R = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &Node, Near, 1, 1);
	ASSERT_NE(R, nullptr);
	EXPECT_EQ(R->State, SND_REQUEST_PLAYING);
	EXPECT_EQ(SND_fn_bVoiceMgrUpdate(&Manager, R, Far), 1);
	SND_fn_vVoiceMgrAllocate(&Manager);
	EXPECT_EQ(R->State, SND_REQUEST_EVICTED);
	EXPECT_EQ(Node.LastFinal, 0);
	EXPECT_EQ(SND_fn_bVoiceMgrUpdate(&Manager, R, Near), 1);
	SND_fn_vVoiceMgrAllocate(&Manager);
	EXPECT_EQ(R->State, SND_REQUEST_PLAYING);
	EXPECT_EQ(Node.Starts, 2);
	SND_fn_vVoiceMgrRelease(&Manager, R);
	SND_fn_vVoiceMgrShutdown(&Manager);

	// Pool 0 holds one voice: its second request (higher priority) is
	// skipped and later ones of pool 1 still start.
	const INT Limits[] = {1, 4};
	ASSERT_EQ(SND_fn_bVoiceMgrInit(&Manager, &GCallbacks, 3, Limits, 2), 1);
	FNode A, B, C, D;
	A.Pool = 0;
	B.Pool = 0;
	B.Looping = 1;
	C.Pool = 1;
	D.Pool = 1;
	SndVoiceRequest* RA = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &A, Flat(), 9, 0);
	SndVoiceRequest* RB = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &B, Flat(), 8, 0);
	SndVoiceRequest* RC = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &C, Flat(), 1, 0);
	EXPECT_EQ(RA->State, SND_REQUEST_PLAYING);
	EXPECT_EQ(RB->State, SND_REQUEST_EVICTED);
	EXPECT_EQ(RC->State, SND_REQUEST_PLAYING);
	SndVoiceRequest* RD = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &D, Flat(), 0, 0);
	EXPECT_EQ(RD->State, SND_REQUEST_PLAYING);
	FNode E;
	E.Pool = 1;
	SndVoiceRequest* RE = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &E, Flat(), 0, 0);
	ASSERT_NE(RE, nullptr);
	// The newest of equals wins: D, a one-shot, is over the budget and ends.
	EXPECT_EQ(RE->State, SND_REQUEST_PLAYING);
	EXPECT_EQ(RD->State, SND_REQUEST_ENDED);
	EXPECT_EQ(D.LastFinal, 1);
}

TEST_F(FSndVoiceManager, OrderAndSequences)
{
	ASSERT_EQ(SND_fn_bVoiceMgrInitSingle(&Manager, &GCallbacks, 8), 1);
	FNode Nodes[3];
	Manager.Sequence = SND_SEQUENCE_LIMIT - 1;
	SndVoiceRequest* First = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &Nodes[0], Flat(), 1, 0);
	SndVoiceRequest* Second = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &Nodes[1], Flat(), 1, 0);
	SndVoiceRequest* High = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &Nodes[2], Flat(), 3, 0);
	EXPECT_EQ(First->Sequence, SND_SEQUENCE_LIMIT - 1 - SND_SEQUENCE_SHIFT);
	EXPECT_EQ(Second->Sequence, SND_SEQUENCE_SHIFT);
	EXPECT_EQ(Manager.Head, High);
	EXPECT_EQ(High->Next, Second);
	EXPECT_EQ(Second->Next, First);
	// A request still waiting for its first voice is freed by its update.
	SndVoiceRequest* Waiting = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &Nodes[0], Flat(), 0, 0);
	Waiting->State = SND_REQUEST_CREATED;
	const INT Count = Manager.Count;
	EXPECT_EQ(SND_fn_bVoiceMgrUpdate(&Manager, Waiting, Flat()), 0);
	EXPECT_EQ(Manager.Count, Count - 1);
}

TEST_F(FSndVoiceManager, AnOverBudgetRequestEndsTheGrantingPass)
{
	// A kept request of two voices that no longer fits the budget stops
	// the granting pass before a later one-voice request: that request is
	// left waiting, and its update releases it, so no later pass starts a
	// voice for its node once the owner has dropped it.
	ASSERT_EQ(SND_fn_bVoiceMgrInitSingle(&Manager, &GCallbacks, 2), 1);
	FNode A, B, C;
	B.Looping = 1;
	SndVoiceRequest* RA = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &A, Flat(), 9, 0);
	SndVoiceRequest* RB = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &B, Flat(), 5, 0);
	ASSERT_EQ(RB->State, SND_REQUEST_PLAYING);
	RB->VoicesNeeded = 2;
	SND_fn_vVoiceMgrAllocate(&Manager);
	EXPECT_EQ(RA->State, SND_REQUEST_PLAYING);
	EXPECT_EQ(RB->State, SND_REQUEST_EVICTED);
	SndVoiceRequest* RC = SND_fn_pVoiceMgrAddRequest(&Manager, &Sample, &C, Flat(), 1, 0);
	ASSERT_NE(RC, nullptr);
	EXPECT_EQ(RC->State, SND_REQUEST_CREATED);
	EXPECT_EQ(C.Starts, 0);
	EXPECT_EQ(SND_fn_bVoiceMgrIsPlaying(&Manager, RC), 0);
	EXPECT_EQ(Manager.Count, 2);
	SND_fn_vVoiceMgrRelease(&Manager, RA);
	SND_fn_vVoiceMgrAllocate(&Manager);
	EXPECT_EQ(RB->State, SND_REQUEST_PLAYING);
	EXPECT_EQ(C.Starts, 0);
}
