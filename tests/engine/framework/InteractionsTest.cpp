// The interaction natives and the native side of the interaction classes:
// start-up, console commands, the joystick adaptor switch, screen
// projection through a camera and the cursor aim.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/script/NativeOperands.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/WeaponLink.h"
#include "engine/framework/Console.h"
#include "engine/framework/Input.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/SceneViewLink.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/framework/InteractionTestKit.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
	constexpr INT NATIVE_TestInitialize = 3221;
	constexpr INT NATIVE_TestConsoleCommand = 3222;
	constexpr INT NATIVE_TestWorldToScreen = 3223;
	constexpr INT NATIVE_TestScreenToWorld = 3224;
	constexpr INT NATIVE_TestToggleAdaptor = 3225;
	constexpr INT NATIVE_TestRecordEvent = 3226;

	// Body of the scripted start-up events. The name operand has to be read before the end of the
	// parameters is skipped, because it comes first in the code.
	DWORD execTestRecordEvent(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		Stack.SkipEndOfParms();
		InteractionLog += LogName(Self) + ":" + Event.ToText() + ";";
		return NR_NoValue;
	}

	// Lines the log receives.
	struct FInteractionLogLines : public FOutputDevice
	{
		// A newline follows each text, so expected values in the tests end in one too.
		std::string Lines;
		void Serialize(const TCHAR* Text, EName) override { Lines += std::string(Text) + "\n"; }
	};

	// A camera that looks along +X whatever its rotation: clip space is
	// (side, up, 0.5) over the distance ahead, and the screen maps -1..1
	// onto the 480 x 272 pixels.
	struct FStraightAheadViews : public FSceneViewLink
	{
		AActor* CameraActor = nullptr;
		FVector LastLocation = FVector(0.f, 0.f, 0.f);
		AActor* GetCameraActor(AActor*) override { return CameraActor; }
		void GetLastView(AActor*, FVector& Location, FRotator& Rotation) override
		{
			Location = LastLocation;
			Rotation = FRotator(0, 0, 0);
		}
		// W is the distance ahead along X, so dividing by it gives the -1..1 range. It is zero for
		// a point in the camera's own plane, where no division is possible.
		FPlane Project(UObject*, const FSceneViewCamera& Camera, const FVector& Point) override
		{
			return FPlane(Point.Y - Camera.Location.Y, Point.Z - Camera.Location.Z, 0.5f, Point.X - Camera.Location.X);
		}
		FVector Deproject(UObject*, const FSceneViewCamera& Camera, const FPlane& P) override
		{
			// Undoes Project for a point already divided by W: P.X 1, P.Y 0 and P.W 10 give a
			// point 10 ahead and 10 to the side of the camera.
			return Camera.Location + FVector(P.W, P.X * P.W, P.Y * P.W);
		}
		// The last row holds the offsets: x becomes 240 + 240x and y becomes 136 - 136y, so up in
		// clip space is a smaller pixel row. (1, 1) lands on pixel (480, 0).
		FMatrix GetProjectionToScreen(UObject*) override { return FMatrix(240.f, 0.f, 0.f, 0.f, 0.f, -136.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 240.f, 136.f, 0.f, 1.f); }
		FMatrix GetScreenToProjection(UObject*) override
		{
			// The inverse of the matrix above, x / 240 - 1 and 1 - y / 136: pixel (480, 272) gives
			// (1, -1). Change the two together, or the directions no longer match the projected
			// points.
			return FMatrix(1.f / 240.f, 0.f, 0.f, 0.f, 0.f, -1.f / 136.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, -1.f, 1.f, 0.f, 1.f);
		}
		FLOAT GetNearClip() override { return 10.f; }
	};

	// Gives the same range for whichever actor it is asked about; the aim test's expected location
	// is built on this 1000.
	struct FLongWeapons : public FWeaponLink
	{
		FLOAT GetRange(AActor*) override { return 1000.f; }
	};

	// Sets up a master of the plain native class, one viewport and a captured global log. The
	// scene view and weapon links are not installed here; tests that need them do so themselves.
	struct InteractionsTest : public testing::Test
	{
		UPackage* Pkg = nullptr;
		UInteractionMaster* Master = nullptr;
		UClass* Scripted = nullptr;
		UObject* Viewport = nullptr;
		FTestClient Client;
		FStraightAheadViews Views;
		FLongWeapons Weapons;
		FInteractionLogLines Log;
		FOutputDevice* SavedLog = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_TestInitialize, &UInteraction::execInitialize);
			RegisterNative(NATIVE_TestConsoleCommand, &UInteraction::execConsoleCommand);
			RegisterNative(NATIVE_TestWorldToScreen, &UInteraction::execWorldToScreen);
			RegisterNative(NATIVE_TestScreenToWorld, &UInteraction::execScreenToWorld);
			RegisterNative(NATIVE_TestToggleAdaptor, &UInteraction::execToggleJoysticAdaptor);
			RegisterNative(NATIVE_TestRecordEvent, &execTestRecordEvent);
			ScriptingEnabled = 1;
			InteractionLog.clear();
			Pkg = UObject::CreatePackage(nullptr, "InteractionsTest");
			Master = (UInteractionMaster*)UObject::ConstructObject(UInteractionMaster::GetClassObject(), Pkg, FName("Master"), 0);
			// The master refuses console commands while it has no client. Any object will do,
			// since the viewports are reached through the client link.
			Master->Client = Master;
			Viewport = NewThing(Pkg, "Viewport0");
			Client.Viewports.push_back(Viewport);

			// An interaction class whose start-up events record themselves.
			Scripted = MakeScriptClass(Pkg, "StartingInteraction", UBaseGUIController::GetClassObject());
			// Both events share one native and differ only in the name constant compiled into
			// their bodies, so the log tells which of them ran.
			for (const TCHAR* Event : {"Initialized", "InitializeController"})
			{
				UFunction* F = MakeFunction(Scripted, Event, FF_Event);
				FScriptAssembler Code;
				Code.Native(NATIVE_TestRecordEvent).NameConst(Event).EndParms();
				Code.ReturnNothing().Byte(0x53);
				LinkFunction(F);
				Code.InstallInto(F);
			}
			FinishScriptClass(Scripted);

			SetClientLink(&Client);
			// The old device is kept so that TearDown can put it back; Log is a member of the
			// fixture and goes away with it.
			SavedLog = GlobalLog;
			GlobalLog = &Log;
		}
		void TearDown() override
		{
			GlobalLog = SavedLog;
			SetClientLink(nullptr);
			// Reset after each test, whether or not it installed them, because the links would
			// otherwise point at members of a destroyed fixture.
			SetSceneViewLink(nullptr);
			SetWeaponLink(nullptr);
			Client.Lists.clear();
			ScriptingEnabled = 0;
			StopPackageSystem();
		}
		UTestInteraction* NewInteraction(const TCHAR* Name)
		{
			UTestInteraction* I = (UTestInteraction*)UObject::ConstructObject(UTestInteraction::GetClassObject(), Pkg, FName(Name), 0);
			I->OwnerMaster = Master;
			return I;
		}
		// Runs one statement with Self as its object and returns the result. T has to match what
		// the native writes, since its size is handed on with the buffer; Value starts zeroed.
		template<class T> T Run(UObject* Self, FScriptAssembler& Code)
		{
			T Value{};
			RunScriptStatements(Self, Pkg, Code, 1, &Value, sizeof(T));
			return Value;
		}
		// A view controller at From, with a camera actor when asked.
		AActor* PlaceController(const FVector& From, bool WithCamera)
		{
			AActor* Controller = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pkg, FName("ViewController"), 0);
			Controller->Location = From;
			// The client now reports this actor as the one the viewport looks through. The same
			// actor doubles as the camera actor; without a camera the link is still installed but
			// answers null, which is a case of its own.
			Client.ViewActors[Viewport] = Controller;
			Views.CameraActor = WithCamera ? Controller : nullptr;
			SetSceneViewLink(&Views);
			return Controller;
		}
	};

	void ExpectVector(const FVector& V, FLOAT X, FLOAT Y, FLOAT Z)
	{
		EXPECT_NEAR(V.X, X, 1e-3f);
		EXPECT_NEAR(V.Y, Y, 1e-3f);
		EXPECT_NEAR(V.Z, Z, 1e-3f);
	}
}

// The two ways of starting differ in the script event they call and the line they log, but both
// set the initialised flag.
TEST_F(InteractionsTest, InitializeAndStartControllerMarkTheInteractionAndCallScript)
{
	UBaseGUIController* Gui = (UBaseGUIController*)UObject::ConstructObject(Scripted, Pkg, FName("Gui"), 0);
	FScriptAssembler Initialize;
	Initialize.Native(NATIVE_TestInitialize).EndParms();
	Run<INT>(Gui, Initialize);
	EXPECT_TRUE(Gui->InteractionFlags & UInteraction::bInitialised);
	EXPECT_NE(Gui->StateFrame, nullptr);
	EXPECT_EQ(Log.Lines, "PSP GUI System Initialized\n");
	EXPECT_EQ(InteractionLog, "gui:Initialized;");

	UBaseGUIController* Other = (UBaseGUIController*)UObject::ConstructObject(Scripted, Pkg, FName("Other"), 0);
	// Only the event log is emptied. Log.Lines keeps the first start's line, which is why the
	// later check expects two.
	InteractionLog.clear();
	Other->StartController();
	EXPECT_TRUE(Other->InteractionFlags & UInteraction::bInitialised);
	EXPECT_EQ(Log.Lines, "PSP GUI System Initialized\nSony PSP GUI System Initialized\n");
	EXPECT_EQ(InteractionLog, "other:InitializeController;");
}

TEST_F(InteractionsTest, ConsoleCommandNativeRunsThroughTheMasterOrRefuses)
{
	UTestInteraction* I = NewInteraction("Typist");
	FScriptAssembler Command;
	Command.Native(NATIVE_TestConsoleCommand).StringConst("SHOT").EndParms();
	// The interaction has no viewport of its own, so the output is that of the first one.
	EXPECT_EQ(Run<UBOOL>(I, Command), 1);
	EXPECT_EQ(Client.Commands, "viewport0 SHOT > viewport0;");

	I->OwnerMaster = nullptr;
	FScriptAssembler Again;
	Again.Native(NATIVE_TestConsoleCommand).StringConst("SHOT").EndParms();
	EXPECT_EQ(Run<UBOOL>(I, Again), 0);
	EXPECT_EQ(Log.Lines, "Attempt to execute a console command through an Interaction that is without a master\n");
	// Still the single command from before: the refused call did not reach the client.
	EXPECT_EQ(Client.Commands, "viewport0 SHOT > viewport0;");
}

TEST_F(InteractionsTest, ToggleJoysticAdaptorFlipsTheViewportInputsMode)
{
	UInput* Input = (UInput*)UObject::ConstructObject(UInput::GetClassObject(), Pkg, FName("Input"), 0);
	UTestInteraction* I = NewInteraction("Pad");
	// No input object yet: nothing to flip.
	FScriptAssembler Toggle;
	// The call is assembled twice, and the count given to RunScriptStatements decides how many are
	// run: both here, only the first further down.
	Toggle.Native(NATIVE_TestToggleAdaptor).EndParms().Native(NATIVE_TestToggleAdaptor).EndParms();
	RunScriptStatements(I, Pkg, Toggle, 2);
	EXPECT_EQ(Input->JoystickAdaptorMode, 0);
	Client.Inputs[Viewport] = Input;
	I->ToggleJoystickAdaptor();
	EXPECT_EQ(Input->JoystickAdaptorMode, 1);
	I->ToggleJoystickAdaptor();
	EXPECT_EQ(Input->JoystickAdaptorMode, 0);
	// Any other value counts as on.
	Input->JoystickAdaptorMode = 7;
	// The switch goes by zero or not zero. Flipping the lowest bit instead would turn 7 into 6 and
	// leave the mode on.
	I->ToggleJoystickAdaptor();
	EXPECT_EQ(Input->JoystickAdaptorMode, 0);
	// The script native does the same.
	RunScriptStatements(I, Pkg, Toggle, 1);
	EXPECT_EQ(Input->JoystickAdaptorMode, 1);
	// An object that is no input object is left alone.
	UObject* Other = UObject::ConstructObject(UScriptTestObject::GetClassObject(), Pkg, FName("NotInput"), 0);
	// The client's map accepts any object, so the toggle has to check the class before it touches
	// a mode field. The real input keeps the 1 from the step before.
	Client.Inputs[Viewport] = Other;
	I->ToggleJoystickAdaptor();
	EXPECT_EQ(Input->JoystickAdaptorMode, 1);
}

TEST_F(InteractionsTest, WorldToScreenGivesTheCentreWithoutACameraActor)
{
	UTestInteraction* I = NewInteraction("Projector");
	FScriptAssembler NoController;
	NoController.Native(NATIVE_TestWorldToScreen).VectorConst(500.f, 0.f, 0.f).EndParms();
	// The client has no view actor on record yet, so the answer is half of 480 x 272.
	FScriptVector Centre = Run<FScriptVector>(I, NoController);
	EXPECT_EQ(Centre.X, 240.f);
	EXPECT_EQ(Centre.Y, 136.f);
	EXPECT_EQ(Centre.Z, 0.f);

	PlaceController(FVector(0.f, 0.f, 0.f), false);
	FScriptAssembler NoCamera;
	// The point is off the axis on purpose: projected from the origin it would land at x = 240 +
	// 240 * 100 / 500 = 288, so 240 shows that no projection took place.
	NoCamera.Native(NATIVE_TestWorldToScreen).VectorConst(500.f, 100.f, 0.f).EndParms();
	Centre = Run<FScriptVector>(I, NoCamera);
	EXPECT_EQ(Centre.X, 240.f);
	EXPECT_EQ(Centre.Y, 136.f);
}

TEST_F(InteractionsTest, WorldToScreenProjectsFromTheControllerOrTheGivenCamera)
{
	UTestInteraction* I = NewInteraction("Projector");
	PlaceController(FVector(-100.f, 0.f, 0.f), true);
	// Without a given camera, points are seen from x = -100, so x = 100 is 200 ahead: 100 / 200 is
	// half a screen, giving 240 + 120 = 360 and 136 - 68 = 68. With the camera at the origin the
	// distance is 100: (100, -100) reaches the corner (480, 272), and -50 / 100 gives 240 - 120 =
	// 120.
	const struct
	{
		const char* What;
		INT GivesCamera; // 1: a location, 2: a location and an empty rotation
		FVector Point;
		FLOAT X, Y;
	} Cases[] = {
		{"straight ahead of the controller", 0, FVector(100.f, 0.f, 0.f), 240.f, 136.f},
		{"half right and half up", 0, FVector(100.f, 100.f, 100.f), 360.f, 68.f},
		{"from a camera given at the origin", 2, FVector(100.f, 100.f, -100.f), 480.f, 272.f},
		{"from a camera given with the rotation left out", 1, FVector(100.f, -50.f, 0.f), 120.f, 136.f},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		FScriptAssembler Code;
		Code.Native(NATIVE_TestWorldToScreen).VectorConst(C.Point.X, C.Point.Y, C.Point.Z);
		// The camera operands are optional. With 0 the list ends after the point, with 1 the
		// location follows, and with 2 the rotation's place is taken by an explicit empty operand.
		if (C.GivesCamera)
			Code.VectorConst(0.f, 0.f, 0.f);
		if (C.GivesCamera == 2)
			Code.Token(Tok::Nothing);
		Code.EndParms();
		const FScriptVector S = Run<FScriptVector>(I, Code);
		EXPECT_NEAR(S.X, C.X, 1e-3f);
		EXPECT_NEAR(S.Y, C.Y, 1e-3f);
	}
	// A point in the camera's own plane has no place on the screen.
	ExpectVector(I->ProjectToScreen(FVector(-100.f, 50.f, 0.f)), 240.f, 136.f, 0.f);
}

TEST_F(InteractionsTest, ScreenToWorldGivesUnitDirections)
{
	UTestInteraction* I = NewInteraction("Projector");
	// The camera is raised to Z 50 so that a result still containing its location would not pass
	// as a direction.
	PlaceController(FVector(0.f, 0.f, 50.f), true);
	const FLOAT Points[][2] = {{240.f, 136.f}, {0.f, 0.f}, {480.f, 272.f}, {400.f, 20.f}, {12.5f, 250.f}};
	for (const auto& P : Points)
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_TestScreenToWorld).VectorConst(P[0], P[1], 0.f).EndParms();
		const FScriptVector D = Run<FScriptVector>(I, Code);
		EXPECT_NEAR(D.X * D.X + D.Y * D.Y + D.Z * D.Z, 1.f, 1e-5f) << P[0] << "," << P[1];
		// Length alone would also accept a direction pointing backwards; a positive X means it
		// lies ahead of the camera.
		EXPECT_GT(D.X, 0.f);
	}
	// The middle of the right edge is (1, 0) in clip space, as far to the side as ahead. Scaled to
	// unit length, both parts are the square root of one half.
	ExpectVector(I->ScreenDirection(FVector(480.f, 136.f, 0.f)), sqrtf(0.5f), sqrtf(0.5f), 0.f);
	// With the do-nothing views every point deprojects onto the camera:
	// the direction is left as it is, zero.
	SetSceneViewLink(nullptr);
	ExpectVector(I->ScreenDirection(FVector(100.f, 100.f, 0.f)), 0.f, 0.f, 0.f);
}

TEST_F(InteractionsTest, ProjectPointsToScreenUsesTheLastViewAndRestoresTheViewportSize)
{
	UTestInteraction* I = NewInteraction("Projector");
	TArray<FVector> Points;
	Points.AddItem(FVector(100.f, 0.f, 0.f));
	Points.AddItem(FVector(100.f, -100.f, 0.f));
	Points.AddItem(FVector(7.f, 7.f, 7.f));
	// The controller stands far from the last view's location, so the expected pixels only come
	// out when the last view is used.
	PlaceController(FVector(5000.f, 0.f, 0.f), true);
	Views.LastLocation = FVector(0.f, 0.f, 0.f);
	// Two of the three; a count beyond the array stays within it.
	I->ProjectPointsToScreen(Points, 2);
	// Z is the clip depth over the distance, 0.5 / 100 = 0.005.
	ExpectVector(Points[0], 240.f, 136.f, 0.005f);
	// 100 to the left at a distance of 100 is -1, the left edge.
	ExpectVector(Points[1], 0.f, 136.f, 0.005f);
	ExpectVector(Points[2], 7.f, 7.f, 7.f);
	EXPECT_EQ(Client.SizeX, 100);
	EXPECT_EQ(Client.SizeY, 50);
	// The first two entries now hold screen positions and are projected again as if they were
	// world points, so their values are not compared.
	I->ProjectPointsToScreen(Points, 99);

	// Without a camera actor every point is the centre, w 0.
	Views.CameraActor = nullptr;
	// With the count left out, the whole array is handled, the third point included.
	I->ProjectPointsToScreen(Points);
	for (const FVector& P : Points)
	{
		ExpectVector(P, 240.f, 136.f, 0.f);
		// Checked apart because ExpectVector does not look at W.
		EXPECT_EQ(P.W, 0.f);
	}
	// The size has to be unchanged on the path without a camera as well.
	EXPECT_EQ(Client.SizeX, 100);
	EXPECT_EQ(Client.SizeY, 50);
}

TEST_F(InteractionsTest, MouseAxesMoveTheCursorAndAimAlongIt)
{
	UTestInteraction* I = NewInteraction("Aimer");
	// Without this GetCursorAim answers null and there are no cursor fields to move.
	I->HasCursor = true;
	I->Aim.CursorX = 240.f;
	I->Aim.CursorY = 136.f;
	// The rows build on one another, each with a movement of 5. Y is subtracted because pixel rows
	// grow downwards: 136 - 5 = 131. The last two rows fail for different reasons, one for its
	// action and one for its key, and leave the cursor where it was.
	const struct
	{
		BYTE Key;
		BYTE Action;
		bool Moves;
		FLOAT X, Y;
	} Events[] = {
		{229, 4, true, 240.f, 131.f}, // mouse Y +5: up by 5
		{228, 4, true, 245.f, 131.f}, // mouse X +5
		{228, 1, false, 245.f, 131.f},
		{140, 4, false, 245.f, 131.f},
	};
	for (const auto& E : Events)
	{
		EXPECT_EQ(I->CursorAimAxis(E.Key, E.Action, 5.f), E.Moves) << (INT)E.Key;
		EXPECT_EQ(I->Aim.CursorX, E.X);
		EXPECT_EQ(I->Aim.CursorY, E.Y);
	}
	// No controller, pawn or weapon: the aim stays as it was.
	I->Aim.AimLocation = FVector(1.f, 2.f, 3.f);
	I->UpdateCursorAim();
	ExpectVector(I->Aim.AimLocation, 1.f, 2.f, 3.f);

	// A pawn with a weapon aims the weapon's range along the cursor's
	// direction from the fire start.
	AController* Controller = (AController*)UObject::ConstructObject(AController::GetClassObject(), Pkg, FName("Aiming"), 0);
	APawn* Pawn = (APawn*)UObject::ConstructObject(APawn::GetClassObject(), Pkg, FName("Soldier"), 0);
	Controller->Pawn = Pawn;
	Pawn->Weapon = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pkg, FName("Rifle"), 0);
	// Two controllers take part: this one leads to the pawn and its weapon, while the one from
	// PlaceController supplies the view.
	I->Aim.AimController = Controller;
	PlaceController(FVector(0.f, 0.f, 0.f), true);
	// Has to be in place before the update, as the weapon's range comes through this link.
	SetWeaponLink(&Weapons);
	I->Aim.CursorX = 480.f;
	I->Aim.CursorY = 136.f;
	I->UpdateCursorAim();
	// The right edge at mid height points 45 degrees to the side, so a range of 1000 splits into
	// about 707.1 along X and along Y.
	ExpectVector(I->Aim.AimLocation, 1000.f * sqrtf(0.5f), 1000.f * sqrtf(0.5f), 0.f);
	EXPECT_EQ(I->Aim.AimTarget, nullptr);
}

TEST_F(InteractionsTest, ConsoleStartsWithEmptyLines)
{
	UConsole* Console = (UConsole*)UObject::ConstructObject(UConsole::GetClassObject(), Pkg, FName("Console"), 0);
	EXPECT_EQ(Console->ConsoleText.Len(), 0);
	for (const FString& Line : Console->ConsoleLines)
		EXPECT_EQ(Line.Len(), 0);
	// Text in the last slot used here means the deletion below destroys a console whose lines are
	// not all empty.
	Console->ConsoleLines[15] = "last line";
	UObject::DeleteObject(Console);
}
