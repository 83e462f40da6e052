#include "engine/game_engine/LevelDigest.h"
#include "engine/actor/Actor.h"
#include "engine/level/Level.h"

#include <cstring>

namespace
{
	constexpr QWORD DigestBasis = 0xCBF29CE484222325ull;
	constexpr QWORD DigestPrime = 0x100000001B3ull;

	void DigestBytes(QWORD& Digest, const void* Data, size_t Size)
	{
		const BYTE* Bytes = (const BYTE*)Data;
		for (size_t i = 0; i < Size; i++)
		{
			Digest ^= Bytes[i];
			Digest *= DigestPrime;
		}
	}

	// The text with its terminator, so that "ab"+"c" and "a"+"bc" differ.
	void DigestText(QWORD& Digest, const TCHAR* Text)
	{
		DigestBytes(Digest, Text, strlen(Text) + 1);
	}

	void DigestVector(QWORD& Digest, const FVector& V)
	{
		const FLOAT Axes[3] = {V.X, V.Y, V.Z};
		DigestBytes(Digest, Axes, sizeof(Axes));
	}
}

QWORD DigestLevelState(ULevel* Level)
{
	if (!Level)
		return 0;
	QWORD Digest = DigestBasis;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		const BYTE Held = Actor ? 1 : 0;
		DigestBytes(Digest, &Held, 1);
		if (!Actor)
			continue;
		DigestText(Digest, Actor->GetClass() ? Actor->GetClass()->GetName() : "");
		DigestText(Digest, Actor->GetName());
		DigestVector(Digest, Actor->Location);
		const INT Turn[3] = {Actor->Rotation.Pitch, Actor->Rotation.Yaw, Actor->Rotation.Roll};
		DigestBytes(Digest, Turn, sizeof(Turn));
		DigestVector(Digest, Actor->Velocity);
	}
	return Digest;
}
