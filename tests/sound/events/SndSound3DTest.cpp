/*
 * Checks the sound library's public calls around objects: type and microphone limits, playing ids,
 * the lock, roll-off records and the Extra event kinds. The tests register small object type
 * sources whose answers come from the globals below, then send events and look at the reports, the
 * returned ids or the computed parameters. Those globals outlive a single test, so a test sets the
 * ones it needs before it sends or updates.
 */
#include "SndEventFixture.h"
#include "sound/tumsa/events/SndEventState.h"

namespace
{
	FLOAT GExtraPitch = 1.0f, GExtraPan = 1.0f, GExtraVolume = 1.0f;
	void ExtraInputs(INT, const SndEvent*, FLOAT* Pitch, FLOAT* Pan, FLOAT* Volume)
	{
		// Each output may be null, which means that input is not wanted.
		if (Pitch)
			*Pitch = GExtraPitch;
		if (Pan)
			*Pan = GExtraPan;
		if (Volume)
			*Volume = GExtraVolume;
	}
	INT GSynchroDepth = 0;
	void ReenteringPosition(INT, SndFloatVector* Out)
	{
		*Out = {0, 0, 0};
		// Only the call that finds depth 0 re-enters; the increment keeps the nested update from
		// re-entering again without end.
		if (GSynchroDepth++ == 0)
			SND_fn_vSynchroSound();
	}
}

using FSndSound3D = FSndEventTest;

TEST_F(FSndSound3D, VersionMicrophoneLimitAndTypeChecks)
{
	INT Major = -1, Minor = -1, Build = -1;
	SND_fn_vGetVersion(&Major, &Minor, &Build);
	EXPECT_EQ(Major, 18);
	EXPECT_EQ(Minor, 12);
	EXPECT_EQ(Build, 2);

	EXPECT_NE(SND_fn_lCreateMicro(), -1);
	// One microphone is the limit: the second and third creations fail with one report each, and
	// deleting makes room again.
	EXPECT_EQ(SND_fn_lCreateMicro(), -1);
	EXPECT_EQ(SND_fn_lCreateMicro(), -1);
	EXPECT_EQ(Reports.Count(8, "Too many microphone"), 2);
	SND_fn_vDeleteAllMicros();
	EXPECT_NE(SND_fn_lCreateMicro(), -1);

	const INT Type = SND_fn_lCreateSoundObjectType(nullptr, nullptr);
	EXPECT_EQ(Type, 1);
	// With type 1 the only one registered, 0 and 2 lie just below and just above the valid ids.
	for (INT Bad : {0, 2})
	{
		SND_fn_vSetRetRollOffSoundObjectType(Bad, nullptr);
		SND_fn_vSetRetNameSoundObjectType(Bad, nullptr);
	}
	EXPECT_EQ(Reports.Count(8, "SND_fn_vSetRetRollOffSoundObjectType has been called with invalid type id."), 2);

	// The duration query: a resource's, -1 for kinds without one, and a
	// report above kind 11.
	SndEvent* Stop = Event(0x10, EVT_STOP);
	EXPECT_EQ(SND_fn_xGetSoundEventDuration(Stop), -1.0f);
	SndEvent* Odd = Event(0x11, 12);
	EXPECT_EQ(SND_fn_xGetSoundEventDuration(Odd), -1.0f);
	EXPECT_EQ(Reports.Count(22, "Invalid sound event type."), 1);
	SndEvent* P = Play(0x12, Constant(0x20001, 1000, 44100));
	EXPECT_NEAR(SND_fn_xGetSoundEventDuration(P), 1.0f, 0.02f);

	EXPECT_EQ(SND_fn_lSendSoundEvent(-1, -1, 0, nullptr, 0, 0, 4095, 0.0f), -1);
	EXPECT_EQ(SND_fn_xGetSoundEventPosition(-1), -1.0f);
	// An id that is not playing answers -2.0, unlike -1, which answers -1.0.
	EXPECT_EQ(SND_fn_xGetSoundEventPosition(12345), -2.0f);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(-1), 0);
}

TEST_F(FSndSound3D, TypesGrowWithTheirObjectVolumesAndShutdownTwice)
{
	// Object volume entries on type 1 survive the array's growth.
	SND_fn_lCreateSoundObjectType(nullptr, nullptr);
	ChangeVolumeForObject(7, 1, -6 * 65536);
	for (INT i = 0; i < 30; i++)
		SND_fn_lCreateSoundObjectType(nullptr, nullptr);
	// Looked up after the growth, since a pointer taken earlier could refer to the old array.
	SndObjectType* T = SndTypeOf(1);
	ASSERT_NE(T->Objects.Head, nullptr);
	// The entry points back at the list inside its type, so growth that moves the type must also
	// update Owner.
	EXPECT_EQ(T->Objects.Head->Owner, &T->Objects);
	EXPECT_EQ(SndObjectVolumeNow(T, 7), -6 * 65536);
	// Setting 0 dB removes the entry instead of storing it.
	ChangeVolumeForObject(7, 1, 0);
	EXPECT_EQ(T->Objects.Count, 0);

	SND_fn_vDesInitSound3D();
	SND_fn_vDesInitSound3D();
	// The lock is gone: code 31, and the operation goes on without it.
	SND_fn_vSetMicroCallbacks(nullptr);
	EXPECT_EQ(Reports.Count(31, "g_hMutexSnd is NULL; maybe TUMSA is currenlty not initialized."), 1);
	// Starting again after the shutdown works, and leaves the library initialised when the test
	// ends.
	EXPECT_EQ(SND_fn_bInitSound3D(nullptr), 1);
}

TEST_F(FSndSound3D, PlayingIdsSkipZeroAndMinusOne)
{
	// After -2 the count would reach -1, the failure answer, and then 0; both are passed over, so
	// the next id is 1.
	GSnd.NextPlayingId = -2;
	EXPECT_EQ(Send(Event(0x30, EVT_STOP)), -2);
	EXPECT_EQ(Send(Event(0x31, EVT_STOP)), 1);
}

TEST_F(FSndSound3D, SynchroReentryIsReportedAndRuns)
{
	static struct : SndObjectTypeSource
	{
		void Position(INT Object, SndFloatVector* Out) override { ReenteringPosition(Object, Out); }
	} C;
	const INT Type = SND_fn_lCreateSoundObjectType(&C, nullptr);
	SndEvent* E = Play(0x40, Constant(0x20002, 1000, 44100));
	E->Set(SND_EVT_3D, 1);
	ASSERT_NE(Send(E, 5, Type), -1);
	// Depth 1 makes the first update an ordinary one; depth 0 then lets the second re-enter once,
	// which gives the single report.
	GSynchroDepth = 1;
	SND_fn_vSynchroSound();
	GSynchroDepth = 0;
	SND_fn_vSynchroSound();
	EXPECT_EQ(Reports.Count(3, "in SynchroSound"), 1);
	// The nested update must release the lock as often as it took it.
	EXPECT_EQ(g_hMutexSnd.HoldCount(), 0);
	// Takes the lock once more so that the owner's file can be read afterwards.
	SND_fn_vSetMicroCallbacks(nullptr);
	EXPECT_NE(strstr(g_hMutexSnd.OwnerFile(), "events/SndSound3D.cpp"), nullptr) << g_hMutexSnd.OwnerFile();
}

// The roll-off check's rules, and what a valid default becomes.
TEST_F(FSndSound3D, DefaultRollOffIsCheckedAndConverted)
{
	struct FCase
	{
		SndRollOff R;
		const char* Message;
	};
	// The fields are saturation, background, transition and inaudible distance, with -1 for
	// disabled. The second case sets a transition without an inaudible distance; the last puts the
	// transition, 2, below the saturation, 3.
	const FCase Cases[] = {
		{{3, -1, 10, 29}, nullptr},
		{{3, -1, 10, -1}, "RollOff's Transition and inaudible distances are not in phase."},
		{{0, -1, -1, -1}, "RollOff's DistSatur must be greater than 0.0"},
		{{-1, -1, -1, -1}, "RollOff's DistSatur cannot be disabled."},
		{{3, -1, 29, 10}, "RollOff's DistInaudible must be greater than TransitLinear."},
		{{3, 2, -1, -1}, "RollOff's BackGround must be greater than Saturation"},
		{{3, -1, 2, 29}, "RollOff's distances must respect: Saturation Distance < TransitToLinear Distance < Inaudible distance."},
	};
	for (const FCase& C : Cases)
	{
		const char* Got = SndCheckRollOff(C.R);
		// EXPECT_STREQ also accepts two nulls, which is how the valid record passes.
		EXPECT_STREQ(Got, C.Message);
	}
	// The valid record goes first, so the refused ones have something to leave unchanged.
	SND_fn_vSetDefaultSoundRollOff(&Cases[0].R);
	SndRollOffRecord D;
	SND_fn_vGetDistanceSaturation(&D);
	// Distances become 16.16: 3 * 65536 = 196608. A disabled one stays -1 and is not scaled.
	EXPECT_EQ(D.Saturation, 196608);
	EXPECT_EQ(D.Clamp, -1);
	EXPECT_EQ(D.Transition, 655360);
	EXPECT_EQ(D.Inaudible, 1900544);
	Reports.Clear();
	SND_fn_vSetDefaultSoundRollOff(&Cases[1].R);
	SND_fn_vSetDefaultSoundRollOff(&Cases[2].R);
	SND_fn_vSetDefaultSoundRollOff(nullptr);
	EXPECT_EQ(Reports.Count(8, Cases[1].Message), 1);
	EXPECT_EQ(Reports.Count(8, Cases[2].Message), 1);
	EXPECT_EQ(Reports.Count(8, "SND_fn_vSetDefaultSoundRollOff received NULL"), 1);
	SND_fn_vGetDistanceSaturation(&D);
	EXPECT_EQ(D.Inaudible, 1900544) << "failed records change nothing";
}

// The Extra volume and pan of a playing record, as each update computes
// them.
TEST_F(FSndSound3D, ExtraVolumeAndPanClamp)
{
	static struct : SndObjectTypeSource
	{
		void ExtraInputs(INT Object, const SndEvent* Event, FLOAT* Pitch, FLOAT* Pan, FLOAT* Volume) override
		{
			::ExtraInputs(Object, Event, Pitch, Pan, Volume);
		}
	} C;
	const INT Type = SND_fn_lCreateSoundObjectType(&C, nullptr);
	SndResource* R = Constant(0x20003, 1000, 44100);
	struct FCase
	{
		INT Kind;
		FLOAT Input;
		SndFixed B;
		SndFixed Volume;
		INT Pan;
	};
	// The result is factor * input + B, then clamped: -1.0 * 2 - 5 = -7 dB, and 1.0 * 40 + 2 = pan
	// 42. Volume is held to -96..0 dB and pan to 0..128.
	const FCase Cases[] = {
		{EVT_EXTRA_VOLUME, 1.0f, 3 * 65536, 0, 64},
		{EVT_EXTRA_VOLUME, 1.0f, -120 * 65536, -96 * 65536, 64},
		{EVT_EXTRA_VOLUME, 2.0f, -5 * 65536, -7 * 65536, 64},
		{EVT_EXTRA_PAN, 1.0f, 129 * 65536, 0, 128},
		{EVT_EXTRA_PAN, 1.0f, -65536, 0, 0},
		{EVT_EXTRA_PAN, 40.0f, 2 * 65536, 0, 42},
	};
	DWORD Id = 0x50;
	for (const FCase& K : Cases)
	{
		SndEvent* E = Event(Id++, K.Kind, PlatformAddr32(R));
		// The word at 12 is the factor, chosen by input: -1.0 for 2.0, 1.0 for 40.0, otherwise 0,
		// so that B alone decides.
		E->Set(12, K.Kind == EVT_EXTRA_VOLUME && K.Input == 2.0f ? -65536 : (K.Input == 40.0f ? 65536 : 0));
		E->Set(16, K.B);
		GExtraVolume = GExtraPan = K.Input;
		const INT Playing = Send(E, 3, Type);
		ASSERT_NE(Playing, -1);
		Snd3DParams P;
		// The object's parameters are filled in first, because the event's are applied on top of
		// them.
		SndComputeObjectParams(-1, 3, Type, &P);
		SndApplyEventParams(SndFindPlaying(Playing), &P);
		EXPECT_EQ(P.Volume, K.Volume) << K.Kind << " " << K.B;
		EXPECT_EQ(P.Pan, K.Pan) << K.Kind << " " << K.B;
		SND_fn_vStopSoundEvent(Playing);
	}

	// Extra All keeps its pan pair and its pitch of 1.0.
	SndEvent* All = Event(Id++, EVT_EXTRA_ALL, PlatformAddr32(R));
	const INT Playing = Send(All, 3, Type);
	EXPECT_EQ(All->Get(20), 0);
	// -0x20000 is -2.0. The pan input is still 40.0 here, and 0 * 40 - 2 would clamp to 0, yet the
	// pan expected below is 64: this pair leaves it at centre.
	EXPECT_EQ(All->Get(24), -0x20000);
	Snd3DParams P;
	SndComputeObjectParams(-1, 3, Type, &P);
	SndApplyEventParams(SndFindPlaying(Playing), &P);
	EXPECT_EQ(P.Pitch, 65536);
	EXPECT_EQ(P.Pan, 64);
}
