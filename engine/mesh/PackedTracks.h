#pragma once
#include "core/base/Types.h"
#include "core/math/Quat.h"
#include "core/math/Vector.h"

class FTrackCodec;
class FByteTrackCodec;
class FPackedRotationTrackCodec;

// The packed key block of a type-10 codec and the key blending the
// interpolating codecs share.
//
// Block: DataOffset (16), NumRot, NumPos, NumTimes as little-endian words;
// then the rotation keys two to a 16-byte group, the position keys two to
// a group, and NumTimes 16-bit key times. The two keys of a group
// interleave their 16-bit words: an even key takes words 0, 2, 4, 6 and an
// odd key words 1, 3, 5, 7. A rotation component c reads c / 32767; a
// position key stores X, Y, Z and its scale class (word 6 or 7).

// Stores position key Index of Block in the scale class its largest
// component needs, each value clamped to -32767..32767 and truncated.
void PackAnimVector(BYTE* Block, INT Index, const FVector& V);
// Position key Index of Block.
FVector UnpackAnimVector(const BYTE* Block, INT Index);
// Rotation key Index of Block.
FQuat UnpackAnimQuat(const BYTE* Block, INT Index);

// The blend of A and B by t, the shorter way round: spherical while the
// two are far apart (|A.B| below 0.55), linear and normalised otherwise;
// the identity when the blend comes out near zero.
void SlerpAnimQuat(const FQuat& A, const FQuat& B, FQuat& Result, FLOAT t);

// The rotation a 16-bit packed key stands for: X, Y, Z from (u - 32767) /
// 32767 and W rebuilt (0 where the three already exceed a unit).
FQuat UnpackShortRotation(_WORD X, _WORD Y, _WORD Z);

// The sampling of a type-4 codec at key position x (frames): the key
// interval holding the whole frame, blended to the next key; the position
// is the codec's one position.
void SampleAnimTrackCompressed(const FPackedRotationTrackCodec& Codec, FQuat& Rotation, FVector& Position, INT Mode, FLOAT x);
// The sampling of a type-10 block at key position x; Mode 4 takes the key
// at the frame unblended. A block shorter than 16 bytes, or one without
// rotation keys, writes nothing.
void SampleAnimTrackPacked(const FByteTrackCodec& Codec, FQuat& Rotation, FVector& Position, INT Mode, FLOAT x);
// Builds Codec's block from a type-3 or type-4 source, or copies a type-10
// source's block; any other source leaves it as it was.
void PackAnimTrack(FByteTrackCodec& Codec, FTrackCodec* Source);
