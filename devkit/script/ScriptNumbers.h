#pragma once
#include "core/base/Types.h"

// The numbers the script writers put in the code they assemble: the
// natives they call by number, the cast codes, the tokens and roles they
// write as raw bytes. Shared, so that the writers' files, compiled in
// batches, define each once.
inline constexpr INT NATIVE_AllActors = 304;
inline constexpr INT NATIVE_AndAndBoolBool = 130;
inline constexpr INT NATIVE_Destroy = 279;
inline constexpr INT NATIVE_EqualEqualIntInt = 154;
inline constexpr INT NATIVE_EqualEqualObjectObject = 114;
inline constexpr INT NATIVE_EqualEqualStringString = 122;
inline constexpr INT NATIVE_GetStateName = 284;
inline constexpr INT NATIVE_GotoState = 113;
inline constexpr INT NATIVE_GreaterFloatFloat = 177;
inline constexpr INT NATIVE_GreaterIntInt = 151;
inline constexpr INT NATIVE_LessIntInt = 150;
inline constexpr INT NATIVE_LoopAnim = 260;
inline constexpr INT NATIVE_NotBool = 129;
inline constexpr INT NATIVE_NotEqualIntInt = 155;
inline constexpr INT NATIVE_NotEqualNameName = 255;
inline constexpr INT NATIVE_NotEqualObjectObject = 119;
inline constexpr INT NATIVE_NotEqual_ObjectObject = 119;
inline constexpr INT NATIVE_PlayAnim = 259;
inline constexpr INT NATIVE_PlaySound = 264;
inline constexpr INT NATIVE_SetBase = 298;
inline constexpr INT NATIVE_SetCollision = 262;
inline constexpr INT NATIVE_SetPhysics = 3970;
inline constexpr INT NATIVE_SetRotation = 299;
inline constexpr INT NATIVE_SetTimer = 280;
inline constexpr INT NATIVE_Spawn = 278;
inline constexpr INT NATIVE_SubtractVectorVector = 216;
inline constexpr INT NATIVE_Subtract_IntInt = 147;
inline constexpr INT NATIVE_VSize = 225;
inline constexpr INT NATIVE_VisibleCollidingActors = 312;
inline constexpr BYTE CAST_ByteToInt = 58;
inline constexpr BYTE CAST_FloatToInt = 68;
inline constexpr BYTE CAST_ObjectToBool = 71;
inline constexpr BYTE CAST_RotatorToVector = 57;
inline constexpr BYTE CAST_VectorToRotator = 80;
inline constexpr BYTE EndOfScript = 0x53;
inline constexpr BYTE ROLE_AutonomousProxy = 3;
// The second operand of a short-circuit operator: its length follows.
inline constexpr BYTE TOKEN_Skip = 0x18;
// Object's Warn: a line in the log.
inline constexpr INT WarnNative = 232;
// A bool result's size, as a member call takes it.
inline constexpr BYTE BoolResultBytes = 4;
inline constexpr BYTE ROLE_Authority = 4;
inline constexpr BYTE TEAM_German = 2;
// The codes the mission's end opens its result menu with.
inline constexpr INT MenuWon = 0;
inline constexpr INT MenuLost = 1;
