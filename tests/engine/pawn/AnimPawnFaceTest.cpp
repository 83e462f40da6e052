// The animated pawn's face: the blend channels over the facial bones,
// mouth shapes and the lip-sync timeline on a manual clock, through a mesh
// link that records what the skeletal instance is asked.
#include "core/base/PlatformTime.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Primitive.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/AnimPawn.h"
#include "platform/Clock.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <climits>
#include <cstdio>

namespace
{
	// One request to the skeletal instance.
	struct FFaceCall
	{
		std::string Kind; // "blend", "to", "play", "free"
		INT Channel = 0;
		std::string Name;
		FLOAT Alpha = 0.f;
		FLOAT Time = 0.f;
		bool Loop = false;
	};

	struct FFaceMesh : FMeshLink
	{
		UObject* Instance = nullptr;
		std::vector<FFaceCall> Calls;
		bool IsSkeletalMesh(UObject*) override { return true; }
		UObject* GetInstance(UObject*, AActor*) override { return Instance; }
		// Answers 3 for any name, so all facial bones count as found, and the lookup itself lands
		// in the record in call order.
		INT FindBoneIndex(UObject*, FName Bone) override
		{
			Calls.push_back({"free", 0, Bone.ToText()});
			return 3;
		}
		// The option and both times are checked on arrival because they are not kept in the
		// record; every blend request in these tests has to pass zeros for them.
		void SetAnimBlendParams(UObject*, INT Channel, FName Bone, INT Option, FLOAT Alpha, FLOAT InTime, FLOAT OutTime) override
		{
			EXPECT_EQ(Option, 0);
			EXPECT_EQ(InTime, 0.f);
			EXPECT_EQ(OutTime, 0.f);
			Calls.push_back({"blend", Channel, Bone.ToText(), Alpha});
		}
		void AnimBlendToAlpha(UObject*, INT Channel, FLOAT Alpha, FLOAT Time) override
		{
			// This request has no bone name, so Describe prints two spaces between the channel and
			// the alpha.
			Calls.push_back({"to", Channel, "", Alpha, Time});
		}
		void PlayAnim(UObject*, INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, bool bLoop, INT Param) override
		{
			EXPECT_EQ(Rate, 1.f);
			EXPECT_EQ(TweenTime, 0.f);
			EXPECT_EQ(Param, 0);
			Calls.push_back({"play", Channel, Sequence.ToText(), 0.f, 0.f, bLoop});
		}
	};

	struct AnimPawnFace : public ControllerWorld
	{
		FFaceMesh Meshes;
		AAnimPawn* P = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			SetMeshLink(&Meshes);
			P = Spawn<AAnimPawn>("Speaker");
			ASSERT_NE(P, nullptr);
			// The object only has to be non-null: the recording link ignores the mesh it is given.
			P->Mesh = (UMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("FaceMesh"), 0);
			Meshes.Instance = P;
			// A largest alpha below 1 makes scaling and clamping distinguishable in the expected
			// numbers.
			P->MouthAlphaMax = 0.8f;
			for (INT i = 0; i < 11; i++)
				P->MouthShapes[i] = FName(("Mouth" + std::to_string(i)).c_str(), FNAME_Add);
		}
		void TearDown() override
		{
			// The manual clock is global, so it is switched off here or later tests would see a
			// frozen time.
			PlatformSetManualClock(false);
			SetMeshLink(nullptr);
			ControllerWorld::TearDown();
		}
		// The clock reads Seconds since start.
		void ClockAt(double Seconds) { PlatformSetManualClock(true, StartTime + (QWORD)(Seconds * 1000000.0 + 0.5)); }
		// The calls of one kind on one channel.
		std::vector<FFaceCall> On(const char* Kind, INT Channel) const
		{
			// Filtering keeps the order of the calls, so a test can look at one channel without
			// depending on what the others were asked.
			std::vector<FFaceCall> Out;
			for (const FFaceCall& C : Meshes.Calls)
				if (C.Kind == Kind && C.Channel == Channel)
					Out.push_back(C);
			return Out;
		}
		static std::string Describe(const std::vector<FFaceCall>& Calls)
		{
			std::string Out;
			for (const FFaceCall& C : Calls)
			{
				char Line[96];
				// Two decimals hide float noise in the text, so tests that care about an exact
				// alpha compare the field itself.
				snprintf(Line, sizeof(Line), "%s %d %s %.2f %.2f%s;", C.Kind.c_str(), C.Channel, C.Name.c_str(), C.Alpha, C.Time, C.Loop ? " loop" : "");
				Out += Line;
			}
			return Out;
		}
	};
}

TEST_F(AnimPawnFace, PhonemeCodesMapToMouthShapesAndCodesOutsideTheTableCloseTheMouth)
{
	// Codes 0 to 49 are in the table. The values just outside, -1 and 50, and the two INT limits
	// all have to give shape 0 without indexing.
	const struct
	{
		INT Code;
		INT Shape;
	} Rows[] = {{0, 0}, {9, 0}, {10, 2}, {14, 6}, {18, 9}, {22, 10}, {24, 4}, {34, 3}, {38, 7}, {49, 9}, {-1, 0}, {50, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
	for (const auto& Row : Rows)
		EXPECT_EQ(AAnimPawn::MouthShapeOfPhoneme(Row.Code), Row.Shape) << Row.Code;
}

TEST_F(AnimPawnFace, FaceBlendingSetsTheChannelsUpOnceAndBlendsThemOutOnce)
{
	P->SetFaceBlending(1);
	// The second call must add nothing: the expected text below holds a single set-up.
	P->SetFaceBlending(1);
	EXPECT_TRUE(P->AnimFlags & AAnimPawn::bFaceBlending);
	// All three bones are looked up before any channel is set. Each bone then gets two channels,
	// one at full alpha (30, 34, 31) and one at zero (32, 35, 33); 31 shows the current mouth
	// shape and 33 the coming one.
	EXPECT_EQ(Describe(Meshes.Calls), "free 0 Bone53 0.00 0.00;free 0 Bone56 0.00 0.00;free 0 jaw 0.00 0.00;"
									  "blend 30 Bone53 1.00 0.00;blend 34 Bone56 1.00 0.00;blend 31 jaw 1.00 0.00;"
									  "blend 32 Bone53 0.00 0.00;blend 35 Bone56 0.00 0.00;blend 33 jaw 0.00 0.00;");
	Meshes.Calls.clear();
	P->SetFaceBlending(0);
	P->SetFaceBlending(0);
	EXPECT_FALSE(P->AnimFlags & AAnimPawn::bFaceBlending);
	// The fade-out takes 0.1 s and addresses channels 30 to 33.
	EXPECT_EQ(Describe(Meshes.Calls), "to 30  0.00 0.10;to 31  0.00 0.10;to 32  0.00 0.10;to 33  0.00 0.10;");

	// Without a skeletal mesh the state still follows, and nothing is asked.
	Meshes.Calls.clear();
	P->Mesh = nullptr;
	P->SetFaceBlending(1);
	EXPECT_TRUE(P->AnimFlags & AAnimPawn::bFaceBlending);
	EXPECT_TRUE(Meshes.Calls.empty());
}

TEST_F(AnimPawnFace, MouthShapesBlendWithinTheLargestMouthAlpha)
{
	const struct
	{
		FLOAT Alpha;
		// The two calls treat alpha differently: playing scales it by the maximum, blending only
		// clamps it. Alpha 0.5 gives 0.5 x 0.8 = 0.4 on channel 31 but stays 0.5 on channel 33,
		// and 1 gives 0.8 on both.
		FLOAT Played;  // on the jaw channel: Alpha x 0.8 within 0..0.8
		FLOAT Blended; // on the target channel: Alpha within 0..0.8
	} Rows[] = {{0.5f, 0.4f, 0.5f}, {1.f, 0.8f, 0.8f}, {2.f, 0.8f, 0.8f}, {-1.f, 0.f, 0.f}};
	for (const auto& Row : Rows)
	{
		Meshes.Calls.clear();
		P->PlayMouthShape(FName("Mouth3"), 1.f, 0.f, Row.Alpha);
		P->BlendMouthShape(FName("Mouth4"), 1.f, 0.f, Row.Alpha);
		// Each function sends a blend and then a play, in that order. The shape on the jaw channel
		// loops, the one on the target channel does not.
		ASSERT_EQ(Meshes.Calls.size(), 4u);
		EXPECT_EQ(Meshes.Calls[0].Channel, 31);
		EXPECT_EQ(Meshes.Calls[0].Name, "jaw");
		EXPECT_NEAR(Meshes.Calls[0].Alpha, Row.Played, 1e-6f) << Row.Alpha;
		EXPECT_EQ(Describe({Meshes.Calls[1]}), "play 31 Mouth3 0.00 0.00 loop;");
		EXPECT_EQ(Meshes.Calls[2].Channel, 33);
		EXPECT_NEAR(Meshes.Calls[2].Alpha, Row.Blended, 1e-6f) << Row.Alpha;
		EXPECT_EQ(Describe({Meshes.Calls[3]}), "play 33 Mouth4 0.00 0.00;");
	}
}

TEST_F(AnimPawnFace, AFirstEntryShorterThanATenthSwitchesInAtHalfStrength)
{
	// Each entry: the time it ends (ms) and its phoneme; code 14 is shape 6.
	const struct
	{
		INT FirstEnd;
		FLOAT Alpha;
	} Rows[] = {{60, 0.5f}, {200, 1.f}};
	for (const auto& Row : Rows)
	{
		// Entry times are ends measured from the start of the speech, so the second entry lasts
		// 500 ms. The size is passed in bytes, and two entries are counted from it.
		const FLipSyncEntry Speech[] = {{Row.FirstEnd, 14}, {Row.FirstEnd + 500, 22}};
		P->SetLipSync((INT)sizeof(Speech), Speech, 0.f);
		EXPECT_EQ(P->LipSyncCount, 2);
		ClockAt(10.0);
		Meshes.Calls.clear();
		P->StartLipSync();
		EXPECT_EQ(P->CurrentShape, 6);
		EXPECT_EQ(Describe(On("play", 31)), "play 31 Mouth0 0.00 0.00 loop;") << "the speech opens on shape 0";
		// The switch to the first shape is due half-way through its entry: an entry of 60 ms gives
		// 10.03 and one of 200 ms gives 10.1.
		EXPECT_NEAR(P->NextShapeTime, 10.f + Row.FirstEnd / 2000.f, 1e-4f);
		// The blend is dated one 60th of a second back, so a tick at the same instant already has
		// a little progress.
		EXPECT_NEAR(P->ShapeStartTime, 10.f - 1.f / 60.f, 1e-4f);
		EXPECT_NEAR(P->ShapeEndTime, 10.f + Row.FirstEnd / 1000.f, 1e-4f);

		Meshes.Calls.clear();
		// Five milliseconds after the switch is due, and well before the next one.
		ClockAt(10.0 + Row.FirstEnd / 2000.0 + 0.005);
		P->TickLipSync();
		const std::vector<FFaceCall> Jaw = On("blend", 31);
		ASSERT_EQ(Jaw.size(), 1u);
		// An entry of 0.06 s is under a tenth and plays at 0.5 x 0.8 = 0.4; the 0.2 s entry plays
		// at the full 0.8.
		EXPECT_NEAR(Jaw[0].Alpha, Row.Alpha * 0.8f, 1e-6f) << Row.FirstEnd;
		EXPECT_EQ(Describe(On("play", 31)), "play 31 Mouth6 0.00 0.00 loop;");
		// The tick that shows shape 6 also moves on to the next entry, so CurrentShape names the
		// shape being blended toward (code 22, shape 10), not the one on the jaw.
		EXPECT_EQ(P->LipSyncIndex, 1);
		EXPECT_EQ(P->CurrentShape, 10);
	}
	P->SetFaceBlending(0);
}

TEST_F(AnimPawnFace, ALateTickSkipsShortShapesAndTheLastEntryDoublesOnlyOnAFirstAdvance)
{
	// Codes 14, 22, 18 and 12 are shapes 6, 10, 9 and 1.
	const FLipSyncEntry Speech[] = {{200, 14}, {260, 22}, {280, 18}, {900, 12}};
	P->SetLipSync((INT)sizeof(Speech), Speech, 0.f);
	ClockAt(10.0);
	P->StartLipSync();

	// Before the first switch only the blend toward shape 6 moves on.
	Meshes.Calls.clear();
	// The first switch is due at 10.1, the middle of the 200 ms entry.
	ClockAt(10.05);
	P->TickLipSync();
	EXPECT_TRUE(On("play", 31).empty());
	std::vector<FFaceCall> Target = On("blend", 33);
	ASSERT_EQ(Target.size(), 1u);
	// Progress is the time since the blend start over the duration: (0.05 + 0.0167) / 0.2 = 0.33.
	EXPECT_NEAR(Target[0].Alpha, (0.05f + 1.f / 60.f) / 0.2f, 1e-3f);
	EXPECT_EQ(Describe(On("play", 33)), "play 33 Mouth6 0.00 0.00;");

	// At 10.3 s shape 6 shows, and the two short entries due by 10.35 s
	// are passed over to the last one, whose 0.62 s stays as it is.
	Meshes.Calls.clear();
	ClockAt(10.3);
	P->TickLipSync();
	EXPECT_EQ(Describe(On("play", 31)), "play 31 Mouth6 0.00 0.00 loop;");
	EXPECT_EQ(P->LipSyncIndex, 3);
	EXPECT_EQ(P->CurrentShape, 1);
	// The previous entry ended at 0.28 s, so the last one lasts 0.9 - 0.28 = 0.62 s.
	EXPECT_NEAR(P->ShapeDuration, 0.62f, 1e-4f);
	EXPECT_NEAR(P->ShapeEndTime, 10.9f, 1e-4f);
	// The middle of the entry is 10.28 + 0.31 = 10.59; 0.59 x 30 = 17.7 is truncated to 17 steps.
	// The first switch, set by StartLipSync, is not stepped this way.
	EXPECT_NEAR(P->NextShapeTime, 10.f + 17.f / 30.f, 1e-4f) << "switches fall on 1/30 s steps";
	EXPECT_NEAR(P->ShapeStartTime, 10.3f - 1.f / 60.f, 1e-4f);
	Target = On("blend", 33);
	ASSERT_EQ(Target.size(), 1u);
	EXPECT_NEAR(Target[0].Alpha, (1.f / 60.f) / 0.62f, 1e-3f);
	EXPECT_EQ(Describe(On("play", 33)), "play 33 Mouth1 0.00 0.00;");

	// Past the last entry the shape is played again and nothing advances.
	Meshes.Calls.clear();
	ClockAt(11.5);
	// The clock is past both the due switch and the end of the speech, so a further advance would
	// read beyond the entries.
	P->TickLipSync();
	EXPECT_EQ(P->LipSyncIndex, 3);
	EXPECT_EQ(Describe(On("play", 31)), "play 31 Mouth1 0.00 0.00 loop;");
	EXPECT_NEAR(On("blend", 33).at(0).Alpha, 0.8f, 1e-6f) << "a finished blend stays full, within the largest alpha";

	// Reached by the first advance of a tick, the last entry counts double.
	const FLipSyncEntry Pair[] = {{200, 14}, {720, 22}};
	P->SetLipSync((INT)sizeof(Pair), Pair, 0.f);
	ClockAt(20.0);
	P->StartLipSync();
	ClockAt(20.15);
	P->TickLipSync();
	EXPECT_EQ(P->LipSyncIndex, 1);
	// The entry's own length is 0.72 - 0.2 = 0.52 s, doubled to 1.04 s. Its end follows as 20.2 +
	// 1.04 = 21.24, and its middle, 20.72, is stepped down to 20.7.
	EXPECT_NEAR(P->ShapeDuration, 1.04f, 1e-4f);
	EXPECT_NEAR(P->ShapeEndTime, 21.24f, 1e-3f);
	EXPECT_NEAR(P->NextShapeTime, 20.7f, 1e-3f);
}

TEST_F(AnimPawnFace, AnOffsetShiftsTheSpeechClock)
{
	const FLipSyncEntry Speech[] = {{300, 14}, {650, 22}};
	P->SetLipSync((INT)sizeof(Speech), Speech, 2.f);
	ClockAt(10.0);
	P->StartLipSync();
	// The offset is taken from the start time, 10 - 2 = 8, and the shape times count from that
	// base.
	EXPECT_NEAR(P->LipSyncBase, 8.f, 1e-4f);
	EXPECT_NEAR(P->NextShapeTime, 8.15f, 1e-4f);
	EXPECT_NEAR(P->ShapeEndTime, 8.3f, 1e-4f);
	// The speech clock reads 10.2 - 2 = 8.2, just past the switch due at 8.15.
	ClockAt(10.2);
	P->TickLipSync();
	EXPECT_EQ(P->LipSyncIndex, 1);
	// The last entry, doubled to 0.7 s: 8 + trunc((8.3 + 0.35 - 10) x 30)
	// / 30, the step truncated toward zero.
	EXPECT_NEAR(P->NextShapeTime, 8.f - 40.f / 30.f, 1e-3f);
	EXPECT_NEAR(P->ShapeStartTime, 10.2f - 2.f - 1.f / 60.f, 1e-4f);
}

TEST_F(AnimPawnFace, EmptyOrDamagedSpeechDataHoldsTheClosedMouth)
{
	// No entries, a negative size, and a null pointer with a size.
	const FLipSyncEntry One[] = {{100, 20}};
	const struct
	{
		INT Bytes;
		const void* Data;
	} Rows[] = {{0, nullptr}, {-16, One}, {64, nullptr}, {7, One}};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.Bytes);
		P->SetLipSync(Row.Bytes, Row.Data, 0.f);
		// Values from an earlier speech are planted here, so the zeros below show that
		// StartLipSync resets them.
		P->CurrentShape = 5;
		P->ShapeDuration = 3.f;
		ClockAt(10.0);
		// Setting the channels up sends a blend on channel 33. Doing it before the record is
		// cleared keeps it out of the check that no such blend is made.
		P->SetFaceBlending(1);
		Meshes.Calls.clear();
		P->StartLipSync();
		EXPECT_EQ(P->CurrentShape, 0);
		EXPECT_EQ(P->ShapeDuration, 0.f);
		ClockAt(10.5);
		P->TickLipSync();
		EXPECT_EQ(P->LipSyncIndex, 0);
		// One play comes from the start and one from the tick.
		EXPECT_EQ(Describe(On("play", 31)), "play 31 Mouth0 0.00 0.00 loop;play 31 Mouth0 0.00 0.00 loop;");
		// Blend progress divides by the duration, which is 0 here, so the target channel has to be
		// skipped altogether.
		EXPECT_TRUE(On("blend", 33).empty()) << "no blend toward a shape of no length";
		EXPECT_TRUE(On("play", 33).empty());
	}

	// Codes outside the table close the mouth instead of reading past it.
	const FLipSyncEntry Wild[] = {{100, 77}, {200, -3}, {300, 1 << 30}};
	P->SetLipSync((INT)sizeof(Wild), Wild, 0.f);
	ClockAt(30.0);
	P->StartLipSync();
	EXPECT_EQ(P->CurrentShape, 0);
	// At 30.5 all three entries are over, so a single tick has to run through to index 2 and stop
	// there.
	ClockAt(30.5);
	P->TickLipSync();
	EXPECT_EQ(P->LipSyncIndex, 2);
	EXPECT_EQ(P->CurrentShape, 0);
}

TEST_F(AnimPawnFace, StoppingClosesTheMouthAndBlendsTheFaceOut)
{
	const FLipSyncEntry Speech[] = {{200, 30}};
	P->SetLipSync((INT)sizeof(Speech), Speech, 0.f);
	ClockAt(5.0);
	P->StartLipSync();
	Meshes.Calls.clear();
	P->StopLipSync();
	// The closed mouth is put on the jaw channel at the largest alpha and the target channel is
	// emptied before the fade-out begins, so the face fades from shape 0 and not from the
	// interrupted one.
	EXPECT_EQ(Describe(Meshes.Calls), "blend 31 jaw 0.80 0.00;play 31 Mouth0 0.00 0.00 loop;blend 33 jaw 0.00 0.00;play 33 Mouth0 0.00 0.00;"
									  "to 30  0.00 0.10;to 31  0.00 0.10;to 32  0.00 0.10;to 33  0.00 0.10;");
	EXPECT_FALSE(P->AnimFlags & AAnimPawn::bFaceBlending);
}
