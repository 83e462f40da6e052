// The player view: which actor the camera views from, where the camera of
// a frame stands and how the field of view moves toward its goal.
#include "engine/actor/GameplayActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Player.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	struct PlayerView : ControllerWorld
	{
		// A player controller that records "ClientSetViewTarget".
		APlayerController* SpawnPlayer(const TCHAR* Name)
		{
			UClass* Class = FindObject<UClass>(Map, "ViewingPlayer");
			if (!Class)
				Class = RecordingClass("ViewingPlayer", APlayerController::GetClassObject(), {{"ClientSetViewTarget", UObjectProperty::GetClassObject()}});
			return (APlayerController*)SpawnOf(Class, Name);
		}
		APawn* SpawnPawnFor(AController* C, const TCHAR* Name)
		{
			APawn* P = Spawn<APawn>(Name);
			C->Possess(P);
			return P;
		}
		// A script struct of three fields of one kind (made once).
		UStruct* ScriptStruct(const TCHAR* Name, UClass* Kind, std::initializer_list<const TCHAR*> Fields)
		{
			if (UStruct* Found = FindObject<UStruct>(Map, Name))
				return Found;
			UStruct* Struct = MakeStruct(Map, Name);
			for (const TCHAR* Field : Fields)
				AddScriptProperty(Struct, Kind, Field);
			LinkStruct(Struct);
			return Struct;
		}
		bool HeardAny(const std::string& What)
		{
			for (const std::string& Line : Heard)
				if (Line.find(What) != std::string::npos)
					return true;
			return false;
		}
	};

	void ExpectVector(const FVector& Got, FLOAT X, FLOAT Y, FLOAT Z)
	{
		EXPECT_NEAR(Got.X, X, 1e-3f);
		EXPECT_NEAR(Got.Y, Y, 1e-3f);
		EXPECT_NEAR(Got.Z, Z, 1e-3f);
	}
}

TEST_F(PlayerView, ControllerWithoutViewTargetViewsItsPawnOrItself)
{
	APlayerController* C = SpawnPlayer("Viewer");
	APawn* P = SpawnPawnFor(C, "Body");
	EXPECT_EQ(C->GetViewTarget(), P);

	// A pawn that is going, or one the level has begun to take out, is not
	// viewed; the choice is the controller's own, told to nobody.
	const DWORD* Words[] = {&P->ActorFlags2, &P->ActorFlags3};
	const DWORD Bits[] = {AActor::bDeleted, AActor::bHashExcluded};
	for (INT i = 0; i < 2; i++)
	{
		SCOPED_TRACE(i);
		C->ViewTarget = nullptr;
		*(DWORD*)Words[i] |= Bits[i];
		EXPECT_EQ(C->GetViewTarget(), C);
		*(DWORD*)Words[i] &= ~Bits[i];
	}
	EXPECT_FALSE(HeardAny("ClientSetViewTarget"));
}

// A joined player's first view comes before its pawn reaches the client:
// the controller views itself, and its pawn once it has one. A server or a
// standalone game keeps a view of the controller that it chose.
TEST_F(PlayerView, ClientControllerViewsItsPawnOnceItArrives)
{
	const BYTE Modes[] = {ALevelInfo::NM_Client, ALevelInfo::NM_ListenServer, ALevelInfo::NM_Standalone};
	for (INT i = 0; i < 3; i++)
	{
		SCOPED_TRACE(i);
		Info->NetMode = Modes[i];
		APlayerController* C = SpawnPlayer(*FString::Printf("Joined%d", i));
		AActor* ViewActor = nullptr;
		FVector Location(0.f, 0.f, 0.f);
		FRotator Rotation;
		C->PlayerCalcView(ViewActor, Location, Rotation);
		EXPECT_EQ(ViewActor, C);
		APawn* P = Spawn<APawn>(*FString::Printf("Arrived%d", i));
		P->Controller = C;
		C->Pawn = P;
		C->PlayerCalcView(ViewActor, Location, Rotation);
		EXPECT_EQ(ViewActor, i == 0 ? (AActor*)P : (AActor*)C);
		EXPECT_EQ(C->ViewTarget, ViewActor);
	}
}

TEST_F(PlayerView, ViewingAnotherControllerFollowsItsPawnOrItsOwnView)
{
	APlayerController* C = SpawnPlayer("Viewer");
	APlayerController* Other = SpawnPlayer("Other");
	AActor* Far = Spawn<AActor>("Far");

	// The other player views a third actor: so does this one, and the
	// remote player (no viewport) is told.
	Other->ViewTarget = Far;
	C->SetViewTarget(Other);
	EXPECT_EQ(C->ViewTarget, Far);
	EXPECT_EQ(C->ViewTargetController, Other);
	EXPECT_EQ(Heard, std::vector<std::string>({"Viewer ClientSetViewTarget"}));

	// Once the other has a pawn, that pawn; while it goes, the other
	// controller itself.
	APawn* OtherBody = SpawnPawnFor(Other, "OtherBody");
	EXPECT_EQ(C->GetViewTarget(), OtherBody);
	OtherBody->ActorFlags2 |= AActor::bDeleted;
	EXPECT_EQ(C->GetViewTarget(), Other);

	// Viewing itself forgets the other controller.
	C->SetViewTarget(C);
	EXPECT_EQ(C->ViewTarget, C);
	EXPECT_EQ(C->ViewTargetController, nullptr);
}

TEST_F(PlayerView, ViewBotThatLeavesNoViewTargetFallsBackToThePawn)
{
	UClass* CameraClass = RecordingClass("BotCamera", UObject::GetClassObject(), {{"ViewBot", nullptr}});
	APlayerController* C = SpawnPlayer("Viewer");
	C->CameraObject = UObject::ConstructObject(CameraClass, Map, FName("Cam"));
	C->PlayerFlags2 |= APlayerController::bViewBot;
	APawn* P = SpawnPawnFor(C, "Body");
	P->Location = FVector(10.f, 0.f, 0.f);

	AActor* ViewActor = nullptr;
	FVector Location(0.f, 0.f, 0.f);
	FRotator Rotation;
	C->PlayerCalcView(ViewActor, Location, Rotation);
	EXPECT_EQ(Heard, std::vector<std::string>({"Cam ViewBot"}));
	EXPECT_EQ(C->ViewTarget, P);
	EXPECT_EQ(ViewActor, P);
	EXPECT_EQ(C->CachedViewActor, P);

	// Without a pawn the controller views itself.
	C->UnPossess();
	C->ViewTarget = nullptr;
	C->PlayerCalcView(ViewActor, Location, Rotation);
	EXPECT_EQ(ViewActor, C);
}

TEST_F(PlayerView, CameraStandsWhereItsViewTargetLooksFrom)
{
	APlayerController* C = SpawnPlayer("Viewer");
	C->Rotation = FRotator(0, 16384, 0);
	APawn* P = SpawnPawnFor(C, "Body");
	P->Location = FVector(100.f, 0.f, 0.f);
	P->EyeHeight = 30.f;
	P->ViewBobOffset = FVector(0.f, 0.f, 0.f);
	C->ViewShakeOffset = FVector(1.f, 2.f, 3.f);

	AActor* ViewActor = nullptr;
	FVector Location(0.f, 0.f, 0.f);
	FRotator Rotation;
	// First person: the pawn's eye with the shake, the controller's turn.
	C->PlayerCalcView(ViewActor, Location, Rotation);
	EXPECT_EQ(ViewActor, P);
	ExpectVector(Location, 101.f, 2.f, 33.f);
	EXPECT_EQ(Rotation, C->Rotation);
	ExpectVector(C->CachedViewLocation, 101.f, 2.f, 33.f);
	EXPECT_EQ(C->CachedViewRotation, C->Rotation);

	// A projectile: above its centre by its height, the controller's turn.
	AProjectile* Shot = Spawn<AProjectile>("Shot");
	Shot->Location = FVector(0.f, 50.f, 0.f);
	Shot->CollisionHeight = 4.f;
	Shot->Rotation = FRotator(0, 100, 0);
	C->SetViewTarget(Shot);
	C->PlayerCalcView(ViewActor, Location, Rotation);
	ExpectVector(Location, 0.f, 50.f, 4.f);
	EXPECT_EQ(Rotation, C->Rotation);

	// Another player's pawn: its eye, and that player's turn; on a network
	// client, what the server saw of it.
	APlayerController* Other = SpawnPlayer("Other");
	Other->Rotation = FRotator(100, 200, 0);
	Other->ActorFlags3 |= AActor::bMovable;
	APawn* OtherBody = SpawnPawnFor(Other, "OtherBody");
	OtherBody->Location = FVector(0.f, 0.f, 10.f);
	OtherBody->EyeHeight = 20.f;
	OtherBody->ViewBobOffset = FVector(0.f, 0.f, 0.f);
	C->SetViewTarget(OtherBody);
	C->PlayerCalcView(ViewActor, Location, Rotation);
	EXPECT_EQ(ViewActor, OtherBody);
	ExpectVector(Location, 0.f, 0.f, 30.f);
	EXPECT_EQ(Rotation, Other->Rotation);

	Info->NetMode = ALevelInfo::NM_Client;
	C->SmoothedTargetViewRotation = FRotator(7, 8, 9);
	C->TargetViewRotation = FRotator(1, 2, 3);
	C->TargetEyeHeight = 12.f;
	AWeapon* OtherGun = Spawn<AWeapon>("OtherGun");
	ASSERT_NE(OtherGun, nullptr);
	OtherBody->Weapon = OtherGun;
	C->TargetWeaponViewOffset = FVector(4.f, 5.f, 6.f);
	C->PlayerCalcView(ViewActor, Location, Rotation);
	ExpectVector(OtherGun->PlayerViewOffset, 4.f, 5.f, 6.f);
	EXPECT_EQ(Rotation, FRotator(7, 8, 9));
	EXPECT_EQ(Other->Rotation, FRotator(1, 2, 3));
	EXPECT_EQ(OtherBody->EyeHeight, 12.f);
	ExpectVector(Location, 0.f, 0.f, 22.f);
}

TEST_F(PlayerView, FieldOfViewMovesTowardItsGoal)
{
	const DWORD Zoom = APlayerController::bAimZoom1;
	const DWORD NoZoom = APlayerController::bAimNoZoom | APlayerController::bAimZoom1;
	const struct
	{
		const char* What;
		FLOAT Current, Target, Rate, Settle, DeltaTime;
		DWORD Aim;
		FLOAT Expected;
	} Cases[] = {
		{"narrowing takes at least the rate", 90.f, 30.f, 1.f, 0.f, 0.01f, 0, 89.f},
		{"zoomed, a tenth of it", 90.f, 30.f, 1.f, 0.f, 0.01f, Zoom, 89.9f},
		{"the no-zoom aim is no zoom", 90.f, 30.f, 1.f, 0.f, 0.01f, NoZoom, 89.f},
		{"a long frame eases faster", 90.f, 30.f, 1.f, 0.f, 1.f, 0, 78.f},
		{"never past the goal", 30.5f, 30.f, 1.f, 0.f, 0.01f, 0, 30.f},
		{"rate 0 is instant", 90.f, 30.f, 0.f, 0.f, 0.01f, 0, 30.f},
		{"widening", 30.f, 90.f, 1.f, 0.f, 0.01f, 0, 31.f},
		{"widening while settling", 30.f, 90.f, 1.f, 0.3f, 0.01f, 0, 30.1f},
	};
	INT i = 0;
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		APlayerController* C = SpawnPlayer(("Viewer" + std::to_string(i++)).c_str());
		C->CurrentFOV = Case.Current;
		C->TargetFOV = Case.Target;
		C->FovRate = Case.Rate;
		C->ZoomSettleTime = Case.Settle;
		C->PlayerFlags2 |= Case.Aim;
		// Already zoomed: no change of zoom this update.
		if (Case.Aim == Zoom)
			C->PlayerFlags3 |= APlayerController::bWasZoomed;
		C->RestorePawnView(Case.DeltaTime);
		EXPECT_NEAR(C->CurrentFOV, Case.Expected, 1e-4f);
	}
}

TEST_F(PlayerView, LeavingAZoomSettlesAndTheRampNarrowsTheTarget)
{
	APlayerController* C = SpawnPlayer("Viewer");
	C->PlayerFlags3 |= APlayerController::bWasZoomed;
	C->CurrentFOV = C->TargetFOV = 90.f;
	C->RestorePawnView(0.1f);
	EXPECT_FLOAT_EQ(C->ZoomSettleTime, 0.5f);
	EXPECT_FALSE(C->PlayerFlags3 & APlayerController::bWasZoomed);
	C->RestorePawnView(0.1f);
	EXPECT_NEAR(C->ZoomSettleTime, 0.4f, 1e-6f);

	C->PlayerFlags1 |= APlayerController::bZoomRamp;
	C->RestorePawnView(0.5f);
	EXPECT_NEAR(C->TargetFOV, 90.f - 88.f * 0.5f, 1e-4f);
	C->RestorePawnView(0.5f);
	EXPECT_NEAR(C->ZoomRampTime, 0.9f, 1e-6f);
	EXPECT_NEAR(C->TargetFOV, 10.8f, 1e-4f);
}

TEST_F(PlayerView, PawnZoomWidensThenNarrowsToTheNextFieldOfView)
{
	APlayerController* C = SpawnPlayer("Viewer");
	APawn* P = SpawnPawnFor(C, "Body");
	P->PawnFlags3 |= APawn::bPawnZoom | APawn::bPawnZoomWiden;
	P->PawnZoomFov = 60.f;
	P->PawnZoomNextFov = 40.f;
	C->CurrentFOV = 50.f;
	C->TargetFOV = 90.f;

	C->RestorePawnView(0.01f);
	EXPECT_FLOAT_EQ(C->CurrentFOV, 55.f);
	C->RestorePawnView(0.01f);
	EXPECT_FLOAT_EQ(C->CurrentFOV, 60.f);
	EXPECT_TRUE(P->PawnFlags3 & APawn::bPawnZoomWiden);
	// Past the wide end: held there, then the narrowing starts at once.
	C->RestorePawnView(0.01f);
	EXPECT_FALSE(P->PawnFlags3 & APawn::bPawnZoomWiden);
	EXPECT_FLOAT_EQ(P->PawnZoomFov, 40.f);
	EXPECT_FLOAT_EQ(C->CurrentFOV, 58.f);
	for (INT i = 0; i < 20 && (P->PawnFlags3 & APawn::bPawnZoom); i++)
		C->RestorePawnView(0.01f);
	EXPECT_FALSE(P->PawnFlags3 & APawn::bPawnZoom);
	EXPECT_FLOAT_EQ(C->CurrentFOV, 40.f);
}

TEST_F(PlayerView, PawnThatComputesItsOwnViewGivesTheCamera)
{
	// The pawn's "SpecialCalcView" (out actor, out vector, out rotator) ->
	// bool sets all three and answers Answer.
	AActor* Elsewhere = Spawn<AActor>("Elsewhere");
	auto PawnClass = [&](const TCHAR* Name, bool Answer) {
		UStruct* Vector = ScriptStruct("Vector", UFloatProperty::GetClassObject(), {"X", "Y", "Z"});
		UStruct* Rotator = ScriptStruct("Rotator", UIntProperty::GetClassObject(), {"Pitch", "Yaw", "Roll"});
		UClass* Class = MakeScriptClass(Map, Name, APawn::GetClassObject());
		UFunction* F = MakeFunction(Class, "SpecialCalcView", FF_Event);
		UObjectProperty* ViewActor = AddParm<UObjectProperty>(F, "ViewActor", PF_OutParm);
		ViewActor->ObjectClass = AActor::GetClassObject();
		UProperty* Location = AddStructProperty(F, "CameraLocation", Vector, PF_Parm | PF_OutParm);
		UProperty* Rotation = AddStructProperty(F, "CameraRotation", Rotator, PF_Parm | PF_OutParm);
		AddParm<UBoolProperty>(F, "ReturnValue", PF_ReturnParm);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(ViewActor).ObjectConst(Elsewhere);
		Code.Token(Tok::Let).Local(Location).VectorConst(1.f, 2.f, 3.f);
		Code.Token(Tok::Let).Local(Rotation).RotationConst(4, 5, 6);
		Code.Return().Token(Answer ? Tok::True : Tok::False);
		Code.Byte(0x53);
		Code.InstallInto(F);
		FinishScriptClass(Class);
		return Class;
	};
	const bool Answers[] = {true, false};
	for (bool Answer : Answers)
	{
		SCOPED_TRACE(Answer);
		const std::string Suffix = Answer ? "Yes" : "No";
		APlayerController* C = SpawnPlayer(("Viewer" + Suffix).c_str());
		APawn* P = (APawn*)SpawnOf(PawnClass(("SpecialPawn" + Suffix).c_str(), Answer), ("Special" + Suffix).c_str());
		C->Possess(P);
		P->PawnFlags3 |= APawn::bSpecialCalcView;
		P->Location = FVector(50.f, 0.f, 0.f);
		P->EyeHeight = 10.f;
		P->ViewBobOffset = FVector(0.f, 0.f, 0.f);
		AActor* ViewActor = nullptr;
		FVector Location(0.f, 0.f, 0.f);
		FRotator Rotation;
		C->PlayerCalcView(ViewActor, Location, Rotation);
		if (Answer)
		{
			// The pawn's view stands: nothing of the usual choice runs.
			EXPECT_EQ(ViewActor, Elsewhere);
			ExpectVector(Location, 1.f, 2.f, 3.f);
			EXPECT_EQ(Rotation, FRotator(4, 5, 6));
			EXPECT_EQ(C->CachedViewActor, Elsewhere);
			EXPECT_EQ(C->ViewTarget, nullptr);
		}
		else
		{
			// Refused: the first-person view of the pawn.
			EXPECT_EQ(ViewActor, P);
			ExpectVector(Location, 50.f, 0.f, 10.f);
		}
	}
}

TEST_F(PlayerView, ControllerViewingItselfTurnsAsItsCameraObjectWhenAsked)
{
	UStruct* Rotator = ScriptStruct("Rotator", UIntProperty::GetClassObject(), {"Pitch", "Yaw", "Roll"});
	UClass* CameraClass = MakeScriptClass(Map, "TurningCamera", UObject::GetClassObject());
	UProperty* Turn = AddStructProperty(CameraClass, "CameraTurn", Rotator);
	AddProperty<UFloatProperty>(CameraClass, "Zoom");
	FinishScriptClass(CameraClass);
	UObject* Camera = UObject::ConstructObject(CameraClass, Map, FName("Cam"));
	*(FRotator*)((BYTE*)Camera + Turn->Offset) = FRotator(1, 2, 3);

	APlayerController* C = SpawnPlayer("Viewer");
	C->Location = FVector(5.f, 6.f, 7.f);
	C->Rotation = FRotator(0, 900, 0);
	C->CameraObject = Camera;
	AActor* ViewActor = nullptr;
	FVector Location(0.f, 0.f, 0.f);
	FRotator Rotation;
	C->PlayerCalcView(ViewActor, Location, Rotation);
	EXPECT_EQ(ViewActor, C);
	ExpectVector(Location, 5.f, 6.f, 7.f);
	EXPECT_EQ(Rotation, C->Rotation);
	C->PlayerFlags2 |= APlayerController::bUseCameraObjectRotation;
	C->PlayerCalcView(ViewActor, Location, Rotation);
	EXPECT_EQ(Rotation, FRotator(1, 2, 3));

	// A camera object whose first field holds no rotator is not read past
	// it: the controller's own turn.
	UClass* SmallClass = MakeScriptClass(Map, "SmallCamera", UObject::GetClassObject());
	AddProperty<UFloatProperty>(SmallClass, "Zoom");
	FinishScriptClass(SmallClass);
	C->CameraObject = UObject::ConstructObject(SmallClass, Map, FName("SmallCam"));
	C->PlayerCalcView(ViewActor, Location, Rotation);
	EXPECT_EQ(Rotation, C->Rotation);
}
