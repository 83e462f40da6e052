/*
 * Moves a sound object past a microphone at the origin and checks the left and right output levels
 * against the engine's own roll-off and pan functions. The object type reads its position from one
 * shared variable, which the loop sets before each update. The ring then tells which update fed a
 * pumped block, so the block is compared with the position that update saw.
 */
#include "SndEventFixture.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/voices/SndPanLaw.h"
#include "sound/tumsa/voices/SndRollOff.h"

namespace
{
	SndFloatVector GObject = {0, 0, 0};
	void ObjectPosition(INT, SndFloatVector* Out)
	{
		*Out = GObject;
	}
}

using FSndEvent3D = FSndEventTest;

// An object passes the microphone from left to right: each block has the
// roll-off and pan of the position the update before it saw.
TEST_F(FSndEvent3D, AnObjectPassingTheMicrophone)
{
	const SndRollOff RollOff = {3, -1, 10, 29};
	SND_fn_vSetDefaultSoundRollOff(&RollOff);
	ASSERT_NE(SND_fn_lCreateMicro(), -1);
	static struct : SndObjectTypeSource
	{
		void Position(INT Object, SndFloatVector* Out) override { ObjectPosition(Object, Out); }
	} C;
	const INT Type = SND_fn_lCreateSoundObjectType(&C, nullptr);
	constexpr SWORD A = 8000;
	SndEvent* E = Play(0x100, Constant(0x20001, A, 44100 * 8));
	E->Set(SND_EVT_3D, 1);
	E->Set(SND_EVT_DOPPLER, 0);

	std::vector<SndFloatVector> Path;
	// Thirteen points from x = -24 to x = 24 at z = 2: the ends are about 24.1 away, inside the
	// inaudible distance of 29, and the middle is 2 away, inside the saturation distance of 3.
	for (INT i = 0; i <= 12; i++)
		Path.push_back({-24.0f + 4.0f * i, 0.0f, 2.0f});
	GObject = Path[0];
	const INT Id = Send(E, 1, Type);
	ASSERT_NE(Id, -1);
	FRing Ring;
	INT Checked = 0;
	for (int U = 0; U < (int)Path.size(); U++)
	{
		GObject = Path[U];
		SND_fn_vSynchroSound();
		Ring.Update(U);
		for (int b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
		{
			std::vector<int16_t> Heard;
			Pump(&Heard);
			// Called for each pumped block, even one skipped below, or the ring's count would
			// drift from the output.
			const int From = Ring.Pump();
			if (From < 0)
				continue;
			// The microphone sits at the origin facing +z, its right +x.
			const SndVector P = {(SndFixed)(Path[From].x * 65536), 0, (SndFixed)(Path[From].z * 65536)};
			const SndFixed Volume = SND_fn_lGetDefaultDistanceAttenuation(SND_fn_xApproxLength3(P));
			const INT Pan = SND_fn_lGetPanFromDirection(P, {0, 0, 0}, {0, 0, 65536}, {65536, 0, 0});
			SndFixed L, R;
			SND_fn_vGetStereoVolumes(Volume, Pan, &L, &R);
			EXPECT_NEAR(Heard[Heard.size() - 2], A * SND_fn_xDbToLinear16(L) / 65536.0, 0.01 * A + 2) << "update " << From;
			EXPECT_NEAR(Heard[Heard.size() - 1], A * SND_fn_xDbToLinear16(R) / 65536.0, 0.01 * A + 2) << "update " << From;
			Checked++;
		}
	}
	EXPECT_GT(Checked, 30);
}
