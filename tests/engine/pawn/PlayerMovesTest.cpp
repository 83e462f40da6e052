// Client moves, server moves and the walking player: the packing of a move,
// the send and hold rules, the server's checks and corrections, crouching,
// and whole input sequences walked through the two-room map.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameInfos.h"
#include "engine/pawn/PawnLink.h"
#include "engine/pawn/PlayerInput.h"
#include "engine/pawn/PlayerMoves.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/engine/pawn/physics/PawnWalkRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
	constexpr BYTE RoleAutonomousProxy = 3;

	// One call of a script function as the controller sent it.
	struct FSentCall
	{
		std::string Name;
		UFunction* Function = nullptr;
		std::vector<BYTE> Parms;

		UProperty* Parm(const TCHAR* Parm) const
		{
			for (FFieldIterator It(Function); It; ++It)
				if (std::string(It->GetName()) == Parm)
					return *It;
			ADD_FAILURE() << "no parameter " << Parm << " in " << Name;
			return nullptr;
		}
		template<class T> T Get(const TCHAR* Name) const
		{
			T Value{};
			if (UProperty* P = Parm(Name))
				memcpy(&Value, Parms.data() + P->Offset, sizeof(T));
			return Value;
		}
		bool Bool(const TCHAR* Name) const
		{
			UProperty* P = Parm(Name);
			return P && (Get<DWORD>(Name) & ((UBoolProperty*)P)->ValueBit) != 0;
		}
		FVector Vec(const TCHAR* Name) const
		{
			FLOAT Parts[3] = {};
			if (UProperty* P = Parm(Name))
				memcpy(Parts, Parms.data() + P->Offset, sizeof(Parts));
			return FVector(Parts[0], Parts[1], Parts[2]);
		}
	};

	bool IsWireCall(const std::string& Name)
	{
		return Name == "ServerMove" || Name == "ShortServerMove" || Name == "RocketServerMove" || Name == "ClientAdjustPosition" ||
			Name == "ShortClientAdjustPosition" || Name == "LongClientAdjustPosition";
	}
}

// A player controller whose calls to the other side are kept instead of
// run here (the network that would carry them comes later), and whose
// "ProcessMove" counts the moves and jumps as the game's walking script
// would.
class APlayerMoveTestController : public APlayerController
{
	DECLARE_CLASS(APlayerMoveTestController, APlayerController, UObject)
public:
	std::vector<FSentCall> Sent;
	INT ProcessedMoves = 0;
	APlayerMoveTestController() {}
	void CallEvent(UFunction* Function, void* Parms) override
	{
		const std::string Name = Function->GetName();
		if (IsWireCall(Name))
		{
			FSentCall Call;
			Call.Name = Name;
			Call.Function = Function;
			Call.Parms.assign((BYTE*)Parms, (BYTE*)Parms + Function->ParamsSize);
			Sent.push_back(Call);
			return;
		}
		if (Name == "ProcessMove")
			ProcessedMoves++;
		APlayerController::CallEvent(Function, Parms);
		if (Name == "ProcessMove" && (PlayerFlags1 & bJumpPressed) && Pawn && Pawn->Physics == PM_Walking)
		{
			Pawn->Velocity.Z = Pawn->JumpZ;
			Pawn->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
		}
	}
	// Delivers a call the other side sent, through its script function.
	void Receive(const FSentCall& Call)
	{
		std::vector<BYTE> Block = Call.Parms;
		APlayerController::CallEvent(FindFunction(FName(Call.Name.c_str())), Block.data());
	}
	const FSentCall* Last(const char* Name) const
	{
		for (auto It = Sent.rbegin(); It != Sent.rend(); ++It)
			if (It->Name == Name)
				return &*It;
		return nullptr;
	}
};
IMPLEMENT_CLASS(APlayerMoveTestController, "EngineTest", "PlayerMoveTestController", 0)

namespace
{
	// The network speed every player has, answered by the pawn link.
	class FSpeedLink : public FPawnLink
	{
	public:
		FPawnLink* Engine = nullptr;
		INT Speed = 2600;
		INT GetPlayerNetSpeed(UObject* Player) override { return Player ? Speed : 0; }
		UObject* GetPlayer(AActor* Controller) override { return Engine->GetPlayer(Controller); }
		AActor* GetController(AActor* Pawn) override { return Engine->GetController(Pawn); }
		bool FollowsFloorSlope(AActor* Pawn) override { return Engine->FollowsFloorSlope(Pawn); }
		DWORD GetShowFlags(AActor* Controller) override { return Engine->GetShowFlags(Controller); }
		bool IsCamera(AActor* Actor) override { return Engine->IsCamera(Actor); }
	};

	// One frame of recorded input.
	struct FInputFrame
	{
		FLOAT Forward = 0.f;
		FLOAT Strafe = 0.f;
		INT Turn = 0;
		bool bCrouch = false;
		bool bJump = false;
	};

	// Forward, strafe, turn, crouch and jump: from room A along +X, through
	// the corridor, into room B.
	std::vector<FInputFrame> RecordedInput()
	{
		std::vector<FInputFrame> Frames;
		auto Add = [&](INT Count, FInputFrame F) {
			for (INT i = 0; i < Count; i++)
				Frames.push_back(F);
		};
		Add(15, {300.f, 0.f, 0, false, false});
		Add(1, {300.f, 0.f, 0, false, true});
		Add(24, {300.f, 0.f, 0, false, false});
		Add(10, {300.f, 300.f, 0, false, false});
		Add(10, {300.f, -300.f, 0, false, false});
		Add(30, {300.f, 0.f, 0, true, false});
		Add(15, {300.f, 0.f, 0, false, false});
		Add(8, {300.f, 0.f, 2048, false, false});
		Add(12, {300.f, 0.f, 0, false, false});
		return Frames;
	}
}

struct PlayerMoves : public PawnWalkRoom
{
	FSpeedLink Speeds;
	APhysicsTestPawn* Walker = nullptr;
	APlayerMoveTestController* PC = nullptr;
	UClass* ControllerClass = nullptr;

	// The engine's script parts, their natives bound by name as the
	// engine's start-up binds them.
	void StartObjects() override
	{
		ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		AddNativeLookup(&FindEngineNative);
		for (INT i = 0; i < ObjectTable.Num; i++)
			if (UFunction* F = Cast<UFunction>(ObjectTable[i]))
				if ((F->FunctionFlags & FF_Native) && !F->NativeEntry)
					F->Bind();
	}
	std::vector<FBspRoom> Rooms() const override { return TwoRoomsFixture(); }

	void SetUp() override
	{
		PawnWalkRoom::SetUp();
		Speeds.Engine = PawnLink;
		SetPawnLink(&Speeds);
		// The pawn's crouch request sets what the pawn wants, as the game's
		// script does.
		PawnClass = MakeScriptClass(Map, "CrouchWalker", PawnClass);
		UFunction* Crouch = MakeFunction(PawnClass, "ShouldCrouch", FF_Event);
		UProperty* Wants = AddParm<UBoolProperty>(Crouch, "bCrouch");
		LinkFunction(Crouch);
		UProperty* WantsMember = nullptr;
		for (FFieldIterator It(APawn::GetClassObject()); It; ++It)
			if (std::string(It->GetName()) == "bWantsToCrouch")
				WantsMember = *It;
		ASSERT_NE(WantsMember, nullptr);
		FScriptAssembler Code;
		Code.Token(Tok::LetBool).BoolInstance(WantsMember).BoolLocal(Wants);
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(Crouch);
		FinishScriptClass(PawnClass);
		// Saved moves are the machine's own actors, as the script's
		// defaults make them.
		((AActor*)ASavedMove::GetClassObject()->GetDefaultObject())->Role = AActor::ROLE_Authority;
		ControllerClass = MakeScriptClass(Map, "MovePlayer", APlayerMoveTestController::GetClassObject());
		MakeState(ControllerClass, "PlayerRocketing");
		FinishScriptClass(ControllerClass);
		Info->TimeSeconds = 0.f;
		Walker = PlaceWalkingPlayer("Player", 100.f, 256.f);
	}

	void TearDown() override
	{
		SetPawnLink(nullptr);
		// The object system frees the controller without running its
		// destructor: the calls it kept go first.
		if (PC)
			std::vector<FSentCall>().swap(PC->Sent);
		PawnWalkRoom::TearDown();
	}

	APhysicsTestPawn* PlaceWalkingPlayer(const TCHAR* Name, FLOAT X, FLOAT Y)
	{
		APhysicsTestPawn* P = PlaceWalker(Name, X, Y);
		P->PawnMoveFlags |= APawn::bCrouchAllowed;
		P->PawnFlags1 |= APawn::bCanCrouch;
		P->CrouchHeight = 28.f;
		P->CrouchRadius = Radius;
		P->ProcessedMoveTimeLimit = 1.f;
		P->JumpZ = 320.f;
		PC = (APlayerMoveTestController*)UObject::ConstructObject(ControllerClass, Map, FName("MovePlayerController"), 0);
		Settle(PC, P->Location, 0, 0.f, 0.f);
		PC->ActorFlags3 |= AActor::bIsPlayerController;
		PC->Pawn = P;
		P->Controller = PC;
		PC->PlayerInput = Map;
		PC->Player = Map;
		PC->MaxMoveDelta = 0.25f;
		PC->MaxMoveTimeMargin = 0.5f;
		PC->CrouchHoldLimit = 0.4f;
		if (!PC->StateFrame)
			PC->CreateStateFrame();
		EXPECT_EQ(PC->GotoState(FName("PlayerWalking")), 1);
		return P;
	}

	// One frame of the player: the input, the player move and, where the
	// level runs the pawn (the server or standalone), its physics.
	void Frame(const FInputFrame& In)
	{
		Info->TimeSeconds += Frame_;
		PC->ForwardInput = In.Forward;
		PC->StrafeInput = In.Strafe;
		PC->bCrouchInput = In.bCrouch ? 1 : 0;
		if (In.bJump)
			PC->PlayerFlags1 |= APlayerController::bJumpPressed;
		if (In.Turn)
		{
			PC->Rotation.Yaw += In.Turn;
			Walker->SetRotation(FRotator(0, PC->Rotation.Yaw, 0));
		}
		FMoveCall(PC, "PlayerMove").Float(Frame_).Send();
		if (PC->Role == AActor::ROLE_Authority)
			Walker->PerformPhysics(Frame_);
	}

	// The pawn's locations, one a frame, for the whole recorded input.
	std::vector<FVector> Walk()
	{
		std::vector<FVector> Path;
		for (const FInputFrame& In : RecordedInput())
		{
			Frame(In);
			Path.push_back(Walker->Location);
		}
		return Path;
	}

	void MakeClient()
	{
		Info->NetMode = ALevelInfo::NM_Client;
		PC->Role = RoleAutonomousProxy;
	}

	// Calls the server side's move with a still move at TimeStamp.
	void StillMove(FLOAT TimeStamp, const FVector& ClientLoc, INT View = 0)
	{
		PC->ServerMove(TimeStamp, FVector(0.f, 0.f, 0.f), ClientLoc, 0, 0, 0, 0, 0, 0, View, 0, 0);
	}

	static constexpr FLOAT Frame_ = 1.f / 30.f;
};

TEST(PlayerMovePacking, SendIntervalsDivideInFloatingPointAndRefuseNoSpeed)
{
	EXPECT_NEAR(MoveSendInterval(2600), 80.f / 2600.f, 1e-7f);
	EXPECT_FLOAT_EQ(MoveSendInterval(8000), 0.015f);
	EXPECT_FLOAT_EQ(MoveSendInterval(0), 0.015f);
	EXPECT_FLOAT_EQ(MoveSendInterval(-5), 0.015f);
	EXPECT_FLOAT_EQ(CorrectionInterval(1800), 0.1f);
	EXPECT_FLOAT_EQ(CorrectionInterval(0), 0.3f);
}

TEST(PlayerMovePacking, OldMoveAccelerationBytesAndTheirDecoding)
{
	const struct
	{
		FLOAT Accel;
		INT Byte;
		FLOAT Decoded;
	} Cases[] = {
		{-300.f, 142, -280.f},
		{400.f, 20, 400.f},
		{0.f, 0, 0.f},
		{5000.f, 127, 2540.f},
		{-5000.f, 255, -2540.f},
		{NAN, 0, 0.f},
	};
	for (const auto& C : Cases)
	{
		const INT Packed = PackOldMove(FVector(C.Accel, 0.f, 0.f), false, false, false, 0);
		EXPECT_EQ(Packed >> 23, C.Byte) << C.Accel;
		EXPECT_FLOAT_EQ(UnpackOldMoveAccel(Packed).X, C.Decoded) << C.Accel;
		const INT PackedZ = PackOldMove(FVector(0.f, 0.f, C.Accel), false, false, false, 0);
		EXPECT_EQ((PackedZ >> 7) & 255, C.Byte) << C.Accel;
	}
	EXPECT_FLOAT_EQ(UnpackOldMoveAccel(200 << 23).X, -1440.f);
	EXPECT_FLOAT_EQ(UnpackOldMoveAccel(100 << 23).X, 2000.f);
	const INT Flags = PackOldMove(FVector(0.f, 0.f, 0.f), true, true, true, 3);
	EXPECT_EQ(Flags, 64 + 32 + 16 + 3);
	EXPECT_EQ(UnpackOldMoveTap(Flags), 3);
	EXPECT_EQ(UnpackOldMoveTap(64 + 5), 0);
	EXPECT_EQ(PackOldMoveDelta(0.6f), 255);
	EXPECT_EQ(PackOldMoveDelta(0.1f), 50);
	EXPECT_EQ(PackOldMoveDelta(-1.f), 0);
}

TEST(PlayerMovePacking, ViewAndRollKeepTheirPrecision)
{
	EXPECT_EQ(PackMoveView(FRotator(-3, 0, 0)), 32767 * 32768);
	INT Pitch = 0, Yaw = 0;
	UnpackMoveView(2 * 32768 + 16384, Pitch, Yaw);
	EXPECT_EQ(Pitch, 4);
	EXPECT_EQ(Yaw, 32768);
	// Every view comes back within the two units the halving loses.
	for (INT P : {0, 1, 999, 16384, 32767, 40000, 65535})
		for (INT Y : {0, 3, 12345, 32768, 65534, 65535})
		{
			UnpackMoveView(PackMoveView(FRotator(P, Y, 0)), Pitch, Yaw);
			EXPECT_LE(P - Pitch, 1) << P;
			EXPECT_GE(P - Pitch, 0) << P;
			EXPECT_LE(Y - Yaw, 1) << Y;
			EXPECT_GE(Y - Yaw, 0) << Y;
		}
	EXPECT_EQ(PackMoveRoll(0x1234), 0x12);
	EXPECT_EQ(PackMoveRoll(-256), 255);
}

TEST_F(PlayerMoves, StillJumpGoesShortAndFlipsTheJumpStatus)
{
	MakeClient();
	PC->PlayerFlags1 |= APlayerController::bJumpPressed;
	Frame({});
	ASSERT_EQ(PC->Sent.size(), 1u);
	const FSentCall& Call = PC->Sent[0];
	EXPECT_EQ(Call.Name, "ShortServerMove");
	EXPECT_TRUE(Call.Bool("NewbJumpStatus"));
	EXPECT_TRUE(PC->PlayerFlags1 & APlayerController::bJumpStatus);
	EXPECT_FLOAT_EQ(Call.Get<FLOAT>("TimeStamp"), Info->TimeSeconds);
	ASSERT_NE(PC->SentMoves, nullptr);
	EXPECT_EQ(PC->HeldMove, nullptr);
}

TEST_F(PlayerMoves, MovesAreHeldUntilTheyCoverTheSendIntervalUnlessSentImmediately)
{
	MakeClient();
	// 2600 bytes a second: a send covers 0.0307 s; frames of 1/100 s
	// gather in the held move (merged moves go back to the spares).
	const FInputFrame Forward = {300.f, 0.f, 0, false, false};
	PC->ForwardInput = 300.f;
	auto Step = [&](INT Frames) {
		for (INT i = 0; i < Frames; i++)
		{
			Info->TimeSeconds += 0.01f;
			PC->WalkingPlayerMove(0.01f);
		}
	};
	Step(3);
	EXPECT_TRUE(PC->Sent.empty());
	ASSERT_NE(PC->HeldMove, nullptr);
	EXPECT_NEAR(PC->HeldMove->Duration, 0.03f, 1e-6f);
	EXPECT_NE(PC->SpareMoves, nullptr);
	Step(1);
	ASSERT_EQ(PC->Sent.size(), 1u);
	EXPECT_EQ(PC->Sent[0].Name, "ServerMove");
	EXPECT_NEAR(PC->Sent[0].Vec("InAccel").X, 3000.f, 0.01f);
	EXPECT_NEAR(PC->SendTimeCredit, 0.04f - 80.f / 2600.f, 1e-5f);
	// The credit carried over shortens the next wait to three frames.
	PC->Sent.clear();
	Step(2);
	EXPECT_TRUE(PC->Sent.empty());
	Step(1);
	EXPECT_EQ(PC->Sent.size(), 1u);

	PC->Sent.clear();
	Info->LevelFlags |= ALevelInfo::bSendMovesImmediately;
	for (INT i = 0; i < 4; i++)
		Frame(Forward);
	EXPECT_EQ(PC->Sent.size(), 4u);
}

TEST_F(PlayerMoves, AServerThatAcknowledgesNothingKeepsTheSentListBounded)
{
	// Every frame sent, none acknowledged (a host paused under its start
	// page): the sent list stops growing, its oldest moves reused.
	MakeClient();
	Info->LevelFlags |= ALevelInfo::bSendMovesImmediately;
	const FInputFrame Forward = {300.f, 0.f, 0, false, false};
	std::set<ASavedMove*> Made;
	for (INT i = 0; i < 250; i++)
	{
		Frame(Forward);
		for (ASavedMove* M = PC->SentMoves; M; M = M->NextSavedMove)
			Made.insert(M);
	}
	EXPECT_EQ(PC->Sent.size(), 250u);
	INT Waiting = 0;
	for (ASavedMove* M = PC->SentMoves; M; M = M->NextSavedMove)
		Waiting++;
	EXPECT_EQ(Waiting, 100);
	EXPECT_LE(Made.size(), 102u) << "the moves past the first hundred are reused, not spawned";
	// The newest move is the list's last.
	ASavedMove* Last = PC->SentMoves;
	while (Last->NextSavedMove)
		Last = Last->NextSavedMove;
	EXPECT_FLOAT_EQ(Last->MoveTime, Info->TimeSeconds);
}

TEST_F(PlayerMoves, RocketingPlayersSendRocketMoves)
{
	MakeClient();
	Info->LevelFlags |= ALevelInfo::bSendMovesImmediately;
	ASSERT_EQ(PC->GotoState(FName("PlayerRocketing")), 1);
	PC->Rotation = FRotator(1000, 2000, 0x300);
	Info->TimeSeconds = 1.f;
	PC->ReplicateMove(0.05f, FVector(0.f, 0.f, 0.f), 0, FRotator(0, 0, 0));
	ASSERT_EQ(PC->Sent.size(), 1u);
	const FSentCall& Call = PC->Sent[0];
	EXPECT_EQ(Call.Name, "RocketServerMove");
	EXPECT_EQ(Call.Get<BYTE>("ClientRoll"), 3);
	EXPECT_EQ(Call.Get<INT>("View"), PackMoveView(PC->Rotation));
	EXPECT_EQ(Call.Vec("ClientLoc"), Walker->Location);
}

TEST_F(PlayerMoves, FullSendsRepeatTheNewestImportantMove)
{
	MakeClient();
	Info->LevelFlags |= ALevelInfo::bSendMovesImmediately;
	Frame({300.f, 0.f, 0, false, true});
	Frame({300.f, 0.f, 0, false, false});
	ASSERT_EQ(PC->Sent.size(), 2u);
	const FSentCall& Second = PC->Sent[1];
	ASSERT_EQ(Second.Name, "ServerMove");
	// The jump move, one frame old, is repeated with its flags.
	EXPECT_EQ(Second.Get<BYTE>("OldTimeDelta"), PackOldMoveDelta(Frame_));
	const INT OldAccel = Second.Get<INT>("OldAccel");
	EXPECT_TRUE(OldAccel & 16);
	EXPECT_FLOAT_EQ(UnpackOldMoveAccel(OldAccel).X, 300.f);
	// Old moves age out of the byte after half a second.
	for (INT i = 0; i < 20; i++)
		Frame({300.f, 0.f, 0, false, false});
	EXPECT_EQ(PC->Sent.back().Get<BYTE>("OldTimeDelta"), 255);
}

TEST_F(PlayerMoves, ServerIgnoresStaleMovesAndReplaysALostOneOnlyWhenMissed)
{
	const FVector Here = Walker->Location;
	StillMove(1.f, Here);
	EXPECT_TRUE(PC->PlayerFlags2 & APlayerController::bReceivedServerMove);
	PC->ProcessedMoves = 0;
	StillMove(1.f, Here);
	EXPECT_EQ(PC->ProcessedMoves, 0);
	EXPECT_FLOAT_EQ(PC->LastMoveTimeStamp, 1.f);

	// Lost move delta 50 at stamp 10.0: the lost move ends at 9.899 and is
	// replayed when the last accepted stamp is below 9.898.
	const struct
	{
		FLOAT LastStamp;
		INT Moves;
	} Cases[] = {{9.897f, 2}, {9.8985f, 1}};
	for (const auto& C : Cases)
	{
		PC->LastMoveTimeStamp = C.LastStamp;
		PC->LastServerMoveTime = 0.f;
		PC->ProcessedMoves = 0;
		PC->ServerMove(10.f, FVector(0.f, 0.f, 0.f), Here, 0, 0, 0, 0, 0, 0, 0, 50, PackOldMove(FVector(400.f, 0.f, 0.f), false, false, true, 0));
		EXPECT_EQ(PC->ProcessedMoves, C.Moves) << C.LastStamp;
		EXPECT_FLOAT_EQ(PC->LastMoveTimeStamp, 10.f);
	}
}

TEST_F(PlayerMoves, ServerPolicesTheClientClock)
{
	const FVector Here = Walker->Location;
	PC->MaxMoveDelta = 1.f;
	PC->MaxMoveTimeMargin = 10.f;
	Info->TimeSeconds = 5.f;
	StillMove(1.f, Here);
	Info->TimeSeconds = 5.1f;
	StillMove(1.3f, Here);
	EXPECT_NEAR(PC->MoveTimeMargin, 0.199f, 1e-4f);

	// Past the tolerance the move is dropped and the tolerance set anew.
	PC->MaxMoveTimeMargin = 0.15f;
	PC->ProcessedMoves = 0;
	Info->TimeSeconds = 5.2f;
	StillMove(1.6f, Here);
	EXPECT_EQ(PC->ProcessedMoves, 0);
	EXPECT_NEAR(PC->MoveTimeMargin, 0.199f + 0.199f - 0.3f, 1e-4f);
	EXPECT_FLOAT_EQ(PC->MaxMoveTimeMargin, 0.35f);
	EXPECT_FLOAT_EQ(PC->LastMoveTimeStamp, 1.6f);
}

TEST_F(PlayerMoves, ServerRefusesMovesThatAreNoNumbersOrFarAhead)
{
	const FVector Here = Walker->Location;
	Info->TimeSeconds = 2.f;
	StillMove(1.f, Here);
	const FVector Before = Walker->Location;
	PC->ProcessedMoves = 0;
	const FLOAT Bad = NAN;
	PC->ServerMove(Bad, FVector(0.f, 0.f, 0.f), Here, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	PC->ServerMove(1.1f, FVector(INFINITY, 0.f, 0.f), Here, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	PC->ServerMove(1.1f, FVector(0.f, 0.f, 0.f), FVector(Bad, 0.f, 0.f), 0, 0, 0, 0, 0, 0, 0, 0, 0);
	// A stamp an hour ahead after 0.1 s of server time.
	Info->TimeSeconds = 2.1f;
	StillMove(3601.f, Here);
	EXPECT_EQ(PC->ProcessedMoves, 0);
	EXPECT_FLOAT_EQ(PC->LastMoveTimeStamp, 1.f);
	EXPECT_EQ(Walker->Location, Before);
	// A plausible one after it still goes through.
	StillMove(1.1f, Here);
	EXPECT_EQ(PC->ProcessedMoves, 1);
}

TEST_F(PlayerMoves, ServerKeepsWalkingPawnsLevelAndLimitsFlyingPitch)
{
	const struct
	{
		BYTE Physics;
		INT RatePitch;
		INT ViewPitch;
		INT PawnPitch;
	} Cases[] = {
		{PM_Walking, 3000, 1000, 0},
		{PM_Walking, 3000, 40000, 65536},
		{PM_Flying, 3000, 10000, 6000},
		{PM_Flying, 3000, 50000, 65536 - 6000},
		{PM_Flying, 3000, 62000, 62000},
		{PM_Flying, 3000, 4000, 4000},
	};
	// No move time: only the rotations are set.
	PC->MaxMoveDelta = 0.f;
	FLOAT Stamp = 1.f;
	for (const auto& C : Cases)
	{
		Walker->Physics = C.Physics;
		PC->RotationRate.Pitch = C.RatePitch;
		Stamp += 0.01f;
		StillMove(Stamp, Walker->Location, PackMoveView(FRotator(C.ViewPitch, 1000, 0)));
		EXPECT_EQ(PC->Rotation.Pitch, C.ViewPitch);
		EXPECT_EQ(Walker->Rotation.Pitch, C.PawnPitch) << C.ViewPitch;
		EXPECT_EQ(Walker->Rotation.Yaw, 1000);
	}
}

TEST_F(PlayerMoves, ServerCorrectsDriftedClientsAtItsRate)
{
	// NetSpeed 1800: no correction within 0.1 s of the last; always one
	// 0.3 s after it.
	Speeds.Speed = 1800;
	const FVector Here = Walker->Location;
	const struct
	{
		FLOAT Since;
		FLOAT Off;
		bool bCorrected;
	} Cases[] = {
		{0.05f, 50.f, false},
		{0.2f, 2.f, false},
		{0.2f, 4.f, true},
		{0.31f, 0.f, true},
	};
	FLOAT Stamp = 1.f;
	for (const auto& C : Cases)
	{
		Info->TimeSeconds = 10.f + Stamp;
		PC->LastCorrectionTime = Info->TimeSeconds - C.Since;
		PC->Sent.clear();
		Stamp += 0.01f;
		StillMove(Stamp, Here + FVector(C.Off, 0.f, 0.f));
		EXPECT_EQ(!PC->Sent.empty(), C.bCorrected) << C.Since << " " << C.Off;
	}
	// No network speed: only the forced correction.
	Speeds.Speed = 0;
	Info->TimeSeconds += 1.f;
	PC->LastCorrectionTime = Info->TimeSeconds - 0.2f;
	PC->Sent.clear();
	StillMove(Stamp + 0.01f, Here + FVector(50.f, 0.f, 0.f));
	EXPECT_TRUE(PC->Sent.empty());
}

TEST_F(PlayerMoves, CorrectionsSayWhereThePawnIs)
{
	Info->TimeSeconds = 5.f;
	Walker->Velocity = FVector(0.f, 0.f, 0.f);
	StillMove(1.f, FVector(0.f, 0.f, 0.f));
	ASSERT_NE(PC->Last("ShortClientAdjustPosition"), nullptr);
	const FSentCall& Short = *PC->Last("ShortClientAdjustPosition");
	EXPECT_FLOAT_EQ(Short.Get<FLOAT>("NewLocX"), Walker->Location.X);
	EXPECT_EQ(Short.Get<FName>("NewState"), FName("PlayerWalking"));
	EXPECT_EQ(Short.Get<BYTE>("NewPhysics"), PM_Walking);

	Walker->Physics = 9;
	Info->TimeSeconds = 6.f;
	StillMove(2.f, FVector(0.f, 0.f, 0.f));
	ASSERT_NE(PC->Last("LongClientAdjustPosition"), nullptr);
	EXPECT_FLOAT_EQ(PC->Last("LongClientAdjustPosition")->Get<FLOAT>("NewFloorY"), Walker->FloorNormal.Y);
}

TEST_F(PlayerMoves, ProcessingAFallingPawnOnlySetsItsAcceleration)
{
	Walker->Physics = PM_Falling;
	PC->bCrouchInput = 1;
	PC->WalkingProcessMove(0.1f, FVector(10.f, 20.f, 0.f));
	EXPECT_EQ(Walker->Acceleration, FVector(10.f, 20.f, 0.f));
	EXPECT_FALSE(Walker->PawnFlags1 & APawn::bWantsToCrouch);
	EXPECT_FLOAT_EQ(Walker->ProcessedMoveTime, 0.f);
}

TEST_F(PlayerMoves, ThePlayerMoveAsksTheInputObjectForTheTapMove)
{
	// A tap move in progress ends once the pawn walks again: the player's
	// move must reach the input object to see it.
	UPlayerInput* In = (UPlayerInput*)UObject::ConstructObject(UPlayerInput::GetClassObject(), PC, FName("TapInput", FNAME_Add), 0);
	In->TapWindow = 0.3f;
	PC->PlayerInput = In;
	PC->TapMoveState = UPlayerInput::TAP_InProgress;
	ASSERT_EQ(Walker->Physics, PM_Walking);
	PC->WalkingPlayerMove(Frame_);
	EXPECT_EQ(PC->TapMoveState, UPlayerInput::TAP_Finished);
}

TEST_F(PlayerMoves, ToggledCrouchFlipsOnTapsAndTogglesOnLongPresses)
{
	PC->PlayerFlags1 |= APlayerController::bToggleCrouch;
	auto Press = [&](INT Frames) {
		PC->bCrouchInput = 1;
		for (INT i = 0; i < Frames; i++)
			PC->WalkingProcessMove(0.1f, FVector(0.f, 0.f, 0.f));
		PC->bCrouchInput = 0;
		PC->WalkingProcessMove(0.1f, FVector(0.f, 0.f, 0.f));
	};
	// A press held for the hold limit crouches when released.
	Press(5);
	EXPECT_TRUE(Walker->PawnFlags1 & APawn::bWantsToCrouch);
	EXPECT_FALSE(Walker->PawnFlags1 & APawn::bCrouchToggled);
	EXPECT_FLOAT_EQ(PC->CrouchHoldTime, 0.f);
	// A short press stands up and only flips the toggle, which the next
	// short press grants.
	Press(1);
	EXPECT_FALSE(Walker->PawnFlags1 & APawn::bWantsToCrouch);
	EXPECT_TRUE(Walker->PawnFlags1 & APawn::bCrouchToggled);
	Press(1);
	EXPECT_TRUE(Walker->PawnFlags1 & APawn::bWantsToCrouch);
	EXPECT_FALSE(Walker->PawnFlags1 & APawn::bCrouchToggled);
	// The processed move time stops at its limit.
	EXPECT_NEAR(Walker->ProcessedMoveTime, 1.f, 1e-6f);

	// Holding mode crouches while held.
	PC->PlayerFlags1 &= ~APlayerController::bToggleCrouch;
	PC->bCrouchInput = 1;
	PC->WalkingProcessMove(0.1f, FVector(0.f, 0.f, 0.f));
	EXPECT_TRUE(Walker->PawnFlags1 & APawn::bWantsToCrouch);
}

TEST_F(PlayerMoves, RecordedInputWalksTheSamePathThroughBothRooms)
{
	const FVector Start = Walker->Location;
	const std::vector<FVector> Path = Walk();
	ASSERT_EQ(Path.size(), RecordedInput().size());
	// Forward from rest: 300 units a second once up to speed (0.3 s at
	// 1000 a second squared), straight along +X.
	EXPECT_NEAR(Path[20].X - Start.X, 300.f * 21.f / 30.f - 45.f, 10.f);
	EXPECT_FLOAT_EQ(Path[20].Y, Start.Y);
	// The jump leaves the floor and lands again.
	FLOAT Highest = 0.f;
	for (INT i = 15; i < 25; i++)
		Highest = std::max(Highest, Path[i].Z - Path[14].Z);
	EXPECT_GT(Highest, 3.f);
	EXPECT_NEAR(Path[30].Z, Path[14].Z, 0.5f);
	// Strafing right, then left.
	EXPECT_GT(Path[49].Y, Start.Y + 30.f);
	EXPECT_LT(Path[59].Y, Path[49].Y - 30.f);
	// Crouched it walks lower, at half speed, into the corridor.
	EXPECT_NEAR(Path[75].Z, Path[30].Z - (Height - 28.f), 0.5f);
	EXPECT_NEAR((Path[85].X - Path[75].X) * 3.f, 150.f, 5.f);
	// Standing again in room B, then turned a quarter toward +Y.
	EXPECT_NEAR(Path[100].Z, Path[30].Z, 0.5f);
	EXPECT_GT(Path[104].X, 640.f + Radius);
	EXPECT_GT(Path.back().Y - Path[112].Y, 80.f);
	EXPECT_LT(Path.back().X - Path[116].X, 3.f);
	// Again, from the same start: the very same path.
	TearDown();
	SetUp();
	const std::vector<FVector> Again = Walk();
	ASSERT_EQ(Again.size(), Path.size());
	for (size_t i = 0; i < Path.size(); i++)
		ASSERT_EQ(Again[i], Path[i]) << "frame " << i;
}

TEST_F(PlayerMoves, ServerReplayingTheClientsMovesEndsWhereTheClientDid)
{
	MakeClient();
	const FVector Start = Walker->Location;
	const FRotator StartRotation = Walker->Rotation;
	Walk();
	const FVector ClientEnd = Walker->Location;
	const std::vector<FSentCall> Moves = PC->Sent;
	ASSERT_GT(Moves.size(), 10u);

	// The server: the same pawn back at the start, driven by the moves.
	Walker->Velocity = FVector(0.f, 0.f, 0.f);
	Walker->Acceleration = FVector(0.f, 0.f, 0.f);
	Walker->Physics = PM_Walking;
	Walker->PawnFlags1 &= ~(APawn::bWantsToCrouch | APawn::bCrouchToggled);
	if (Walker->PawnFlags1 & APawn::bIsCrouched)
		Walker->UnCrouch(0);
	ASSERT_TRUE(Level->TeleportActor(Walker, Start, false, false, false));
	Walker->SetRotation(StartRotation);
	Info->NetMode = ALevelInfo::NM_DedicatedServer;
	PC->Role = AActor::ROLE_Authority;
	PC->PlayerFlags1 &= ~APlayerController::bJumpStatus;
	PC->LastCorrectionTime = 1000.f;
	FLOAT Worst = 0.f;
	for (const FSentCall& Move : Moves)
	{
		Info->TimeSeconds = Move.Get<FLOAT>("TimeStamp");
		PC->Sent.clear();
		PC->Receive(Move);
		Worst = std::max(Worst, (Walker->Location - Move.Vec("ClientLoc")).Size());
	}
	EXPECT_LT(Worst, 3.f);
	EXPECT_LT((Walker->Location - ClientEnd).Size(), 3.f);
}

TEST_F(PlayerMoves, ScriptReachesTheMoveNativesByName)
{
	for (const TCHAR* Name : {"intAPlayerControllerexecReplicateMove", "intAPlayerControllerexecMoveAutonomous",
			 "intAPlayerControllerexecNativeServerMove", "intAPlayerControllerexecWalkingPlayerMove_PlayerController_CPP",
			 "intAPlayerControllerexecWalkingProcessMove_PlayerController_CPP", "intAPlayerControllerexecSetTickRate"})
		EXPECT_NE(FindEngineNative(Name), nullptr) << Name;

	// MoveAutonomous applies its move as given: the inputs, the walking
	// processing and the step.
	UFunction* Autonomous = PC->FindFunction(FName("MoveAutonomous"));
	ASSERT_NE(Autonomous, nullptr);
	PC->PlayerFlags1 |= APlayerController::bJumpPressed;
	FScriptAssembler Code;
	Code.FinalCall(Autonomous).FloatConst(0.1f).Token(Tok::True).Token(Tok::False).Token(Tok::False).Token(Tok::True);
	Code.ByteConst(3).VectorConst(500.f, 0.f, 0.f).RotationConst(0, 0, 0).EndParms();
	RunScriptStatements(PC, Map, Code);
	EXPECT_EQ(PC->bRunInput, 1);
	EXPECT_EQ(PC->bCrouchInput, 0);
	EXPECT_FALSE(PC->PlayerFlags1 & APlayerController::bJumpPressed);
	// The secondary input lasts for the move only.
	EXPECT_FALSE(PC->PlayerFlags1 & APlayerController::bSecondaryMoveInput);
	EXPECT_EQ(PC->ProcessedMoves, 1);
	EXPECT_GT(Walker->Velocity.X, 0.f);

	// SetTickRate reads its four values and changes nothing.
	UFunction* TickRate = PC->FindFunction(FName("SetTickRate"));
	ASSERT_NE(TickRate, nullptr);
	const BYTE Before = PC->InterlacedTick;
	FScriptAssembler Rate;
	Rate.FinalCall(TickRate).IntConst(7).ByteConst(1).ByteConst(2).Token(Tok::Self).EndParms();
	RunScriptStatements(PC, Map, Rate);
	EXPECT_EQ(PC->InterlacedTick, Before);
}
