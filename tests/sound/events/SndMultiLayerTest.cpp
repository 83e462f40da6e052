/*
 * Builds a two-layer multilayer block in memory and checks how it loads, how it sounds and when it
 * refuses to start. The three tests share the block that Stored makes and damage it either before
 * or after the load. While one plays, GFrame points at the object values that LayerParameter
 * answers with, and VolumeDb and Pan redo the curves in separate arithmetic to give the expected
 * levels. GFrame has to be set before a value can be asked for.
 */
#include "SndEventFixture.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndMultiLayer.h"
#include "sound/tumsa/voices/SndPanLaw.h"

namespace
{
	// A multilayer as the sound data stores it, built in one block.
	struct FStoredMultiLayer
	{
		// Seven words are 28 bytes; with the arrays that follow, the block is 172 bytes and the
		// pan points end exactly at its end.
		DWORD Record[7];
		SndLayer Layers[2];
		SndLayerCurve Curves[2];
		SndLayerPoint VolumePoints[3];
		SndLayerPoint PanPoints[2];
	};

	// Offsets stored in the block are bytes from its start. The SND_ML_ constants are byte offsets
	// as well, hence the division by 4 to index words.
	FStoredMultiLayer Stored(DWORD First, DWORD Second)
	{
		FStoredMultiLayer S = {};
		S.Record[0] = 0x70001;
		S.Record[1] = SND_RESOURCE_MULTILAYER;
		S.Record[SND_ML_LAYER_OFFSET / 4] = offsetof(FStoredMultiLayer, Layers);
		S.Record[SND_ML_VOLUME / 4] = 0;
		S.Record[SND_ML_LAYER_COUNT / 4] = 2;
		// On-off index -1 gives the first layer no condition; the second layer hangs on on-off
		// parameter 3.
		S.Layers[0] = {First, 1, (DWORD)offsetof(FStoredMultiLayer, Curves), -1, 0, 0, 0};
		S.Layers[1] = {Second, 1, (DWORD)(offsetof(FStoredMultiLayer, Curves) + sizeof(SndLayerCurve)), 3, 0, 0, 0};
		S.Curves[0] = {SND_CURVE_TARGET_VOLUME, 0, 3, (DWORD)offsetof(FStoredMultiLayer, VolumePoints), 0, 0};
		S.Curves[1] = {SND_CURVE_TARGET_PAN, 1, 2, (DWORD)offsetof(FStoredMultiLayer, PanPoints), 0, 0};
		// Volume points hold dB in 16.16, so -20 * 65536 is -20 dB; pan points are plain numbers
		// from 0 to 128.
		S.VolumePoints[0] = {0, -20 * 65536};
		S.VolumePoints[1] = {50, -6 * 65536};
		S.VolumePoints[2] = {100, 0};
		S.PanPoints[0] = {0, 0};
		S.PanPoints[1] = {100, 128};
		return S;
	}

	struct FFrame
	{
		INT Volume;
		INT Pan;
		bool On;
	};
	const FFrame* GFrame = nullptr;

	INT LayerParameter(INT, INT Id, INT Kind)
	{
		// Kind 1 asks for an on-off condition, other kinds for a value. The ids must match those
		// in Stored.
		if (Kind == 1)
			return Id == 3 && GFrame->On ? 1 : 0;
		return Id == 0 ? GFrame->Volume : Id == 1 ? GFrame->Pan
												  : 0;
	}

	// The curves by hand.
	double VolumeDb(INT V)
	{
		V = V < 0 ? 0 : V > 100 ? 100
								: V;
		// Two straight segments meet at 50: V = 25 gives -20 + 7 = -13 dB, V = 75 gives -6 + 3 =
		// -3 dB.
		return V <= 50 ? -20 + 14.0 * V / 50 : -6 + 6.0 * (V - 50) / 50;
	}
	INT Pan(INT V)
	{
		V = V < 0 ? 0 : V > 100 ? 100
								: V;
		return V * 128 / 100;
	}
}

using FSndMultiLayer = FSndEventTest;

TEST_F(FSndMultiLayer, LoadChecksEveryCountAndOffset)
{
	struct FCase
	{
		const char* Name;
		void (*Spoil)(FStoredMultiLayer&);
	};
	// Seven layers would need 28 + 7 * 28 = 224 of 172 bytes. Offset 0xFFFFFFF0 plus two layers
	// wraps to 40 in 32 bits, which looks inside the block. A third pan point would end 8 bytes
	// past it.
	const FCase Cases[] = {
		{"layer count", [](FStoredMultiLayer& S) { S.Record[SND_ML_LAYER_COUNT / 4] = 7; }},
		{"layer offset", [](FStoredMultiLayer& S) { S.Record[SND_ML_LAYER_OFFSET / 4] = 0xFFFFFFF0u; }},
		{"curve count", [](FStoredMultiLayer& S) { S.Layers[1].CurveCountStored = 0x10000000; }},
		{"curve offset", [](FStoredMultiLayer& S) { S.Layers[0].CurveOffset = sizeof(FStoredMultiLayer) - 8; }},
		{"point count", [](FStoredMultiLayer& S) { S.Curves[1].PointCountStored = 3; }},
		{"point offset", [](FStoredMultiLayer& S) { S.Curves[0].PointOffset = 0x80000000u; }},
	};
	for (const FCase& C : Cases)
	{
		// A fresh block for each case, so a refusal comes from that one damaged field.
		FStoredMultiLayer S = Stored(0x20001, 0x20002);
		C.Spoil(S);
		FStoredMultiLayer* Block = Keep(S);
		SndResource Runtime = {};
		EXPECT_EQ(SndLoadMultiLayer((BYTE*)Block, sizeof(S), 0, &Runtime, Resources), 0) << C.Name;
		EXPECT_EQ(Runtime.Type, 0) << C.Name;
	}
	FStoredMultiLayer* Block = Keep(Stored(0x20001, 0x20002));
	SndResource Runtime = {};
	EXPECT_EQ(SndLoadMultiLayer((BYTE*)Block, sizeof(*Block), 0, &Runtime, Resources), 1);
	EXPECT_EQ(Runtime.MultiLayer.LayerCount, 2);
	// The load replaces the stored offset with the address of the points, so a block is loaded in
	// place and must outlive its resource.
	EXPECT_EQ(Block->Curves[0].Points, PlatformAddr32(Block->VolumePoints));
	EXPECT_EQ(SndMultiLayerDuration(&Runtime), -65536) << "two layers have no duration";
}

// Two layers driven by the object's values each frame: the output is what
// the curves give by hand, block by block.
TEST_F(FSndMultiLayer, LayersFollowTheirCurvesAndCondition)
{
	constexpr SWORD A0 = 4000, A1 = 6000;
	SndResource* First = Constant(0x20001, A0, 44100 * 8);
	SndResource* Second = Constant(0x20002, A1, 44100 * 8);
	FStoredMultiLayer* Block = Keep(Stored(First->Id, Second->Id));
	SndResource* Multi = Keep(SndResource{});
	ASSERT_EQ(SndLoadMultiLayer((BYTE*)Block, sizeof(*Block), 0, Multi, Resources), 1);
	Multi->Loaded = 1;
	Resources.Items.push_back(Multi);

	static struct : SndObjectTypeSource
	{
		INT MultiLayerParameter(INT Object, INT Id, INT Kind) override { return LayerParameter(Object, Id, Kind); }
	} C;
	const INT Type = SND_fn_lCreateSoundObjectType(&C, nullptr);
	SndEvent* E = Play(0x100, Multi);
	// Mask 3 covers values 0 and 1, which the two curves read; bit 3 is the second layer's
	// condition.
	E->Set(SND_EVT_LAYER_VALUE_MASK, 3);
	E->Set(SND_EVT_LAYER_ONOFF_MASK, 1 << 3);

	// 150 and -10 lie outside the curves and count as 100 (0 dB) and 0 (-20 dB).
	const FFrame Frames[] = {{100, 50, false}, {100, 50, true}, {50, 0, true}, {25, 100, true}, {150, 75, true},
		{-10, 25, false}, {75, 25, true}, {0, 100, true}, {100, 50, true}, {100, 50, true}, {100, 50, true}};
	GFrame = &Frames[0];
	const INT Id = Send(E, 2, Type);
	ASSERT_NE(Id, -1);
	EXPECT_EQ(SND_fn_xGetSoundEventPosition(Id), -1.0f) << "two layers have no position";

	FRing Ring;
	INT Checked = 0;
	for (int F = 0; F < (int)std::size(Frames); F++)
	{
		GFrame = &Frames[F];
		SND_fn_vSynchroSound();
		Ring.Update(F);
		for (int b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
		{
			std::vector<int16_t> Heard;
			Pump(&Heard);
			const int From = Ring.Pump();
			if (From < 0)
				continue;
			// The block heard may come from an earlier frame than F, so the expected levels use
			// the frame the ring names.
			const FFrame& Fr = Frames[From];
			SndFixed L0, R0, L1, R1;
			// The first layer has no pan curve and stays at centre, 64; the second has no volume
			// curve, so it is at 0 dB or, switched off, at the floor.
			SND_fn_vGetStereoVolumes((SndFixed)(VolumeDb(Fr.Volume) * 65536), 64, &L0, &R0);
			SND_fn_vGetStereoVolumes(Fr.On ? 0 : SND_DB_FLOOR, Pan(Fr.Pan), &L1, &R1);
			// Both sources are constant, so each side is just the sum of amplitude times 16.16
			// gain. The tolerance is 0.02 * 10000 = 200.
			const double Left = A0 * SND_fn_xDbToLinear16(L0) / 65536.0 + A1 * SND_fn_xDbToLinear16(L1) / 65536.0;
			const double Right = A0 * SND_fn_xDbToLinear16(R0) / 65536.0 + A1 * SND_fn_xDbToLinear16(R1) / 65536.0;
			// Within the mixing chain's own rounding.
			EXPECT_NEAR(Heard[Heard.size() - 2], Left, 0.02 * (A0 + A1)) << "frame " << From;
			EXPECT_NEAR(Heard[Heard.size() - 1], Right, 0.02 * (A0 + A1)) << "frame " << From;
			Checked++;
		}
	}
	// Guards against a pass in which nearly every block was skipped.
	EXPECT_GT(Checked, 20);
	// Values outside the curves are clamped, reported and still play.
	EXPECT_GE(Reports.Count(29, nullptr), 2);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 1);
	SND_fn_vStopSoundEvent(Id);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}

// Start refusals: no layer, and curves that cannot be read.
TEST_F(FSndMultiLayer, StartRefusesBadMultilayers)
{
	SndResource* First = Constant(0x20001, 1000, 4096);
	FStoredMultiLayer* Block = Keep(Stored(First->Id, First->Id));
	SndResource* Multi = Keep(SndResource{});
	ASSERT_EQ(SndLoadMultiLayer((BYTE*)Block, sizeof(*Block), 0, Multi, Resources), 1);
	Multi->Loaded = 1;
	const Snd3DParams P = Params2D(0);
	SndMultiLayerValues Values = {};

	// The damage comes after a good load, so the start's own checks have to catch it.
	Multi->MultiLayer.LayerCount = 0;
	EXPECT_EQ(SND_fn_vPlaySnd(Multi, -1, &P, 0, 0, &Values), -1);
	EXPECT_EQ(Reports.Count(30, "\nMULTILAYER : Trying to play a MultiLayer with no layer.\n)"), 1);
	Multi->MultiLayer.LayerCount = 2;
	Block->Curves[1].Parameter = 32;
	// The second layer must be on for its curve to be evaluated at all.
	Values.OnOff = 1 << 3;
	EXPECT_EQ(SND_fn_vPlaySnd(Multi, -1, &P, 0, 0, &Values), -1);
	EXPECT_EQ(Reports.Count(29, "fn_bModifyMultiLayerParams: Probleme with multilayer, Parameter id is to big"), 1);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0) << "the first layer was stopped again";
	// Parameter is put right first, so that only the point count can cause the next refusal.
	Block->Curves[1].Parameter = 1;
	Block->Curves[1].PointCount = 1;
	EXPECT_EQ(SND_fn_vPlaySnd(Multi, -1, &P, 0, 0, &Values), -1);
	EXPECT_EQ(Reports.Count(30, "fn_bModifyMultiLayerParams: Number of coordinate should be 2 or greater"), 1);
	// The layer whose condition fails still starts, silent.
	Values.OnOff = 0;
	// Curves[1] still has the single point refused above; the start succeeds because the second
	// layer is now off.
	const INT H = SND_fn_vPlaySnd(Multi, -1, &P, 0, 0, &Values);
	EXPECT_NE(H, -1);
	// One handle for the multilayer and one for each of its two layers; stopping the first
	// releases them all.
	EXPECT_EQ(SndPlaybackHandlesInUse(), 3);
	SND_fn_vStopHandle(H);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}
