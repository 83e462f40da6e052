// The codecs' evaluation, copies and packed blocks: key intervals and
// blends of the interpolating codecs as one table, the packed layout's
// scale classes and interleaving, the quaternion blend, random rotations
// through a packed block, and motion records copied codec by codec.
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/PackedTracks.h"
#include "engine/mesh/TrackCodecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
	// Key i turns 20 degrees a key about Z; its position is (i², 0, 0).
	FPackedShortRotation KeyRotation(INT i)
	{
		// A quaternion holds the sine of half the angle, so key 1 (20 degrees) stores sin 10° =
		// 0.17365 in Z. The words are biased: 32767 stands for 0, and key 1's Z becomes 0.17365 x
		// 32767 + 32767 = 38457.
		const double Half = 0.5 * (20.0 * i) * M_PI / 180.0;
		FPackedShortRotation R;
		R.X = (SWORD)(_WORD)32767;
		R.Y = (SWORD)(_WORD)32767;
		// The value passes 32767 for a positive sine, so it goes through _WORD first and keeps its
		// bit pattern in the signed field. Readers have to cast back to _WORD before unpacking, as
		// KeyQuat does.
		R.Z = (SWORD)(_WORD)(INT)std::lround(std::sin(Half) * 32767.0 + 32767.0);
		return R;
	}
	FQuat KeyQuat(INT i)
	{
		// The expected rotation goes through the same 16-bit rounding as the stored key. That lets
		// the unpacked codecs be compared at 1e-6 rather than at the size of a quantisation step.
		const FPackedShortRotation R = KeyRotation(i);
		return UnpackShortRotation((_WORD)R.X, (_WORD)R.Y, (_WORD)R.Z);
	}
	// Squares make the gaps between neighbouring keys 1, 3, 5, 7 and so on, so a blend over the
	// wrong interval gives a visibly different position.
	FVector KeyPosition(INT i) { return FVector((FLOAT)(i * i), 0.f, 0.f); }

	// Positions is independent of Keys so that a row can give fewer positions than rotations. An
	// empty Times leaves KeyTimes empty, which makes the evaluated position count in whole keys.
	// The caller owns the codec.
	FPackedKeyTrackCodec* MakeType3(INT Keys, const std::vector<_WORD>& Times, INT Positions)
	{
		auto* C = new FPackedKeyTrackCodec();
		for (INT i = 0; i < Keys; i++)
			*C->RotationKeys.AddNew() = KeyRotation(i);
		for (INT i = 0; i < Positions; i++)
			*C->PositionKeys.AddNew() = KeyPosition(i);
		for (_WORD T : Times)
			*C->KeyTimes.AddNew() = T;
		return C;
	}
	FPackedRotationTrackCodec* MakeType4(INT Keys, const std::vector<_WORD>& Times)
	{
		auto* C = new FPackedRotationTrackCodec();
		for (INT i = 0; i < Keys; i++)
			*C->RotationKeys.AddNew() = KeyRotation(i);
		for (_WORD T : Times)
			*C->KeyTimes.AddNew() = T;
		// This type has one position for the whole track, and the table below expects exactly
		// these values whatever the key.
		C->Position = FVector(5.f, 6.f, 7.f);
		return C;
	}
	// Takes ownership of Source and deletes it once its data is copied into the block, so a caller
	// may pass a fresh MakeType3 or MakeType4 result directly. The returned codec is the caller's
	// to delete.
	FTrackCodec* Packed(FTrackCodec* Source)
	{
		auto* C = new FByteTrackCodec();
		C->CopyFrom(Source);
		delete Source;
		return C;
	}
	// Compares component by component, so Q and -Q count as different although they are the same
	// rotation.
	void ExpectQuatNear(const FQuat& A, const FQuat& B, FLOAT Tolerance)
	{
		EXPECT_NEAR(A.X, B.X, Tolerance);
		EXPECT_NEAR(A.Y, B.Y, Tolerance);
		EXPECT_NEAR(A.Z, B.Z, Tolerance);
		EXPECT_NEAR(A.W, B.W, Tolerance);
	}
}

// Each row: a codec, a key position and a mode, and the key interval and
// blend it must give (the rotation the blend of the two keys, the
// position the blend of their positions or the one position).
TEST(TrackCodecs, KeyIntervalsAndBlends)
{
	// The rows hold references to these vectors, so they must be declared before the table and
	// outlive it. Late starts at 2 to leave room for a position before the first key time.
	const std::vector<_WORD> None, Times = {0, 2, 5, 9}, Late = {2, 4, 7};
	enum Kind
	{
		Type3,
		Type4,
		Type10From3,
		Type10From4
	};
	const struct
	{
		const char* Case;
		Kind K;
		const std::vector<_WORD>& T;
		INT Positions;
		// Without key times x counts keys; with them it is on the scale of the times. For {0, 2,
		// 5, 9}, x = 3.5 lies between 2 and 5, which gives key 1, next 2 and alpha (3.5 - 2) / (5
		// - 2) = 0.5.
		FLOAT x;
		INT Mode, Key, Next;
		// Alpha may leave 0..1. Rounding 2.6 up to key 3 gives 2.6 - 3 = -0.4, and a packed block
		// asked for x = 1 with times {2, 4, 7} starts from the last key: 1 - 7 = -6.
		FLOAT Alpha;
	} Rows[] = {
		{"type 3, 2.4 blends 2 and 3", Type3, None, 5, 2.4f, 0, 2, 3, 0.4f},
		{"type 3, 2.6 rounds to 3 and extrapolates back", Type3, None, 5, 2.6f, 0, 3, 4, -0.4f},
		{"type 3, 2.5 rounds to the even 2", Type3, None, 5, 2.5f, 0, 2, 3, 0.5f},
		{"type 3, the last key wraps to 0", Type3, None, 5, 4.3f, 0, 4, 0, 0.3f},
		{"type 3, mode 4 holds the frame's key", Type3, None, 5, 2.4f, 4, 2, 2, 0.f},
		{"type 3, mode 4 after rounding", Type3, None, 5, 2.6f, 4, 3, 3, 0.f},
		{"type 3, a key time returns its key", Type3, Times, 4, 5.f, 0, 2, 3, 0.f},
		{"type 3, between key times", Type3, Times, 4, 3.5f, 0, 1, 2, 0.5f},
		{"type 3, past the last key time", Type3, Times, 4, 9.4f, 0, 3, 0, 0.4f},
		{"type 3, one position for every key", Type3, None, 1, 2.4f, 0, 2, 3, 0.4f},
		{"type 3, before the first key time reads key 0", Type3, Late, 3, 0.5f, 0, 0, 0, 0.f},
		{"type 3, fewer positions than keys read the last", Type3, None, 3, 4.3f, 0, 4, 0, 0.3f},
		{"type 4 truncates", Type4, None, 1, 2.6f, 0, 2, 3, 0.6f},
		{"type 4 wraps", Type4, None, 1, 4.3f, 0, 4, 0, 0.3f},
		{"type 4 ignores mode 4", Type4, None, 1, 2.6f, 4, 2, 3, 0.6f},
		{"type 4 between key times", Type4, Times, 1, 6.f, 0, 2, 3, 0.25f},
		{"type 4 past the last key time", Type4, Times, 1, 9.4f, 0, 3, 0, 0.4f},
		{"type 4 before the first key time reads key 0", Type4, Late, 1, 1.f, 0, 0, 0, 0.f},
		{"type 10 truncates", Type10From3, None, 5, 2.6f, 0, 2, 3, 0.6f},
		{"type 10 wraps", Type10From3, None, 5, 4.3f, 0, 4, 0, 0.3f},
		{"type 10 honours mode 4", Type10From3, None, 5, 2.6f, 4, 2, 2, 0.f},
		{"type 10 between key times", Type10From3, Times, 4, 3.5f, 0, 1, 2, 0.5f},
		{"type 10 at a key time", Type10From3, Times, 4, 5.f, 0, 2, 3, 0.f},
		{"type 10 with one position", Type10From4, Times, 1, 6.f, 0, 2, 3, 0.25f},
		{"type 10 before a late first key takes the last", Type10From4, Late, 1, 1.f, 0, 2, 0, -6.f},
	};
	for (const auto& R : Rows)
	{
		SCOPED_TRACE(R.Case);
		// The number of rotation keys has to match the number of key times; rows without times use
		// five keys, so key 4 is the one that wraps to 0.
		const INT Keys = R.T.empty() ? 5 : (INT)R.T.size();
		FTrackCodec* C = nullptr;
		switch (R.K)
		{
		case Type3: C = MakeType3(Keys, R.T, R.Positions); break;
		case Type4: C = MakeType4(Keys, R.T); break;
		case Type10From3: C = Packed(MakeType3(Keys, R.T, R.Positions)); break;
		case Type10From4: C = Packed(MakeType4(Keys, R.T)); break;
		}
		// Starting from values no row expects makes an Evaluate that writes nothing fail the
		// comparison.
		FQuat Q(9.f, 9.f, 9.f, 9.f);
		FVector P(9.f, 9.f, 9.f);
		C->Evaluate(Q, P, 0, 0, R.Mode, nullptr, R.x);
		FQuat WantQ = KeyQuat(R.Key);
		// With alpha 0 the expected rotation is the key itself, so those rows do not depend on the
		// blend function.
		if (R.Alpha != 0.f)
			SlerpAnimQuat(KeyQuat(R.Key), KeyQuat(R.Next), WantQ, R.Alpha);
		const bool IsPacked = R.K == Type10From3 || R.K == Type10From4;
		// Packed keys have been rounded a second time into the block's own 16-bit form, hence the
		// wider tolerance.
		ExpectQuatNear(Q, WantQ, IsPacked ? 1e-3f : 1e-6f);
		FVector WantP(5.f, 6.f, 7.f);
		if (R.K == Type3 || R.K == Type10From3)
		{
			// A key index beyond the positions reads the last one. With 3 positions and x = 4.3,
			// key 4 is clamped to 2 (position 4) and next is 0, so the result is 4 + (0 - 4) x 0.3
			// = 2.8.
			const INT Last = R.Positions - 1;
			const FVector A = KeyPosition(R.Positions == 1 ? 0 : std::min(R.Key, Last));
			const FVector B = KeyPosition(R.Positions == 1 ? 0 : std::min(R.Next, Last));
			WantP = A + (B - A) * R.Alpha;
		}
		EXPECT_NEAR(P.X, WantP.X, 1e-4f);
		EXPECT_NEAR(P.Y, WantP.Y, 1e-4f);
		EXPECT_NEAR(P.Z, WantP.Z, 1e-4f);
		delete C;
	}
}

// The constant codecs give their values (W rebuilt, 0 past a unit); the
// float-key codec and an empty packed block leave the outputs as they
// were.
TEST(TrackCodecs, ConstantsAndUntouchedOutputs)
{
	FConstantTrackCodec One;
	One.Rotation = {0.6f, 0.f, 0.f};
	One.Position = FVector(1.f, 2.f, 3.f);
	FQuat Q;
	FVector P;
	One.Evaluate(Q, P, 0, 0, 0, nullptr, 3.f);
	EXPECT_EQ(Q, FQuat(0.6f, 0.f, 0.f, std::sqrt(1.f - 0.36f)));
	EXPECT_EQ(P, FVector(1.f, 2.f, 3.f));
	// The squares sum to 2, so 1 - 2 is negative; W must come out as 0 and not as the NaN a plain
	// square root would give.
	One.Rotation = {1.f, 1.f, 0.f};
	One.Evaluate(Q, P, 0, 0, 0, nullptr, 3.f);
	EXPECT_EQ(Q.W, 0.f);
	EXPECT_EQ(UnpackShortRotation(65535, 65535, 0).W, 0.f) << "a negative rest gives W 0";

	FFullConstantTrackCodec Full;
	Full.Rotation = FQuat(0.f, 0.f, 0.6f, 0.8f);
	Full.Position = FVector(4.f, 5.f, 6.f);
	// Mode 4 and a fractional position are passed to show that neither changes a constant result.
	Full.Evaluate(Q, P, 0, 0, 4, nullptr, 1.5f);
	EXPECT_EQ(Q, Full.Rotation);
	EXPECT_EQ(P, Full.Position);

	const FQuat Kept(1.f, 2.f, 3.f, 4.f);
	const FVector KeptP(7.f, 8.f, 9.f);
	// This codec does hold a key, yet its Evaluate is expected to write nothing, just like the two
	// below that have no data.
	FFloatKeyTrackCodec Floats;
	*Floats.RotationKeys.AddNew() = {0.5f, 0.f, 0.f};
	*Floats.PositionKeys.AddNew() = FVector(1.f, 1.f, 1.f);
	FByteTrackCodec Empty;
	FPackedKeyTrackCodec NoKeys;
	for (FTrackCodec* C : std::initializer_list<FTrackCodec*>{&Floats, &Empty, &NoKeys})
	{
		Q = Kept;
		P = KeptP;
		C->Evaluate(Q, P, 0, 0, 0, nullptr, 0.f);
		EXPECT_EQ(Q, Kept) << C->GetType();
		EXPECT_EQ(P, KeptP) << C->GetType();
	}
}

// Scale classes, clamping, truncation, the interleaved words and the
// zero-filled halves of a packed block.
TEST(PackedTracks, VectorsAndLayout)
{
	// Sixteen bytes of header, one 16-byte group for the single rotation, then two groups for
	// three positions. A group holds two keys of four 16-bit words, so an odd count still takes a
	// full group.
	BYTE Block[16 + 16 + 32] = {};
	// The first entry is the byte where the groups begin; then come the counts of rotations,
	// positions and key times. The position groups are located from the rotation count, so it has
	// to be set before packing: 16 + 16 = 32.
	const INT Header[4] = {16, 1, 3, 0};
	std::memcpy(Block, Header, sizeof(Header));
	auto Words = [&Block](INT Index) {
		std::vector<SWORD> W(4);
		// Index / 2 picks the group and the low bit picks the half. Key 1 therefore reads the
		// words at bytes 2, 6, 10 and 14 of the first group, and key 2 starts the second group at
		// byte 48.
		const BYTE* G = Block + 32 + 16 * (Index / 2);
		for (INT c = 0; c < 4; c++)
			std::memcpy(&W[c], G + 2 * (2 * c + (Index & 1)), 2);
		return W;
	};
	// The fourth word is the scale class. Class 1 multiplies by 16: -2 becomes -32, 0.5 becomes 8,
	// and 3000 would be 48000, so it is clamped to 32767.
	PackAnimVector(Block, 0, FVector(3000.f, -2.f, 0.5f));
	EXPECT_EQ(Words(0), (std::vector<SWORD>{32767, -32, 8, 1}));
	// Class 3 multiplies by 32768, so 0.25 becomes 8192. The lower clamp is -32767, which is why
	// -1 comes back below as -32767 / 32768.
	PackAnimVector(Block, 1, FVector(0.25f, 0.f, -1.f));
	EXPECT_EQ(Words(1), (std::vector<SWORD>{8192, 0, -32767, 3}));
	EXPECT_EQ(Words(0), (std::vector<SWORD>{32767, -32, 8, 1})) << "the odd key leaves the even key's words";
	// Class 0 keeps whole units: 5000.5 is truncated to 5000.
	PackAnimVector(Block, 2, FVector(5000.5f, 0.f, 0.f));
	EXPECT_EQ(Words(2), (std::vector<SWORD>{5000, 0, 0, 0}));
	// Class 2 is written by hand over key 2 to test the reader by itself. Its scale is 4096, so
	// 4096 reads as 1 and -8192 as -2.
	const SWORD Class2[4] = {4096, -8192, 0, 2};
	for (INT c = 0; c < 4; c++)
		std::memcpy(Block + 48 + 2 * (2 * c), &Class2[c], 2);
	EXPECT_EQ(UnpackAnimVector(Block, 2), FVector(1.f, -2.f, 0.f));
	EXPECT_EQ(UnpackAnimVector(Block, 1), FVector(0.25f, 0.f, -32767.f / 32768.f));

	// A block from three type-3 keys: header, the odd half of the last
	// group zero, the key times after the positions.
	FPackedKeyTrackCodec* Source = MakeType3(3, {0, 1, 4}, 3);
	FByteTrackCodec C;
	C.CopyFrom(Source);
	// Header 16, two rotation groups 32, two position groups 32 and three 2-byte key times make 86
	// bytes.
	ASSERT_EQ(C.Bytes.Num, 16 + 32 + 32 + 6);
	const BYTE* B = (const BYTE*)C.Bytes.Data;
	INT H[4];
	std::memcpy(H, B, sizeof(H));
	EXPECT_EQ(H[0], 16);
	EXPECT_EQ(H[1], 3);
	EXPECT_EQ(H[2], 3);
	EXPECT_EQ(H[3], 3);
	// Odd words belong to the odd key of a group. Three keys leave that half of the second group
	// unused, and it must be zero so that equal tracks give equal bytes.
	for (INT w = 1; w < 8; w += 2)
	{
		SWORD V;
		std::memcpy(&V, B + 32 + 2 * w, 2);
		EXPECT_EQ(V, 0) << "rotation word " << w;
		std::memcpy(&V, B + 64 + 2 * w, 2);
		EXPECT_EQ(V, 0) << "position word " << w;
	}
	_WORD T;
	// The key times begin at 16 + 32 + 32 = 80, and the third one is 4 bytes further on.
	std::memcpy(&T, B + 80 + 4, 2);
	EXPECT_EQ(T, 4);
	FByteTrackCodec Copy;
	Copy.CopyFrom(&C);
	ASSERT_EQ(Copy.Bytes.Num, C.Bytes.Num);
	EXPECT_EQ(std::memcmp(Copy.Bytes.Data, C.Bytes.Data, C.Bytes.Num), 0);
	// Copying from itself must not release the bytes it is about to read.
	Copy.CopyFrom(&Copy);
	EXPECT_EQ(Copy.Bytes.Num, C.Bytes.Num);
	FConstantTrackCodec Other;
	Copy.CopyFrom(&Other);
	EXPECT_EQ(Copy.Bytes.Num, C.Bytes.Num) << "another type leaves the block";
	delete Source;
}

// Random rotations through a type-4 codec into a packed block come back
// within one step of the 16-bit scale.
TEST(PackedTracks, RandomRotationsSurviveTheBlock)
{
	uint32_t Seed = 12345;
	auto Unit = [&Seed]() {
		// Unsigned arithmetic wraps by definition and the seed is fixed, so each run tests the
		// same rotations. The upper 24 bits are mapped to the range from -1 up to, but not
		// including, 1.
		Seed = Seed * 1664525u + 1013904223u;
		return (double)(Seed >> 8) / (double)(1u << 24) * 2.0 - 1.0;
	};
	FPackedRotationTrackCodec Source;
	// An odd count leaves the last group half filled, so the final key is read from such a group
	// too.
	for (INT i = 0; i < 301; i++)
	{
		// W is not stored but rebuilt as a non-negative root, so the sample keeps it positive. The
		// added 0.01 also keeps the length above zero for the division.
		double X = Unit(), Y = Unit(), Z = Unit(), W = std::fabs(Unit()) + 0.01;
		const double Len = std::sqrt(X * X + Y * Y + Z * Z + W * W);
		FPackedShortRotation R;
		// After normalising, a component lies in -1..1 and maps to 0..65534, which fits a _WORD.
		R.X = (SWORD)(_WORD)std::lround(X / Len * 32767.0 + 32767.0);
		R.Y = (SWORD)(_WORD)std::lround(Y / Len * 32767.0 + 32767.0);
		R.Z = (SWORD)(_WORD)std::lround(Z / Len * 32767.0 + 32767.0);
		*Source.RotationKeys.AddNew() = R;
	}
	FByteTrackCodec C;
	C.CopyFrom(&Source);
	for (INT i = 0; i < Source.RotationKeys.Num; i++)
	{
		const FPackedShortRotation& R = Source.RotationKeys[i];
		SCOPED_TRACE(i);
		// The reference is the source codec's own unpacking of the same words, so the tolerance
		// covers just the loss from repacking.
		ExpectQuatNear(UnpackAnimQuat((const BYTE*)C.Bytes.Data, i), UnpackShortRotation((_WORD)R.X, (_WORD)R.Y, (_WORD)R.Z), 1.f / 32767.f);
	}
}

// The shorter way round, the exact half-way turn, the identity for a
// vanishing blend.
TEST(PackedTracks, QuaternionBlend)
{
	// Both quaternions describe the same rotation with opposite signs. The blend must flip one of
	// them, so even t = 1 returns Q rather than Negated.
	const FQuat Q(0.f, 0.6f, 0.f, 0.8f), Negated(0.f, -0.6f, 0.f, -0.8f);
	for (FLOAT t : {0.f, 0.3f, 1.f})
	{
		FQuat R;
		SlerpAnimQuat(Q, Negated, R, t);
		ExpectQuatNear(R, Q, 1e-6f);
	}
	const FLOAT H = std::sqrt(0.5f);
	FQuat R;
	// From no turn to 90 degrees about Z, half-way is 45 degrees, whose half angle is pi / 8.
	SlerpAnimQuat(FQuat(0.f, 0.f, 0.f, 1.f), FQuat(0.f, 0.f, H, H), R, 0.5f);
	ExpectQuatNear(R, FQuat(0.f, 0.f, std::sin((FLOAT)M_PI / 8.f), std::cos((FLOAT)M_PI / 8.f)), 1e-6f);
	// These are 90 degrees apart as vectors, so a third of the way is 30 degrees: (0.866, 0.5). A
	// normalised linear blend would give (0.894, 0.447) and fail.
	SlerpAnimQuat(FQuat(1.f, 0.f, 0.f, 0.f), FQuat(0.f, 1.f, 0.f, 0.f), R, 1.f / 3.f);
	// Spherical when far apart.
	ExpectQuatNear(R, FQuat(std::cos((FLOAT)M_PI / 6.f), std::sin((FLOAT)M_PI / 6.f), 0.f, 0.f), 1e-6f);
	// R still holds the previous result here, so the identity has to be written, not left over.
	SlerpAnimQuat(FQuat(), FQuat(), R, 0.5f);
	EXPECT_EQ(R, FQuat(0.f, 0.f, 0.f, 1.f));
}

// A motion record's copy makes each codec anew by type and copies its
// data; an empty slot stays empty; tracks and values come along.
TEST(TrackCodecs, MotionRecordCopies)
{
	FMotionRecord From;
	From.RootSpeed = FVector(1.f, 2.f, 3.f);
	From.TrackLength = 9.f;
	From.StartBone = 2;
	From.ChunkVersion = 4;
	From.TrackBones.AddItem(0);
	From.TrackBones.AddItem(1);
	From.TrackBones.AddItem(2);
	for (INT t = 0; t < 3; t++)
	{
		// Placement new constructs the track in the array's own storage; the array owns it, so
		// there is no matching delete here.
		FAnimTrack* T = new (From.Tracks.AddNew()) FAnimTrack();
		T->Flags = (DWORD)t;
		T->KeyTimes.AddItem((FLOAT)t);
		T->KeyPositions.AddItem(FVector((FLOAT)t, 0.f, 0.f));
	}
	// Num is raised before the storage is resized, and the slots are then assigned directly. All
	// three must be filled before the record is copied, because the copy reads each pointer.
	From.Codecs.Num = 3;
	From.Codecs.ResizeStorage(sizeof(FTrackCodec*));
	From.Codecs[0] = MakeType3(4, {0, 1, 2, 3}, 4);
	From.Codecs[1] = nullptr;
	From.Codecs[2] = Packed(MakeType4(3, {}));

	FMotionRecord To;
	// The target already owns a codec of another type, so the assignment has to replace an
	// occupied slot and grow the array from one to three.
	To.Codecs.Num = 1;
	To.Codecs.ResizeStorage(sizeof(FTrackCodec*));
	To.Codecs[0] = nullptr;
	CreateTrackCodec(To.Codecs[0], 11);
	To = From;
	EXPECT_EQ(To.RootSpeed, From.RootSpeed);
	EXPECT_EQ(To.TrackLength, 9.f);
	EXPECT_EQ(To.StartBone, 2);
	ASSERT_EQ(To.Tracks.Num, 3);
	EXPECT_EQ(To.Tracks[2].Flags, 2u);
	EXPECT_EQ(To.Tracks[2].KeyPositions[0], FVector(2.f, 0.f, 0.f));
	ASSERT_EQ(To.Codecs.Num, 3);
	ASSERT_NE(To.Codecs[0], nullptr);
	// A different pointer shows a deep copy; a shared one would be deleted by both records.
	EXPECT_NE(To.Codecs[0], From.Codecs[0]);
	EXPECT_EQ(To.Codecs[0]->GetType(), 3);
	EXPECT_EQ(To.Codecs[1], nullptr);
	ASSERT_NE(To.Codecs[2], nullptr);
	EXPECT_EQ(To.Codecs[2]->GetType(), 10);
	// Exact equality is right here, since both sides run the same code on the same data. For the
	// three packed keys without times, 2.7 also covers the wrap from key 2 to key 0.
	for (FLOAT x : {0.f, 1.5f, 2.7f})
	{
		FQuat A, B;
		FVector PA, PB;
		From.Codecs[0]->Evaluate(A, PA, 0, 0, 0, nullptr, x);
		To.Codecs[0]->Evaluate(B, PB, 0, 0, 0, nullptr, x);
		EXPECT_EQ(A, B);
		EXPECT_EQ(PA, PB);
		From.Codecs[2]->Evaluate(A, PA, 0, 0, 0, nullptr, x);
		To.Codecs[2]->Evaluate(B, PB, 0, 0, 0, nullptr, x);
		EXPECT_EQ(A, B);
		EXPECT_EQ(PA, PB);
	}
	// Self-assignment must not empty the codecs before copying them.
	To = To;
	EXPECT_EQ(To.Codecs.Num, 3);
}
