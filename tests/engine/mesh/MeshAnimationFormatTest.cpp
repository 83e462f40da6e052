// The animation set's stored form: a builder animation with every codec
// type comes back whole; chunk and file versions gate the codecs and the
// extra records; unknown codec types load as empty slots and save as type
// 0; damaged tracks are refused; the lookups and the root transform.
#include "core/object/ObjectLoading.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/AnimNotify.h"
#include "engine/mesh/MeshAnimation.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
	std::string AnimBytesText(const TArray<BYTE>& B) { return std::string((const char*)B.GetData(), B.Num); }

	struct MeshAnimationFormTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		FIndexTables Tables;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "AnimPack");
		}
		void TearDown() override
		{
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}
		TArray<BYTE> Save(UObject* Object, INT File = 138)
		{
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.Ver = File;
			Object->Serialize(Writer);
			return Bytes;
		}
		struct FRead
		{
			UMeshAnimation* Anim;
			bool Error;
			INT Left;
		};
		FRead Read(const TArray<BYTE>& Bytes, INT File = 138)
		{
			auto* Anim = (UMeshAnimation*)UObject::ConstructObject(UMeshAnimation::GetClassObject(), Pack, FName(), 0);
			FIndexedReader Reader(Bytes, Tables);
			Reader.Ver = File;
			Anim->Serialize(Reader);
			return {Anim, Reader.IsError != 0, Bytes.Num - Reader.Tell()};
		}
	};
}

// Every stored member comes back (saving the loaded set gives the same
// bytes); each codec keeps its type and data size; versions are 4.
TEST_F(MeshAnimationFormTest, ABuilderAnimationComesBackWithEveryCodecType)
{
	UMeshAnimation* Built = BuildMeshAnimation(Pack, "Moves", 4, 3, 5);
	ASSERT_NE(Built, nullptr);
	Built->AnimVersion = 2;
	const TArray<BYTE> Bytes = Save(Built);
	EXPECT_EQ(Built->AnimVersion, 4);
	const FRead R = Read(Bytes);
	ASSERT_FALSE(R.Error);
	EXPECT_EQ(R.Left, 0);
	EXPECT_EQ(AnimBytesText(Save(R.Anim)), AnimBytesText(Bytes));
	const UMeshAnimation* A = R.Anim;
	EXPECT_EQ(A->AnimVersion, 4);
	ASSERT_EQ(A->AnimBoneRefs.Num, 4);
	EXPECT_EQ(A->AnimBoneRefs[3].BoneFlags, 0x23u);
	ASSERT_EQ(A->MotionRecords.Num, 3);
	ASSERT_EQ(A->SequenceRecords.Num, 3);
	EXPECT_EQ(A->SequenceRecords[1].Name, FName("Walk"));
	EXPECT_EQ(A->SequenceRecords[2].Rate, 17.f);
	EXPECT_EQ(A->SequenceRecords[2].SeqValueB, 1498.f);
	EXPECT_EQ(A->SequenceRecords[0].Notifys[1].Function, FName("Landed"));
	EXPECT_EQ(A->SequenceRecords[0].Notifys[0].Notify, Built->SequenceRecords[0].Notifys[0].Notify);
	ASSERT_EQ(A->AnimExtras.Num, 1);
	EXPECT_EQ(A->AnimExtras[0].Values[5], 0x105u);
	// Twelve tracks carry the six types twice, in turn.
	const INT Types[6] = {1, 2, 3, 4, 10, 11};
	const INT Sizes[6] = {32, 0, 6 * 5 + 16 * 5 + 2 * 5 + 40, 6 * 5 + 2 * 5 + 44, 48 + 16, 32};
	for (INT t = 0; t < 12; t++)
	{
		FTrackCodec* C = A->MotionRecords[t / 4].Codecs[t % 4];
		ASSERT_NE(C, nullptr) << t;
		EXPECT_EQ(C->GetType(), Types[t % 6]) << t;
		EXPECT_EQ(C->GetMemorySize(), Sizes[t % 6]) << t;
		EXPECT_EQ(A->MotionRecords[t / 4].ChunkVersion, 4);
	}
	const FAnimTrack& T = A->MotionRecords[1].Tracks[2];
	EXPECT_EQ(T.KeyRotations[4].Z, 0.4f);
	EXPECT_EQ(T.KeyPositions[3].Y, 3.f);
	EXPECT_EQ(T.KeyTimes[4], 4.f);
}

// Chunk version 2 has no codec list and loads as 4; file version 128 has
// no extra records, 129 has them; a slot of type 5 reads no data, loads
// empty and saves as type 0.
TEST_F(MeshAnimationFormTest, VersionsAndUnknownCodecTypes)
{
	UMeshAnimation* Built = BuildMeshAnimation(Pack, "Moves", 2, 1, 3);
	// The motion record by hand in chunk version 2: no codec count.
	FMotionRecord& M = Built->MotionRecords[0];
	M.EmptyCodecs();
	TArray<BYTE> WithCodecs = Save(Built);
	// Without a codec list the record is one byte (the count) shorter: the
	// same bytes with version 2 and the count taken out.
	TArray<BYTE> Old = WithCodecs;
	INT VersionAt = -1;
	for (INT i = 0; i + 4 <= Old.Num && VersionAt < 0; i++)
	{
		INT V = 0;
		std::memcpy(&V, Old.GetData() + i, 4);
		FLOAT L = 0.f;
		if (i >= 8)
			std::memcpy(&L, Old.GetData() + i - 8, 4);
		if (V == 4 && L == 2.f)
			VersionAt = i;
	}
	ASSERT_GE(VersionAt, 0);
	Old[VersionAt] = 2;
	// The codec count follows the root-motion track, just before the
	// sequence records: find it as the byte after the track's last key.
	const INT CountAt = [&] {
		TArray<BYTE> Probe;
		FIndexedWriter Writer(Probe, Tables);
		Built->UObject::Serialize(Writer);
		INT Version = 4;
		Writer << Version;
		Writer << Built->AnimBoneRefs;
		INT Count = 1;
		Writer << AR_INDEX(Count);
		Writer << M.RootSpeed << M.TrackLength << M.StartBone << M.ChunkVersion << M.TrackBones << M.Tracks << M.RootMotionTrack;
		return Probe.Num;
	}();
	EXPECT_EQ(Old[CountAt], 0);
	Old.Remove(CountAt, 1);
	const FRead R = Read(Old);
	ASSERT_FALSE(R.Error);
	EXPECT_EQ(R.Left, 0);
	EXPECT_EQ(R.Anim->MotionRecords[0].ChunkVersion, 4);
	EXPECT_EQ(AnimBytesText(Save(R.Anim)), AnimBytesText(WithCodecs)) << "saved as version 4 with a codec count";

	// File versions around the extra records.
	for (INT File : {128, 129})
	{
		const TArray<BYTE> Bytes = Save(Built, File);
		const FRead F = Read(Bytes, File);
		ASSERT_FALSE(F.Error);
		EXPECT_EQ(F.Left, 0);
		EXPECT_EQ(F.Anim->AnimExtras.Num, File > 128 ? 1 : 0);
	}
	EXPECT_EQ(Save(Built, 129).Num - Save(Built, 128).Num, 1 + 1 + 24);

	// A type-5 slot: the type word and nothing else.
	M.Codecs.Num = 2;
	M.Codecs.ResizeStorage(sizeof(FTrackCodec*));
	M.Codecs[0] = M.Codecs[1] = nullptr;
	CreateTrackCodec(M.Codecs[1], 1);
	TArray<BYTE> Typed = Save(Built);
	// Searched from the end: the track bones 0, 1 look alike.
	INT TypeAt = -1;
	for (INT i = Typed.Num - 8; i > 0 && TypeAt < 0; i--)
	{
		INT V = 0;
		std::memcpy(&V, Typed.GetData() + i, 4);
		INT Next = 0;
		if (i + 8 <= Typed.Num)
			std::memcpy(&Next, Typed.GetData() + i + 4, 4);
		if (V == 0 && Next == 1 && Typed[i - 1] == 2)
			TypeAt = i;
	}
	ASSERT_GE(TypeAt, 0) << "an empty slot is written as type 0";
	Typed[TypeAt] = 5;
	const FRead U = Read(Typed);
	ASSERT_FALSE(U.Error);
	EXPECT_EQ(U.Left, 0);
	ASSERT_EQ(U.Anim->MotionRecords[0].Codecs.Num, 2);
	EXPECT_EQ(U.Anim->MotionRecords[0].Codecs[0], nullptr);
	ASSERT_NE(U.Anim->MotionRecords[0].Codecs[1], nullptr);
	EXPECT_EQ(U.Anim->MotionRecords[0].Codecs[1]->GetType(), 1);
	Typed[TypeAt] = 0;
	EXPECT_EQ(AnimBytesText(Save(U.Anim)), AnimBytesText(Typed));
}

// Damaged tracks: a bone outside the list, tracks without a bone each,
// codecs neither none nor one a track, a byte block counting past its
// length. Each sets the error and leaves the set empty.
TEST_F(MeshAnimationFormTest, DamagedTracksAreRefused)
{
	const struct
	{
		const char* Case;
		std::function<void(UMeshAnimation*)> Damage;
	} Cases[] = {
		{"a track bone past the bones", [](UMeshAnimation* A) { A->MotionRecords[1].TrackBones[2] = 4; }},
		{"a negative track bone", [](UMeshAnimation* A) { A->MotionRecords[0].TrackBones[0] = -1; }},
		{"a track without a bone", [](UMeshAnimation* A) { A->MotionRecords[0].TrackBones.Remove(3); }},
		{"codecs not one a track",
			[](UMeshAnimation* A) {
				FMotionRecord& M = A->MotionRecords[2];
				delete M.Codecs[3];
				M.Codecs.Remove(3);
			}},
		{"a byte block short of its counts",
			[](UMeshAnimation* A) {
				auto* C = (FByteTrackCodec*)A->MotionRecords[1].Codecs[0];
				((INT*)C->Bytes.Data)[2] = 3;
			}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Case);
		UMeshAnimation* Built = BuildMeshAnimation(Pack, "Moves", 4, 3, 5);
		ASSERT_EQ(Built->MotionRecords[1].Codecs[0]->GetType(), 10);
		C.Damage(Built);
		const FRead R = Read(Save(Built));
		EXPECT_TRUE(R.Error);
		EXPECT_EQ(R.Anim->MotionRecords.Num, 0);
		EXPECT_EQ(R.Anim->SequenceRecords.Num, 0);
		EXPECT_EQ(R.Anim->AnimBoneRefs.Num, 0);
	}
}

// Lookups by name, the aux record made once, the constant answers, the
// named notifies converted after loading, and the root track moved into
// a frame (positions shifted, rotations turned) of the last sequence of
// that name.
TEST_F(MeshAnimationFormTest, LookupsNotifiesAndTheRootTransform)
{
	UMeshAnimation* A = BuildMeshAnimation(Pack, "Moves", 2, 3, 3);
	EXPECT_EQ(A->GetAnimSeq(FName("Walk")), &A->SequenceRecords[1]);
	EXPECT_EQ(A->GetAnimSeq(FName("Run")), nullptr);
	EXPECT_EQ(A->GetMovement(FName("Seq2")), &A->MotionRecords[2]);
	EXPECT_EQ(A->GetMovement(FName("Run")), nullptr);
	EXPECT_EQ(A->GetAnimExtra(FName("Idle")), &A->AnimExtras[0]);
	EXPECT_EQ(A->GetAnimExtra(FName("Walk")), nullptr);
	FAnimAuxRecord* Aux = A->GetAuxRecord();
	ASSERT_NE(Aux, nullptr);
	EXPECT_EQ(Aux->Scale, 1.f);
	EXPECT_EQ(Aux->Words[9], 0u);
	EXPECT_EQ(A->GetAuxRecord(), Aux);
	EXPECT_EQ(A->AnimQueryFirst(), 0);
	EXPECT_EQ(A->AnimQuerySecond(), 0);
	EXPECT_EQ(A->AnimQueryIndex(), -1);

	A->PostLoad();
	for (const FAnimSequenceRecord& S : A->SequenceRecords)
		for (const FAnimNotifyEntry& N : S.Notifys)
		{
			EXPECT_EQ(N.Function, FName());
			auto* Script = Cast<UAnimNotify_Script>(N.Notify);
			ASSERT_NE(Script, nullptr);
			EXPECT_TRUE(Script->FunctionName == FName("Landed") || Script->FunctionName == FName("Footstep"));
		}

	// Two sequences named alike: the last one moves.
	A->SequenceRecords[2].Name = FName("Walk");
	A->MotionRecords[1].Tracks[0].KeyRotations[0].W = 0.f;
	const FCoords Frame(FVector(10.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(-1.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f));
	EXPECT_EQ(A->TransformSequenceRoot(FName("Run"), Frame), 0);
	ASSERT_EQ(A->TransformSequenceRoot(FName("Walk"), Frame), 1);
	EXPECT_EQ(A->MotionRecords[1].Tracks[0].KeyPositions[1].X, 0.f) << "the earlier sequence stays";
	const FAnimTrack& Root = A->MotionRecords[2].Tracks[0];
	EXPECT_EQ(Root.KeyPositions[1].X, 10.f);
	EXPECT_EQ(Root.KeyPositions[1].Y, 1.f);
	EXPECT_EQ(A->MotionRecords[2].Tracks[1].KeyPositions[1].X, 0.f) << "only the root track";
	// Key 0 is the identity: turned it is the frame's own rotation, a
	// quarter turn about Z.
	const FQuat& Q = Root.KeyRotations[0];
	EXPECT_NEAR(std::fabs(Q.Z), std::sqrt(0.5f), 1e-5f);
	EXPECT_NEAR(std::fabs(Q.W), std::sqrt(0.5f), 1e-5f);
}

// UAnimation stores nothing at all.
TEST_F(MeshAnimationFormTest, AnAnimationPlaceholderStoresNothing)
{
	auto* A = UObject::ConstructObject(UAnimation::GetClassObject(), Pack, FName("Empty"), 0);
	ASSERT_NE(A, nullptr);
	EXPECT_EQ(Save(A).Num, 0);
}
