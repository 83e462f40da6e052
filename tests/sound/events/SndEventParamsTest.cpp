/*
 * Checks the parameter block the engine fills for a sound object, and what a playing event adds to
 * it. The object types answer from small callbacks with fixed or test-set values, so an expected
 * number can be traced to its source. SndComputeObjectParams fills the block first;
 * SndApplyEventParams then works on the same block with the event's record, and the switch
 * parameters are read after both.
 */
#include "SndEventFixture.h"
#include "sound/tumsa/events/SndEventState.h"

namespace
{
	SndRollOff GTypeRollOff = {2, -1, 5, 20};
	INT TypeRollOff(INT, SndRollOff* Out)
	{
		*Out = GTypeRollOff;
		return 1;
	}
	INT Parameter(INT, INT Id)
	{
		// The value carries its id, so 102 in slot 2 shows that parameter 2 was asked for and
		// stored there.
		return 100 + Id;
	}
	INT Environment(INT, INT* Block)
	{
		Block[0] = 11;
		Block[SND_ENVIRONMENT_WORDS - 1] = 12;
		return 1;
	}
	void Position(INT, SndFloatVector* Out)
	{
		*Out = {1.5f, -2.0f, 3.25f};
	}
}

using FSndEventParams = FSndEventTest;

// The object's block: position from its type, the type's roll-off (checked,
// used even when it fails), the microphone's entry.
TEST_F(FSndEventParams, TheObjectsBlockTakesItsTypesRollOff)
{
	const SndRollOff Default = {3, -1, 10, 29};
	SND_fn_vSetDefaultSoundRollOff(&Default);
	ASSERT_NE(SND_fn_lCreateMicro(), -1);
	static struct : SndObjectTypeSource
	{
		// The :: is needed: a plain Position here would name this member, which would call itself
		// without end.
		void Position(INT Object, SndFloatVector* Out) override { ::Position(Object, Out); }
		INT RollOff(INT Object, SndRollOff* Out) override { return TypeRollOff(Object, Out); }
	} C;
	const INT Type = SND_fn_lCreateSoundObjectType(&C, nullptr);
	SND_fn_vSetRetRollOffSoundObjectType(Type, &C);
	struct FCase
	{
		SndRollOff Given;
		SndRollOffRecord Block;
		const char* Report;
	};
	// The numbers are saturation, clamp, transition and inaudible distance; an accepted -1 means
	// off and becomes -65536. A transition of 5 without an inaudible distance is reported and both
	// end up off; a saturation of -1 is reported and becomes 0.
	const FCase Cases[] = {
		{{2, -1, 5, 20}, {2 * 65536, -65536, 5 * 65536, 20 * 65536}, nullptr},
		{{2, 4, -1, -1}, {2 * 65536, 4 * 65536, -65536, -65536}, nullptr},
		{{2, -1, 5, -1}, {2 * 65536, -65536, -65536, -65536}, "RollOff's Transition and inaudible distances are not in phase."},
		{{-1, -1, -1, -1}, {0, -65536, -65536, -65536}, "RollOff's DistSatur cannot be disabled."},
	};
	for (const FCase& K : Cases)
	{
		Reports.Clear();
		GTypeRollOff = K.Given;
		Snd3DParams P;
		SndComputeObjectParams(-1, 5, Type, &P);
		EXPECT_EQ(P.RollOff.Saturation, K.Block.Saturation);
		EXPECT_EQ(P.RollOff.Clamp, K.Block.Clamp);
		EXPECT_EQ(P.RollOff.Transition, K.Block.Transition);
		EXPECT_EQ(P.RollOff.Inaudible, K.Block.Inaudible);
		EXPECT_TRUE(P.Flags & SND_PARAMS_OWN_ROLL_OFF);
		EXPECT_EQ(Reports.Count(8, K.Report), K.Report ? 1 : 0);
		// Positions are 16.16 fixed point: 1.5 * 65536 = 98304 and 3.25 * 65536 = 212992.
		EXPECT_EQ(P.Position.x, 98304);
		EXPECT_EQ(P.Position.z, 212992);
		EXPECT_EQ(P.MicrophoneCount, 1);
		EXPECT_EQ(P.Microphones[0].Enabled, 1);
	}
	// Without an object: 2D, no doppler, the default roll-off.
	Snd3DParams P;
	SndComputeObjectParams(-1, -1, Type, &P);
	EXPECT_EQ(P.Flags, SND_PARAMS_2D | SND_PARAMS_NO_DOPPLER);
	EXPECT_EQ(P.RollOff.Inaudible, 29 * 65536);
}

// Switch parameters by the first and later masks, the environment, and
// the random pitch between its factors.
TEST_F(FSndEventParams, SwitchParametersEnvironmentAndPitch)
{
	static struct : SndObjectTypeSource
	{
		INT Parameter(INT Object, INT Id) override { return ::Parameter(Object, Id); }
		INT Environment(INT Object, INT* Block) override { return ::Environment(Object, Block); }
	} C;
	const INT Type = SND_fn_lCreateSoundObjectType(&C, nullptr);
	SndEvent* E = Play(0x10, Constant(0x20001, 1000, 44100));
	E->Set(SND_EVT_FETCH_SWITCH, 1);
	// 0x81 sets bits 0 and 7, 0x06 sets bits 1 and 2: the first block gets parameter 0 as 100, the
	// later one 101 and 102.
	E->Set(SND_EVT_SWITCH_FIRST_MASK, 0x81);
	E->Set(SND_EVT_SWITCH_LATER_MASK, 0x06);
	E->Set(16, 2 * 65536);
	E->Set(20, 65536 / 2);
	E->Set(24, 65536);
	// The pitch is random, so a single draw would show little. Stopping each record keeps them
	// from piling up towards the limit on top-level records.
	for (INT i = 0; i < 20; i++)
	{
		const INT Id = Send(E, 1, Type);
		SndPlayingEvent* R = SndFindPlaying(Id);
		EXPECT_GE(R->Pitch, 65536);
		EXPECT_LE(R->Pitch, 2 * 65536);
		SND_fn_vStopSoundEvent(Id);
	}
	const INT Id = Send(E, 1, Type);
	SndPlayingEvent* R = SndFindPlaying(Id);
	Snd3DParams First;
	SndComputeObjectParams(-1, 1, Type, &First);
	SndApplyEventParams(R, &First);
	EXPECT_EQ(First.SwitchParameters[0], 100);
	EXPECT_EQ(First.SwitchParameters[1], 0);
	EXPECT_EQ(First.SwitchParameters[6], 0) << "the mask's low 7 bits only";
	EXPECT_EQ(First.Environment[0], 11);
	EXPECT_EQ(First.Environment[SND_ENVIRONMENT_WORDS - 1], 12);
	SND_fn_vSynchroSound();
	Snd3DParams Later;
	SndComputeObjectParams(-1, 1, Type, &Later);
	SndApplyEventParams(R, &Later);
	EXPECT_EQ(Later.SwitchParameters[0], 0);
	EXPECT_EQ(Later.SwitchParameters[1], 101);
	EXPECT_EQ(Later.SwitchParameters[2], 102);
	EXPECT_EQ(Later.SwitchFetched, 1);
}
